// Which of the two builds this is. The esxcli build wraps its output in the
// esxcli XML envelope and XML-escapes what it prints; the plain build does not.
#pragma once

bool isEsxcliBuild();

// The size text of the cache module's flash. The NV-cache flash request's
// record gives the size in KiB; every view prints it through here so that
// the field is read in one unit.
#pragma once

#include <cstdint>
#include <string>

std::string formatNvCacheFlashSize(uint64_t flashSizeKiB);

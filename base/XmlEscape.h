// The esxcli build's escape of everything it prints inside its XML envelope.
#pragma once

#include <string>
#include <string_view>

// The five predefined entities; other control bytes and bytes of 0x80 and
// above become a blank, except blank, TAB, newline and carriage return.
std::string escapeXml(std::string_view text);
// The same, appended to out.
void appendEscapedXml(std::string& out, std::string_view text);

// The support log's printing: each piece through one of the message
// printer's format atoms.
#pragma once

#include <string>

#include "base/MessageTable.h"

namespace alilog {

// atom: one of the message table's format atoms (kPrintText, kPrintLeft20 ...).
void putAs(MessageId atom, const std::string& text);
inline void put(const std::string& text) { putAs(kPrintText, text); }
void newline();
void putNumber(int value);
// printf into a string, never cut.
std::string textf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace alilog

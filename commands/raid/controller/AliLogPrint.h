// The support log's printing: each piece through one of the message
// printer's format atoms, and the little-endian reads of its records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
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

template <typename T>
T leAt(const uint8_t* record, size_t offset)
{
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}
inline uint16_t le16(const uint8_t* record, size_t offset) { return leAt<uint16_t>(record, offset); }

}  // namespace alilog

// The support log's printing: each piece through one of the message
// printer's format atoms, and the little-endian reads of its records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace alilog {

// Format atoms of the message table.
constexpr int kText = 0x1;
constexpr int kNewline = 0x2;
constexpr int kNumber = 0x3;
constexpr int kLeft10 = 0x32;
constexpr int kLeft20 = 0x34;
constexpr int kLeft25 = 0x35;
constexpr int kLeftAny = 0x36;

void putAs(int atom, const std::string& text);
inline void put(const std::string& text) { putAs(kText, text); }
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

// The event description table, indexed by event code, and the description
// text an event record carries: a row's format filled from the event's
// argument values.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t HL_EVENT_CODES = 644;
// The callers' description buffers; a record keeps 127 characters of it.
constexpr size_t HL_DESC_TEXT_SIZE = 512;

// Argument kinds the description generator formats.
constexpr uint8_t HL_ARG_CDB_SENSE = 1;
constexpr uint8_t HL_ARG_PD = 10;
constexpr uint8_t HL_ARG_PD_RESET = 11;
constexpr uint8_t HL_ARG_PD_LBA = 12;
constexpr uint8_t HL_ARG_PD_STATE = 15;
constexpr uint8_t HL_ARG_PCI = 16;
constexpr uint8_t HL_ARG_TEXT = 18;
constexpr uint8_t HL_ARG_PD_INDEX = 23;
constexpr uint8_t HL_ARG_PD_LBA_LBA = 26;
constexpr uint8_t HL_ARG_PORT_PHY = 27;
constexpr uint8_t HL_ARG_PD_ADDRESS = 29;
constexpr uint8_t HL_ARG_PD_PATH = 34;

struct HlEventRow {
    uint32_t code;
    uint16_t locale;
    int8_t eventClass;
    uint8_t argType;
    // Null for a code without a row text.
    const char* text;
};

// The row of a code; null above the last code.
const HlEventRow* HlEventRowOf(uint32_t code);

// The values of one description. drive is the drive word (16-bit device id,
// 8-bit enclosure index, 8-bit slot); a and b the further numbers; blob the
// 88-byte CDB and sense argument (kind 1) or the 24-byte address argument
// (kind 29).
struct HlDescValues {
    uint8_t count;
    uint32_t drive;
    uint64_t a;
    uint64_t b;
    const uint8_t* blob;
};

// Writes the row text filled for its kind into out (HL_DESC_TEXT_SIZE
// bytes). Leaves out unchanged without a text, for a kind it does not
// format, or when count is not the kind's number of values.
void GenerateDescStr(char* out, uint8_t argType, const char* text, const HlDescValues& values);

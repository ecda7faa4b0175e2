// Snapdumps, the saved snapshots of the controller's internal state: their
// properties, the header list and the data read-out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/mfi/ZrField.h"

constexpr uint32_t ZR_DCMD_CTRL_SNAPDUMP_PROPERTIES_GET = 0x01200100;
constexpr uint32_t ZR_DCMD_CTRL_SNAPDUMP_PROPERTIES_SET = 0x01200200;
// Mailbox byte 0: ZR_SNAPDUMP_HEADERS, or ZR_SNAPDUMP_DATA with byte 1 the
// dump id and bytes 4-7 the offset.
constexpr uint32_t ZR_DCMD_CTRL_SNAPDUMP_GET = 0x01200300;
constexpr uint8_t ZR_SNAPDUMP_HEADERS = 1;
constexpr uint8_t ZR_SNAPDUMP_DATA = 2;
// No mailbox, no data: empties the saved dumps, or takes one on demand.
constexpr uint32_t ZR_DCMD_CTRL_SNAPDUMP_CLEAR = 0x01200400;
constexpr uint32_t ZR_DCMD_CTRL_SNAPDUMP_TRIGGER = 0x01200600;

// Flags of the properties.
constexpr uint8_t ZR_SNAPDUMP_READ_ONLY = 1u << 0;
constexpr uint8_t ZR_SNAPDUMP_FIXED_SAVE_COUNT = 1u << 1;
constexpr uint8_t ZR_SNAPDUMP_PREBOOT_TRACE_OFF = 1u << 2;

// What took a dump: not told, or on demand (any other value: not on demand).
constexpr uint8_t ZR_SNAPDUMP_TRIGGER_NONE = 0;
constexpr uint8_t ZR_SNAPDUMP_TRIGGER_ON_DEMAND = 2;
// The header type of a dump that is a text file; any other is a zip archive.
constexpr uint8_t ZR_SNAPDUMP_HEADER_TEXT = 1;

#pragma pack(push, 1)

struct ZR_SNAPDUMP_PROPERTIES {
    uint8_t saveCount;
    uint8_t reserved1[2];
    // Seconds from a dump to the controller reset.
    uint8_t ocrDelay;
    uint8_t flags;
    uint8_t reserved5[11];
};

struct ZR_SNAPDUMP_HEADER {
    uint8_t id;
    uint8_t reserved1[7];
    uint16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint8_t reserved15;
    uint8_t trigger;
    uint8_t headerType;
    uint8_t reserved18[10];
    uint32_t size;
};

struct ZR_SNAPDUMP_LIST {
    uint8_t count;
    uint8_t reserved1[7];
    ZR_SNAPDUMP_HEADER header[1];
};

// One piece of a dump's data: the room for data in at byte 8, the bytes
// returned out there, the data from byte 12.
struct ZR_SNAPDUMP_PIECE_HEAD {
    uint8_t reserved0[8];
    uint32_t count;
};

#pragma pack(pop)

constexpr uint32_t kZrSnapDumpListHeaderSize = offsetof(ZR_SNAPDUMP_LIST, header);

// The bytes of a header list of count dumps, at least one header's.
constexpr uint64_t zrSnapDumpListSize(uint64_t count)
{
    return kZrSnapDumpListHeaderSize + sizeof(ZR_SNAPDUMP_HEADER) * (count == 0 ? 1 : count);
}

static_assert(sizeof(ZR_SNAPDUMP_PROPERTIES) == 16);
static_assert(offsetof(ZR_SNAPDUMP_PROPERTIES, ocrDelay) == 3);
static_assert(offsetof(ZR_SNAPDUMP_PROPERTIES, flags) == 4);
static_assert(sizeof(ZR_SNAPDUMP_HEADER) == 32);
static_assert(offsetof(ZR_SNAPDUMP_HEADER, year) == 8);
static_assert(offsetof(ZR_SNAPDUMP_HEADER, month) == 10);
static_assert(offsetof(ZR_SNAPDUMP_HEADER, second) == 14);
static_assert(offsetof(ZR_SNAPDUMP_HEADER, trigger) == 16);
static_assert(offsetof(ZR_SNAPDUMP_HEADER, headerType) == 17);
static_assert(offsetof(ZR_SNAPDUMP_HEADER, size) == 28);
static_assert(sizeof(ZR_SNAPDUMP_LIST) == 40);
static_assert(kZrSnapDumpListHeaderSize == 8);
static_assert(sizeof(ZR_SNAPDUMP_PIECE_HEAD) == 12);

// A piece request asks for this many bytes, head included.
constexpr uint32_t kZrSnapDumpPieceSize = 0x8000;
constexpr uint32_t kZrSnapDumpPieceRoom = kZrSnapDumpPieceSize - sizeof(ZR_SNAPDUMP_PIECE_HEAD);

// N(name, member), B(name, member, byte of the member, bit): the names the
// simulated controllers' topology uses.
#define ZR_SNAPDUMP_PROPERTIES_FIELDS(N, B) \
    N(saveCount, saveCount)                 \
    N(ocrDelay, ocrDelay)                   \
    B(readOnly, flags, 0, 0)                \
    B(fixedSaveCount, flags, 0, 1)          \
    B(prebootTraceOff, flags, 0, 2)

namespace zr_snapdump {

using Record = ZR_SNAPDUMP_PROPERTIES;
ZR_SNAPDUMP_PROPERTIES_FIELDS(ZR_NUMBER_FIELD, ZR_BIT_FIELD)
inline constexpr ZrNamedField kFields[] = {ZR_SNAPDUMP_PROPERTIES_FIELDS(ZR_FIELD_NAME, ZR_FIELD_NAME)};

}  // namespace zr_snapdump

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

// Flags of the properties.
constexpr uint8_t ZR_SNAPDUMP_READ_ONLY = 1u << 0;
constexpr uint8_t ZR_SNAPDUMP_FIXED_SAVE_COUNT = 1u << 1;
constexpr uint8_t ZR_SNAPDUMP_PREBOOT_TRACE_OFF = 1u << 2;

// A dump taken on demand.
constexpr uint8_t ZR_SNAPDUMP_TYPE_ON_DEMAND = 2;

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
    uint64_t timeStamp;
    uint8_t type;
    uint8_t reserved17[11];
    uint32_t size;
};

struct ZR_SNAPDUMP_LIST {
    uint32_t count;
    uint32_t reserved4;
    ZR_SNAPDUMP_HEADER header[1];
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
static_assert(offsetof(ZR_SNAPDUMP_HEADER, timeStamp) == 8);
static_assert(offsetof(ZR_SNAPDUMP_HEADER, type) == 16);
static_assert(offsetof(ZR_SNAPDUMP_HEADER, size) == 28);
static_assert(sizeof(ZR_SNAPDUMP_LIST) == 40);
static_assert(kZrSnapDumpListHeaderSize == 8);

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

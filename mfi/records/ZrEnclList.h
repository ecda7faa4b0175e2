// ZR_ENCL_LIST, the fixed enclosure list: a count and up to 32 entries of
// 144 bytes. Bytes that no reader names are kept as reserved ranges.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct ZR_ENCL_ENTRY {
    uint16_t deviceId;
    uint8_t reserved2;
    uint8_t slotCount;
    uint8_t powerSupplyCount;
    uint8_t fanCount;
    uint8_t temperatureSensorCount;
    uint8_t alarmCount;
    uint8_t simCount;
    // Non-zero: the enclosure reports a fault.
    uint8_t fault;
    uint8_t enclosureType;
    uint8_t further;
    uint8_t position;
    // 0xFF: none.
    uint8_t connectorIndex;
    uint8_t reserved14;
    uint8_t driveCount;
    uint8_t reserved16[128];
};

struct ZR_ENCL_LIST {
    uint32_t count;
    uint32_t reserved4;
    ZR_ENCL_ENTRY entries[32];
};

#pragma pack(pop)

static_assert(sizeof(ZR_ENCL_ENTRY) == 144);
static_assert(offsetof(ZR_ENCL_ENTRY, slotCount) == 3);
static_assert(offsetof(ZR_ENCL_ENTRY, fault) == 9);
static_assert(offsetof(ZR_ENCL_ENTRY, connectorIndex) == 13);
static_assert(offsetof(ZR_ENCL_ENTRY, driveCount) == 15);
static_assert(sizeof(ZR_ENCL_LIST) == 4616);
static_assert(offsetof(ZR_ENCL_LIST, entries) == 8);

// Mailbox byte 0: 0 this fixed list, 1 the extended list.
constexpr uint32_t ZR_DCMD_ENCL_GET_LIST = 0x09010000;

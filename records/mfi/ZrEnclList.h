// The controller's enclosure lists: the fixed list ZR_ENCL_LIST (a count and
// up to 32 entries of 144 bytes) and the extended list, whose entries carry
// their own lengths. Bytes that no reader names are kept as reserved ranges.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

constexpr unsigned ZR_MAX_ENCLOSURES = 32;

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
    ZR_ENCL_ENTRY entries[ZR_MAX_ENCLOSURES];
};

// The head of the extended list: the whole list is size + 8 bytes.
struct ZR_EXT_ENCL_LIST_HEAD {
    uint32_t size;
    uint32_t count;
};

// The fields of an extended entry that are read; an entry holds at least
// these 30 bytes.
struct ZR_EXT_ENCL_ENTRY {
    uint32_t length;
    uint8_t reserved4[2];
    uint16_t deviceId;
    uint16_t slotCount;
    uint8_t reserved10;
    uint8_t powerSupplyCount;
    uint8_t fanCount;
    uint8_t temperatureSensorCount;
    uint8_t alarmCount;
    uint8_t simCount;
    uint8_t fault;
    uint8_t enclosureType;
    uint8_t further;
    uint8_t position;
    uint8_t connectorIndex;
    uint8_t subType;
    uint8_t reserved22[4];
    // The HBA library's: the lowest slot number the enclosure gives.
    uint16_t leastSlot;
    uint16_t driveCount;
};

#pragma pack(pop)

static_assert(sizeof(ZR_ENCL_ENTRY) == 144);
static_assert(offsetof(ZR_ENCL_ENTRY, slotCount) == 3);
static_assert(offsetof(ZR_ENCL_ENTRY, fault) == 9);
static_assert(offsetof(ZR_ENCL_ENTRY, position) == 12);
static_assert(offsetof(ZR_ENCL_ENTRY, connectorIndex) == 13);
static_assert(offsetof(ZR_ENCL_ENTRY, driveCount) == 15);
static_assert(sizeof(ZR_ENCL_LIST) == 4616);
static_assert(offsetof(ZR_ENCL_LIST, entries) == 8);
static_assert(sizeof(ZR_EXT_ENCL_LIST_HEAD) == 8);
static_assert(sizeof(ZR_EXT_ENCL_ENTRY) == 30);
static_assert(offsetof(ZR_EXT_ENCL_ENTRY, deviceId) == 6);
static_assert(offsetof(ZR_EXT_ENCL_ENTRY, slotCount) == 8);
static_assert(offsetof(ZR_EXT_ENCL_ENTRY, powerSupplyCount) == 11);
static_assert(offsetof(ZR_EXT_ENCL_ENTRY, fault) == 16);
static_assert(offsetof(ZR_EXT_ENCL_ENTRY, connectorIndex) == 20);
static_assert(offsetof(ZR_EXT_ENCL_ENTRY, subType) == 21);
static_assert(offsetof(ZR_EXT_ENCL_ENTRY, leastSlot) == 26);
static_assert(offsetof(ZR_EXT_ENCL_ENTRY, driveCount) == 28);

// Mailbox byte 0: 0 the fixed list, 1 the extended list.
constexpr uint32_t ZR_DCMD_ENCL_GET_LIST = 0x09010000;
// The opcode table lists it; nothing here sends it, so its name gives only
// its family and code.
constexpr uint32_t ZR_DCMD_ENCL_OP_02 = 0x09020000;

// The extended list's first read holds this much.
constexpr uint32_t kExtEnclListFirstRead = 40;

// The controller's lists: drives (ZR_PD_LIST, also the system-drive list),
// logical drives (ZR_LD_LIST), target ids (ZR_LD_TARGET_ID_LIST) and the
// spin-up request (ZR_SPINUP_LIST), with the requests that carry them.
// Lists of variable length are a header followed by entries.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct ZR_PD_ADDRESS {
    uint16_t deviceId;
    uint16_t enclDeviceId;
    uint8_t enclIndex;
    uint8_t slotNumber;
    // SCSI peripheral device type: 0 and 1 are drives, 0x0D an enclosure.
    uint8_t scsiDevType;
    uint8_t connectPortBitmap;
    uint64_t sasAddr[2];
};

struct ZR_PD_LIST {
    // As the firmware fills it.
    uint32_t size;
    uint32_t count;
    // count entries follow.
};

struct ZR_LD_LIST_ENTRY {
    // targetId, reserved and seqNum together are the LD reference.
    uint8_t targetId;
    uint8_t reserved1;
    uint16_t seqNum;
    // 0 offline, 1 partially degraded, 2 degraded, 3 optimal.
    uint8_t state;
    uint8_t reserved5[3];
    uint64_t size;
};

struct ZR_LD_LIST {
    uint32_t count;
    uint32_t reserved4;
    ZR_LD_LIST_ENTRY entries[256];
};

struct ZR_LD_TARGET_ID_LIST {
    // Of the whole list.
    uint32_t size;
    uint32_t count;
    uint8_t reserved8[3];
    // count ids of one byte follow.
    uint8_t targetIds[5];
};

struct ZR_SPINUP_LIST {
    // 10 + 2 x count.
    uint32_t size;
    // The firmware rewrites it with the drives it spun up.
    uint32_t count;
    uint16_t reserved8;
    // count 16-bit device ids follow.
};

#pragma pack(pop)

static_assert(sizeof(ZR_PD_ADDRESS) == 24);
static_assert(offsetof(ZR_PD_ADDRESS, enclDeviceId) == 2);
static_assert(offsetof(ZR_PD_ADDRESS, enclIndex) == 4);
static_assert(offsetof(ZR_PD_ADDRESS, slotNumber) == 5);
static_assert(offsetof(ZR_PD_ADDRESS, scsiDevType) == 6);
static_assert(offsetof(ZR_PD_ADDRESS, connectPortBitmap) == 7);
static_assert(offsetof(ZR_PD_ADDRESS, sasAddr) == 8);
static_assert(sizeof(ZR_PD_LIST) == 8);
static_assert(sizeof(ZR_LD_LIST_ENTRY) == 16);
static_assert(offsetof(ZR_LD_LIST_ENTRY, seqNum) == 2);
static_assert(offsetof(ZR_LD_LIST_ENTRY, state) == 4);
static_assert(offsetof(ZR_LD_LIST_ENTRY, size) == 8);
static_assert(sizeof(ZR_LD_LIST) == 4104);
static_assert(offsetof(ZR_LD_LIST, entries) == 8);
static_assert(sizeof(ZR_LD_TARGET_ID_LIST) == 16);
static_assert(offsetof(ZR_LD_TARGET_ID_LIST, count) == 4);
static_assert(offsetof(ZR_LD_TARGET_ID_LIST, targetIds) == 11);
static_assert(sizeof(ZR_SPINUP_LIST) == 10);

constexpr uint32_t kZrPdListHeaderSize = sizeof(ZR_PD_LIST);
constexpr uint32_t kZrPdListFirstPassSize = 32;
constexpr uint32_t kZrTargetIdListHeaderSize = offsetof(ZR_LD_TARGET_ID_LIST, targetIds);
// Target ids are one byte wide: a list that counts more is corrupt.
constexpr uint32_t kZrMaxTargetIds = 256;

constexpr uint32_t ZR_DCMD_PD_GET_LIST = 0x02010000;
constexpr uint32_t ZR_DCMD_PD_GET_SYSTEM_LIST = 0x02010100;
constexpr uint32_t ZR_DCMD_PD_SPIN_UP = 0x020D0200;
constexpr uint32_t ZR_DCMD_LD_GET_LIST = 0x03010000;
// Mailbox byte 0: 1 pinned ids, 2 ids used on the other node.
constexpr uint32_t ZR_DCMD_LD_TARGET_ID_QUERY = 0x03010100;
constexpr uint8_t kTargetIdQueryPinned = 1;
constexpr uint8_t kTargetIdQueryOtherNode = 2;
// Mailbox byte 0: the target id of the SSD-cache drive; its list of
// associated target ids is read (the write is in ZrCacheData.h).
constexpr uint32_t ZR_DCMD_LD_GET_SSC_TARGET_IDS = 0x03100200;

// Lists of variable length are allocated as bytes.
inline void deleteTargetIdList(ZR_LD_TARGET_ID_LIST* list) { delete[] reinterpret_cast<uint8_t*>(list); }

// Whether the id is among the list's count ids; the count must fit the
// list's buffer.
inline bool targetIdListHolds(const ZR_LD_TARGET_ID_LIST* list, uint8_t targetId)
{
    const uint8_t* ids = reinterpret_cast<const uint8_t*>(list) + kZrTargetIdListHeaderSize;
    for (uint32_t i = 0; i < list->count; ++i)
        if (ids[i] == targetId)
            return true;
    return false;
}

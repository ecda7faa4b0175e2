// Preserved cache and SSD caching (SSC): the preserved-cache bit map of the
// virtual drives, its discard, the SSC flush status and force flush, and the
// SSC association write.
#pragma once

#include <cstddef>
#include <cstdint>

// Mailbox byte 0 = 1 (set by the transport); one bit per target id:
// target id i is bit i mod 8 of byte i / 8.
constexpr uint32_t ZR_DCMD_LD_GET_PRESERVED_CACHE_LIST = 0x030D0000;
constexpr uint32_t ZR_PRESERVED_CACHE_BITS_SIZE = 8;
constexpr uint32_t ZR_PRESERVED_CACHE_BITS_EXT_SIZE = 32;
// Mailbox bytes 0-2: the target id, 1, 1; no data.
constexpr uint32_t ZR_DCMD_LD_DISCARD_PRESERVED_CACHE = 0x030D0100;

// The same request as the cache flush (0x01101000): mailbox byte 0
// ZR_SSC_FLUSH_FORCE or ZR_SSC_FLUSH_FORCE_OFF, byte 1 a value.
constexpr uint8_t ZR_SSC_FLUSH_FORCE = 7;
constexpr uint8_t ZR_SSC_FLUSH_FORCE_OFF = 4;
constexpr uint32_t ZR_DCMD_CTRL_SSC_FLUSH_STATUS = 0x01102000;
// Mailbox byte 0 = 255; the data is a ZR_LD_TARGET_ID_LIST of its own size.
constexpr uint32_t ZR_DCMD_LD_SET_SSC_TARGET_IDS = 0x03100100;
constexpr uint8_t ZR_SSC_TARGET_IDS_ALL = 255;

#pragma pack(push, 1)

struct ZR_SSC_FLUSH_STATUS {
    uint32_t reserved0;
    uint32_t forceFlushCount;
    uint32_t currentDirtyWindows;
    uint8_t reserved12[12];
};

#pragma pack(pop)

static_assert(sizeof(ZR_SSC_FLUSH_STATUS) == 24);
static_assert(offsetof(ZR_SSC_FLUSH_STATUS, forceFlushCount) == 4);
static_assert(offsetof(ZR_SSC_FLUSH_STATUS, currentDirtyWindows) == 8);

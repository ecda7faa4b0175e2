// The span layout of an enhanced RAID 1E virtual drive: the creation command
// lists the drives, the firmware fills in the spans and orders the drives
// span by span.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t ZR_DCMD_LD_GET_SPAN_LIST = 0x03020200;
constexpr unsigned ZR_SPAN_LIST_MAX_SPANS = 8;

#pragma pack(push, 1)

struct ZR_LD_SPAN_LIST {
    // Of the whole record.
    uint32_t size;
    // Filled by the firmware.
    uint32_t spanCount;
    uint8_t drivesPerSpan[ZR_SPAN_LIST_MAX_SPANS];
    struct {
        // 10 + 2 n.
        uint32_t size;
        uint32_t count;
        uint8_t reserved8[2];
        uint16_t deviceId[1];
    } pdDeviceList;
};

#pragma pack(pop)

constexpr uint32_t kZrSpanListHeaderSize = offsetof(ZR_LD_SPAN_LIST, pdDeviceList.deviceId);

// The record and its drive-list size for count drives.
constexpr uint32_t zrSpanListSize(uint32_t count) { return kZrSpanListHeaderSize + 2 * count; }
constexpr uint32_t zrSpanDeviceListSize(uint32_t count) { return 10 + 2 * count; }

static_assert(offsetof(ZR_LD_SPAN_LIST, spanCount) == 4);
static_assert(offsetof(ZR_LD_SPAN_LIST, drivesPerSpan) == 8);
static_assert(offsetof(ZR_LD_SPAN_LIST, pdDeviceList) == 16);
static_assert(offsetof(ZR_LD_SPAN_LIST, pdDeviceList.count) == 20);
static_assert(kZrSpanListHeaderSize == 26);
static_assert(sizeof(ZR_LD_SPAN_LIST) == 28);

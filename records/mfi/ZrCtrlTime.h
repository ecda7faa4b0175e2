// The controller clock as the controller answers it and is set: a calendar
// date and time of its local wall clock.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t ZR_DCMD_CTRL_TIME_GET = 0x01080101;
// Writes the 8-byte record; the firmware refuses a date or time that cannot be.
constexpr uint32_t ZR_DCMD_CTRL_TIME_SET = 0x01080102;

#pragma pack(push, 1)

struct ZR_CTRL_TIME {
    uint16_t year;
    // 1 to 12.
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint8_t reserved7;
};

#pragma pack(pop)

static_assert(sizeof(ZR_CTRL_TIME) == 8);
static_assert(offsetof(ZR_CTRL_TIME, month) == 2);
static_assert(offsetof(ZR_CTRL_TIME, second) == 6);

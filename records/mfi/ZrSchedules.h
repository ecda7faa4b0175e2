// The patrol-read and consistency-check schedules: their property records in
// the two forms the controller's LD-extension bit chooses, and their status
// records. Start times count seconds since 2000-01-01 00:00:00 local standard
// time; a frequency of 0xFFFFFFFF means continuous.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t ZR_DCMD_CTRL_PR_STATUS_GET = 0x01070100;
constexpr uint32_t ZR_DCMD_CTRL_PR_PROPERTIES_GET = 0x01070200;
constexpr uint32_t ZR_DCMD_CTRL_PR_PROPERTIES_SET = 0x01070300;
constexpr uint32_t ZR_DCMD_CTRL_PR_START = 0x01070400;
constexpr uint32_t ZR_DCMD_CTRL_PR_STOP = 0x01070500;
// Mailbox byte 0: 0 suspends, 1 resumes.
constexpr uint32_t ZR_DCMD_CTRL_PR_SUSPEND_RESUME = 0x01070600;
constexpr uint32_t ZR_DCMD_CTRL_CC_STATUS_GET = 0x01140100;
constexpr uint32_t ZR_DCMD_CTRL_CC_SCHEDULE_GET = 0x01140200;
constexpr uint32_t ZR_DCMD_CTRL_CC_SCHEDULE_SET = 0x01140300;

constexpr uint32_t ZR_SCHED_CONTINUOUS = 0xFFFFFFFF;

// Patrol-read modes and the active state.
constexpr uint8_t ZR_PR_MODE_AUTO = 0;
constexpr uint8_t ZR_PR_MODE_MANUAL = 1;
constexpr uint8_t ZR_PR_MODE_DISABLED = 2;
constexpr uint8_t ZR_PR_STATE_ACTIVE = 2;

#pragma pack(push, 1)

// The fields both forms of the patrol read properties begin with.
struct ZR_PR_PROPERTIES_HEAD {
    // 0 automatic, 1 manual, 2 disabled.
    uint8_t mode;
    uint8_t maxConcurrentPd;
    // Bit 1 includes EPDs.
    uint8_t ssdFlags;
    uint8_t excludedCount;
};

// The excluded virtual drives are 16-bit target ids from byte 4, up to the
// start time.
struct ZR_PR_PROPERTIES {
    // 0 automatic, 1 manual, 2 disabled.
    uint8_t mode;
    uint8_t maxConcurrentPd;
    // Bit 1 includes EPDs.
    uint8_t ssdFlags;
    uint8_t excludedCount;
    uint16_t excluded[96];
    uint32_t nextStart;
    uint32_t frequency;
    uint8_t reserved204[4];
};

// The excluded virtual drives as a bitmap: bit id % 8 of byte id / 8.
struct ZR_PR_PROPERTIES_EXT {
    uint8_t mode;
    uint8_t maxConcurrentPd;
    uint8_t ssdFlags;
    uint8_t excludedCount;
    uint8_t reserved4[4];
    uint8_t excludedBits[32];
    uint8_t reserved40[64];
    uint32_t nextStart;
    uint32_t frequency;
    uint8_t reserved112[8];
};

struct ZR_CC_SCHEDULE {
    // 0 disabled, 1 sequential, 2 concurrent.
    uint8_t mode;
    uint8_t concurrentLds;
    uint8_t reserved2;
    uint8_t excludedCount;
    uint16_t excluded[74];
    uint32_t start;
    uint32_t frequency;
    uint8_t reserved160[8];
};

struct ZR_CC_SCHEDULE_EXT {
    uint8_t mode;
    uint8_t concurrentLds;
    uint8_t reserved2;
    uint8_t excludedCount;
    uint8_t reserved4[4];
    uint8_t excludedBits[32];
    uint8_t reserved40[64];
    uint32_t start;
    uint32_t frequency;
    uint8_t reserved112[8];
};

// The status of both: patrol-read states 0 stopped, 1 ready, 2 active, 3 and
// 4 paused, 255 aborted; consistency-check states 0 stopped, 1 ready, 2
// active, 3 aborted.
struct ZR_SCHED_STATUS {
    uint32_t iterations;
    uint8_t state;
    uint8_t done;
    uint8_t reserved6[10];
};

#pragma pack(pop)

static_assert(sizeof(ZR_PR_PROPERTIES_HEAD) == 4);
static_assert(offsetof(ZR_PR_PROPERTIES, maxConcurrentPd) ==
              offsetof(ZR_PR_PROPERTIES_HEAD, maxConcurrentPd));
static_assert(offsetof(ZR_PR_PROPERTIES, ssdFlags) == offsetof(ZR_PR_PROPERTIES_HEAD, ssdFlags));
static_assert(offsetof(ZR_PR_PROPERTIES_EXT, maxConcurrentPd) ==
              offsetof(ZR_PR_PROPERTIES_HEAD, maxConcurrentPd));
static_assert(offsetof(ZR_PR_PROPERTIES_EXT, ssdFlags) == offsetof(ZR_PR_PROPERTIES_HEAD, ssdFlags));
static_assert(sizeof(ZR_PR_PROPERTIES) == 208);
static_assert(offsetof(ZR_PR_PROPERTIES, excluded) == 4);
static_assert(offsetof(ZR_PR_PROPERTIES, nextStart) == 196);
static_assert(offsetof(ZR_PR_PROPERTIES, frequency) == 200);
static_assert(sizeof(ZR_PR_PROPERTIES_EXT) == 120);
static_assert(offsetof(ZR_PR_PROPERTIES_EXT, excludedBits) == 8);
static_assert(offsetof(ZR_PR_PROPERTIES_EXT, nextStart) == 104);
static_assert(offsetof(ZR_PR_PROPERTIES_EXT, frequency) == 108);
static_assert(sizeof(ZR_CC_SCHEDULE) == 168);
static_assert(offsetof(ZR_CC_SCHEDULE, excluded) == 4);
static_assert(offsetof(ZR_CC_SCHEDULE, start) == 152);
static_assert(offsetof(ZR_CC_SCHEDULE, frequency) == 156);
static_assert(sizeof(ZR_CC_SCHEDULE_EXT) == 120);
static_assert(offsetof(ZR_CC_SCHEDULE_EXT, excludedBits) == 8);
static_assert(offsetof(ZR_CC_SCHEDULE_EXT, start) == 104);
static_assert(offsetof(ZR_CC_SCHEDULE_EXT, frequency) == 108);
static_assert(sizeof(ZR_SCHED_STATUS) == 16);
static_assert(offsetof(ZR_SCHED_STATUS, state) == 4);
static_assert(offsetof(ZR_SCHED_STATUS, done) == 5);

// The room for 16-bit excluded ids in the shorter forms.
constexpr uint32_t ZR_PR_EXCLUDED_MAX = 96;
constexpr uint32_t ZR_CC_EXCLUDED_MAX = 74;

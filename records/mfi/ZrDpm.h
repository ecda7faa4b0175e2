// Drive performance monitoring: its configuration record, the state change
// request and a drive's data.
#pragma once

#include <cstddef>
#include <cstdint>

// Mailbox byte 8 = 1; byte 0 of the answer the state, 0 off, 1 on.
constexpr uint32_t ZR_DCMD_DPM_CONFIG_GET = 0x0A010000;
constexpr uint32_t ZR_DPM_CONFIG_SIZE = 864;
// Mailbox bytes 0-3 the state, 4-7 the statistics to clear (state
// ZR_DPM_CLEAR only), byte 8 = 1; no data.
constexpr uint32_t ZR_DCMD_DPM_STATE_SET = 0x0A030000;
constexpr uint8_t ZR_DPM_STOP = 0;
constexpr uint8_t ZR_DPM_START = 1;
constexpr uint8_t ZR_DPM_CLEAR = 2;
constexpr unsigned ZR_DPM_MAILBOX_MARK = 8;

// Statistics a clear names.
constexpr uint8_t ZR_DPM_STATS_LONG_RUNNING = 2;
constexpr uint8_t ZR_DPM_STATS_HISTOGRAM = 4;
constexpr uint8_t ZR_DPM_STATS_RUNNING_AVERAGE = 8;
constexpr uint8_t ZR_DPM_STATS_EXTENDED = 16;
constexpr uint8_t ZR_DPM_STATS_ALL = 30;

// A drive's data: mailbox bytes 0-3 the drive's reference, 4-7 the data type,
// byte 8 = 1. The summary is at most 256 bytes, the long-running table 80
// bytes an entry, the histogram 800 bytes.
constexpr uint32_t ZR_DCMD_DPM_GET_DATA = 0x0A020000;
constexpr uint32_t ZR_DPM_DATA_SUMMARY = 4;
constexpr uint32_t ZR_DPM_DATA_LCT = 2;
constexpr uint32_t ZR_DPM_DATA_HISTOGRAM = 3;
constexpr uint32_t kDpmSummarySize = 256;
constexpr uint32_t kDpmLctEntrySize = 80;
constexpr uint32_t kDpmHistogramSize = 800;

#pragma pack(push, 1)

// The configuration: the state, the long commands kept per drive, the ticks
// a second of their times, and the histogram's bins.
struct ZR_DPM_BIN {
    int32_t value;
    // 0 ns, 1 us, 2 ms, 3 s.
    int32_t unit;
};

struct ZR_DPM_CONFIG {
    uint8_t state;
    uint8_t reserved1[3];
    uint16_t longCommandCount;
    uint8_t reserved6[2];
    uint32_t ticksPerSecond;
    uint8_t reserved12[52];
    ZR_DPM_BIN bins[100];
};

// A drive's summary: the running averages and the extended counters.
struct ZR_DPM_SUMMARY {
    uint32_t iops;
    uint32_t xferRate;
    uint32_t totalResponseTime;
    uint32_t queueDepth;
    uint8_t reserved16[16];
    uint32_t readResponseTime;
    uint32_t writeResponseTime;
    uint8_t reserved40[24];
    uint64_t sectorsRead;
    uint64_t sectorsWritten;
    uint64_t sectorsWrittenFua;
    uint64_t readCommands;
    uint64_t writeCommands;
    uint64_t writeCommandsFua;
    uint64_t flushCommands;
    uint8_t reserved120[136];
};

// One of the commands that took longest.
struct ZR_DPM_LONG_COMMAND {
    uint8_t reserved0[24];
    // Seconds since 2000-01-01; 0 when the controller had no time.
    uint32_t time;
    uint8_t reserved28[4];
    uint64_t startTick;
    uint64_t endTick;
    uint8_t cdb[16];
    uint8_t reserved64[16];
};

#pragma pack(pop)

static_assert(sizeof(ZR_DPM_CONFIG) == ZR_DPM_CONFIG_SIZE);
static_assert(offsetof(ZR_DPM_CONFIG, longCommandCount) == 4);
static_assert(offsetof(ZR_DPM_CONFIG, ticksPerSecond) == 8);
static_assert(offsetof(ZR_DPM_CONFIG, bins) == 64);
static_assert(sizeof(ZR_DPM_SUMMARY) == kDpmSummarySize);
static_assert(offsetof(ZR_DPM_SUMMARY, queueDepth) == 12);
static_assert(offsetof(ZR_DPM_SUMMARY, readResponseTime) == 32);
static_assert(offsetof(ZR_DPM_SUMMARY, sectorsRead) == 64);
static_assert(offsetof(ZR_DPM_SUMMARY, flushCommands) == 112);
static_assert(sizeof(ZR_DPM_LONG_COMMAND) == kDpmLctEntrySize);
static_assert(offsetof(ZR_DPM_LONG_COMMAND, time) == 24);
static_assert(offsetof(ZR_DPM_LONG_COMMAND, startTick) == 32);
static_assert(offsetof(ZR_DPM_LONG_COMMAND, cdb) == 48);
static_assert(kDpmHistogramSize == 100 * sizeof(uint64_t));

// The summary's fields by the column names the show prints and the
// simulated controllers' topology uses, with the statistics they belong to.
// X(column, member, statistics)
#define ZR_DPM_SUMMARY_FIELDS(X)                                       \
    X("IOPs", iops, ZR_DPM_STATS_RUNNING_AVERAGE)                      \
    X("XferRate(KB/s)", xferRate, ZR_DPM_STATS_RUNNING_AVERAGE)        \
    X("Total RT(us)", totalResponseTime, ZR_DPM_STATS_RUNNING_AVERAGE) \
    X("QueueDepth", queueDepth, ZR_DPM_STATS_RUNNING_AVERAGE)          \
    X("Read RT(us)", readResponseTime, ZR_DPM_STATS_RUNNING_AVERAGE)   \
    X("Write RT(us)", writeResponseTime, ZR_DPM_STATS_RUNNING_AVERAGE) \
    X("SR", sectorsRead, ZR_DPM_STATS_EXTENDED)                        \
    X("SW", sectorsWritten, ZR_DPM_STATS_EXTENDED)                     \
    X("SW-FUA", sectorsWrittenFua, ZR_DPM_STATS_EXTENDED)              \
    X("RC", readCommands, ZR_DPM_STATS_EXTENDED)                       \
    X("WC", writeCommands, ZR_DPM_STATS_EXTENDED)                      \
    X("WC-FUA", writeCommandsFua, ZR_DPM_STATS_EXTENDED)               \
    X("FC", flushCommands, ZR_DPM_STATS_EXTENDED)

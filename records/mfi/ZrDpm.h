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
constexpr uint32_t ZR_DPM_DATA_SUMMARY = 1;
constexpr uint32_t ZR_DPM_DATA_LCT = 2;
constexpr uint32_t ZR_DPM_DATA_HISTOGRAM = 3;
constexpr uint32_t kDpmSummarySize = 256;
constexpr uint32_t kDpmLctEntrySize = 80;
constexpr uint32_t kDpmHistogramSize = 800;

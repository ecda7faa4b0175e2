// The AEC capture facility: its control request (the sub-command in mailbox
// word 0), the captured data and the settings.
#pragma once

#include <cstdint>

// Mailbox words: the sub-command, a value, a mask; no data.
constexpr uint32_t ZR_DCMD_CTRL_AEC_CONTROL = 0x01180100;
constexpr uint32_t ZR_AEC_DISABLE = 0;
constexpr uint32_t ZR_AEC_STOP = 1;
constexpr uint32_t ZR_AEC_START = 2;
constexpr uint32_t ZR_AEC_CAPTURE_MODE = 3;
constexpr uint32_t ZR_AEC_FILTER_MASK = 4;
constexpr uint32_t ZR_AEC_CLEAR_MASK = 5;
// Mailbox word 0: the data type.
constexpr uint32_t ZR_DCMD_CTRL_AEC_DATA_GET = 0x01180200;
constexpr uint32_t ZR_AEC_DATA_SIZE = 32768;
constexpr uint32_t ZR_DCMD_CTRL_AEC_SETTINGS_GET = 0x01180300;
constexpr uint32_t ZR_AEC_SETTINGS_SIZE = 40;
// A status of the data read after which the mailbox value is not handed out.
constexpr uint32_t ZR_AEC_STATUS_NO_VALUE = 3;

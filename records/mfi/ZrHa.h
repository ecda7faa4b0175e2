// The controller's high-availability mode byte: read as one byte, set with
// the mode in mailbox byte 0 and no data.
#pragma once

#include <cstdint>

constexpr uint32_t ZR_DCMD_CTRL_HA_MODE_GET = 0x011A0100;
constexpr uint32_t ZR_DCMD_CTRL_HA_MODE_SET = 0x011A0200;

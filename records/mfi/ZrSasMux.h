// The connector multiplexers of a controller's SAS side (the mux record)
// and the request that limits a PHY's link speed.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t ZR_DCMD_SAS_CONFIG_GET_MUX_INFO = 0x07020100;
constexpr uint32_t ZR_DCMD_SAS_CONFIG_SET_MUX_INFO = 0x07020200;
// Mailbox byte 0 the PHY, byte 1 the speed code; no data.
constexpr uint32_t ZR_DCMD_SAS_CONFIG_SET_LINK_SPEED = 0x07050000;

// Mux modes; a multiplexer whose mode is none cannot be set.
constexpr uint8_t ZR_MUX_MODE_NONE = 0;
constexpr uint8_t ZR_MUX_MODE_INTERNAL = 1;
constexpr uint8_t ZR_MUX_MODE_EXTERNAL = 2;
constexpr uint8_t ZR_MUX_MODE_AUTO = 3;
constexpr unsigned ZR_MAX_MUXES = 4;

#pragma pack(push, 1)

struct ZR_MUX_INFO {
    uint8_t count;
    uint8_t mode[ZR_MAX_MUXES];
};

#pragma pack(pop)

static_assert(sizeof(ZR_MUX_INFO) == 5);
static_assert(offsetof(ZR_MUX_INFO, mode) == 1);

// SAS link speed codes: the PHY entries' speed fields and the argument of
// the link-speed request.
constexpr uint8_t ZR_SAS_SPEED_NO_LIMIT = 0;
constexpr uint8_t ZR_SAS_SPEED_1_5G = 1;
constexpr uint8_t ZR_SAS_SPEED_3G = 2;
constexpr uint8_t ZR_SAS_SPEED_6G = 4;
constexpr uint8_t ZR_SAS_SPEED_12G = 8;
constexpr uint8_t ZR_SAS_SPEED_22_5G = 16;

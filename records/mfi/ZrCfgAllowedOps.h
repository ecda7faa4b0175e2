// ZR_CONFIG_ALLOWED_OPS, what the configuration allows at the moment.
#pragma once

#include <cstdint>

// The transport sets mailbox byte 0 to 1.
constexpr uint32_t ZR_DCMD_CFG_ALLOWED_OPS_GET = 0x04070000;

#pragma pack(push, 1)

struct ZR_CONFIG_ALLOWED_OPS {
    // Bit 0 adding a configuration, bit 1 clearing it.
    uint8_t flags;
    uint8_t reserved1[3];
};

#pragma pack(pop)

static_assert(sizeof(ZR_CONFIG_ALLOWED_OPS) == 4);

constexpr uint8_t ZR_CFG_ADD_ALLOWED = 1u << 0;
constexpr uint8_t ZR_CFG_CLEAR_ALLOWED = 1u << 1;

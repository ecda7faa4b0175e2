// The opcodes of the requests to the driver, DCMD-shaped (DriverMfiDPParams).
#pragma once

#include <cstdint>

// 112 bytes of driver information.
constexpr uint32_t ZR_DCMD_DRIVER_GET_INFO = 0xF0010100;
// The driver-dump requests, whose opcodes their caller chooses; nothing here
// sends them, so their names give only their family and code.
constexpr uint32_t ZR_DCMD_DRIVER_OP_0102 = 0xF0010200;
constexpr uint32_t ZR_DCMD_DRIVER_OP_0103 = 0xF0010300;
constexpr uint32_t ZR_DCMD_DRIVER_OP_0201 = 0xF0020100;
constexpr uint32_t ZR_DCMD_DRIVER_OP_0202 = 0xF0020200;
constexpr uint32_t ZR_DCMD_DRIVER_OP_0203 = 0xF0020300;
constexpr uint32_t ZR_DCMD_DRIVER_OP_020B = 0xF0020B00;
constexpr uint32_t ZR_DCMD_DRIVER_OP_020C = 0xF0020C00;
constexpr uint32_t ZR_DCMD_DRIVER_OP_0402 = 0xF0040200;
constexpr uint32_t ZR_DCMD_DRIVER_OP_0405 = 0xF0040500;

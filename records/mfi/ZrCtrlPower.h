// The controller's power draw, and the SBR page of the hardware device
// request.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t ZR_DCMD_CTRL_POWER_GET = 0x01170300;

#pragma pack(push, 1)

struct ZR_CTRL_POWER {
    uint8_t reserved0[16];
    uint16_t milliwatts;
    uint8_t reserved18[26];
};

#pragma pack(pop)

static_assert(sizeof(ZR_CTRL_POWER) == 44);
static_assert(offsetof(ZR_CTRL_POWER, milliwatts) == 16);

// The hardware device request (0x010EE100): mailbox byte 0 the device type,
// bytes 8-11 the data length; the answer is a 7-byte header and the data.
constexpr uint8_t ZR_HW_DEVICE_SBR = 4;
constexpr uint32_t ZR_SBR_DATA_SIZE = 256;
constexpr uint32_t ZR_SBR_HEADER_SIZE = 7;

#pragma pack(push, 1)

struct ZR_HW_DEVICE_HEADER {
    uint8_t deviceType;
    uint32_t dataLength;
    uint8_t reserved5[2];
};

struct ZR_SBR_PAGE {
    ZR_HW_DEVICE_HEADER header;
    uint8_t data[ZR_SBR_DATA_SIZE];
};

#pragma pack(pop)

static_assert(sizeof(ZR_HW_DEVICE_HEADER) == ZR_SBR_HEADER_SIZE);
static_assert(offsetof(ZR_HW_DEVICE_HEADER, dataLength) == 1);
static_assert(sizeof(ZR_SBR_PAGE) == ZR_SBR_HEADER_SIZE + ZR_SBR_DATA_SIZE);
static_assert(offsetof(ZR_SBR_PAGE, data) == ZR_SBR_HEADER_SIZE);

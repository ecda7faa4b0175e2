// ZR_BIOS_DATA, the 64-byte BIOS settings, with the names of their fields
// and the checksum that makes the record's bytes sum to 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/mfi/ZrField.h"

constexpr uint32_t ZR_DCMD_CTRL_BIOS_DATA_GET = 0x010C0100;
constexpr uint32_t ZR_DCMD_CTRL_BIOS_DATA_SET = 0x010C0200;

// The boot device field's none, and byte 8's kinds of boot device.
constexpr uint16_t ZR_BOOT_DEVICE_NONE = 0xFFFF;
constexpr uint8_t ZR_BOOT_KIND_VD = 0;
constexpr uint8_t ZR_BOOT_KIND_DRIVE = 1;

#pragma pack(push, 1)

struct ZR_BIOS_DATA {
    // A virtual drive's target id or a drive's device id; 0xFFFF none.
    uint16_t bootDevice;
    // 0: the BIOS is enabled.
    uint8_t biosDisabled;
    uint8_t bootErrorMode;
    uint8_t reserved4[2];
    uint8_t deviceExposure;
    uint8_t reserved7;
    // 1 a drive, 0 a virtual drive.
    uint8_t bootDeviceKind;
    uint8_t ekmStatus;
    uint8_t autoBootSelect;
    uint8_t reserved11[52];
    uint8_t checksum;
};

#pragma pack(pop)

static_assert(sizeof(ZR_BIOS_DATA) == 64);
static_assert(offsetof(ZR_BIOS_DATA, biosDisabled) == 2);
static_assert(offsetof(ZR_BIOS_DATA, bootErrorMode) == 3);
static_assert(offsetof(ZR_BIOS_DATA, deviceExposure) == 6);
static_assert(offsetof(ZR_BIOS_DATA, bootDeviceKind) == 8);
static_assert(offsetof(ZR_BIOS_DATA, ekmStatus) == 9);
static_assert(offsetof(ZR_BIOS_DATA, autoBootSelect) == 10);
static_assert(offsetof(ZR_BIOS_DATA, checksum) == 63);

// The checksum byte for bytes 0 to 62: their 8-bit sum's two's complement.
inline uint8_t biosDataChecksum(const ZR_BIOS_DATA& data)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&data);
    uint8_t sum = 0;
    for (size_t i = 0; i < offsetof(ZR_BIOS_DATA, checksum); ++i)
        sum = static_cast<uint8_t>(sum + bytes[i]);
    return static_cast<uint8_t>(-sum);
}

// The 8-bit sum of all 64 bytes, 0 for a record whose checksum holds.
inline uint8_t biosDataSum(const ZR_BIOS_DATA& data)
{
    return static_cast<uint8_t>(data.checksum - biosDataChecksum(data));
}

// N(name, member): the names the simulated controllers' topology uses.
#define ZR_BIOS_DATA_FIELDS(N)        \
    N(bootDevice, bootDevice)         \
    N(biosDisabled, biosDisabled)     \
    N(bootErrorMode, bootErrorMode)   \
    N(deviceExposure, deviceExposure) \
    N(bootDeviceKind, bootDeviceKind) \
    N(ekmStatus, ekmStatus)           \
    N(autoBootSelect, autoBootSelect)

namespace zr_bios_data {

using Record = ZR_BIOS_DATA;
ZR_BIOS_DATA_FIELDS(ZR_NUMBER_FIELD)
inline constexpr ZrNamedField kFields[] = {ZR_BIOS_DATA_FIELDS(ZR_FIELD_NAME)};

}  // namespace zr_bios_data

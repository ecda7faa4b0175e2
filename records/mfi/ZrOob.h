// The controller's out-of-band management channel: mode and packet limits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/mfi/ZrField.h"

constexpr uint32_t ZR_DCMD_CTRL_OOB_SET = 0x0B050000;
// Mailbox byte 0: ZR_OOB_CURRENT or ZR_OOB_DEFAULT.
constexpr uint32_t ZR_DCMD_CTRL_OOB_GET = 0x0B060000;
// The controller's firmware state: a 32-bit word (MFI_REG_STATE).
constexpr uint32_t ZR_DCMD_CTRL_OOB_STATE_GET = 0x0B010000;
constexpr uint8_t ZR_OOB_CURRENT = 0;
constexpr uint8_t ZR_OOB_DEFAULT = 1;

constexpr uint8_t ZR_OOB_MODE_I2C = 0;
constexpr uint8_t ZR_OOB_MODE_PCIE = 2;

#pragma pack(push, 1)

struct ZR_OOB_INFO {
    uint16_t maxPayloadSize;
    uint16_t maxPacketSize;
    uint8_t mode;
    uint8_t reserved5[3];
};

#pragma pack(pop)

static_assert(sizeof(ZR_OOB_INFO) == 8);
static_assert(offsetof(ZR_OOB_INFO, maxPacketSize) == 2);
static_assert(offsetof(ZR_OOB_INFO, mode) == 4);

// N(name, member): the names the simulated controllers' topology uses.
#define ZR_OOB_INFO_FIELDS(N)         \
    N(maxPayloadSize, maxPayloadSize) \
    N(maxPacketSize, maxPacketSize)   \
    N(mode, mode)

namespace zr_oob {

using Record = ZR_OOB_INFO;
ZR_OOB_INFO_FIELDS(ZR_NUMBER_FIELD)
inline constexpr ZrNamedField kFields[] = {ZR_OOB_INFO_FIELDS(ZR_FIELD_NAME)};

}  // namespace zr_oob

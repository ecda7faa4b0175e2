// The auto-configuration parameters: how the controller configures newly
// inserted drives by itself, in a support form and a current form.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/mfi/ZrField.h"

// Mailbox bytes 0-3 the access (ZR_AUTO_CONFIG_*), byte 4 the target,
// byte 5 a second selector; 16 bytes both ways.
constexpr uint32_t ZR_DCMD_CFG_AUTO_CONFIG = 0x04070100;
constexpr uint32_t ZR_AUTO_CONFIG_READ_CURRENT = 0;
constexpr uint32_t ZR_AUTO_CONFIG_WRITE = 1;
constexpr uint32_t ZR_AUTO_CONFIG_WRITE_APPLY = 2;
constexpr uint32_t ZR_AUTO_CONFIG_READ_SUPPORT = 3;
// A read naming a behaviour here answers for it: the parameters it starts
// with, or its support record; 0 the controller's current ones.
constexpr unsigned ZR_AUTO_CONFIG_MAILBOX_TARGET = 4;

#pragma pack(push, 1)

struct ZR_AUTO_CONFIG_PARAMS {
    uint8_t reserved0[6];
    // Also the auto drive-cache value.
    uint16_t behaviour;
    uint8_t behaviourFlagsA;
    uint8_t behaviourFlagsB;
    uint8_t reserved10[2];
    uint8_t controlFlags;
    uint8_t reserved13;
    // One bit per behaviour code.
    uint16_t allowedBehaviours;
};

#pragma pack(pop)

static_assert(sizeof(ZR_AUTO_CONFIG_PARAMS) == 16);
static_assert(offsetof(ZR_AUTO_CONFIG_PARAMS, behaviour) == 6);
static_assert(offsetof(ZR_AUTO_CONFIG_PARAMS, behaviourFlagsA) == 8);
static_assert(offsetof(ZR_AUTO_CONFIG_PARAMS, behaviourFlagsB) == 9);
static_assert(offsetof(ZR_AUTO_CONFIG_PARAMS, controlFlags) == 12);
static_assert(offsetof(ZR_AUTO_CONFIG_PARAMS, allowedBehaviours) == 14);

// N(name, member): the names the simulated controllers' topology uses.
#define ZR_AUTO_CONFIG_FIELDS(N)        \
    N(behaviour, behaviour)             \
    N(behaviourFlagsA, behaviourFlagsA) \
    N(behaviourFlagsB, behaviourFlagsB) \
    N(controlFlags, controlFlags)       \
    N(allowedBehaviours, allowedBehaviours)

namespace zr_auto_config {

using Record = ZR_AUTO_CONFIG_PARAMS;
ZR_AUTO_CONFIG_FIELDS(ZR_NUMBER_FIELD)
inline constexpr ZrNamedField kFields[] = {ZR_AUTO_CONFIG_FIELDS(ZR_FIELD_NAME)};

}  // namespace zr_auto_config

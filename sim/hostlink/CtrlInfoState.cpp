#include "sim/hostlink/CtrlInfoState.h"

#include <algorithm>
#include <cstring>

#include "records/mfi/ZrCtrlInfoFields.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/ControllerClock.h"
#include "sim/hostlink/LockKeyState.h"
#include "sim/hostlink/PropertyRecords.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

// The profile in force sets how many virtual drives and drives the
// controller takes, in place of its own numbers.
void fillProfileLimits(const nlohmann::json& controller, ZR_CTRL_INFO* info)
{
    auto personality = controller.find("personality");
    if (personality == controller.end() || !personality->is_object())
        return;
    uint64_t current = numberAt(*personality, "currentProfile");
    for (const nlohmann::json& profile : listAt(*personality, "profiles")) {
        if (!profile.is_object() || numberAt(profile, "id") != current)
            continue;
        info->maxLds = static_cast<uint8_t>(std::min<uint16_t>(numberAt<uint16_t>(profile, "maxLds"), 255));
        info->maxConfigurablePds = numberAt<uint16_t>(profile, "maxPds");
        return;
    }
}

}  // namespace

void fillCtrlInfoState(const nlohmann::json& controller, ZR_CTRL_INFO* info)
{
    ZR_CTLR_PROP_EXT properties;
    buildProperties(controller, &properties);
    static_assert(sizeof info->properties == sizeof properties.base);
    std::memcpy(info->properties, &properties.base, sizeof info->properties);
    info->currentFwTime = secondsSince2000(controllerClock(controller));
    // Bits 3-4: the maintenance mode.
    auto mode = static_cast<uint8_t>(numberAt<uint8_t>(controller, "maintenanceMode") & 0x03);
    info->adapterStatusExt = static_cast<uint8_t>((info->adapterStatusExt & ~0x18) | mode << 3);
    fillSecurityState(controller, info);
    fillProfileLimits(controller, info);
    // The firmware holds cache for target ids exactly while some are
    // pinned: the state, not a topology's flag or byte, says so.
    setFlag(*info, zr_ctrl_info::preservedCache, holdsPreservedCache(controller));
}

}  // namespace sim

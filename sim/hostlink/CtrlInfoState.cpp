#include "sim/hostlink/CtrlInfoState.h"

#include <cstring>

#include "sim/hostlink/ControllerClock.h"
#include "sim/hostlink/LockKeyState.h"
#include "sim/hostlink/PropertyRecords.h"
#include "sim/shared/JsonValues.h"

namespace sim {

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
}

}  // namespace sim

// The parts of the controller information that follow the simulated
// controller's state: the copy of its properties, its clock, its
// maintenance mode, the limits of its current profile and whether it holds
// preserved cache.
#pragma once

#include <nlohmann/json.hpp>

#include "records/mfi/ZrCtrlInfo.h"

namespace sim {

void fillCtrlInfoState(const nlohmann::json& controller, ZR_CTRL_INFO* info);

}  // namespace sim

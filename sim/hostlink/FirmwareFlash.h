// What the simulated firmware does with a flashed image at a restart.
#pragma once

#include <nlohmann/json.hpp>

#include "sim/shared/StateFile.h"

namespace sim {

// Runs the image a flash left pending: the components, the package and the
// module, CPLD and PSoC versions follow it, and the kept image's file beside
// the state goes. False when none is pending.
bool runPendingFirmware(nlohmann::json& controller, const StateFile& state);

}  // namespace sim

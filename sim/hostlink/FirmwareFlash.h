// What the simulated firmware does with a flashed image at a restart.
#pragma once

#include <nlohmann/json.hpp>

namespace sim {

// Runs the image a flash left pending: the components, the package and the
// module, CPLD and PSoC versions follow it. False when none is pending.
bool runPendingFirmware(nlohmann::json& controller);

}  // namespace sim

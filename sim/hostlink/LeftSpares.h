// Hot spares that leave the state file and come back, as the firmware finds
// them when it starts (sim/hostlink/DriveChanges.h): a spare whose drive is
// gone keeps its entry, marked `left`, for its drive may come back, but
// serves no row and is in none of the firmware's answers while it is away.
// When the drive is back it is a spare again if the controller's
// restore-hot-spare-on-insert property is on and its entry still serves: a
// global one, or a dedicated one that fits an array it names (a delete of
// an array drops it from every entry, a clear ends them all); else the
// entry goes and the drive is unconfigured good.
#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "sim/shared/DeviceStates.h"

namespace sim {

using nlohmann::json;

class StateChanges;

// The spare's drive is back: a spare again (true: its entry stays, no
// longer away) or no spare (its entry is to go), its change logged from
// the state the firmware last saw it in.
bool spareComesBack(StateChanges& changes, json& spare, json& drive, std::optional<DriveState> seen);

}  // namespace sim

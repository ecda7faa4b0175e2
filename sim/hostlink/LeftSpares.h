// Hot spares that leave the state file and come back, as the firmware finds
// them when it starts (each initialisation of the library); each removal and
// insertion is logged. A spare whose drive is gone keeps its entry, marked
// `left`, for its drive may come back, but serves no row and is in none of the firmware's answers while it
// is away. When the drive is back it is a spare again if the controller's
// restore-hot-spare-on-insert property is on and its entry still serves: a
// global one, or a dedicated one that fits an array it names (a delete of
// an array drops it from every entry, a clear ends them all); else the
// entry goes and the drive is unconfigured good. A drive that comes back as
// a hot spare whose entry went meanwhile is unconfigured good too: no drive
// is a hot spare without its entry.
#pragma once

#include <nlohmann/json.hpp>

namespace sim {

using nlohmann::json;

// For every RAID controller of the state; true when anything changed.
bool noticeLeftSpares(json& state);

}  // namespace sim

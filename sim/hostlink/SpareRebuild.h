// The firmware's automatic rebuild onto a hot spare. When a member of a
// redundant virtual drive is lost (offline, failed or missing) and the
// controller's auto-rebuild property is on, a hot spare takes its row: a
// dedicated spare of the array first, else a global spare, either only
// when it fits the row (sim/hostlink/RowFit.h: block size, media and
// interface, size). The spare leaves the spare list and rebuilds in the
// background; the lost drive leaves the array (a failed one unconfigured
// bad, another unconfigured good). The events the firmware logs go with it.
#pragma once

#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "sim/hostlink/FirmwareEvents.h"

namespace sim {

using nlohmann::json;

class StateChanges;

// Whether the controller's auto-rebuild property is on.
bool autoRebuildOn(const json& controller);
// For the member at the array's row that was just lost (taken offline,
// marked missing, gone from the state file): a usable spare takes the row.
void rebuildOntoSpare(StateChanges& changes, uint64_t arrayRef, size_t row);
// For every failed member: what the firmware finds at its start.
void rebuildFailedMembers(StateChanges& changes);
// An unconfigured good drive takes the array's missing row and rebuilds it
// (an insert, a member that came back), the event telling who started it;
// should the rebuild fail, it leaves the row unconfigured good.
void rebuildInRow(StateChanges& changes, json& array, size_t row, json& drive, RebuildEvent started);

}  // namespace sim

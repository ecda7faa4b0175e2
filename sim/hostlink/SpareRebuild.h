// The firmware's automatic rebuild onto a hot spare. Whenever a row of an
// array that holds a redundant virtual drive that is not offline needs a
// drive (its member missing, failed or offline) and the controller's
// auto-rebuild property is on, a hot spare takes it: a dedicated spare of
// the array first, else a global spare, either only when it fits the row
// (sim/hostlink/RowFit.h: block size, media and interface, size, security).
// The spare leaves the spare list and rebuilds in the background; the lost
// drive leaves the array (a failed one unconfigured bad, another
// unconfigured good). The firmware matches rows and spares at each start
// and after each change, so a spare that comes back, is made or is freed
// while an array is degraded takes its row. The rows of a broken mirror
// wait for its join. The events the firmware logs go with it.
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
// Every row that needs a drive and a usable spare are matched, in the order
// of the arrays and their rows; true when a spare took any.
bool takeOverNeededRows(json& controller);
// A member whose predictive-failure flag turned on since the firmware last
// saw it (DriveMemory.h), with the controller's copyback and its SMART
// copyback (for the member's media) on, is copied onto the first usable
// spare of its row (dedicated before global), as the firmware starts it
// (281); true when any was.
bool copyBackPredictedMembers(json& controller);
// An unconfigured good drive takes the array's missing row and rebuilds it
// (an insert, a member that came back), the event telling who started it;
// should the rebuild fail, it leaves the row unconfigured good.
void rebuildInRow(StateChanges& changes, json& array, size_t row, json& drive, RebuildEvent started);

}  // namespace sim

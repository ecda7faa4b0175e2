// Members that leave the state file and come back, as the firmware finds
// them when it starts (sim/hostlink/DriveChanges.h). A member whose drive is
// gone is marked missing as a mark-missing request marks one: its row takes
// the missing id, its virtual drive is degraded or offline by the level's
// tolerance and a hot spare may take the row; the controller's
// `leftMembers` remembers it. A drive that comes back returns to its row as
// a member when the virtual drives on its array stayed offline since it
// left; when one ran on without it, it is no member: with auto-rebuild on
// it takes its row and rebuilds, else it is unconfigured good and waits for
// the user, as it is when another drive took its row.
#pragma once

#include <nlohmann/json.hpp>

#include "sim/shared/DeviceStates.h"

namespace sim {

using nlohmann::json;

class StateChanges;

// Whether the left member of the record, back, returns to its row: the row
// is still missing and no virtual drive on its array ran without it. Decided
// for all the members that come back at one start before any returns, so
// that two members of an offline virtual drive that come back together both
// return.
bool rejoinsItsRow(const json& controller, const json& record);
// The drive of the left member is back in the file: in its row again,
// rebuilding it, or no member; `seen` the state the firmware saw it leave
// in, from which its change is logged.
void memberComesBack(StateChanges& changes, const json& record, bool rejoin, DriveState seen);
// Marks the left members whose array holds a virtual drive that is not
// offline: that drive runs on without them. True when it marked any.
bool noteRunningVds(json& controller);
// Left members whose array is gone keep no array: a new array that takes
// its reference is none of theirs, and such a drive comes back unconfigured.
void forgetGoneArrays(json& controller);

}  // namespace sim

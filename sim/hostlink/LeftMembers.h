// Members that leave the state file and come back, as the firmware finds
// them when it starts (each initialisation of the library). A member whose
// drive is gone is marked missing as a mark-missing request marks one: its
// row takes the missing id, "Removed" is logged, its virtual drive is
// degraded or offline by the level's tolerance and a hot spare may take the
// row; the controller's `leftMembers` remembers it. A drive that comes back
// ("Inserted") returns to its row as a member when the virtual drives on
// its array stayed offline since it left; when one ran on without it, it is
// no member: with auto-rebuild on it takes its row and rebuilds, else it is
// unconfigured good and waits for the user, as it is when another drive
// took its row. A drive the state file shows failed or unconfigured bad (a
// member also offline) where the firmware last saw it in another state
// failed on its own: its change is logged (from that state), and so are its
// virtual drives'; a rebuild onto it fails for its target, a copyback onto
// it is aborted, and a drive in no array is no spare any more and reads
// unconfigured bad.
#pragma once

#include <nlohmann/json.hpp>

namespace sim {

using nlohmann::json;

// For every RAID controller of the state; true when anything changed.
bool noticeLeftMembers(json& state);
// Marks the left members whose array holds a virtual drive that is not
// offline: that drive runs on without them. True when it marked any.
bool noteRunningVds(json& controller);
// Left members whose array is gone keep no array: a new array that takes
// its reference is none of theirs, and such a drive comes back unconfigured.
void forgetGoneArrays(json& controller);

}  // namespace sim

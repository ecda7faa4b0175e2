// What the firmware finds when it starts: the drives of the state file
// against what it remembers of them (sim/hostlink/DriveMemory.h; before its
// first look, what its log and the drives' roles tell). Between two runs a
// drive can only leave, come (new, back, moved to another slot, under
// another device id) or show another state, and the firmware takes each
// change as it takes a drive that fails on its own: logged, never silent.
// Every drive that left is logged first (112), then every drive that came
// (91), then the changes of state (114 from the state the firmware last saw
// the drive in, 81 for each virtual drive that moves) and what they stop or
// start.
// - A member that left is marked missing, and one that is back returns to
//   its row or comes as no member (LeftMembers.h); a spare that left keeps
//   its entry, away, and one that is back is a spare again or none
//   (LeftSpares.h).
// - Any other drive that comes, in no row, holds no state only a member has:
//   online, offline, rebuilding, copying back or sanitizing it reads
//   unconfigured good, failed or bad unconfigured bad.
// - A member shown failed, bad or offline failed on its own: a rebuild onto
//   it fails, a copyback onto it is aborted. One shown in another member's
//   state was changed by hand in its row, and that change is logged.
// - A drive in no row (free, a spare, a JBOD) shown failed, bad or offline
//   failed on its own: it reads unconfigured bad and is no spare.
// - A hot spare without a spare entry is unconfigured good, and a drive
//   with an entry shown in another state than a hot spare's is no spare.
// - A foreign configuration's member keeps the state the file gives it.
// - A rebuild or copyback whose target left ends as when the target fails
//   (102, 277), and the firmware remembers the drive as the end left it.
// - A drive that comes unconfigured good, not a member back, foreign, or
//   last seen bad, is configured by the controller's auto-configuration
//   (AutoConfig.h); foreign drives that come are logged found (218).
// - A predictive-failure flag found on is logged (96), and enclosures lost
//   or found again (166, 167).
#pragma once

#include <nlohmann/json.hpp>

namespace sim {

using nlohmann::json;

// Compares the RAID controller's drives with the firmware's view of them and
// takes every change; true when anything changed. A controller shut down
// compares nothing until it boots.
bool noticeDriveChanges(json& controller);
// The boot of a controller shut down or restarting, once its own events
// are logged: what changed while it was down (its drives, its cache module),
// and the spares' takeovers.
void findChangesAtBoot(json& controller);

}  // namespace sim

// The drives' states of a RAID controller's state against the roles its
// configuration gives them, checked when the file is read: an array's row
// holds a member, and an online or rebuilding drive stands in a row.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace sim {

// Throws BadValue naming a drive's `state` (`at` the controller's place)
// for the first drive that stands in a row of the controller's own arrays in
// a state no member holds (unconfigured good or shielded, JBOD, a hot
// spare's, sanitizing, copying back from no drive; a foreign configuration's members are
// unconfigured here), or is online or rebuilding in no row of any
// configuration, unless it comes at the next start (DriveMemory.h
// comingDrives, which reads it unconfigured good), is a member that left and
// is back in no row (`leftMembers`) or a drive a reconstruction adds to its
// array. A drive that failed on its own stays whatever its role.
void checkDriveRoles(const nlohmann::json& controller, const std::string& at);

}  // namespace sim

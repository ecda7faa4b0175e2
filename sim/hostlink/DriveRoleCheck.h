// The drives' states of a RAID controller's state against the roles its
// configuration gives them, checked when the file is read: an array's row
// holds a configured drive, and an online drive stands in a row.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace sim {

// Throws BadValue naming a drive's `state` (`at` the controller's place)
// for the first drive that is unconfigured good or JBOD and stands in a row
// of the controller's own arrays (a foreign configuration's members are
// unconfigured here), or is online in no row of any configuration, unless
// it is a member that left and is back in no row (`leftMembers`) or a drive
// a reconstruction adds to its array. A drive that failed on its own stays
// whatever its role.
void checkDriveRoles(const nlohmann::json& controller, const std::string& at);

}  // namespace sim

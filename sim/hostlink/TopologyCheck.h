// The RAID controllers' part of a state file, checked when the library
// starts and whenever the file is read again.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace sim {

// False with the reason, naming the key, for the first value of a RAID
// controller that is not a number in the range of its field.
bool checkRaidTopology(const nlohmann::json& state, std::string* error);

}  // namespace sim

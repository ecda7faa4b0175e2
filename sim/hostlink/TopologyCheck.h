// The RAID controllers' part of a state file, checked when the library
// starts and whenever the file is read again.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace sim {

// False with the reason, naming the key, for the first reference of a RAID
// controller that names nothing or a thing twice, and the first value that
// a record the show commands read first cannot hold; the schema took the
// state's keys and types before (sim/shared/StateCheck.h).
bool checkRaidTopology(const nlohmann::json& state, std::string* error);

}  // namespace sim

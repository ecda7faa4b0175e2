// The RAID controllers' part of a state file, checked when the library
// starts and whenever the file is read again.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "sim/shared/StateCheck.h"

namespace sim {

// False with the reason, naming the key, for the first reference of a RAID
// controller that names nothing or a thing twice; the schema took the
// state's keys, types and ranges before (sim/shared/StateCheck.h), so the
// records built from them hold every value.
bool checkRaidTopology(const nlohmann::json& state, const CheckScope& scope, std::string* error);

}  // namespace sim

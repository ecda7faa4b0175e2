// The IT controllers' part of a state file, checked whenever the IT
// simulator reads the file.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "sim/shared/StateCheck.h"

namespace sim::it {

// False with the reason, naming the key, for the first device whose handle,
// given or derived, another device of its controller has too, and for a
// platform fault's call that no name of the calls gives; the schema took
// the state's keys and types before (sim/shared/StateCheck.h).
bool checkItTopology(const nlohmann::json& state, const sim::CheckScope& scope, std::string* error);

}  // namespace sim::it

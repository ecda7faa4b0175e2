// The IT controllers' part of a state file, checked whenever the IT
// simulator reads the file.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace sim::it {

// False with the reason, naming the key, for the first value of an IT
// controller that is not a number in the range of its field, and for the
// first device whose handle, given or derived, another device of its
// controller has too; and for a platform fault's call or errno, or the
// host's control device, that no name of theirs gives.
bool checkItTopology(const nlohmann::json& state, std::string* error);

}  // namespace sim::it

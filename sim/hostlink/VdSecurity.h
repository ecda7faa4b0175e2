// How the simulated firmware secures virtual drives: the members of a
// secured drive are self-encrypting drives locked with the controller's
// key, so that key stays while such a drive exists.
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

namespace sim {

// 0 when the drives can be secured (every one self-encrypting, the
// controller holding a key); else the firmware's refusal.
uint32_t securingRefusal(const nlohmann::json& controller, const std::vector<nlohmann::json*>& members);
// The drives stay secured until they are erased, whatever becomes of their
// virtual drive.
void secureDrives(const std::vector<nlohmann::json*>& members);
bool securedVdPresent(const nlohmann::json& controller);

}  // namespace sim

// How the simulated firmware secures virtual drives: the members of a
// secured drive are self-encrypting drives locked with the controller's
// key, so that key stays while such a drive exists. A drive that takes a
// row of an array holding one must be able to be secured, and is secured.
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

namespace sim {

// 0 when the drive can be secured (it is self-encrypting); else the
// firmware's refusal.
uint32_t unsecurableRefusal(const nlohmann::json& drive);
// 0 when the drives can be secured (every one self-encrypting, and so is
// each drive a copyback copies one of them onto, the controller holding a
// key); else the firmware's refusal.
uint32_t securingRefusal(const nlohmann::json& controller, const std::vector<nlohmann::json*>& members);
// The drives (and the copybacks' targets) stay secured until they are
// erased, whatever becomes of their virtual drive.
void secureDrives(nlohmann::json& controller, const std::vector<nlohmann::json*>& members);
bool securedVdPresent(const nlohmann::json& controller);
// Whether a virtual drive on the array is secured.
bool holdsSecuredVd(const nlohmann::json& controller, uint64_t arrayRef);
// Each present member of the array is secured when a virtual drive on it
// is; true when that secured any.
bool secureMembersOf(nlohmann::json& controller, const nlohmann::json& array);

}  // namespace sim

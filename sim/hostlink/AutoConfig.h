// The controller's automatic configuration of new drives (DCMD 0x04070100):
// its behaviour applied to drives inserted unconfigured good, as a write
// that applies it at once applies it to every free drive.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

namespace sim {

using nlohmann::json;

// The behaviour of the controller's parameters (R0: a RAID 0 virtual drive
// over each, through the configuration add; JBOD: each a JBOD; none and the
// others: nothing) for those of the drives it takes, free ones that are
// supported; a refusal of the add leaves them as they are.
void configureInserted(json& controller, const std::vector<json*>& drives);

}  // namespace sim

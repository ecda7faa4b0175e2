// The simulated controller's drive-security state, which its information
// record reports: a key assigned or failed, a reboot required after a key
// change, and how the key is held.
#pragma once

#include <nlohmann/json.hpp>

#include "records/mfi/ZrCtrlInfo.h"

namespace sim {

// Fills ZR_CTRL_INFO byte 1528 bits 1, 2 and 6 and byte 1930 from the
// controller's "security" entry; without one the topology's flags stand.
void fillSecurityState(const nlohmann::json& controller, ZR_CTRL_INFO* info);
// A restart makes a key change take effect; true when that changed the
// state.
bool securityAfterRestart(nlohmann::json& controller);

}  // namespace sim

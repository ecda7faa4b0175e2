// Drives and enclosures behind a simulated controller: answers the
// pass-through requests addressed to them. A device or command it does not
// know answers the firmware's invalid-command status.
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "records/hostlink/LibCommand.h"

namespace sim {

// command: one of HL_PASSTHRU_SCSI, _STP, _NVME, _SMP. changed is set when
// the request changed a device's state (a self-test, cleared counters).
uint32_t servePassThru(uint8_t command, LibCommand& cmd, nlohmann::json& controller, bool* changed);

}  // namespace sim

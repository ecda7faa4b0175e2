// The SCSI log pages a simulated drive answers LOG SENSE with.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/devices/DeviceFacts.h"

namespace sim {

// False when the drive does not support the page: supported pages (0x00),
// temperature (0x0D), self-test results (0x10), the SAS port counters
// (0x18, SAS drives), informational exceptions (0x2F) and the bridge
// version page (0x35, drives behind a SAS-SATA bridge).
bool logPage(const json& controller, const json& drive, uint8_t page, std::vector<uint8_t>* out);

}  // namespace sim

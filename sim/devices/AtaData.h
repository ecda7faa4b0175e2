// The ATA data a simulated SATA drive answers with: IDENTIFY DEVICE, SMART
// READ DATA and the SATA PHY event counter log. Each is one 512-byte sector.
#pragma once

#include <cstdint>

#include "sim/devices/DeviceFacts.h"

namespace sim {

constexpr uint32_t kAtaSectorSize = 512;

// ATA strings hold the two characters of each 16-bit word exchanged.
void ataIdentify(const DriveFacts& drive, uint8_t* out);
// The attribute table: power-on hours (9), temperature (194) and a few more.
void ataSmartData(const DriveFacts& drive, uint8_t* out);
// The counters of log 0x11, each entry a 32-bit value.
void ataPhyEventLog(const PhyErrors& errors, uint8_t* out);

}  // namespace sim

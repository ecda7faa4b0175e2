// Firmware downloads into the simulated drives and enclosures: WRITE BUFFER
// (modes 5, 7, 0x0E and 0x0F) and ATA DOWNLOAD MICROCODE reach a device
// behind a RAID controller while the controller prepared a download for it
// or is in offline mode, and a device behind an IT controller as they come;
// a device takes only the modes its `modes` list; a complete image is
// activated (or, sent with deferred activation, kept for mode 0x0F) and runs
// only when the device accepts it.
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

namespace sim {

struct DeviceCommand;

// The download commands; false for any other CDB. status: 0, or the
// firmware's SCSI error for a command the device refused (CHECK CONDITION).
bool serveFirmwareTransfer(nlohmann::json& controller, nlohmann::json& device, bool enclosure,
                           const uint8_t* cdb, uint8_t cdbLength, const uint8_t* data, uint32_t length,
                           uint8_t* scsiStatus, uint32_t* status, bool* changed);

// The same commands handed to a device behind an IT controller; false for
// any other CDB. A refused one ends in CHECK CONDITION with sense.
bool serveDeviceMicrocode(DeviceCommand& command);

// A hard reset or a power-on of a device: a deferred image it accepts runs,
// and neither it nor an image still arriving is kept. True when it changed
// the device.
bool resetMicrocode(nlohmann::json& device, bool enclosure);

// Whether an image is one the device runs: "ZFW1", its length inside what
// arrived, for the device's model (blanks: any).
bool acceptsImage(const nlohmann::json& device, bool enclosure, const std::vector<uint8_t>& image);

}  // namespace sim

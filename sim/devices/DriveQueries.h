// The SCSI commands a drive answers about its capacity, its links, its
// medium and its security, as the HBA side asks them: READ CAPACITY (10
// and 16), REPORT LUNS, MODE SENSE of the PHY control and discover page,
// SECURITY PROTOCOL IN (level 0 discovery), and the ATA information and
// block device characteristics pages of INQUIRY.
#pragma once

#include "sim/devices/DeviceCommand.h"

namespace sim {

// False when the command is none of these, for the other answers to take.
bool answerDriveQuery(DeviceCommand& command);

// The LUNs of a drive ("luns": numbers, or objects with "lun" and
// "sizeBlocks"); one LUN 0 unless given.
struct DriveLun {
    uint8_t lun;
    uint64_t sizeBlocks;
};
std::vector<DriveLun> driveLuns(const nlohmann::json& drive);

}  // namespace sim

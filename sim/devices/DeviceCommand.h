// The one entry through which both simulated controllers hand a command to
// a drive or an enclosure's own device: the CDB and data go in; the SCSI
// status, sense data, the bytes returned and the transport's own outcome
// (a device that left, a short transfer) come out. A drive's
// "commandFaults" answer in place of the command, in turn.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "records/scsi/AtaData.h"

namespace sim {

enum class DeviceTransport {
    // The command ran; its status and sense say how.
    Done,
    // The device is no longer there.
    Gone,
    // Fewer bytes moved than asked; returned says how many.
    Underrun,
};

constexpr uint32_t kSenseBytes = 32;

// controller: the topology entry the device belongs to (its SAS address
// is made from the controller's id).
struct DeviceCommand {
    const nlohmann::json& controller;
    nlohmann::json& device;
    bool enclosure;
    const uint8_t* cdb;
    uint8_t cdbLength;
    // Data out, or room for the answer.
    uint8_t* data;
    uint32_t dataLength;
    uint8_t lun = 0;
    // The controller hands download commands (WRITE BUFFER, ATA DOWNLOAD
    // MICROCODE) to the device as they come, with no prepared download: an
    // IT controller.
    bool microcode = false;
    // What names the files beside the state that keep the device's firmware
    // downloads (the IT controller's name and the device's handle); empty:
    // its device id.
    std::string transferName = {};
    // The answer.
    uint32_t returned = 0;
    uint8_t scsiStatus = 0;
    uint8_t sense[kSenseBytes] = {};
    // 0 when no valid sense goes with the status.
    uint8_t senseLength = 0;
    DeviceTransport transport = DeviceTransport::Done;
    // The command changed the device's state (a fault used up, counters).
    bool changed = false;
    // The outcome as a RAID controller's firmware reports it (the status
    // codes of records/mfi/ZrStatus.h): 0, invalid command for a CDB the
    // device does not know, SCSI error for one it refused.
    uint32_t status = 0;
};

// A CDB the device does not know ends in CHECK CONDITION, ILLEGAL REQUEST,
// invalid command operation code (5/20/00).
void runDeviceCommand(DeviceCommand& command);
// The command as the device answers it, its planned answers aside.
void runDriveCommand(DeviceCommand& command);

// An ATA command of a SATA drive, from its host-to-device register FIS; the
// device-to-host register FIS answers (status and error registers; the
// status register's error bit when the drive aborted the command).
constexpr uint8_t kAtaStatusError = 0x01;
struct AtaCommand {
    const nlohmann::json& controller;
    nlohmann::json& drive;
    const uint8_t* fis;
    uint8_t* data;
    uint32_t dataLength;
    uint32_t returned = 0;
    AtaRegisterFisD2H statusFis = {};
};
void runAtaCommand(AtaCommand& command);

// An NVMe admin command (64-byte submission queue entry); the completion
// queue entry's status field answers (0 success).
constexpr uint16_t kNvmeInvalidOpcode = 0x0001;
constexpr uint16_t kNvmeInvalidField = 0x0002;
// No room for the data.
constexpr uint16_t kNvmeDataTransferError = 0x0004;
struct NvmeCommand {
    const nlohmann::json& controller;
    nlohmann::json& drive;
    const uint8_t* sqe;
    uint8_t* data;
    uint32_t dataLength;
    uint32_t returned = 0;
    uint16_t status = 0;
};
void runNvmeCommand(NvmeCommand& command);

// An SMP request frame to an expander of phyCount PHYs, whose "phyErrors"
// (one object for all PHYs, or a list by PHY) its PHY error log reports.
// The response frame's function result is one of SMP_RESULT_.
struct SmpCommand {
    const nlohmann::json& expander;
    uint8_t phyCount;
    const uint8_t* request;
    uint32_t requestLength;
    uint8_t* response;
    uint32_t responseRoom;
    uint32_t returned = 0;
    uint8_t result = 0;
};
void runSmpCommand(SmpCommand& command);

// Fixed-format sense data of a key, ASC and ASCQ.
void setSense(DeviceCommand& command, uint8_t key, uint8_t asc, uint8_t ascq);

}  // namespace sim

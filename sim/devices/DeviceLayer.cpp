/*
 * Answers pass-through requests for the simulated devices: each is decoded, its device looked up
 * and the command run, with the answer written back into the request's own record. servePassThru
 * chooses the SCSI, STP, NVMe or SMP path by command code. SCSI commands are offered to the
 * firmware download code first and SMART commands to the SCT logs first; what those decline goes
 * on to the general device code. The return value is the controller's status, separate from the
 * SCSI status in the record.
 */
#include "sim/devices/DeviceLayer.h"

#include <algorithm>
#include <cstring>

#include "records/RecordBytes.h"
#include "records/mfi/ZrStatus.h"
#include "records/scsi/AtaData.h"
#include "sim/devices/AtaData.h"
#include "sim/devices/DeviceCommand.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/devices/DeviceFirmware.h"
#include "sim/devices/Expanders.h"
#include "sim/devices/PassThruRequest.h"
#include "sim/devices/SctLog.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

using nlohmann::json;

constexpr uint8_t kCheckCondition = 2;

// Copied bytewise, so the field may sit at any alignment in the record.
void setLength(uint8_t* field, uint32_t length) { std::memcpy(field, &length, sizeof length); }

uint32_t serveScsi(LibCommand& cmd, json& controller, bool* changed)
{
    ScsiRequest request{};
    if (!decodeScsi(cmd, &request))
        return ZR_STATUS_INVALID_ARGUMENTS;
    auto* base = reinterpret_cast<uint8_t*>(request.header);
    uint16_t target = request.header->targetId;
    json* device = request.header->isPhysical ? findDrive(controller, target) : nullptr;
    bool enclosure = false;
    // Drives are searched first, so an id found in both lists means the drive. A logical target is
    // never looked up and ends in the branch below.
    if (!device && request.header->isPhysical) {
        device = findEnclosure(controller, target);
        enclosure = device != nullptr;
    }
    if (!device) {
        base[offsetof(HlScsiRecord, scsiStatus)] = kCheckCondition;
        setLength(base + offsetof(HlScsiRecord, dataLength), 0);
        return request.header->isPhysical ? ZR_STATUS_NO_SUCH_DEVICE : ZR_STATUS_INVALID_COMMAND;
    }
    uint8_t downloadStatus = 0;
    uint32_t status = ZR_STATUS_OK;
    // Comes before the general path because a download may end the controller's prepare, and
    // DeviceCommand holds the controller as const.
    if (serveFirmwareTransfer(controller, *device, enclosure, request.header->cdb, request.header->cdbLength,
                              request.data, request.dataLength, &downloadStatus, &status, changed)) {
        base[offsetof(HlScsiRecord, scsiStatus)] = downloadStatus;
        // An accepted download reports all its data as moved, a refused one none.
        setLength(base + offsetof(HlScsiRecord, dataLength), status == ZR_STATUS_OK ? request.dataLength : 0);
        return status;
    }
    DeviceCommand c{
        controller,   *device,           enclosure, request.header->cdb, request.header->cdbLength,
        request.data, request.dataLength};
    // The initializer stops at dataLength; the members after it keep their defaults, so microcode
    // stays false on this path.
    c.lun = request.header->lun;
    runDeviceCommand(c);
    *changed = c.changed;
    // A device that left overrides whatever status the command holds. An underrun needs no case of
    // its own, as returned already carries the smaller count.
    if (c.transport == DeviceTransport::Gone) {
        base[offsetof(HlScsiRecord, scsiStatus)] = kCheckCondition;
        setLength(base + offsetof(HlScsiRecord, dataLength), 0);
        return ZR_STATUS_NO_SUCH_DEVICE;
    }
    base[offsetof(HlScsiRecord, scsiStatus)] = c.scsiStatus;
    // Cleared first so that no bytes the caller left there pass for sense data beyond senseLength.
    std::memset(base + offsetof(HlScsiRecord, senseData), 0, sizeof request.header->senseData);
    std::memcpy(base + offsetof(HlScsiRecord, senseData), c.sense,
                std::min<size_t>(c.senseLength, sizeof request.header->senseData));
    setLength(base + offsetof(HlScsiRecord, dataLength), c.returned);
    return c.status;
}

// The ATA commands of SATA drives, and the logs of the SMART Command
// Transport.
uint32_t serveStp(LibCommand& cmd, json& controller, bool* changed)
{
    StpRequest request{};
    if (!decodeStp(cmd, &request))
        return ZR_STATUS_INVALID_ARGUMENTS;
    auto* lengthField = reinterpret_cast<uint8_t*>(request.header) + offsetof(HlStpRecord, dataLength);
    // Zeroed before the checks below, so their early returns report no data without setting it
    // again.
    setLength(lengthField, 0);
    json* drive = findDrive(controller, request.header->targetId);
    if (!drive)
        return ZR_STATUS_NO_SUCH_DEVICE;
    if (driveFacts(controller, *drive).interfaceCode != INTF_TYPE_SATA)
        return ZR_STATUS_INVALID_COMMAND;
    const auto fis = recordAt<AtaRegisterFisH2D>(request.header->fis);
    // SMART counts only with its signature in the LBA mid and high bytes; other commands skip the
    // SCT logs.
    bool smart = fis.fisType == 0x27 && fis.command == 0xB0 && fis.lbaMid == 0x4F && fis.lbaHigh == 0xC2;
    uint32_t status = ZR_STATUS_OK;
    if (smart && serveSctLog(fis, request.data, request.dataLength, *drive, &status, changed)) {
        if (status == ZR_STATUS_OK)
            setLength(lengthField, request.dataLength);
        return status;
    }
    // Applies only past the SCT logs: the general ATA path wants room for at least one sector,
    // whatever the command.
    if (request.dataLength < kAtaSectorSize || !request.data)
        return ZR_STATUS_INVALID_ARGUMENTS;
    AtaCommand c{controller, *drive, request.header->fis, request.data, request.dataLength};
    runAtaCommand(c);
    // An aborted command leaves the length at the 0 set above.
    if (c.statusFis.status & kAtaStatusError)
        return ZR_STATUS_INVALID_COMMAND;
    setLength(lengthField, c.returned);
    return ZR_STATUS_OK;
}

// The NVMe admin commands of NVMe drives.
uint32_t serveNvme(LibCommand& cmd, json& controller, bool*)
{
    NvmeRequest request{};
    if (!decodeNvme(cmd, &request))
        return ZR_STATUS_INVALID_ARGUMENTS;
    auto* lengthField = reinterpret_cast<uint8_t*>(request.header) + offsetof(HlNvmeRecord, dataLength);
    setLength(lengthField, 0);
    json* drive = findDrive(controller, request.header->deviceId);
    if (!drive)
        return ZR_STATUS_NO_SUCH_DEVICE;
    if (driveFacts(controller, *drive).interfaceCode != INTF_TYPE_NVME)
        return ZR_STATUS_INVALID_COMMAND;
    NvmeCommand c{controller, *drive, request.header->command, request.data, request.dataLength};
    runNvmeCommand(c);
    // Too little room is the caller's mistake and is reported as bad arguments; other NVMe errors
    // become an invalid command.
    if (c.status == kNvmeDataTransferError)
        return ZR_STATUS_INVALID_ARGUMENTS;
    if (c.status != 0)
        return ZR_STATUS_INVALID_COMMAND;
    setLength(lengthField, c.returned);
    return ZR_STATUS_OK;
}

// The SMP functions of the expanders.
uint32_t serveSmp(LibCommand& cmd, json& controller, bool*)
{
    SmpRequest request{};
    if (!decodeSmp(cmd, &request))
        return ZR_STATUS_INVALID_ARGUMENTS;
    // The request names its expander by SAS address, not device id, so there is no lookup here and
    // the whole controller is passed on.
    return answerSmp(controller, request.header->sasAddress, request.request, request.requestLength,
                     request.response, request.responseLength);
}

}  // namespace

uint32_t servePassThru(uint8_t command, LibCommand& cmd, json& controller, bool* changed)
{
    bool ignored = false;
    // Callers may pass null; the handlers write through the pointer untested, so it needs a
    // target.
    if (!changed)
        changed = &ignored;
    switch (command) {
    case HL_PASSTHRU_SCSI:
        return serveScsi(cmd, controller, changed);
    case HL_PASSTHRU_STP:
        return serveStp(cmd, controller, changed);
    case HL_PASSTHRU_NVME:
        return serveNvme(cmd, controller, changed);
    case HL_PASSTHRU_SMP:
        return serveSmp(cmd, controller, changed);
    default:
        return ZR_STATUS_INVALID_COMMAND;
    }
}

}  // namespace sim

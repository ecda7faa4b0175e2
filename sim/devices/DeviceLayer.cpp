#include "sim/devices/DeviceLayer.h"

#include <algorithm>
#include <cstring>

#include "sim/devices/AtaData.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/devices/Expanders.h"
#include "sim/devices/PassThruRequest.h"
#include "sim/devices/ScsiAnswers.h"
#include "sim/devices/SctLog.h"
#include "sim/hostlink/SimStatus.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

using nlohmann::json;

constexpr uint8_t kCheckCondition = 2;

void setLength(uint8_t* field, uint32_t length) { std::memcpy(field, &length, sizeof length); }

uint32_t serveScsi(LibCommand& cmd, json& controller, bool* changed)
{
    ScsiRequest request{};
    if (!decodeScsi(cmd, &request))
        return kStatusInvalidParameter;
    auto* base = reinterpret_cast<uint8_t*>(request.header);
    uint16_t target = request.header->targetId;
    json* device = request.header->isPhysical ? findDrive(controller, target) : nullptr;
    bool enclosure = false;
    if (!device && request.header->isPhysical) {
        device = findEnclosure(controller, target);
        enclosure = device != nullptr;
    }
    if (!device) {
        base[offsetof(HlScsiRecord, scsiStatus)] = kCheckCondition;
        setLength(base + offsetof(HlScsiRecord, dataLength), 0);
        return request.header->isPhysical ? kStatusNoSuchDevice : kStatusInvalidCommand;
    }
    ScsiExchange x{controller, *device, enclosure};
    x.cdb = request.header->cdb;
    x.cdbLength = request.header->cdbLength;
    x.data = request.data;
    x.dataLength = request.dataLength;
    uint32_t status = answerScsi(x);
    base[offsetof(HlScsiRecord, scsiStatus)] = x.scsiStatus;
    setLength(base + offsetof(HlScsiRecord, dataLength), x.returned);
    *changed = x.changed;
    return status;
}

// SMART READ DATA and READ THRESHOLDS of SATA drives, and the logs of the
// SMART Command Transport.
uint32_t serveStp(LibCommand& cmd, json& controller, bool* changed)
{
    StpRequest request{};
    if (!decodeStp(cmd, &request))
        return kStatusInvalidParameter;
    auto* lengthField = reinterpret_cast<uint8_t*>(request.header) + offsetof(HlStpRecord, dataLength);
    setLength(lengthField, 0);
    json* drive = findDrive(controller, request.header->targetId);
    if (!drive)
        return kStatusNoSuchDevice;
    DriveFacts f = driveFacts(controller, *drive);
    const uint8_t* fis = request.header->fis;
    bool smart = fis[0] == 0x27 && fis[2] == 0xB0 && fis[5] == 0x4F && fis[6] == 0xC2;
    uint32_t status = kStatusOk;
    if (f.interfaceCode == kIntfSata && smart &&
        serveSctLog(fis, request.data, request.dataLength, *drive, &status, changed)) {
        if (status == kStatusOk)
            setLength(lengthField, request.dataLength);
        return status;
    }
    if (f.interfaceCode != kIntfSata || !smart || (fis[3] != 0xD0 && fis[3] != 0xD1))
        return kStatusInvalidCommand;
    if (request.dataLength < kAtaSectorSize || !request.data)
        return kStatusInvalidParameter;
    std::memset(request.data, 0, request.dataLength);
    if (fis[3] == 0xD0)
        ataSmartData(f, request.data);
    setLength(lengthField, kAtaSectorSize);
    return kStatusOk;
}

// Identify Controller (opcode 6, CNS 1) of NVMe drives.
uint32_t serveNvme(LibCommand& cmd, json& controller, bool*)
{
    NvmeRequest request{};
    if (!decodeNvme(cmd, &request))
        return kStatusInvalidParameter;
    auto* lengthField = reinterpret_cast<uint8_t*>(request.header) + offsetof(HlNvmeRecord, dataLength);
    setLength(lengthField, 0);
    json* drive = findDrive(controller, request.header->deviceId);
    if (!drive)
        return kStatusNoSuchDevice;
    DriveFacts f = driveFacts(controller, *drive);
    const uint8_t* sqe = request.header->command;
    uint32_t cdw10 = 0;
    std::memcpy(&cdw10, sqe + 40, sizeof cdw10);
    if (f.interfaceCode != kIntfNvme || sqe[0] != 0x06 || (cdw10 & 0xFF) != 1)
        return kStatusInvalidCommand;
    constexpr uint32_t kIdentifySize = 4096;
    if (request.dataLength < kIdentifySize || !request.data)
        return kStatusInvalidParameter;
    uint8_t* id = request.data;
    std::memset(id, 0, kIdentifySize);
    uint16_t vendor = static_cast<uint16_t>(numberAt(*drive, "pciVendorId", 0x1E5A));
    std::memcpy(id, &vendor, sizeof vendor);
    std::memcpy(id + 2, &vendor, sizeof vendor);
    putPadded(id + 4, 20, f.serial);
    putPadded(id + 24, 40, f.model);
    putPadded(id + 64, 8, f.firmware);
    setLength(lengthField, kIdentifySize);
    return kStatusOk;
}

// The SMP functions of the expanders.
uint32_t serveSmp(LibCommand& cmd, json& controller, bool*)
{
    SmpRequest request{};
    if (!decodeSmp(cmd, &request))
        return kStatusInvalidParameter;
    return answerSmp(controller, request.header->sasAddress, request.request, request.requestLength,
                     request.response, request.responseLength);
}

}  // namespace

uint32_t servePassThru(uint8_t command, LibCommand& cmd, json& controller, bool* changed)
{
    bool ignored = false;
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
        return kStatusInvalidCommand;
    }
}

}  // namespace sim

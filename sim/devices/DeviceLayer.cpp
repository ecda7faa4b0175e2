#include "sim/devices/DeviceLayer.h"

#include <cstring>

#include "sim/devices/PassThruRequest.h"
#include "sim/hostlink/SimStatus.h"

namespace sim {

namespace {

using nlohmann::json;

// SCSI status CHECK CONDITION.
constexpr uint8_t kCheckCondition = 2;

void setLength(uint8_t* field, uint32_t length) { std::memcpy(field, &length, sizeof length); }

uint32_t serveScsi(LibCommand& cmd, json&)
{
    ScsiRequest request{};
    if (!decodeScsi(cmd, &request))
        return kStatusInvalidParameter;
    auto* base = reinterpret_cast<uint8_t*>(request.header);
    base[offsetof(HlScsiRecord, scsiStatus)] = kCheckCondition;
    setLength(base + offsetof(HlScsiRecord, dataLength), 0);
    return kStatusInvalidCommand;
}

uint32_t serveStp(LibCommand& cmd, json&)
{
    StpRequest request{};
    if (!decodeStp(cmd, &request))
        return kStatusInvalidParameter;
    setLength(reinterpret_cast<uint8_t*>(request.header) + offsetof(HlStpRecord, dataLength), 0);
    return kStatusInvalidCommand;
}

uint32_t serveNvme(LibCommand& cmd, json&)
{
    NvmeRequest request{};
    if (!decodeNvme(cmd, &request))
        return kStatusInvalidParameter;
    setLength(reinterpret_cast<uint8_t*>(request.header) + offsetof(HlNvmeRecord, dataLength), 0);
    return kStatusInvalidCommand;
}

uint32_t serveSmp(LibCommand& cmd, json&)
{
    SmpRequest request{};
    if (!decodeSmp(cmd, &request))
        return kStatusInvalidParameter;
    setLength(reinterpret_cast<uint8_t*>(request.header) + offsetof(HlSmpRecord, responseLength), 0);
    return kStatusInvalidCommand;
}

}  // namespace

uint32_t servePassThru(uint8_t command, LibCommand& cmd, json& controller)
{
    switch (command) {
    case HL_PASSTHRU_SCSI:
        return serveScsi(cmd, controller);
    case HL_PASSTHRU_STP:
        return serveStp(cmd, controller);
    case HL_PASSTHRU_NVME:
        return serveNvme(cmd, controller);
    case HL_PASSTHRU_SMP:
        return serveSmp(cmd, controller);
    default:
        return kStatusInvalidCommand;
    }
}

}  // namespace sim

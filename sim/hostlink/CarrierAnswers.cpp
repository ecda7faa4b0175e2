// The drive carrier's failure record (0x02020300) of a drive: the drive's
// "carrier" entry of the topology, its identity and bay taken from the drive
// and the controller's PCI subsystem ids and board name where the entry
// leaves them out.
#include <cstring>
#include <string>

#include "records/mfi/ZrPdCarrier.h"
#include "records/mfi/ZrStatus.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

uint8_t byteAt(const json& entry, const char* key, uint8_t fallback = 0)
{
    return numberAt<uint8_t>(entry, key, fallback);
}

// Up to n numbers of a list, each one byte.
void putBytes(uint8_t* out, size_t n, const json& entry, const char* key)
{
    const json& list = listAt(entry, key);
    for (size_t i = 0; i < n && i < list.size(); ++i) {
        out[i] = numberOf<uint8_t>(list[i], key);
    }
}

void buildCarrier(const json& controller, const json& drive, ZR_PD_CARRIER_DATA* r)
{
    const json& c = drive.value("carrier", json::object());
    const json& pci = controller.value("pci", json::object());
    r->recordVersion = byteAt(c, "recordVersion", 1);
    r->carrierFwVersion = byteAt(c, "firmwareVersion");
    r->ctrlType = byteAt(c, "ctrlType");
    r->events = static_cast<uint8_t>((numberAt(c, "driveFailure") != 0 ? 1 : 0) |
                                     (numberAt(c, "predictiveFailure") != 0 ? 2 : 0) |
                                     (numberAt(c, "driveInstall") != 0 ? 4 : 0));
    r->pciRevisionId = numberAt<uint16_t>(c, "pciRevisionId");
    r->pciSubsystemId = numberAt<uint16_t>(c, "pciSubsystemId", numberAt<uint16_t>(pci, "subDeviceId"));
    r->pciSubsystemVendorId =
        numberAt<uint16_t>(c, "pciSubsystemVendorId", numberAt<uint16_t>(pci, "subVendorId"));
    putBytes(r->ctrlFwVersion, sizeof r->ctrlFwVersion, c, "controllerFirmware");
    putBytes(r->nvdataVersion, sizeof r->nvdataVersion, c, "nvdata");
    copyText(r->boardName, sizeof r->boardName, textAt(c, "boardName", textAt(controller, "productName")));
    copyText(r->boardAssembly, sizeof r->boardAssembly, textAt(c, "boardAssembly"));
    copyText(r->boardTraceNumber, sizeof r->boardTraceNumber, textAt(c, "boardTrace"));
    uint64_t address = numberAt(c, "sasAddress");
    for (int i = 0; i < 8; ++i)
        r->sasAddress[i] = static_cast<uint8_t>(address >> (56 - 8 * i));
    r->failureReasonCode = byteAt(c, "failureReason");
    r->discoveryStatus = byteAt(c, "discoveryStatus");
    r->enclosureInfoType = byteAt(c, "enclosureInfoType");
    r->backplaneId = numberAt<uint16_t>(c, "backplaneId");
    r->targetInfoType = byteAt(c, "targetInfoType");
    copyText(r->modelNumber, sizeof r->modelNumber, textAt(c, "model", textAt(drive, "model")));
    copyText(r->fwRevision, sizeof r->fwRevision, textAt(c, "firmware", textAt(drive, "firmware")));
    copyText(r->serialNumber, sizeof r->serialNumber - 1, textAt(c, "serial", textAt(drive, "serial")));
    copyText(r->ctrlPortNumber, sizeof r->ctrlPortNumber, textAt(c, "port"));
    r->boxNumber = byteAt(c, "box");
    r->bayNumber = byteAt(c, "bay", numberAt<uint8_t>(drive, "slot"));
    uint32_t minutes = numberAt<uint32_t>(c, "powerOnMinutes");
    std::memcpy(r->powerOnMinutes, &minutes, sizeof minutes);
    putBytes(r->failureTime, sizeof r->failureTime, c, "failureTime");
    r->smartTripAscq = byteAt(c, "smartTripAscq");
    r->senseKey = byteAt(c, "senseKey");
    r->asc = byteAt(c, "asc");
    r->ascq = byteAt(c, "ascq");
}

uint32_t carrierData(const DcmdCall& call)
{
    const json* drive = findDrive(call.controller, call.mboxWord(0) & 0xFFFF);
    if (!drive)
        return ZR_STATUS_NO_SUCH_DEVICE;
    ZR_PD_CARRIER_DATA record{};
    buildCarrier(call.controller, *drive, &record);
    return answerWith(call, &record, sizeof record);
}

constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_PD_GET_CARRIER_DATA, carrierData},
};

}  // namespace

DcmdRoutes carrierRoutes() { return kRoutes; }

}  // namespace sim

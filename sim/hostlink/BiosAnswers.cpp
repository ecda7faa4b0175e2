// The BIOS settings, checked by their checksum, and the PCI slot number.
#include "records/mfi/ZrBiosData.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrStatus.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/DriveMemory.h"
#include "sim/hostlink/FirmwareEvents.h"
#include "sim/hostlink/PropertyRecords.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

uint32_t getBios(const DcmdCall& call)
{
    ZR_BIOS_DATA record;
    buildBiosData(call.controller, &record);
    return answerWith(call, &record, sizeof record);
}

// A new boot device, a virtual drive or a drive, is logged.
void logBootDevice(json& controller, const ZR_BIOS_DATA& before, const ZR_BIOS_DATA& after)
{
    if (after.bootDevice == ZR_BOOT_DEVICE_NONE ||
        (after.bootDevice == before.bootDevice && after.bootDeviceKind == before.bootDeviceKind))
        return;
    if (after.bootDeviceKind == ZR_BOOT_KIND_VD)
        logVdEvent(controller, ZR_EVT_CODE_LD_BOOT_DEVICE, after.bootDevice);
    else if (after.bootDeviceKind == ZR_BOOT_KIND_DRIVE)
        logDriveEvent(controller, ZR_EVT_CODE_PD_BOOT_DEVICE, namedDrive(controller, after.bootDevice));
}

// A record whose bytes do not sum to 0 is refused and nothing is stored.
uint32_t setBios(const DcmdCall& call)
{
    ZR_BIOS_DATA record;
    if (!receive(call, &record, sizeof record) || biosDataSum(record) != 0)
        return ZR_STATUS_INVALID_ARGUMENTS;
    ZR_BIOS_DATA before;
    buildBiosData(call.controller, &before);
    storeBiosData(call.controller, record);
    logBootDevice(call.controller, before, record);
    call.changed();
    return ZR_STATUS_OK;
}

uint32_t getPciSlot(const DcmdCall& call)
{
    uint8_t record[ZR_PCI_SLOT_RECORD_SIZE] = {};
    record[0] = numberAt<uint8_t>(call.controller.value("pci", json::object()), "slot");
    return answerWith(call, record, sizeof record);
}

constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_CTRL_BIOS_DATA_GET, getBios},
    {ZR_DCMD_CTRL_BIOS_DATA_SET, setBios},
    {ZR_DCMD_CTRL_PCI_SLOT_GET, getPciSlot},
};

}  // namespace

DcmdRoutes biosRoutes() { return kRoutes; }

}  // namespace sim

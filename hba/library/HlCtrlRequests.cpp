#include "hba/library/HlCtrlRequests.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "hba/library/HlBytes.h"
#include "hba/library/HlConfigPage.h"
#include "hba/library/HlCtrlInfo.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlDriveMap.h"
#include "hba/library/HlDriveRequests.h"
#include "hba/library/HlDriver.h"
#include "hba/library/HlEvents.h"
#include "hba/library/HlOsServices.h"
#include "hba/library/HlPages.h"
#include "hba/library/HlSystem.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlRecords.h"
#include "records/hostlink/HlStatus.h"
#include "records/mfi/ZrCtlrProp.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "records/mpi/ItDriverRecords.h"
#include "records/mpi/MpiPages.h"

namespace {

constexpr uint8_t kPciExpressCapability = 0x10;
constexpr uint8_t kCapabilityPointer = offsetof(PciConfigHeader, capabilitiesPointer);
constexpr uint8_t kInterruptLine = offsetof(PciConfigHeader, interruptLine);
// The last capability whose Link Status word still fits the space.
constexpr uint32_t kLastCapability = IT_PCI_CONFIG_SIZE - 0x16;
constexpr unsigned kMaxCapabilities = 48;

const char* adapterTypeText(uint32_t type)
{
    switch (type) {
    case 0:
        return "%s: Adapter Type is SCSI.";
    case 1:
        return "%s: Adapter Type is SCSI OVER FC.";
    case IT_ADAPTER_TYPE_SAS3:
        return "%s: Adapter Type is SAS3.";
    default:
        return "%s: Unknown Adapter Type.";
    }
}

}  // namespace

uint32_t HlUnregister(LibCommand* plcp)
{
    return CAenRegistration_UnRegister(recordAt<LibEventFields>(plcp->cmdFields).registrationId);
}

uint32_t GetCtrlInfo(LibCommand* plcp)
{
    if (!plcp->data)
        return HL_ERR_NULL_POINTER;
    std::memset(plcp->data, 0, plcp->dataSize);
    auto info = std::unique_ptr<ZR_CTRL_INFO>(new (std::nothrow) ZR_CTRL_INFO{});
    if (!info) {
        HL_LOG(HL_LOG_ERROR, "%s: [pCtrlInfo] Memory alloc failed");
        return HL_ERR_NO_MEMORY;
    }
    uint32_t status = GetCtrlInfoFunc(plcp->ctrlId, info.get());
    std::memcpy(plcp->data, info.get(), plcp->dataSize < sizeof *info ? plcp->dataSize : sizeof *info);
    return status;
}

uint32_t GetCtrlProp(LibCommand* plcp)
{
    if (!plcp || !plcp->data) {
        HL_LOG(HL_LOG_ERROR, "%s: [plcp] or [pData] NULL");
        return HL_ERR_NULL_POINTER;
    }
    if (plcp->dataSize < HL_CTLR_PROP_SIZE) {
        HL_LOG(HL_LOG_ERROR, "%s: dataSize (0x%x) < ZR_CTLR_PROP (0x%lx)", plcp->dataSize,
               static_cast<unsigned long>(sizeof(ZR_CTLR_PROP)));
        return HL_ERR_INCORRECT_DATA_SIZE;
    }
    ZR_CTLR_PROP prop{};
    HlFillFixedProperties(&prop);
    std::memcpy(plcp->data, &prop, sizeof prop);
    PageBuffer page(HL_IO_UNIT_PAGE11_SIZE);
    if (!page.ok()) {
        HL_LOG(HL_LOG_ERROR, "%s: [pIOUnitPage11] Memory alloc failed");
        return HL_ERR_NO_MEMORY;
    }
    uint32_t status = GetIoUnitPage11(plcp->ctrlId, page.slot());
    if (status != HL_SUCCESS) {
        HL_LOG(HL_LOG_ERROR, "%s: GetIoUnitPage11 failed rval 0x%x", status);
        return status;
    }
    prop.spinupDriveCount = page.get()[offsetof(MpiIoUnitPage11, spinupGroupDrives)];
    prop.spinupDelay = page.get()[offsetof(MpiIoUnitPage11, spinupDelay)];
    std::memcpy(plcp->data, &prop, sizeof prop);
    return HL_SUCCESS;
}

uint32_t GetPDListFunc(uint32_t ctrlId, uint32_t size, void* buffer)
{
    return GetPDListIT(ctrlId, buffer, size);
}

uint32_t GetPDList(LibCommand* plcp)
{
    if (plcp->dataSize < HL_PD_LIST_MIN)
        return HL_ERR_INCORRECT_DATA_SIZE;
    if (!plcp->data)
        return HL_ERR_NULL_POINTER;
    return GetPDListFunc(plcp->ctrlId, plcp->dataSize, plcp->data);
}

uint32_t GetDriveMapInfo(LibCommand* plcp)
{
    if (plcp->dataSize < HL_DRIVE_MAP_SIZE)
        return HL_ERR_INCORRECT_DATA_SIZE;
    if (!plcp->data)
        return HL_ERR_NULL_POINTER;
    return GetDriveMapInfoFunc(plcp->ctrlId, plcp->data);
}

uint32_t GetPCIInfo(LibCommand* plcp)
{
    if (plcp->dataSize < HL_PCI_INFO_SIZE)
        return HL_ERR_INCORRECT_DATA_SIZE;
    if (!plcp->data)
        return HL_ERR_NULL_POINTER;
    HlController* ctrl = GetCtrl(plcp->ctrlId);
    if (!ctrl)
        return HL_ERR_INVALID_CTRL;
    uint8_t config[IT_PCI_CONFIG_SIZE] = {};
    uint32_t status = GetPCIInfoFunc(plcp->ctrlId, config, sizeof config);
    if (status != HL_SUCCESS)
        return status;
    HlPciInfo info;
    std::memcpy(&info, plcp->data, sizeof info);
    std::memcpy(info.config, config, sizeof info.config);
    info.linkCapabilities = 0;
    info.linkStatus = 0;
    // A bounded walk: a pointer is aligned and leaves room for the fields
    // read, and a list that loops ends after 48 steps.
    uint32_t pointer = config[kCapabilityPointer] & 0xFC;
    for (unsigned step = 0; step < kMaxCapabilities && pointer != 0 && pointer <= kLastCapability; ++step) {
        if (config[pointer] == kPciExpressCapability) {
            info.linkCapabilities = fieldAt<uint32_t>(config, pointer + 0x0C);
            info.linkStatus = fieldAt<uint32_t>(config, pointer + 0x12);
            break;
        }
        pointer = config[pointer + 1] & 0xFC;
    }
    info.bus = ctrl->pciBus;
    info.device = ctrl->pciDevice;
    info.function = ctrl->pciFunction;
    info.domain = ctrl->pciSegment;
    HL_LOG(HL_LOG_INFO, "%s: pPciInfo->domainID 0x%x", info.domain);
    info.interruptLine = config[kInterruptLine];
    std::memcpy(plcp->data, &info, sizeof info);
    return HL_SUCCESS;
}

uint8_t IsCtrlIT(uint32_t ctrlId)
{
    HlController* ctrl = GetCtrl(ctrlId);
    if (!ctrl) {
        HL_LOG(HL_LOG_ERROR, "%s: cannot find controller ID 0x%x", ctrlId);
        return 1;
    }
    if (ctrl->itMarker == 0) {
        HL_LOG(HL_LOG_INFO, "%s: Protocol not setup for ctrlID:0x%x", ctrlId);
        return 1;
    }
    return ctrl->itMarker == HL_PROTOCOL_IT ? 1 : 0;
}

uint32_t GetAdapterInfoCommon(uint32_t ctrlId, ItAdapterInfo* info)
{
    std::memset(info, 0, sizeof *info);
    uint32_t status = DriverPassThru(ctrlId, IT_CB_ADAPTER_INFO, info, sizeof *info, nullptr);
    if (status != HL_SUCCESS)
        return status;
    const char* self = "GetAdapterInfoCommon";
    CHLDebug_Log(HL_LOG_INFO, adapterTypeText(info->adapterType), self);
    CHLDebug_Log(HL_LOG_INFO, "%s: Port Number - 0x%x", self, info->portNumber);
    CHLDebug_Log(HL_LOG_INFO, "%s: PCI Device ID - 0x%x Revision - 0x%x", self, info->pciDeviceId,
                 info->revision);
    CHLDebug_Log(HL_LOG_INFO, "%s: Subsystem ID - 0x%x Subsystem Vendor ID - 0x%x", self, info->subsystemId,
                 info->subsystemVendorId);
    CHLDebug_Log(HL_LOG_INFO, "%s: Number of attached devices - 0x%x", self, info->attachedDevices);
    uint32_t mpi = info->mpiVersion;
    uint32_t bios = info->biosVersion;
    CHLDebug_Log(HL_LOG_INFO, "%s: MPI Version - %.2d.%.2d.%.2d.%.2d", self, mpi >> 24 & 0xFF,
                 mpi >> 16 & 0xFF, mpi >> 8 & 0xFF, mpi & 0xFF);
    CHLDebug_Log(HL_LOG_INFO, "%s: BIOS Version - %.2d.%.2d.%.2d.%.2d", self, bios >> 24 & 0xFF,
                 bios >> 16 & 0xFF, bios >> 8 & 0xFF, bios & 0xFF);
    CHLDebug_Log(HL_LOG_INFO, "%s: Driver Version - %.32s", self, info->driverVersion);
    CHLDebug_Log(HL_LOG_INFO, "%s: [Bus:Device:Function] [0x%x:0x%x:0x%x]", self, info->pciLocation >> 8,
                 info->pciLocation & 0x1F, info->pciLocation >> 5 & 0x7);
    return status;
}

uint32_t GetEventQuery(uint32_t ctrlId, void* record)
{
    std::memset(record, 0, HL_EVENT_QUERY_SIZE);
    return DriverPassThru(ctrlId, 19, record, HL_EVENT_QUERY_SIZE, nullptr);
}

uint32_t EnableEvent(uint32_t ctrlId, void* record)
{
    return DriverPassThru(ctrlId, 20, record, HL_EVENT_ENABLE_SIZE, nullptr);
}

void FormatSasAddress(uint64_t value, char* text)
{
    std::snprintf(text, 17, "%.8x%.8x", static_cast<unsigned>(value >> 32),
                  static_cast<unsigned>(value & 0xFFFFFFFF));
}

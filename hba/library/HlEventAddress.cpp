#include "hba/library/HlEventAddress.h"

#include <cstddef>
#include <cstring>

#include "hba/library/HlConfigPage.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlDevicePages.h"
#include "hba/library/HlDriveRequests.h"
#include "hba/library/HlPdInfo.h"
#include "hba/library/HlSystem.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlStatus.h"
#include "records/mpi/MpiDevicePages.h"
#include "records/mpi/MpiPages.h"

namespace {

constexpr uint32_t kPortsInOneByte = 16;
constexpr uint8_t kLastSlotReceptacle = 7;

// The physical port SAS Device Page 0 of a handle gives, or none.
bool physicalPortOf(uint32_t ctrlId, uint16_t handle, uint8_t* port)
{
    PageBuffer page(HL_SAS_DEVICE_PAGE0_SIZE);
    if (!page.ok())
        return false;
    DevSel sel = HlSelector(ctrlId, handle, HL_FORM_DEVICE_HANDLE);
    if (GetSASDevicePage0(&sel, page.slot()) != HL_SUCCESS)
        return false;
    *port = page.get()[offsetof(MpiSasDevicePage0, physicalPort)];
    return true;
}

// The enclosure's position, and as slot the receptacle of the connector
// the enclosure hangs off.
void enclosureReceptacle(HlEventPdAddress* a, uint32_t ctrlId, DeviceCache* cache, const ItPdInfo& e,
                         const uint8_t* mfg7, uint32_t mfg7Size)
{
    const char* self = "FillZrPdAddressArgs";
    a->enclIndex = e.enclosurePosition;
    a->slot = 0xFF;
    const ItPdInfo* encl = GetEnclByEnclIndex(cache, static_cast<uint8_t>(e.EnclIndex));
    if (!encl) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Encl not present", self);
        return;
    }
    PageBuffer page(HL_SAS_DEVICE_PAGE0_SIZE);
    if (!page.ok())
        return;
    DevSel sel = HlSelector(ctrlId, encl->DevH, HL_FORM_DEVICE_HANDLE);
    if (GetSASDevicePage0(&sel, page.slot()) != HL_SUCCESS)
        return;
    char name[5] = {};
    std::memcpy(name, page.get() + offsetof(MpiSasDevicePage0, connectorName), 4);
    uint8_t index = HlConnectorIndexOf(mfg7, mfg7Size, name, "%s: enclosure connector receptacle index 0x%x");
    if (index < kLastSlotReceptacle)
        a->slot = index;
}

}  // namespace

void FillZrPdAddressArgs(HlEventPdAddress* a, uint32_t ctrlId, const ItPdInfo* e)
{
    const char* self = "FillZrPdAddressArgs";
    HlController* ctrl = GetCtrl(ctrlId);
    if (!ctrl || !e)
        return;
    DeviceCache* cache = &ctrl->deviceCache;
    PageBuffer mfg7(HL_MFG_PAGE7_SIZE);
    uint32_t mfg7Size = 0;
    bool receptacles = false;
    if (mfg7.ok()) {
        uint32_t status =
            GetManufacturingPage7(ctrlId, mfg7.slot(), MPI_CONFIG_ACTION_READ_CURRENT, &mfg7Size);
        if (status != HL_SUCCESS)
            CHLDebug_Log(HL_LOG_ERROR, "%s:  Error getting Man page 7 0x%x", self, status);
        else
            receptacles = HlReceptaclesValid(mfg7.get(), mfg7Size, self);
    }
    a->deviceId = e->DeviceId;
    const ItPdInfo* encl = GetEnclByEnclIndex(cache, static_cast<uint8_t>(e->EnclIndex));
    a->enclDeviceId = encl ? encl->DeviceId : e->EnclDeviceId;
    if (receptacles) {
        enclosureReceptacle(a, ctrlId, cache, *e, mfg7.get(), mfg7Size);
    } else {
        a->enclIndex = static_cast<uint8_t>(e->EnclIndex);
        a->slot = e->slotNumber;
    }
    a->sasAddr[0] = e->sasAddr;
    a->sasAddr[1] = e->altSasAddr;
    a->scsiDevType = e->scsiDevType;
    if (ctrl->portCount > kPortsInOneByte)
        return;
    uint8_t port = 0;
    if (physicalPortOf(ctrlId, e->DevH, &port))
        a->connectedPorts = port & 0x0F;
    if (e->PartnerEnclDeviceId != HL_NO_DEVICE_ID && e->AltDevH != HL_INVALID_HANDLE &&
        physicalPortOf(ctrlId, e->AltDevH, &port))
        a->connectedPorts = static_cast<uint8_t>(a->connectedPorts | (port & 0x0F) << 4);
}

uint8_t HlLibraryEnclIndex(DeviceCache* cache, uint8_t firmwareIndex)
{
    const ItPdInfo* encl = GetEnclByEnclIndex(cache, firmwareIndex);
    return encl ? static_cast<uint8_t>(encl->EnclIndex) : 0xFF;
}

void FillDeviceAddress(uint32_t ctrlId, const uint8_t* data, uint8_t* argument)
{
    const auto address = recordAt<MpiLogDriveAddress>(data);
    uint16_t handle = address.devHandle;
    uint8_t firmwareEncl = address.enclosureIndex;
    uint8_t slot = address.slot;
    uint32_t target = 0;
    HlController* ctrl = GetCtrl(ctrlId);
    if (!ctrl || HlDeviceHandleToTarget(ctrlId, handle, 0, &target) != HL_SUCCESS)
        return;
    const ItPdInfo* pd = GetPdInfoByTargetId(&ctrl->deviceCache, static_cast<uint16_t>(target));
    uint16_t id = pd ? pd->DeviceId : HL_NO_DEVICE_ID;
    uint8_t encl = HlLibraryEnclIndex(&ctrl->deviceCache, firmwareEncl);
    putRecord(argument, ZR_EVT_PD_ADDRESS{id, encl, slot});
    CHLDebug_Log(
        HL_LOG_INFO,
        "%s: FWDeviceID = 0x%x FWEnclIndex = 0x%x, Slot = 0x%x, AppDeviceID = 0x%x, AppEnclIndex = 0x%x",
        "FillDeviceAddress", handle, firmwareEncl, slot, id, encl);
}

uint32_t isZonedEnclosureHandle(DeviceCache* cache, uint16_t enclHandle)
{
    CacheReadAccess access;
    for (uint32_t i = 0; i < cache->m_count && i < HL_MAX_DEVICES; ++i) {
        const ItPdInfo& e = cache->m_pdInfo[i];
        if (HlPdValid(e) && HlPdIsEnclosure(e) && e.zonedEnclIndex != e.EnclIndex &&
            e.zonedEnclIndex == enclHandle)
            return 1;
    }
    return 0;
}

uint16_t GetEnclosureIndex(uint32_t ctrlId, uint16_t enclHandle)
{
    PageBuffer page(HL_SAS_ENCLOSURE_PAGE0_SIZE);
    if (!page.ok())
        return 0;
    DevSel sel = HlSelector(ctrlId, enclHandle, HL_FORM_ENCLOSURE_HANDLE);
    if (GetSASEnclosurePage0(&sel, page.slot()) != HL_SUCCESS)
        return 0;
    MpiSasEnclosurePage0 p;
    std::memcpy(&p, page.get(), sizeof p);
    if ((p.flags & 0x0F) == 0)
        return 0;
    return p.enclosureHandle;
}

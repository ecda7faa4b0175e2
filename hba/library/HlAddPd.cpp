// One device page becomes a device cache entry: its enclosure, slot,
// position, handles and SCSI device type.
#include <cstring>

#include "base/Sleep.h"
#include "hba/library/HlCacheRebuild.h"
#include "hba/library/HlConfigPage.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlDevicePages.h"
#include "hba/library/HlScsi.h"
#include "hba/library/HlSystem.h"
#include "records/hostlink/HlStatus.h"
#include "records/mpi/MpiDevicePages.h"

namespace {

constexpr uint64_t kOemrdWaitMs = 5000;
constexpr uint32_t kInquirySize = 96;
// The SCSI device type of host-managed zoned disks; addDevice records such a disk as type 0, like
// an ordinary one.
constexpr uint8_t kZonedDisk = 0x14;
constexpr uint8_t kPositionChassisSlot = 2;
constexpr uint8_t kPositionSes = 5;
constexpr uint8_t kPositionPcieSes = 7;

// What a SAS and a PCIe device page tell the adder, in one shape.
struct DeviceView {
    bool pcie;
    uint16_t slot;
    uint16_t enclosureHandle;
    uint64_t address;
    uint16_t devHandle;
    uint32_t deviceInfo;
    char connector[4];
};

DeviceView viewOf(const uint8_t* bytes, bool pcie)
{
    DeviceView v{};
    v.pcie = pcie;
    if (pcie) {
        MpiPcieDevicePage0 p;
        // Copied into a local record because the page bytes need not be aligned for the struct.
        std::memcpy(&p, bytes, sizeof p);
        // The PCIe view keeps only the type bits of the device info, the SAS view below the whole
        // word.
        v = {true, p.slot, p.enclosureHandle, p.wwid, p.devHandle, p.deviceInfo & MPI_PCIE_DEVICE_TYPE_MASK,
             {}};
        std::memcpy(v.connector, p.connectorName, sizeof v.connector);
    } else {
        MpiSasDevicePage0 p;
        std::memcpy(&p, bytes, sizeof p);
        v = {false, p.slot, p.enclosureHandle, p.sasAddress, p.devHandle, p.deviceInfo, {}};
        std::memcpy(v.connector, p.connectorName, sizeof v.connector);
    }
    return v;
}

MpiSasEnclosurePage0 enclosureOf(const uint8_t* bytes)
{
    MpiSasEnclosurePage0 p;
    std::memcpy(&p, bytes, sizeof p);
    return p;
}

void mapSep(uint32_t ctrlId, uint16_t sepHandle, ItPdInfo* e)
{
    uint32_t bus = 0;
    uint32_t target = 0;
    // When the lookup fails, sepBus and sepId keep the 0xFF that addDevice gave them.
    if (HlDeviceHandleToBusTarget(ctrlId, sepHandle, 0, &bus, &target) == HL_SUCCESS) {
        e->sepBus = static_cast<uint8_t>(bus);
        e->sepId = static_cast<uint8_t>(target);
    }
}

// The entry's enclosure fields from the enclosure page, read again for the
// device's enclosure handle.
void fillEnclosure(HlController* ctrl, const DeviceView& d, uint8_t** slot, ItPdInfo* e)
{
    const char* self = d.pcie ? "AddPciePd" : "AddPd";
    DevSel sel = HlSelector(ctrl->ctrlId, d.enclosureHandle, HL_FORM_ENCLOSURE_HANDLE);
    // A failed read is not fatal: the entry keeps the defaults from addDevice, and the device can
    // still be added.
    if (GetSASEnclosurePage0(&sel, slot) != HL_SUCCESS)
        return;
    MpiSasEnclosurePage0 page = enclosureOf(*slot);
    uint8_t method = page.flags & MPI_ENCLOSURE_MGMT_MASK;
    CHLDebug_Log(HL_LOG_INFO, "%s: MPI_SAS_ENCLS0_FLAGS_MNG_MASK 0x%x", self, method);
    // True when the device is itself the management device of its enclosure.
    bool isSep = page.sepDevHandle == d.devHandle;
    if (method != MPI_ENCLOSURE_MGMT_UNKNOWN) {
        e->EnclIndex = page.enclosureHandle;
        e->enclosureLogicalId = page.enclosureLogicalId;
        e->sepHandle = page.sepDevHandle;
        bool sgpio = method == MPI_ENCLOSURE_MGMT_SGPIO;
        if (isSep) {
            // A management device is its own enclosure. UpdateEnclInfo later hands this id on to
            // the devices that share the enclosure.
            e->EnclDeviceId = e->DeviceId;
            mapSep(ctrl->ctrlId, page.sepDevHandle, e);
            uint8_t sesKind = d.pcie ? MPI_ENCLOSURE_MGMT_PCIE_SES : MPI_ENCLOSURE_MGMT_SES_ENCLOSURE;
            if (method == MPI_ENCLOSURE_MGMT_SES || method == sesKind)
                e->enclType = HL_ENCL_KIND_SEP;
        }
        // EnclIndex becomes 0 here, so the real handle is kept in gpioEnclHandle. A SAS management
        // device is exempt and keeps its index; a PCIe one is not.
        if (sgpio && (!isSep || d.pcie)) {
            e->enclType = HL_ENCL_KIND_SGPIO;
            e->gpioEnclHandle = page.enclosureHandle;
            e->EnclIndex = 0;
        }
    } else if (isSep && !d.pcie) {
        // With an unknown management method only the SAS management device itself gets enclosure
        // fields; other devices keep their defaults.
        e->enclType = HL_ENCL_KIND_UNKNOWN;
        e->EnclDeviceId = e->DeviceId;
        e->EnclIndex = page.enclosureHandle;
        e->enclosureLogicalId = page.enclosureLogicalId;
        e->sepHandle = page.sepDevHandle;
        mapSep(ctrl->ctrlId, page.sepDevHandle, e);
    }
    // Starts as the first page, so the position kind below has flags to read even when the second
    // read is not made or fails.
    MpiSasEnclosurePage0 last = page;
    // The position comes from the first source that is valid: the chassis slot, then the OEMRD
    // byte, then the enclosure level.
    if (page.flags & MPI_ENCLOSURE_CHASSIS_SLOT_VALID) {
        e->enclosurePosition = page.chassisSlot;
        e->enclosurePositionKind = kPositionChassisSlot;
    } else {
        if (page.flags & MPI_ENCLOSURE_OEMRD_VALID) {
            if (page.flags & MPI_ENCLOSURE_OEMRD_COLLECTING) {
                // The controller is still collecting the OEMRD byte.
                sleepMilliseconds(kOemrdWaitMs);
                // There is one wait and one more read, no loop. If the byte is still being
                // collected, the enclosure level stands in for it; if the read fails, no position
                // is written here.
                uint32_t again = GetSASEnclosurePage0(&sel, slot);
                if (again != HL_SUCCESS) {
                    CHLDebug_Log(HL_LOG_WARNING, "%s: GetSasEnclosurePage0 failed returned rval: %d", self,
                                 again);
                } else {
                    last = enclosureOf(*slot);
                    e->enclosurePosition =
                        (last.flags & MPI_ENCLOSURE_OEMRD_COLLECTING) ? last.enclosureLevel : last.oemrd;
                }
            } else {
                e->enclosurePosition = page.oemrd;
            }
        } else {
            e->enclosurePosition = page.enclosureLevel;
        }
        uint8_t lastMethod = last.flags & MPI_ENCLOSURE_MGMT_MASK;
        e->enclosurePositionKind = lastMethod == MPI_ENCLOSURE_MGMT_SES        ? kPositionSes
                                   : lastMethod == MPI_ENCLOSURE_MGMT_PCIE_SES ? kPositionPcieSes
                                                                               : 0;
    }
    e->enclosureFlags = page.flags;
}

void addDevice(HlController* ctrl, const uint8_t* devicePage, const uint8_t* enclosurePage, bool pcie)
{
    const char* self = pcie ? "AddPciePd" : "AddPd";
    if (pcie)
        CHLDebug_Log(HL_LOG_ENTRY, "%s: Entry", self);
    // The page is only tested for null; fillEnclosure reads the enclosure page itself.
    if (!enclosurePage) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pSasEnclPg0] Memory alloc failed", self);
        return;
    }
    DeviceCache* cache = &ctrl->deviceCache;
    DeviceView d = viewOf(devicePage, pcie);
    ItPdInfo* e = nullptr;
    // A SAS device whose address is already held is updated in place and the count does not grow.
    // A PCIe device gets a new entry without this lookup.
    if (!pcie && cache->m_count > 0)
        e = GetPdInfoBySasAddress(cache, d.address, true);
    bool added = e == nullptr;
    if (added) {
        if (cache->m_count >= HL_MAX_DEVICES) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: device table full (0x%x entries), DevHandle 0x%x not added", self,
                         HL_MAX_DEVICES, d.devHandle);
            return;
        }
        // The entry is filled in the slot just past the count and joins the table only when the
        // count rises at the end. Its id equals its index: the first device gets 0.
        e = &cache->m_pdInfo[cache->m_count];
        HlClearPdInfo(e);
        e->DeviceId = static_cast<uint16_t>(cache->m_count);
    }
    uint32_t bus = 0;
    uint32_t target = 0;
    if (HlDeviceHandleToBusTarget(ctrl->ctrlId, d.devHandle, 0, &bus, &target) == HL_SUCCESS)
        e->bus = static_cast<uint8_t>(bus);
    // These defaults must come before fillEnclosure, which sets many fields only in some cases.
    // Without them an entry updated in place would keep values from its earlier enclosure.
    e->EnclDeviceId = HL_NO_DEVICE_ID;
    e->VolumeTargetId = 0xFFFF;
    e->PartnerEnclDeviceId = HL_NO_DEVICE_ID;
    e->AltDevH = HL_INVALID_HANDLE;
    e->physDiskNum = 0xFF;
    e->EnclIndex = 0;
    e->enclType = HL_ENCL_KIND_UNKNOWN;
    e->sepBus = 0xFF;
    e->sepId = 0xFF;
    e->gpioEnclHandle = 0;
    e->sasAddressCount = 0;
    e->pathBits = 0;
    e->mediaType = 0xFF;
    e->zonedEnclIndex = 0;
    e->zonedSepDevHandle = HL_INVALID_HANDLE;
    std::memset(e->connectorName, 0, sizeof e->connectorName);
    if (d.enclosureHandle != 0) {
        PageBuffer buffer(HL_SAS_ENCLOSURE_PAGE0_SIZE);
        if (buffer.ok())
            fillEnclosure(ctrl, d, buffer.slot(), e);
    }
    // Only the low 8 bits are stored, so slot 0x102 is held as 2; visitSas cuts the slot the same
    // way before it searches.
    e->slotNumber = static_cast<uint8_t>(d.slot);
    e->sasAddr = d.address;
    e->sasAddressCount = 1;
    if (HlDeviceHandleToBusTarget(ctrl->ctrlId, d.devHandle, 0, &bus, &target) == HL_SUCCESS)
        e->targetId = static_cast<uint16_t>(target);
    ItPdInfo* holder = GetPdInfoByTargetId(cache, e->targetId, true);
    // The inquiry is addressed by target id, together with the handle of the entry found for that
    // target, or 0 when there is none.
    DevSel sel = HlSelector(ctrl->ctrlId, holder ? holder->DevH : 0, HL_FORM_DEVICE_HANDLE, e->targetId);
    uint8_t inquiry[kInquirySize];
    uint32_t status = FireSCSIInquiry(&sel, sizeof inquiry, inquiry, 0);
    if (status != HL_SUCCESS) {
        if (pcie)
            CHLDebug_Log(HL_LOG_ERROR, "%s:  FireSCSIInquiry failed!! DevHandle 0x%x, rval %x", self,
                         d.devHandle, status);
        else
            CHLDebug_Log(HL_LOG_ERROR, "%s:  FireSCSIInquiry failed!! targetId 0x%x, rval %x", self,
                         e->targetId, status);
        if (cache->m_count < HL_MAX_DEVICES) {
            // For a new device this slot holds the half-filled entry. It is cleared, and as the
            // count has not risen, the next device uses it again.
            std::memset(&cache->m_pdInfo[cache->m_count], 0, sizeof(ItPdInfo));
            cache->m_pdInfo[cache->m_count].DevH = HL_INVALID_HANDLE;
        }
        return;
    }
    if (pcie) {
        e->scsiDevType = inquiry[0] & 0x0F;
    } else {
        // The low five bits of the first inquiry byte are the device type; the upper three are not
        // part of it.
        e->scsiDevType = inquiry[0] & 0x1F;
        if (e->scsiDevType == kZonedDisk) {
            CHLDebug_Log(HL_LOG_INFO, "%s: targetId 0x%x is SMR harddisk", self, e->targetId);
            e->scsiDevType = 0;
        }
    }
    e->DevH = d.devHandle;
    e->deviceInfo = d.deviceInfo;
    // Both zoned fields start equal to the entry's own enclosure. knownDevice changes them when a
    // second view of the enclosure turns up, and UpdateEnclInfo recognizes the zoned case by the
    // difference.
    e->zonedEnclIndex = e->EnclIndex;
    e->zonedSepDevHandle = e->sepHandle;
    std::memcpy(e->connectorName, d.connector, sizeof d.connector);
    // Raised last, so a device whose inquiry failed is never counted.
    if (added)
        ++cache->m_count;
    if (pcie)
        CHLDebug_Log(HL_LOG_ENTRY, "%s: Exit SUCCESS", self);
}

}  // namespace

void AddPd(HlController* ctrl, const uint8_t* devicePage, const uint8_t* enclosurePage)
{
    addDevice(ctrl, devicePage, enclosurePage, false);
}

void AddPciePd(HlController* ctrl, const uint8_t* devicePage, const uint8_t* enclosurePage)
{
    addDevice(ctrl, devicePage, enclosurePage, true);
}

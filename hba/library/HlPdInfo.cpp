#include "hba/library/HlPdInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "hba/library/HlBytes.h"
#include "hba/library/HlConfigPage.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlDevicePages.h"
#include "hba/library/HlDriver.h"
#include "hba/library/HlScsi.h"
#include "hba/library/HlSystem.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlStatus.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mpi/ItDriverRecords.h"
#include "records/mpi/MpiDevicePages.h"
#include "records/mpi/MpiPages.h"
#include "records/scsi/ScsiData.h"
#include "records/scsi/TcgDiscovery.h"

namespace {

constexpr uint32_t kInquirySize = 96;
constexpr uint32_t kVpd83Size = 64;
constexpr uint32_t kMediaPageSize = 64;
constexpr uint32_t kSecuritySize = 512;
constexpr uint32_t kSpeedBuffer = 1024;
constexpr uint32_t kSpeedData = 512;
// The low byte of IDENTIFY DEVICE word 76: the SATA speeds the drive has.
constexpr size_t kIdentifySataCapabilities = 2 * 76;
// The statuses after which the identification page ends the record.
constexpr uint32_t kStopStatus = 0x7115;
constexpr uint32_t kStatus7008 = 0x7008;
constexpr uint8_t kTypeTape = 1;
constexpr uint8_t kTypeEnclosure = 13;
constexpr unsigned kPortsInOneByte = 16;

uint8_t sasRateCode(uint8_t rate) { return rate >= 8 && rate <= 12 ? static_cast<uint8_t>(rate - 7) : 0; }

// The second path's device page, read at most once per record.
class SecondPath {
public:
    SecondPath(uint32_t ctrlId, const ItPdInfo& entry, bool pcie) : ctrlId(ctrlId), entry(entry), pcie(pcie)
    {
    }

    // The page, or null with *status its failure.
    const uint8_t* page(uint32_t* status)
    {
        if (!read) {
            read = true;
            DevSel sel = HlSelector(ctrlId, entry.AltDevH, HL_FORM_DEVICE_HANDLE, entry.partnerTargetId);
            result = pcie ? GetPCIEDevicePage0(&sel, buffer.slot()) : GetSASDevicePage0(&sel, buffer.slot());
        }
        *status = result;
        return result == HL_SUCCESS ? buffer.get() : nullptr;
    }

    uint8_t physicalPort(const uint8_t* bytes) const
    {
        return pcie ? fieldAt<MpiPcieDevicePage0>(bytes, 0).physicalPort
                    : fieldAt<MpiSasDevicePage0>(bytes, 0).physicalPort;
    }
    const char* connector(const uint8_t* bytes) const
    {
        return reinterpret_cast<const char*>(bytes) + (pcie ? offsetof(MpiPcieDevicePage0, connectorName)
                                                            : offsetof(MpiSasDevicePage0, connectorName));
    }

private:
    uint32_t ctrlId;
    const ItPdInfo& entry;
    bool pcie;
    bool read = false;
    uint32_t result = HL_SUCCESS;
    PageBuffer buffer{HL_SAS_DEVICE_PAGE0_SIZE};
};

uint32_t connectorIndexes(uint32_t ctrlId, _ZR_PD_INFO* record, const char* deviceName, SecondPath& second)
{
    PageBuffer page(HL_MFG_PAGE7_SIZE);
    if (!page.ok()) {
        HL_LOG(HL_LOG_ERROR, "%s: [pMnfPage7] Memory alloc failed");
        return HL_ERR_NO_MEMORY;
    }
    uint32_t size = 0;
    if (GetManufacturingPage7(ctrlId, page.slot(), MPI_CONFIG_ACTION_READ_CURRENT, &size) != HL_SUCCESS)
        return HL_SUCCESS;
    record->connectorIndex[ZR_PD_PATH_0] = HlConnectorIndexOf(
        page.get(), size, deviceName, "%s: filling pPdInfo->pathInfo.connectorIndex[0] to 0x%x");
    if (record->enclPartnerDevId == HL_NO_DEVICE_ID)
        return HL_SUCCESS;
    uint32_t status = HL_SUCCESS;
    const uint8_t* other = second.page(&status);
    if (!other)
        return status;
    record->connectorIndex[ZR_PD_PATH_1] = HlConnectorIndexOf(
        page.get(), size, second.connector(other), "%s: filling pPdInfo->pathInfo.connectorIndex[1] = %x");
    return HL_SUCCESS;
}

void connectedPorts(uint32_t ctrlId, _ZR_PD_INFO* record, uint8_t physicalPort, SecondPath& second)
{
    HlController* ctrl = GetCtrl(ctrlId);
    bool wide = ctrl && ctrl->portCount > kPortsInOneByte;
    uint32_t status = HL_SUCCESS;
    const uint8_t* other = record->enclPartnerDevId != HL_NO_DEVICE_ID ? second.page(&status) : nullptr;
    if (wide) {
        record->connectedPortNumber[ZR_PD_PATH_0] = physicalPort;
        if (other)
            record->connectedPortNumber[ZR_PD_PATH_1] = second.physicalPort(other);
    } else {
        record->connectedPortBitmap = physicalPort;
        if (other)
            record->connectedPortBitmap |= static_cast<uint8_t>(second.physicalPort(other) << 4);
    }
}

void fromEntry(_ZR_PD_INFO* r, const ItPdInfo& e)
{
    r->enclDeviceId = e.EnclDeviceId;
    r->enclIndex = static_cast<uint8_t>(e.EnclIndex);
    r->slotNumber = e.slotNumber;
    r->enclPartnerDevId = e.PartnerEnclDeviceId;
    r->mediaErrorCount = 0;
    r->deviceType = e.scsiDevType;
}

// The negotiated rate byte of the drive's link; false when it could not be
// read.
bool linkRateByte(uint32_t ctrlId, const ItPdInfo& e, const MpiSasDevicePage0& dev, uint8_t method,
                  uint8_t* rate)
{
    if (method == MPI_ENCLOSURE_MGMT_SES && !HlPdIsEnclosure(e)) {
        // The controller has no PHY of that number (a drive behind an
        // expander names the expander's): the firmware refuses the page,
        // and each such drive would ask for it again.
        HlController* ctrl = GetCtrl(ctrlId);
        if (ctrl && ctrl->portCount && dev.phyNum >= ctrl->portCount)
            return false;
        DevSel sel = HlSelector(ctrlId, 0, 0);
        sel.phyNumber = dev.phyNum;
        PageBuffer phy(HL_SAS_PHY_PAGE0_SIZE);
        if (!phy.ok() || GetSASPhyPage0(&sel, phy.slot()) != HL_SUCCESS)
            return false;
        *rate = phy.get()[offsetof(MpiSasPhyPage0, negotiatedLinkRate)];
        return true;
    }
    DevSel sel = HlSelector(ctrlId, 0, HL_FORM_EXPANDER_PHY, dev.parentDevHandle);
    sel.phyNumber = dev.phyNum;
    PageBuffer expander(HL_SAS_EXPANDER_PAGE1_SIZE);
    if (!expander.ok() || GetSASExpanderPage1(&sel, expander.slot()) != HL_SUCCESS)
        return false;
    MpiSasExpanderPage1 page = fieldAt<MpiSasExpanderPage1>(expander.get(), 0);
    if (page.attachedDevHandle != dev.devHandle)
        return false;
    *rate = page.negotiatedLinkRate;
    return true;
}

void linkSpeed(uint32_t ctrlId, _ZR_PD_INFO* r, const ItPdInfo& e, const MpiSasDevicePage0& dev,
               uint8_t method)
{
    uint8_t rate = 0;
    if (!linkRateByte(ctrlId, e, dev, method, &rate))
        return;
    uint8_t nibble = rate & 0xF;
    PageBuffer mfg30(HL_MFG_PAGE30_SIZE);
    if (mfg30.ok() && GetManufacturingPage30(ctrlId, mfg30.slot()) == HL_SUCCESS) {
        uint32_t flags = fieldAt<uint32_t>(mfg30.get(), offsetof(MpiManufacturingPage30, flags));
        HL_LOG(HL_LOG_INFO, "%s: GetManufacturingPage30 EDFBFlags is 0x%x", flags);
        if ((flags & 1) == 0)
            nibble = rate >> 4;
    }
    r->linkSpeed = sasRateCode(nibble);
    r->pdSpeed = 0;
}

uint8_t pcieLinkCode(uint8_t rate)
{
    switch (rate & 0xF) {
    case 2:
        return 0x80;
    case 3:
        return 0x81;
    case 4:
        return 0x82;
    case 5:
        return 0x83;
    default:
        return 0;
    }
}

uint8_t pcieSupportedCode(uint8_t rates)
{
    uint8_t n = rates & 0xF;
    return n >= 8 ? 0x83 : n >= 4 ? 0x82 : n >= 2 ? 0x81 : n == 1 ? 0x80 : 0;
}

uint8_t sataSpeedCode(uint8_t capabilities)
{
    switch (capabilities) {
    case 2:
        return 1;
    case 4:
    case 6:
        return 2;
    case 8:
    case 12:
    case 14:
        return 3;
    case 16:
    case 24:
    case 28:
    case 30:
        return 4;
    default:
        return 0;
    }
}

// READ CAPACITY of every LUN the drive reports, cached in its entry.
uint32_t capacity(uint32_t ctrlId, _ZR_PD_INFO* r, ItPdInfo* e, uint32_t earlier)
{
    const char* self = "GetPDInfoFunc";
    if (!e->capacityRead) {
        uint8_t luns[HL_MAX_LUNS] = {};
        uint8_t count = 1;
        uint32_t status = earlier;
        if (r->intfTypeEx == INTF_TYPE_SAS) {
            uint32_t lunStatus = GetLunInfo(ctrlId, e->targetId, &count, luns);
            if (lunStatus != HL_SUCCESS) {
                CHLDebug_Log(HL_LOG_ERROR, "%s: GetLunInfo failed rval 0x%x", self, lunStatus);
                count = 0;
                status = lunStatus;
            }
        }
        e->size = 0;
        for (uint8_t i = 0; i < count; ++i) {
            uint64_t size = 0;
            status =
                FireReadCapacity(ctrlId, e->targetId, &size, &e->blockLength, &e->blockSizeExponent, luns[i]);
            e->size += size;
            CHLDebug_Log(HL_LOG_INFO, "%s: rawsize 0x%llx", self, static_cast<unsigned long long>(e->size));
        }
        if (e->size == 0)
            r->fwState = HL_PD_STATE_UNCONFIGURED_BAD;
        if (status == HL_SUCCESS) {
            CHLDebug_Log(HL_LOG_INFO, "%s: FireReadCapacity successful", self);
            e->capacityRead = 1;
        } else {
            CHLDebug_Log(HL_LOG_ERROR, "%s: Error: FireReadCapacity rval:0x%x.  Assume 0", self, status);
            if (status == HL_ERR_DEVICE_NOT_FOUND)
                return status;
            if (count > 0 && (r->inquiryData[0] >> 5) != 0)
                r->fwState = HL_PD_STATE_JBOD;
        }
    } else if (e->size == 0) {
        r->fwState = HL_PD_STATE_UNCONFIGURED_BAD;
    }
    r->rawSize = e->size;
    r->nonCoercedSize = e->size;
    r->coercedSize = e->size;
    r->blockSize = e->blockLength;
    r->emulatedBlockSizeExp = e->blockSizeExponent;
    return HL_SUCCESS;
}

// Drive security: only drives the host sees, when the controller leaves
// it to the host.
uint32_t security(uint32_t ctrlId, _ZR_PD_INFO* r, const ItPdInfo& e, const DevSel& sel)
{
    const char* self = "GetPDInfoFunc";
    PageBuffer ekm(HL_EKM_HELPER_PAGE_SIZE);
    if (!ekm.ok()) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pEkmPag0] Memory alloc failed", self);
        return HL_ERR_NO_MEMORY;
    }
    uint32_t status = GetEKMHelperExtendedPage(ctrlId, ekm.slot(), 0);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: GetEKMHelperExtendedPage failed rval 0x%x", self, status);
        return HL_SUCCESS;
    }
    uint8_t flags = ekm.get()[offsetof(MpiEkmHelperPage, flags)];
    CHLDebug_Log(HL_LOG_INFO, "%s: pEkmPage0->Flags: %d", self, flags);
    if ((flags & 1) == 0 || r->deviceType != 0)
        return HL_SUCCESS;
    if (flags & 2) {
        ItDeviceMapping mapping{-1, -1, e.DevH, 0};
        uint32_t rc = DriverPassThru(ctrlId, IT_CB_DEVICE_MAPPING, &mapping, sizeof mapping, nullptr);
        if (rc != HL_SUCCESS) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: vmk_MgmtUserCallbackInvoke failed with rval 0x%x", self, rc);
            return HL_SUCCESS;
        }
        CHLDebug_Log(HL_LOG_INFO, "%s: id: %d, bus: %d", self, mapping.targetId, mapping.bus);
        if (mapping.targetId == -1 || mapping.bus == -1)
            return HL_SUCCESS;
    }
    uint8_t answer[kSecuritySize];
    uint8_t sense[HL_SENSE_SIZE] = {};
    status = FireSCSISecurityProtocolIn(&sel, sizeof answer, answer, sense);
    if (status != HL_SUCCESS && isInvalidCommand(sense)) {
        r->security |= HL_PD_SECURITY_INFO_VALID;
        return HL_SUCCESS;
    }
    if (status != HL_SUCCESS)
        std::memset(answer, 0, sizeof answer);
    populatePDSecurityInfoForSed(r, answer);
    return HL_SUCCESS;
}

}  // namespace

// A PHY's connector name names the device's connector: the first four
// characters agree, or agree until the device's name ends in a blank or
// the PHY's name ends.
static bool connectorMatches(const char* phyName, const char* deviceName)
{
    if (phyName[0] == '\0' || deviceName[0] == ' ' || phyName[0] != deviceName[0])
        return false;
    for (int i = 1; i < 4; ++i)
        if (phyName[i] != deviceName[i])
            return deviceName[i] == ' ' || phyName[i] == '\0';
    return true;
}

// The receptacle index of the connector, or 0xFF.
uint8_t HlConnectorIndexOf(const uint8_t* page, uint32_t pageSize, const char* deviceName, const char* label)
{
    const char* self = "GetConnectorIndex";
    uint32_t phys = page[offsetof(MpiManufacturingPage7, numPhys)];
    for (uint32_t n = 0; n < phys; ++n) {
        uint32_t at = sizeof(MpiManufacturingPage7) + n * sizeof(MpiManufacturing7Connector);
        if (at + sizeof(MpiManufacturing7Connector) > pageSize)
            break;
        MpiManufacturing7Connector c;
        std::memcpy(&c, page + at, sizeof c);
        if (!connectorMatches(c.connector, deviceName))
            continue;
        if (c.receptacleId >= 1 && c.receptacleId <= MPI_RECEPTACLE_ID_MAX) {
            uint8_t index = static_cast<uint8_t>(c.receptacleId - 1);
            CHLDebug_Log(HL_LOG_INFO, label, self, index);
            return index;
        }
        CHLDebug_Log(HL_LOG_WARNING, "%s: RceptacalID Invalid! 0x%x", self, c.receptacleId);
        return 0xFF;
    }
    return 0xFF;
}

uint8_t EncodePcieWidth(uint8_t width)
{
    switch (width) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 4:
        return 3;
    case 8:
        return 4;
    default:
        return 0;
    }
}

uint32_t fillSasDeviceInfo(uint32_t ctrlId, _ZR_PD_INFO* r, const ItPdInfo& e)
{
    const char* self = "fillSasDeviceInfo";
    PageBuffer device(HL_SAS_DEVICE_PAGE0_SIZE);
    if (!device.ok())
        return HL_ERR_NO_MEMORY;
    DevSel sel = HlSelector(ctrlId, e.DevH, HL_FORM_DEVICE_HANDLE, e.targetId);
    uint32_t status = GetSASDevicePage0(&sel, device.slot());
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: GetSASDevicePage0 failed for TargetID 0x%x rval 0x%x", self,
                     sel.targetId, status);
        return status;
    }
    MpiSasDevicePage0 dev = fieldAt<MpiSasDevicePage0>(device.get(), 0);
    HlController* ctrl = GetCtrl(ctrlId);
    if (!ctrl)
        return HL_ERR_INVALID_CTRL;
    CHLDebug_Log(HL_LOG_INFO, "%s: m_portCount: %d", self, ctrl->portCount);
    PageBuffer enclosure(HL_SAS_ENCLOSURE_PAGE0_SIZE);
    if (!enclosure.ok())
        return HL_ERR_NO_MEMORY;
    DevSel encl = HlSelector(ctrlId, e.EnclIndex ? e.EnclIndex : e.gpioEnclHandle, HL_FORM_ENCLOSURE_HANDLE);
    status = GetSASEnclosurePage0(&encl, enclosure.slot());
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s:  GetSasEnclosurePage0 failed returned rval: 0x%x", self, status);
        return status;
    }
    MpiSasEnclosurePage0 page = fieldAt<MpiSasEnclosurePage0>(enclosure.get(), 0);
    linkSpeed(ctrlId, r, e, dev, page.flags & MPI_ENCLOSURE_MGMT_MASK);
    SecondPath second(ctrlId, e, false);
    connectedPorts(ctrlId, r, dev.physicalPort, second);
    fromEntry(r, e);
    r->enclosureLogicalId = e.enclosureLogicalId;
    CHLDebug_Log(HL_LOG_INFO, "%s: enclosureLogicalID %llx", self,
                 static_cast<unsigned long long>(e.enclosureLogicalId));
    bool sata = (e.deviceInfo & (MPI_SAS_DEVICE_STP_TARGET | MPI_SAS_DEVICE_SATA_DEVICE)) != 0;
    bool ssp = (e.deviceInfo & MPI_SAS_DEVICE_SSP_TARGET) != 0;
    if (sata)
        zrPdSetInterface(*r, INTF_TYPE_SATA);
    if (ssp)
        zrPdSetInterface(*r, INTF_TYPE_SAS);
    if (e.scsiDevType == 0 && sata)
        r->intfTypeEx = INTF_TYPE_SATA;
    if (ssp)
        r->intfTypeEx = INTF_TYPE_SAS;
    r->enclPosition = page.enclosureLevel;
    return connectorIndexes(ctrlId, r, dev.connectorName, second);
}

uint32_t fillPcieDeviceInfo(uint32_t ctrlId, _ZR_PD_INFO* r, const ItPdInfo& e)
{
    const char* self = "fillPcieDeviceInfo";
    PageBuffer device(HL_PCIE_DEVICE_PAGE0_SIZE);
    if (!device.ok())
        return HL_ERR_NO_MEMORY;
    DevSel sel = HlSelector(ctrlId, e.DevH, HL_FORM_DEVICE_HANDLE, e.targetId);
    uint32_t status = GetPCIEDevicePage0(&sel, device.slot());
    if (status != HL_SUCCESS)
        return status;
    MpiPcieDevicePage0 dev = fieldAt<MpiPcieDevicePage0>(device.get(), 0);
    r->linkSpeed = pcieLinkCode(dev.negotiatedLinkRate);
    r->pdSpeed = pcieSupportedCode(dev.supportedLinkRates);
    fromEntry(r, e);
    if (e.scsiDevType == 0 || e.scsiDevType == kTypeEnclosure) {
        if (e.deviceInfo == MPI_PCIE_DEVICE_NVME) {
            zrPdSetInterface(*r, INTF_TYPE_NVME);
            r->intfTypeEx = INTF_TYPE_NVME;
        } else if (e.deviceInfo == MPI_PCIE_DEVICE_SCSI) {
            zrPdSetInterface(*r, INTF_TYPE_PCIE_SCSI);
            r->intfTypeEx = INTF_TYPE_PCIE_SCSI;
        }
    }
    r->enclPosition = dev.enclosureLevel;
    r->nvmeMaxWidth = static_cast<uint8_t>(EncodePcieWidth(dev.maxPortWidth) |
                                           EncodePcieWidth(dev.negotiatedPortWidth) << 4);
    r->intfTypeEx = INTF_TYPE_NVME;
    PageBuffer page2(HL_PCIE_DEVICE_PAGE2_SIZE);
    if (!page2.ok()) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pPcieDevPage2] Memory alloc failed", self);
    } else if (GetPCIEDevicePage2(&sel, page2.slot()) == HL_SUCCESS) {
        MpiPcieDevicePage2 ids = fieldAt<MpiPcieDevicePage2>(page2.get(), 0);
        r->pciVendorId = ids.vendorId;
        r->pciDeviceId = ids.deviceId;
        r->pciSubVendorId = ids.subsystemVendorId;
        r->pciSubDeviceId = ids.subsystemId;
        r->pciRevision = ids.revisionId;
    } else {
        CHLDebug_Log(HL_LOG_ERROR, "%s: GetPCIEDevicePage2 failed", self);
    }
    SecondPath second(ctrlId, e, true);
    status = connectorIndexes(ctrlId, r, dev.connectorName, second);
    if (status != HL_SUCCESS)
        return status;
    connectedPorts(ctrlId, r, dev.physicalPort, second);
    return HL_SUCCESS;
}

uint8_t GetDeviceSpeed(const DevSel* sel, const _ZR_PD_INFO* r)
{
    const char* self = "GetDeviceSpeed";
    auto buffer = std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[kSpeedBuffer]());
    if (!buffer)
        return 0;
    bool sas = zrPdInterface(*r) == INTF_TYPE_SAS;
    uint32_t status = FireSCSIModesense(sel, kSpeedData, buffer.get(), sas ? INTF_TYPE_SAS : INTF_TYPE_SATA);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_INFO, "%s: FireSCSIModesense failed!! deviceId %d, rval 0x%x", self, r->deviceId,
                     status);
        std::memset(buffer.get(), 0, kSpeedBuffer);
    }
    static_assert(kSpeedBuffer >= sizeof(ScsiPhyControlModeData) &&
                  kSpeedBuffer >= sizeof(ScsiAtaInformationVpdPage));
    uint8_t speed = 0;
    if (sas) {
        const auto mode = recordAt<ScsiPhyControlModeData>(buffer.get());
        // The hardware maximum rate of each PHY.
        uint8_t rate0 = mode.phys[0].maximumLinkRate & 0xF;
        uint8_t rate1 = mode.phys[1].maximumLinkRate & 0xF;
        if (r->pathCount == 2 && r->pathSasAddr[0] != 0 && r->pathSasAddr[1] != 0) {
            speed = sasRateCode(std::min(rate0, rate1));
            CHLDebug_Log(HL_LOG_INFO, "%s: Device is connected in multipath, devSpeed = 0x%x", self, speed);
        } else {
            if (mode.phys[0].sasAddress.get() == r->pathSasAddr[0])
                speed = sasRateCode(rate0);
            else if (mode.phys[1].sasAddress.get() == r->pathSasAddr[0])
                speed = sasRateCode(rate1);
            CHLDebug_Log(HL_LOG_INFO,
                         "%s: GetDeviceSpeed : Device is connected in singlepath, devSpeed = 0x%x", self,
                         speed);
        }
    } else {
        const uint8_t capabilities =
            recordAt<ScsiAtaInformationVpdPage>(buffer.get()).identify[kIdentifySataCapabilities];
        CHLDebug_Log(HL_LOG_INFO, "%s: GetDeviceSpeed : devSpeed = 0x%x", self, capabilities);
        speed = sataSpeedCode(capabilities);
    }
    if (speed == 0)
        CHLDebug_Log(HL_LOG_INFO, "%s: Device Speed is unknown", self);
    return speed;
}

uint32_t GetPDMediaType(uint32_t ctrlId, uint16_t targetId, uint16_t handle, uint8_t* mediaType)
{
    *mediaType = 0;
    DevSel sel = HlSelector(ctrlId, handle, HL_FORM_DEVICE_HANDLE, targetId);
    uint8_t page[kMediaPageSize];
    static_assert(kMediaPageSize >= sizeof(ScsiBlockCharacteristicsVpdPage));
    if (FireSCSIInquiry(&sel, sizeof page, page, SCSI_VPD_BLOCK_DEVICE_CHARACTERISTICS) == HL_SUCCESS &&
        recordAt<ScsiBlockCharacteristicsVpdPage>(page).mediumRotationRate.get() == SCSI_ROTATION_NONE)
        *mediaType = 1;
    return HL_SUCCESS;
}

void populatePDSecurityInfoForSed(_ZR_PD_INFO* r, const uint8_t* answer)
{
    const char* self = "populatePDSecurityInfoForSed";
    const auto discovery = recordAt<TcgLevel0DiscoveryHeader>(answer);
    uint32_t total = discovery.lengthOfParameterData.get();
    CHLDebug_Log(HL_LOG_INFO, "%s: total length: 0x%x", self, total);
    // Never past the 512 bytes read, whatever the drive claims.
    uint64_t end =
        std::min<uint64_t>(uint64_t{total} + sizeof discovery.lengthOfParameterData, kSecuritySize);
    // A descriptor's header and its first byte.
    for (uint64_t at = sizeof discovery; at + sizeof(TcgFeatureDescriptorHeader) + 1 <= end;) {
        const auto feature = recordAt<TcgFeatureDescriptorHeader>(answer + at);
        uint16_t code = feature.featureCode.get();
        uint8_t length = feature.length;
        CHLDebug_Log(HL_LOG_INFO, "%s: feature code: 0x%x, length: 0x%x", self, code, length);
        if (code == TCG_FEATURE_LOCKING) {
            uint8_t f = answer[at + sizeof feature];
            uint16_t bits = r->security;
            bits = static_cast<uint16_t>(bits & ~0x07FF);
            bits |= 1u << 0;
            bits |= (f & TCG_LOCKING_ENABLED) ? 1u << 1 : 0;
            bits |= (f & TCG_LOCKED) ? (1u << 2 | 1u << 3 | 1u << 5) : 0;
            bits |= 1u << 6;
            bits |= 1u << 10;
            r->security = bits;
            return;
        }
        if (length == 0)
            return;
        at += length + sizeof feature;
    }
}

uint32_t GetPDInfoFunc(uint32_t ctrlId, uint16_t deviceId, _ZR_PD_INFO* r)
{
    const char* self = "GetPDInfoFunc";
    std::memset(r, 0, sizeof *r);
    r->connectorIndex[ZR_PD_PATH_0] = 0xFF;
    r->connectorIndex[ZR_PD_PATH_1] = 0xFF;
    r->enclPartnerDevId = HL_NO_DEVICE_ID;
    r->fwState = HL_PD_STATE_JBOD;
    ItPdInfo* found = HlPdOfCtrl(ctrlId, deviceId);
    if (!found) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: No PD found for deviceId 0x%x", self, deviceId);
        return HL_ERR_DEVICE_NOT_FOUND;
    }
    ItPdInfo e = *found;
    r->deviceId = e.DeviceId;
    // Where the device sits, also when its device page cannot be read.
    fromEntry(r, e);
    DevSel sel = HlSelector(ctrlId, e.DevH, HL_FORM_DEVICE_HANDLE, e.targetId);
    uint32_t status = FireSCSIInquiry(&sel, kInquirySize, r->inquiryData, 0);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: FireSCSIInquiry failed!! pageCode 0, deviceId 0x%x, rval 0x%x", self,
                     deviceId, status);
        return status;
    }
    uint32_t vpdStatus = FireSCSIInquiry(&sel, kVpd83Size, r->vpdPage83, 0x83);
    if (vpdStatus != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: FireSCSIInquiry failed!! pageCode:0x%x deviceId:0x%x rval:0x%x", self,
                     0x83, deviceId, vpdStatus);
        if (vpdStatus == kStopStatus || vpdStatus == HL_ERR_DEVICE_NOT_FOUND || vpdStatus == kStatus7008)
            return vpdStatus;
    }
    r->certified = 0;
    bool pcie = e.deviceInfo == MPI_PCIE_DEVICE_NVME || e.deviceInfo == MPI_PCIE_DEVICE_SCSI;
    if (pcie)
        fillPcieDeviceInfo(ctrlId, r, e);
    else
        fillSasDeviceInfo(ctrlId, r, e);
    if (e.scsiDevType == 0) {
        ItPdInfo* live = HlPdOfCtrl(ctrlId, deviceId);
        ItPdInfo* target = live ? live : &e;
        status = capacity(ctrlId, r, target, vpdStatus);
        if (status != HL_SUCCESS)
            return status;
        e = *target;
    } else {
        CHLDebug_Log(HL_LOG_INFO, "%s:  This is not a hard disk. Getting various sizes does not make sense",
                     self);
    }
    r->pathCount = e.sasAddressCount;
    r->pathFlags = static_cast<uint8_t>((r->pathFlags & 0xF0) | (e.pathBits & 0x0F));
    r->pathSasAddr[0] = e.sasAddr;
    r->pathSasAddr[1] = e.altSasAddr;
    r->linkSpeedOther = r->linkSpeed;
    if (!pcie) {
        bool target = (e.deviceInfo & (MPI_SAS_DEVICE_SSP_TARGET | MPI_SAS_DEVICE_SATA_DEVICE)) != 0;
        bool enclosed = (e.deviceInfo & (MPI_SAS_DEVICE_VENDOR_DEVICE | MPI_SAS_DEVICE_SEP)) != 0;
        bool ses = (e.enclosureFlags & MPI_ENCLOSURE_MGMT_MASK) == MPI_ENCLOSURE_MGMT_SES;
        if (!(target && enclosed && ses))
            r->pdSpeed = GetDeviceSpeed(&sel, r);
    }
    CHLDebug_Log(HL_LOG_INFO, "%s: pPdInfo->deviceSpeed = %d", self, r->pdSpeed);
    uint32_t allowed = HL_PD_ALLOWED_ALWAYS;
    if (e.scsiDevType != kTypeTape && e.enclType != HL_ENCL_KIND_UNKNOWN &&
        (e.EnclDeviceId != HL_NO_DEVICE_ID || e.enclType == HL_ENCL_KIND_SGPIO))
        allowed |= HL_PD_ALLOWED_LOCATE;
    std::memcpy(r->allowedOps, &allowed, sizeof allowed);
    CHLDebug_Log(HL_LOG_INFO, "%s:  pdi->deviceInfo 0x%x", self, e.deviceInfo);
    if (e.scsiDevType == kTypeTape || e.scsiDevType == kTypeEnclosure) {
        r->mediaType = e.mediaType;
    } else {
        uint32_t media = GetPDMediaType(ctrlId, e.targetId, e.DevH, &r->mediaType);
        if (media != HL_SUCCESS)
            CHLDebug_Log(HL_LOG_ERROR, "%s:  GetPdMediaType returned 0x%x", self, media);
    }
    r->enclPosition = e.enclosurePosition;
    status = security(ctrlId, r, e, sel);
    if (status != HL_SUCCESS)
        return status;
    CHLDebug_Log(HL_LOG_ENTRY, "%s: exit", self);
    return HL_SUCCESS;
}

void PdStateText(uint32_t state, char* text, size_t size)
{
    if (state == 0)
        std::snprintf(text, size, "UNCONFIGURED_GOOD(%x)", 0u);
    else if (state == 1)
        std::snprintf(text, size, "UNCONFIGURED_BAD(%x)", 1u);
    else
        std::snprintf(text, size, "UNKNOWN(%x)", state);
}

void PdRefText(uint32_t reference, char* text, size_t size)
{
    std::snprintf(text, size, "PD %02x(e%d/s%d)", reference & 0xFFFF,
                  static_cast<int>(reference >> 16 & 0xFF), static_cast<int>(reference >> 24 & 0xFF));
}

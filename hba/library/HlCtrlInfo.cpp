#include "hba/library/HlCtrlInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hba/library/HlBytes.h"
#include "hba/library/HlConfigPage.h"
#include "hba/library/HlCtrlRequests.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlImages.h"
#include "hba/library/HlPages.h"
#include "hba/library/HlPsoc.h"
#include "hba/library/HlSystem.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlStatus.h"
#include "records/mfi/ZrCtlrProp.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mpi/MpiPages.h"
#include "records/mpi/PsocBoot.h"

namespace {

constexpr const char* kSelf = "GetCtrlInfoFunc";

constexpr uint8_t kDeviceInterfaces = 0x7A;
constexpr uint8_t kDevicePcieSpeed = 3;
constexpr uint16_t kMaxDrives = 256;
constexpr unsigned kFirstPortTable = 8;

bool packageStampDevice(uint16_t deviceId)
{
    return deviceId == 0xE1 || deviceId == 0xE2 || deviceId == 0xE5 || deviceId == 0xE6;
}

// The next image component, or null when all eight are used.
ZR_IMAGE_COMPONENT* addComponent(ZR_CTRL_INFO* info, const char* name, const char* version)
{
    if (info->imageComponentCount >= ZR_MAX_IMAGE_COMPONENTS)
        return nullptr;
    ZR_IMAGE_COMPONENT& component = info->imageComponent[info->imageComponentCount++];
    std::memset(&component, 0, sizeof component);
    std::memcpy(component.name, name, strnlen(name, sizeof component.name));
    std::memcpy(component.version, version, strnlen(version, sizeof component.version));
    return &component;
}

uint8_t temperatureByte(uint16_t value, uint8_t units)
{
    if (units != MPI_TEMPERATURE_UNITS_FAHRENHEIT)
        return static_cast<uint8_t>(value & 0xFF);
    double celsius = (static_cast<double>(value) - 32.0) / 1.8;
    long truncated = static_cast<long>(celsius);
    return static_cast<uint8_t>(std::clamp<long>(truncated, 0, 254));
}

// Step 5: the ports and their SAS addresses.
void fillPorts(const HlController& ctrl, ZR_CTRL_INFO* info)
{
    HL_LOG(HL_LOG_INFO, "%s: m_portCount: %d", ctrl.portCount);
    info->backEndPortCount = ctrl.portCount;
    setFlag(*info, zr_ctrl_info::moreThan8Phys);
    if (ctrl.portCount > 16)
        setFlag(*info, zr_ctrl_info::morePorts);
    setFlag(*info, zr_ctrl_info::nvmeWidths);
    unsigned ports = std::min<unsigned>(ctrl.portCount, HL_MAX_PORTS);
    for (unsigned port = 0; port < ports; ++port) {
        if (port < kFirstPortTable)
            info->backEndPortAddr[port] = ctrl.sasAddress[port];
        else
            info->backEndPortAddrExt[port - kFirstPortTable] = ctrl.sasAddress[port];
    }
    info->maxLds = 0;
    info->maxLdsPerArray = 0;
}

// Step 10: the boot-image component.
void fillBiosComponent(uint32_t ctrlId, HlController* ctrl, ZR_CTRL_INFO* info)
{
    // Walked once: over a controller without an x86 BIOS, or one whose
    // answers cannot be read, each information read would walk it again.
    if (ctrl->x86BiosVersion == 0 && !ctrl->biosVersionsWalked) {
        ctrl->biosVersionsWalked = true;
        HlBiosVersions versions{};
        uint32_t status = GetAllBiosVersions(ctrlId, &versions);
        if (status != HL_SUCCESS) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: Get BIOS version failed rval1 0x%x", kSelf, status);
            return;
        }
        ctrl->x86BiosVersion = versions.x86;
        ctrl->efiVersion = versions.efi;
        ctrl->fcodeVersion = versions.fcode;
    }
    if (ctrl->x86BiosVersion == 0 && ctrl->efiVersion == 0 && ctrl->fcodeVersion == 0)
        return;
    char text[64] = {};
    char part[16];
    if (ctrl->x86BiosVersion != 0) {
        HlFormatVersion(ctrl->x86BiosVersion, part, sizeof part);
        std::strcat(text, part);
    }
    if (ctrl->efiVersion != 0 || ctrl->fcodeVersion != 0) {
        std::strcat(text, "_");
        if (ctrl->efiVersion != 0) {
            HlFormatVersion(ctrl->efiVersion, part, sizeof part);
            std::strcat(text, part);
        }
    }
    if (ctrl->fcodeVersion != 0) {
        std::snprintf(part, sizeof part, "_%08X", ctrl->fcodeVersion);
        std::strcat(text, part);
    }
    addComponent(info, "BIOS", text);
}

// Step 12: the NVDATA component from IO Unit Page 0.
uint32_t fillNvdataComponent(uint32_t ctrlId, ZR_CTRL_INFO* info)
{
    PageBuffer page(HL_IO_UNIT_PAGE0_SIZE);
    if (!page.ok()) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pIOUnitPage0] Memory alloc failed", kSelf);
        return HL_ERR_NO_MEMORY;
    }
    uint32_t status = GetIoUnitPage0(ctrlId, page.slot());
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: IO Unite Page 0 failed rval 0x%x", kSelf, status);
        return HL_SUCCESS;
    }
    uint32_t defaults = fieldAt<uint32_t>(page.get(), offsetof(MpiIoUnitPage0, nvdataVersionDefault));
    uint32_t persistent = fieldAt<uint32_t>(page.get(), offsetof(MpiIoUnitPage0, nvdataVersionPersistent));
    char text[64];
    HlFormatVersion(defaults, text, sizeof text);
    if (defaults != persistent) {
        char second[16];
        HlFormatVersion(persistent, second, sizeof second);
        std::strcat(text, " (D) ");
        std::strcat(text, second);
        std::strcat(text, " (P)");
    }
    addComponent(info, "NVDATA", text);
    return HL_SUCCESS;
}

// Step 13: the PSoC component.
void fillPsocComponent(uint32_t ctrlId, HlController* ctrl, bool mayReadPartNumber, ZR_CTRL_INFO* info)
{
    uint32_t status = HL_SUCCESS;
    if (!ctrl->psocRead) {
        uint8_t version[8] = {};
        bool tried = false;
        if (HlPsocByVersionSelector(ctrl->pciDeviceId)) {
            status = psocReadVersion(ctrlId, version);
            tried = true;
        } else if (ctrl->iocFactsReply.msgVersion == 0x0206) {
            if (mayReadPartNumber) {
                status = psocGetPartNo(ctrlId, version);
                tried = true;
            } else {
                CHLDebug_Log(HL_LOG_INFO, "%s: PSOC reading part number is not supported", kSelf);
            }
        }
        if (tried && status == HL_SUCCESS) {
            std::memcpy(ctrl->psocVersion, version, sizeof version);
            ctrl->psocRead = true;
        }
    }
    char s8[32] = {};
    if (ctrl->psocRead) {
        const auto number = recordAt<PsocPartNumber>(ctrl->psocVersion);
        std::snprintf(s8, sizeof s8, "%s", psocDigits(ctrl->psocVersion, sizeof number).c_str());
        char s3[16];
        std::snprintf(s3, sizeof s3, "%s", psocDigits(number.version, sizeof number.version).c_str());
        if (std::strtoull(s8, nullptr, 10) != 0) {
            addComponent(info, "PSOC", s8);
            std::memcpy(info->psocPartNumber, s8, 5);
            info->psocFirmwareVersion = static_cast<uint16_t>(std::strtoul(s3, nullptr, 10));
            setFlag(*info, zr_ctrl_info::psocUpdate);
            setFlag(*info, zr_ctrl_info::psocVersionValid);
            setFlag(*info, zr_ctrl_info::psocPartValid);
            CHLDebug_Log(HL_LOG_INFO, "%s: pCtrlInfo->imageComponent.version %s", kSelf, s8);
        }
    } else {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Reading PSOC version failed 0x%x", kSelf, status);
    }
    CHLDebug_Log(HL_LOG_INFO, "%s: psocFWversion %s", kSelf, s8);
    CHLDebug_Log(HL_LOG_INFO, "%s: pCtrlInfo->pSoC.partNumber %.16s", kSelf, info->psocPartNumber);
    CHLDebug_Log(HL_LOG_INFO, "%s: pCtrlInfo->pSoC.firmwareVer %d", kSelf, info->psocFirmwareVersion);
}

// Step 14: temperatures and the PCIe speed from IO Unit Page 7.
uint32_t fillTemperatures(uint32_t ctrlId, ZR_CTRL_INFO* info)
{
    info->rocTemperature = 0xFF;
    info->ctrlTemperature = 0xFF;
    setFlag(*info, zr_ctrl_info::rocTempSensorPresent, false);
    setFlag(*info, zr_ctrl_info::ctrlTempSensorPresent, false);
    PageBuffer page(HL_IO_UNIT_PAGE7_SIZE);
    if (!page.ok()) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Memory alloc failed", kSelf);
        return HL_ERR_NO_MEMORY;
    }
    uint32_t status = GetIoUnitPage7(ctrlId, page.slot());
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Get IOUnitPage7 failed rval 0x%x", kSelf, status);
        return HL_SUCCESS;
    }
    const uint8_t* p = page.get();
    info->devicePcieSpeed = p[offsetof(MpiIoUnitPage7, pcieSpeed)];
    uint8_t rocUnits = p[offsetof(MpiIoUnitPage7, iocTemperatureUnits)];
    uint8_t boardUnits = p[offsetof(MpiIoUnitPage7, boardTemperatureUnits)];
    if (rocUnits != MPI_TEMPERATURE_UNITS_NONE) {
        setFlag(*info, zr_ctrl_info::rocTempSensorPresent);
        info->rocTemperature =
            temperatureByte(fieldAt<uint16_t>(p, offsetof(MpiIoUnitPage7, iocTemperature)), rocUnits);
    }
    if (boardUnits != MPI_TEMPERATURE_UNITS_NONE) {
        setFlag(*info, zr_ctrl_info::ctrlTempSensorPresent);
        info->ctrlTemperature =
            temperatureByte(fieldAt<uint16_t>(p, offsetof(MpiIoUnitPage7, boardTemperature)), boardUnits);
    }
    CHLDebug_Log(HL_LOG_INFO, "%s: IOCTemperature = 0x%x Board Temperature = 0x%x", kSelf,
                 info->rocTemperature, info->ctrlTemperature);
    return HL_SUCCESS;
}

// Step 15: IO Unit Page 12.
uint32_t fillIoUnitPage12(uint32_t ctrlId, ZR_CTRL_INFO* info)
{
    PageBuffer page(HL_IO_UNIT_PAGE12_SIZE);
    if (!page.ok()) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pIOUnitPage12] Memory alloc failed", kSelf);
        return HL_ERR_NO_MEMORY;
    }
    uint32_t status = GetIoUnitPage12(ctrlId, page.slot());
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: GetIoUnitPage12 failed rval 0x%x", kSelf, status);
        return HL_SUCCESS;
    }
    info->secureBootKeySlots = page.get()[offsetof(MpiIoUnitPage12, byte5)];
    uint32_t flags = fieldAt<uint32_t>(page.get(), offsetof(MpiIoUnitPage12, flags));
    uint8_t secure = 0;
    if ((flags >> 1 & 3) == 1)
        secure |= 1;
    if ((flags >> 1 & 3) == 2)
        secure |= 2;
    if (flags & 1)
        secure |= 4;
    if (flags & 8)
        secure |= 8;
    info->secureStatus = static_cast<uint8_t>((info->secureStatus & 0xF0) | secure);
    return HL_SUCCESS;
}

// Step 17: the drive kinds from SAS IO Unit Page 1.
uint32_t fillDriveKinds(uint32_t ctrlId, ZR_CTRL_INFO* info)
{
    PageBuffer page(HL_SAS_IO_UNIT_PAGE1_SIZE);
    if (!page.ok()) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pIOUnitPage1] Memory alloc failed", kSelf);
        return HL_ERR_NO_MEMORY;
    }
    DevSel address{};
    address.ctrlId = ctrlId;
    uint32_t status = GetSasIOUnitPage1(&address, page.slot());
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: GetSasIOUnitPage1 failed rval 0x%x", kSelf, status);
        return HL_SUCCESS;
    }
    uint16_t control = fieldAt<uint16_t>(page.get(), offsetof(MpiSasIoUnitPage1, controlFlags));
    bool sasOnly = control & 1u << 9;
    bool sataOnly = control & 1u << 10;
    info->pdMixSupport = static_cast<uint8_t>(info->pdMixSupport & ~3u);
    if (!sasOnly && !sataOnly)
        info->pdMixSupport |= 3;
    else if (sasOnly)
        info->pdMixSupport |= 1;
    else
        info->pdMixSupport |= 2;
    return HL_SUCCESS;
}

// Step 20: the connectors of Manufacturing Page 7.
uint32_t fillConnectors(uint32_t ctrlId, ZR_CTRL_INFO* info)
{
    PageBuffer page(HL_MFG_PAGE7_SIZE);
    if (!page.ok()) {
        CHLDebug_Log(HL_LOG_INFO, "%s: Memory alloc pMnfPage7 failed", kSelf);
        return HL_ERR_NO_MEMORY;
    }
    uint32_t size = 0;
    uint32_t status = GetManufacturingPage7(ctrlId, page.slot(), MPI_CONFIG_ACTION_READ_CURRENT, &size);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Error getting Man page 7 0x%x", kSelf, status);
        return HL_SUCCESS;
    }
    if (size < sizeof(MpiManufacturingPage7))
        return HL_SUCCESS;
    const uint8_t* p = page.get();
    uint32_t phys = p[offsetof(MpiManufacturingPage7, numPhys)];
    uint32_t room = (size - sizeof(MpiManufacturingPage7)) / sizeof(MpiManufacturing7Connector);
    for (uint32_t i = 0; i < std::min(phys, room); ++i) {
        uint8_t receptacle = p[sizeof(MpiManufacturingPage7) + i * sizeof(MpiManufacturing7Connector) +
                               offsetof(MpiManufacturing7Connector, receptacleId)];
        if (receptacle >= 1 && receptacle <= MPI_RECEPTACLE_ID_MAX)
            setFlag(*info, zr_ctrl_info::enclosureEnumeration);
        else
            CHLDebug_Log(
                HL_LOG_ERROR,
                "%s: Error Invalid ReceptacleID 0x%x for Ph 0x%x in Man Page 7 must be between (1..%x)",
                kSelf, receptacle, i, MPI_RECEPTACLE_ID_MAX);
    }
    return HL_SUCCESS;
}

// Step 21: platform security and certificate provisioning.
uint32_t fillPlatformSecurity(uint32_t ctrlId, const HlController& ctrl, ZR_CTRL_INFO* info)
{
    if ((ctrl.iocFactsReply.iocCapabilities & MPI_IOCCAP_PLATFORM_SECURITY) == 0)
        return HL_SUCCESS;
    setFlag(*info, zr_ctrl_info::platformSecurity);
    PageBuffer page49(HL_EXT_MFG_PAGE49_SIZE);
    if (!page49.ok()) {
        CHLDebug_Log(HL_LOG_INFO, "%s: Memory alloc pExtMfgPage49 failed", kSelf);
        return HL_ERR_NO_MEMORY;
    }
    if (GetIOCExtMfgPage49(ctrlId, page49.slot()) != HL_SUCCESS ||
        (fieldAt<uint32_t>(page49.get(), offsetof(MpiExtManufacturingPage49, flags)) & MPI_EXT_MFG49_SPDM) ==
            0)
        return HL_SUCCESS;
    CHLDebug_Log(HL_LOG_INFO, "%s: Security Protocol: SPDM", kSelf);
    PageBuffer security(MPI_SECURITY_PAGE0_SIZE);
    if (!security.ok()) {
        CHLDebug_Log(HL_LOG_INFO, "%s: Memory alloc pSecurityPage0 failed", kSelf);
        return HL_ERR_NO_MEMORY;
    }
    uint32_t status = GetSecurityPage0(ctrlId, security.slot(), 0, 0);
    uint32_t ioc = (status & ~HL_IOC_STATUS_FLAG) & 0x3FFF;
    if ((status & HL_IOC_STATUS_FLAG) && (ioc == 0x0008 || ioc == 0x000F))
        setFlag(*info, zr_ctrl_info::certificateProvision);
    return HL_SUCCESS;
}

// Step 24: spin-up settings from IO Unit Page 11.
uint32_t fillSpinup(uint32_t ctrlId, ZR_CTRL_INFO* info)
{
    PageBuffer page(HL_IO_UNIT_PAGE11_SIZE);
    if (!page.ok()) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pIOUnitPage11] Memory alloc failed", kSelf);
        return HL_ERR_NO_MEMORY;
    }
    uint32_t status = GetIoUnitPage11(ctrlId, page.slot());
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: GetIoUnitPage11 failed rval 0x%x", kSelf, status);
        return HL_SUCCESS;
    }
    uint8_t group = page.get()[offsetof(MpiIoUnitPage11, spinupGroupDrives)];
    uint8_t delay = page.get()[offsetof(MpiIoUnitPage11, spinupDelay)];
    auto* prop = reinterpret_cast<ZR_CTLR_PROP*>(info->properties);
    prop->spinupDriveCount = group;
    prop->spinupDelay = delay;
    info->pdSpinUpPerMinute = delay == 0 ? 0 : static_cast<uint8_t>(uint32_t{group} * 60 / delay);
    return HL_SUCCESS;
}

// Step 25: the security bits of the EKM helper page.
uint32_t fillEkm(uint32_t ctrlId, ZR_CTRL_INFO* info)
{
    PageBuffer page(HL_EKM_HELPER_PAGE_SIZE);
    if (!page.ok()) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pEkmPag0] Memory alloc failed", kSelf);
        return HL_ERR_NO_MEMORY;
    }
    uint32_t status = GetEKMHelperExtendedPage(ctrlId, page.slot(), 0);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: GetEKMHelperExtendedPage failed rval 0x%x", kSelf, status);
        return HL_SUCCESS;
    }
    uint8_t flags = page.get()[offsetof(MpiEkmHelperPage, flags)];
    setFlag(*info, zr_ctrl_info::securitySupported, flags & MPI_EKM_HELPER_SECURITY);
    setFlag(*info, zr_ctrl_info::ekmSupported, flags & MPI_EKM_HELPER_EKM);
    CHLDebug_Log(HL_LOG_INFO, "%s: supportSecurity: %d, supportEKM: %d", kSelf,
                 (flags & MPI_EKM_HELPER_SECURITY) != 0, (flags & MPI_EKM_HELPER_EKM) != 0);
    return HL_SUCCESS;
}

// Steps 2 and 3: the PCI identity from IOC Page 0 and the fixed interfaces.
// The page the controller's preparation read serves; without it the page
// is read.
uint32_t fillIdentity(uint32_t ctrlId, const HlController& ctrl, ZR_CTRL_INFO* info)
{
    PageBuffer page(HL_IOC_PAGE0_SIZE);
    if (!page.ok()) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Memory alloc pIOCPage0 failed", kSelf);
        return HL_ERR_NO_MEMORY;
    }
    if (ctrl.iocPage0Held) {
        std::memcpy(page.get(), ctrl.iocPage0, sizeof ctrl.iocPage0);
    } else if (uint32_t status = GetIOCPage0(ctrlId, page.slot()); status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: GetIOCPage0 failed rval 0x%x", kSelf, status);
        return status;
    }
    const uint8_t* p = page.get();
    info->vendorId = fieldAt<uint16_t>(p, offsetof(MpiIocPage0, vendorId));
    info->deviceId = fieldAt<uint16_t>(p, offsetof(MpiIocPage0, deviceId));
    info->subVendorId = fieldAt<uint16_t>(p, offsetof(MpiIocPage0, subsystemVendorId));
    info->subDeviceId = fieldAt<uint16_t>(p, offsetof(MpiIocPage0, subsystemId));
    char chip[2];
    if (GetChipName(info->deviceId, p[offsetof(MpiIocPage0, revisionId)], chip) == HL_SUCCESS) {
        std::memcpy(info->chipRevision, chip, sizeof chip);
        CHLDebug_Log(HL_LOG_INFO, "%s: pCtrlInfo->pci.chipRevision %.2s", kSelf, info->chipRevision);
    }
    if ((info->deviceId & ~4u) == 0xE2)
        setFlag(*info, zr_ctrl_info::secureBoot);
    setFlag(*info, zr_ctrl_info::hostPcie);
    info->frontEndPortCount = 1;
    setFlag(*info, zr_ctrl_info::extEnclosureList);
    info->deviceInterface = kDeviceInterfaces;
    info->maxPciLinkSpeed = kDevicePcieSpeed;
    return HL_SUCCESS;
}

// Steps 6 and 7: the board from Manufacturing Pages 0 and 5.
uint32_t fillBoard(uint32_t ctrlId, HlController* ctrl, ZR_CTRL_INFO* info)
{
    PageBuffer page0(HL_MFG_PAGE0_SIZE);
    if (!page0.ok()) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Memory alloc pMnfPage0 failed", kSelf);
        return HL_ERR_NO_MEMORY;
    }
    uint32_t status = GetManufacturingPage0(ctrlId, page0.slot());
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: GetManufacturingPage0 failed rval 0x%x", kSelf, status);
        return status;
    }
    const uint8_t* p0 = page0.get();
    std::memset(info->productName, 0, sizeof info->productName);
    std::memcpy(info->productName, p0 + offsetof(MpiManufacturingPage0, boardName), 16);
    std::memcpy(info->serialNo, p0 + offsetof(MpiManufacturingPage0, boardTracerNumber), 16);
    std::memcpy(ctrl->productName, info->productName, sizeof ctrl->productName);
    // The stepping the controller names itself holds over the one the
    // table makes of the PCI revision.
    const char* stepping = reinterpret_cast<const char*>(p0 + offsetof(MpiManufacturingPage0, chipRevision));
    if (stepping[0] != '\0') {
        info->chipRevision[0] = stepping[0];
        info->chipRevision[1] = stepping[1];
        CHLDebug_Log(HL_LOG_INFO, "%s: pCtrlInfo->pci.chipRevision %.2s", kSelf, info->chipRevision);
    }

    PageBuffer page5(HL_MFG_PAGE5_SIZE);
    if (!page5.ok()) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Memory alloc pMnfPage5 failed", kSelf);
        return HL_ERR_NO_MEMORY;
    }
    status = GetManufacturingPage5(ctrlId, page5.slot());
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: GetManufacturingPage5 failed rval 0x%x", kSelf, status);
        return status;
    }
    uint64_t wwid = fieldAt<uint64_t>(page5.get(), offsetof(MpiManufacturingPage5, phy));
    bool noSerial =
        std::all_of(info->serialNo, info->serialNo + sizeof info->serialNo, [](char c) { return c == 0; });
    if (noSerial) {
        char text[17];
        FormatSasAddress(wwid, text);
        std::memcpy(info->serialNo, text, 16);
    }
    info->frontEndPortAddr = wwid;
    return HL_SUCCESS;
}

// Step 8: fixed values, IOC Facts limits and the drive counts.
void fillLimits(const HlController& ctrl, ZR_CTRL_INFO* info)
{
    info->hwPresent = static_cast<uint8_t>((info->hwPresent & 0xF0) | 0x20);
    info->currentFwTime = 0;
    info->maxConcurrentCmds = ctrl.iocFactsReply.requestCredit;
    info->maxSgeCount = ctrl.iocFactsReply.maxChainDepth;
    info->maxRequestSize = ctrl.iocFactsReply.iocRequestFrameSize;
    info->ldPresentCount = 0;
    info->ldDegradedCount = 0;
    info->ldOfflineCount = 0;
    info->pdPresentCount = static_cast<uint16_t>(HlValidDeviceCount(&ctrl.deviceCache));
    info->pdDiskPresentCount = static_cast<uint16_t>(HlDiskCount(&ctrl.deviceCache));
    info->pdDiskPredFailureCount = 0;
    info->pdDiskFailedCount = 0;
    info->maxPdsInAllArrays = kMaxDrives;
    info->imageComponentCount = 0;
}

// Steps 18 and 19: the property block of an IT controller and the bits set always.
void fillProperties(uint32_t ctrlId, ZR_CTRL_INFO* info)
{
    if (IsCtrlIT(ctrlId)) {
        HlFillFixedProperties(reinterpret_cast<ZR_CTLR_PROP*>(info->properties));
        info->ddfSize = 0;
        info->pdMixSupport = static_cast<uint8_t>(info->pdMixSupport & ~(1u << 3 | 1u << 5 | 1u << 6));
    }
    setFlag(*info, zr_ctrl_info::pdFwDownloadInProgress);
    setFlag(*info, zr_ctrl_info::multipath);
    setFlag(*info, zr_ctrl_info::noRaid00);
    setFlag(*info, zr_ctrl_info::allowedOpsValidation);
    info->pdMixSupport = static_cast<uint8_t>(info->pdMixSupport & ~(1u << 4));
    info->partitionsInDdf = 0;
}

}  // namespace

void HlFillFixedProperties(ZR_CTLR_PROP* prop)
{
    prop->rebuildRate = 0;
    prop->bgiRate = 0;
    prop->ccRate = 0;
    prop->coercionMode = 0;
    prop->autoRbld = 1;
    prop->batteryWarning = 1;
    prop->loadBalanceMode = 1;
    writeZrField(prop, zr_ctlr_prop::copyBack, 1);
    writeZrField(prop, zr_ctlr_prop::jbod, 1);
    writeZrField(prop, zr_ctlr_prop::enablePI, 0);
}

uint32_t GetCtrlInfoFunc(uint32_t ctrlId, ZR_CTRL_INFO* info)
{
    HlController* ctrl = GetCtrl(ctrlId);
    if (!ctrl) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: pCtrl is NULL", kSelf);
        return HL_ERR_INVALID_CTRL;
    }
    std::memset(info, 0, sizeof *info);
    uint32_t status = fillIdentity(ctrlId, *ctrl, info);
    if (status != HL_SUCCESS)
        return status;

    PageBuffer page9(HL_MFG_PAGE9_SIZE);
    if (!page9.ok()) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Memory alloc pMnfPage9 failed", kSelf);
        return HL_ERR_NO_MEMORY;
    }
    status = GetManufacturingPage9(ctrlId, page9.slot());
    if (status == HL_SUCCESS)
        setFlag(*info, zr_ctrl_info::pcieLaneConfig,
                fieldAt<uint16_t>(page9.get(), offsetof(MpiManufacturingPage9, capabilities)) & 0x10);
    else
        CHLDebug_Log(HL_LOG_ERROR, "%s: GetManufacturingPage9 failed rval 0x%x", kSelf, status);

    fillPorts(*ctrl, info);
    if ((status = fillBoard(ctrlId, ctrl, info)) != HL_SUCCESS)
        return status;
    fillLimits(*ctrl, info);

    char firmware[32] = {};
    bool mayReadPartNumber = false;
    status = GetFirmwareVersion(ctrlId, firmware);
    if (status == HL_SUCCESS) {
        addComponent(info, "APP ", firmware);
        int major = HlFirmwareMajor(firmware);
        mayReadPartNumber = major > 23;
        CHLDebug_Log(HL_LOG_INFO, "%s: readPSOC 0x%x %s", kSelf, mayReadPartNumber ? 1 : 0, firmware);
    } else {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Getfirmware version failed rval 0x%x", kSelf, status);
    }
    fillBiosComponent(ctrlId, ctrl, info);
    std::memset(info->packageVersion, 0, sizeof info->packageVersion);
    std::memcpy(info->packageVersion, ctrl->packageVersion, sizeof ctrl->packageVersion);
    if ((status = fillNvdataComponent(ctrlId, info)) != HL_SUCCESS)
        return status;
    fillPsocComponent(ctrlId, ctrl, mayReadPartNumber, info);
    if ((status = fillTemperatures(ctrlId, info)) != HL_SUCCESS)
        return status;
    if ((status = fillIoUnitPage12(ctrlId, info)) != HL_SUCCESS)
        return status;

    info->nvramSize = 0;
    info->memorySize = 0;
    uint32_t flashBytes = 0;
    if (UploadImage(ctrlId, MPI_FW_IMAGE_COMPLETE, nullptr, 0, 0, &flashBytes) == HL_SUCCESS) {
        info->flashSize = static_cast<uint16_t>(flashBytes >> 20);
        CHLDebug_Log(HL_LOG_INFO, "%s: Upload Image for flashSize=0x%x, bytesRead=0x%x", kSelf,
                     info->flashSize, flashBytes);
    }
    info->memCorrectableErrorCount = 0;
    info->memUncorrectableErrorCount = 0;
    info->maxHaNodes = 0;
    info->clusterActive = 0;

    if ((status = fillDriveKinds(ctrlId, info)) != HL_SUCCESS)
        return status;
    fillProperties(ctrlId, info);
    if ((status = fillConnectors(ctrlId, info)) != HL_SUCCESS)
        return status;
    if ((status = fillPlatformSecurity(ctrlId, *ctrl, info)) != HL_SUCCESS)
        return status;
    CHLDebug_Log(HL_LOG_INFO,
                 "%s: pCtrl->m_iocFactsReply.IOCCapabilities 0x%x,  "
                 "pCtrlInfo->adapterOperationExt.adapterOperations5.supportPlatformSec %d "
                 "pCtrlInfo->adapterStatus2.certificateProvision %d",
                 kSelf, ctrl->iocFactsReply.iocCapabilities,
                 testFlag(*info, zr_ctrl_info::platformSecurity) ? 1 : 0,
                 testFlag(*info, zr_ctrl_info::certificateProvision) ? 1 : 0);
    if (packageStampDevice(info->deviceId)) {
        setFlag(*info, zr_ctrl_info::packageStampReporting);
        setFlag(*info, zr_ctrl_info::packageStampMismatch,
                (ctrl->iocFactsReply.iocExceptions & 1u << 11) != 0);
    }
    if ((status = fillSpinup(ctrlId, info)) != HL_SUCCESS)
        return status;
    if ((status = fillEkm(ctrlId, info)) != HL_SUCCESS)
        return status;
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Exit ", kSelf);
    return HL_SUCCESS;
}

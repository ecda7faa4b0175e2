// The basic controller information of the controller summary, and the bus
// rows it ends with: PCI identity, host and device interfaces, PCI location
// and the PCIe link.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <memory>
#include <string>

#include "base/CommandSettings.h"
#include "base/ControllerTime.h"
#include "base/DebugLog.h"
#include "base/PrintableText.h"
#include "json/Json.h"
#include "mfi/AdapterDataMfi.h"
#include "mfi/DcmdRequest.h"
#include "records/hostlink/HlRecords.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrCtrlTime.h"
#include "records/mfi/ZrMfcData.h"
#include "records/mfi/ZrPersonality.h"
#include "transport/Controller.h"
#include "transport/ControllerId.h"
#include "transport/SystemVmware.h"

namespace {

// Every value is formatted into a buffer of this size.
constexpr size_t kValueSize = 100;

template <typename... Args>
std::string format(const char* fmt, Args... args)
{
    char text[kValueSize] = {};
    std::snprintf(text, sizeof text, fmt, args...);
    return text;
}

// A bit name in the order the bits are tested.
struct BitName {
    unsigned bit;
    const char* name;
};

constexpr BitName kHostInterfaces[] = {{0, "PCI-X"}, {1, "PCI-E"}, {2, "iSCSI"}, {3, "SAS-3G"}};
constexpr BitName kDeviceInterfaces[] = {{7, "SAS-22.5G"}, {5, "SAS-12G"}, {4, "SAS-6G"},    {1, "SAS-3G"},
                                         {6, "SATA-6G"},   {3, "SATA-3G"}, {2, "SATA-1-5G"}, {0, "SPI"}};

const char* firstBitName(uint8_t bits, const BitName* begin, const BitName* end, const char* none)
{
    for (const BitName* row = begin; row != end; ++row)
        if (bits >> row->bit & 1)
            return row->name;
    return none;
}

// PCIe link rates by code; 0 reads as 16 GT/s.
constexpr const char* kLinkRates[] = {"16GT/s", "2.5GT/s", "5GT/s", "8GT/s", "16GT/s"};
// Device-side link speeds by code, from 1.
constexpr const char* kDeviceLinkSpeeds[] = {"PCIe-2.5GT/s", "PCIe-5GT/s", "PCIe-8GT/s", "PCIe-16GT/s"};

// Personality words by bit; the JBOD word has its OEM 2 form.
constexpr const char* kPersonalityWords[] = {"RAID-Mode ", "HBA-Mode ", "SDS-Mode ", "JBOD-Mode "};
constexpr const char* kPersonalityWordOem2 = "eHBA-Mode";
constexpr uint32_t kOemTwo = 2;

std::string packedDate(uint16_t packed)
{
    ZrPackedDate date = unpackDate(packed);
    return format("%02d/%02d/%02d", date.month, date.day, date.year);
}

json::String text(const std::string& value) { return json::String(value); }

// Row names of firmware image components by name prefix, first match wins;
// the PSoC entries name only pending images.
struct ComponentRow {
    const char* prefix;
    const char* row;
    bool pendingOnly;
};

constexpr ComponentRow kComponentRows[] = {
    {"APP", "Firmware Version", false},    {"BIOS", "Bios Version", false},
    {"BTBL", "Boot Block Version", false}, {"NVDT", "NVDATA Version", false},
    {"BOOT", "Bootloader Version", false}, {"BCON", "Pavisor Version", false},
    {"CTLR", "Ctrl-R Version", false},     {"CTLM", "Ctrl-M Version", false},
    {"MPI1", "MPI Version", false},        {"PCLI", "Preboot CLI Version", false},
    {"HIIM", "HII Version", false},        {"SBR", "SBR Version", false},
    {"PSOC", "PSOC Version", true},        {"PBLP", "PSOC Version", true},
    {"CBB", "CBB Version", false},         {"HIIA", "HIIA Version", false},
};

// A component's row name; none for a name no entry begins.
const char* componentRowName(const char* name, bool pending)
{
    for (const ComponentRow& entry : kComponentRows)
        if (std::strncmp(name, entry.prefix, std::strlen(entry.prefix)) == 0)
            return !entry.pendingOnly || pending ? entry.row : nullptr;
    return nullptr;
}

// The controller keeps wall-clock seconds without the daylight-saving shift.
std::string controllerDateTime(uint32_t seconds)
{
    std::time_t t = y2kTime() + static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    if (local.tm_isdst == 1) {
        t = y2kTime() + static_cast<std::time_t>(seconds) - getdstInSec();
        localtime_r(&t, &local);
    }
    return format("%02d/%02d/%02d, %02d:%02d:%02d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900,
                  local.tm_hour, local.tm_min, local.tm_sec);
}

}  // namespace

int AdapterDataMfi::readBasicRecords(ZR_MFC_BOARD_INFO& board)
{
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    board = ZR_MFC_BOARD_INFO{};
    return sendDcmd(controller, ZR_DCMD_CTRL_MFC_BOARD_INFO_GET, DcmdMailbox::zero(), &board, sizeof board,
                    sizeof board);
}

int AdapterDataMfi::addIdentityRows(json::Object& target, const char* modelRow,
                                    const ZR_MFC_BOARD_INFO& board)
{
    const ZR_CTRL_INFO& info = *ctrlInfo;
    target[modelRow] = text(printableText(info.productName, sizeof info.productName));
    target["Serial Number"] =
        text(commandSettings().ctrlMode3 ? printableText(info.serialNo, sizeof info.serialNo)
                                         : printableText(board.serialNumber, sizeof board.serialNumber));
    if (testFlag(info, zr_ctrl_info::pciSlotNumber)) {
        uint8_t slot = 0;
        int rc = getPciSlotNumber(&slot);
        if (rc != 0)
            return rc;
        target["PCI Slot Number"] = json::Signed(slot);
    }
    return 0;
}

int AdapterDataMfi::readPciInfo(HlPciInfo* out)
{
    if (!pciInfo) {
        auto record = std::make_unique<HlPciInfo>();
        int rc = controller ? controller->getPciInfo(record.get()) : -1;
        if (rc != 0)
            return rc;
        pciInfo = std::move(record);
    }
    *out = *pciInfo;
    return 0;
}

int AdapterDataMfi::readDriverInfo(HlDriverInfo* out)
{
    if (!driverInfo) {
        auto* hlId = controller ? dynamic_cast<HlCtrlId*>(controller->getControllerId()) : nullptr;
        if (!hlId)
            return -1;
        auto record = std::make_unique<HlDriverInfo>();
        int rc = SystemVmware::getDriverInfo(record.get(), static_cast<uint8_t>(hlId->getCtrlId()));
        if (rc != 0)
            return rc;
        driverInfo = std::move(record);
    }
    *out = *driverInfo;
    return 0;
}

int AdapterDataMfi::getShowBasic(json::Object& section)
{
    debugLog(3, "Entering AdapterDataMfi::getShowBasic");
    ZR_MFC_BOARD_INFO board{};
    int rc = readBasicRecords(board);
    if (rc == 0)
        rc = addIdentityRows(section, "Model", board);
    if (rc != 0)
        return rc;
    const ZR_CTRL_INFO& info = *ctrlInfo;
    uint32_t seconds = 0;
    std::memcpy(&seconds, &info.currentFwTime, sizeof seconds);
    section["Current Controller Date/Time"] = text(controllerDateTime(seconds));
    std::time_t now = std::time(nullptr);
    std::tm host{};
    localtime_r(&now, &host);
    section["Current System Date/time"] =
        text(format("%02d/%02d/%02d, %02d:%02d:%02d", host.tm_mon + 1, host.tm_mday, host.tm_year + 1900,
                    host.tm_hour, host.tm_min, host.tm_sec));
    if (getMFCdata() == 0) {
        uint64_t sasAddress = 0;
        std::memcpy(&sasAddress, &mfcData->sasAddress, sizeof sasAddress);
        section["SAS Address"] =
            text(sasAddress == 0 ? "N/A" : format("%llx", static_cast<unsigned long long>(sasAddress)));
    }
    HlPciInfo pci{};
    int pciStatus = readPciInfo(&pci);
    section["PCI Address"] = text(
        pciStatus == 0 ? format("%02x:%02x:%02x:%02x", pci.domain, pci.bus, pci.device, pci.function) : "NA");
    section["Mfg Date"] = text(packedDate(board.mfgDate));
    section["Rework Date"] = text(packedDate(board.reworkDate));
    rc = pciStatus & 0xFF;
    // A failed read never reads as success.
    if (pciStatus != 0 && rc == 0)
        rc = 0xFF;
    debugLog(3, "Exiting AdapterDataMfi::getShowBasic retCode = %d", rc);
    section["Revision No"] = text(printableText(board.revision, sizeof board.revision));
    return rc;
}

int AdapterDataMfi::getShowVersion(json::Object& section)
{
    debugLog(3, "Entering AdapterDataMfi::getShowVersion");
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    const ZR_CTRL_INFO& info = *ctrlInfo;
    const bool dual = testFlag(info, zr_ctrl_info::dualImageInfo);
    if (!dual) {
        std::string package = printableText(info.packageVersion, sizeof info.packageVersion);
        section["Firmware Package Build"] = text(package);
        section["Firmware Version"] = text(package);
    }
    if (testFlag(info, zr_ctrl_info::upgradableCpld) && testFlag(info, zr_ctrl_info::cpldUpdate))
        section["CPLD Version"] = text(printableText(info.cpldVersion, sizeof info.cpldVersion));
    if (testFlag(info, zr_ctrl_info::psocVersionValid)) {
        uint16_t word = 0;
        std::memcpy(&word, &info.psocFirmwareVersion, sizeof word);
        section["PSOC FW Version"] = text(format("0x%04X", word));
        std::memcpy(&word, &info.psocHardwareVersion, sizeof word);
        section["PSOC Hardware Version"] = text(format("0x%04X", word));
    }
    if (testFlag(info, zr_ctrl_info::psocPartValid))
        section["PSOC Part Number"] = text(printableText(info.psocPartNumber, sizeof info.psocPartNumber));
    if (!dual) {
        uint32_t count = info.imageComponentCount < ZR_MAX_IMAGE_COMPONENTS ? info.imageComponentCount
                                                                            : ZR_MAX_IMAGE_COMPONENTS;
        for (uint32_t i = 0; i < count; ++i) {
            const ZR_IMAGE_COMPONENT& component = info.imageComponent[i];
            char name[sizeof component.name + 1] = {};
            std::memcpy(name, component.name, sizeof component.name);
            if (const char* row = componentRowName(name, false))
                section[row] = text(printableText(component.version, sizeof component.version));
        }
    }
    debugLog(3, "Entering AdapterDataMfi::getShowVersion - Getting driver version");
    HlDriverInfo answer{};
    rc = readDriverInfo(&answer);
    if (rc != 0)
        return rc;
    char driver[kValueSize] = {};
    SystemVmware::driverNameOf(answer, driver, sizeof driver);
    section["Driver Name"] = text(printableText(driver, sizeof driver));
    SystemVmware::driverVersionOf(answer, driver, sizeof driver);
    section["Driver Version"] = text(printableText(driver, sizeof driver));
    debugLog(3, "Exiting AdapterDataMfi::getShowVersion  retcode = %d", 0);
    return 0;
}

int AdapterDataMfi::getShowPendingImages(json::Object& section)
{
    debugLog(3, "Entering AdapterDataMfi::getShowPendingImages");
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    const ZR_CTRL_INFO& info = *ctrlInfo;
    uint32_t count = info.pendingImageComponentCount;
    if (count == 0) {
        section["Image name"] = text("No pending images");
    } else {
        json::Array details;
        if (count > ZR_MAX_IMAGE_COMPONENTS)
            count = ZR_MAX_IMAGE_COMPONENTS;
        for (uint32_t i = 0; i < count; ++i) {
            const ZR_IMAGE_COMPONENT& component = info.pendingImageComponent[i];
            std::string name = printableText(component.name, sizeof component.name);
            std::string version = printableText(component.version, sizeof component.version);
            debugLog(3, "Component-%s version-%s\n", name.c_str(), version.c_str());
            json::Object entry;
            if (const char* row = componentRowName(name.c_str(), true)) {
                entry["Name"] = text(row);
                entry["Version"] = text(version);
            }
            if (!entry.Empty())
                details.Insert(entry);
        }
        section["Details"] = details;
    }
    debugLog(3, "Exiting AdapterDataMfi::getShowPendingImages retcode = %d", 0);
    return 0;
}

int AdapterDataMfi::getShowBus(json::Object& section)
{
    debugLog(3, "Entering AdapterDataMfi::getShowBus");
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    const ZR_CTRL_INFO& info = *ctrlInfo;
    bool link = testFlag(info, zr_ctrl_info::pcieLinkInfoValid);
    section["Vendor Id"] = json::Signed(info.vendorId, json::kSignedHex);
    section["Device Id"] = json::Signed(info.deviceId, json::kSignedHex);
    section["SubVendor Id"] = json::Signed(info.subVendorId, json::kSignedHex);
    section["SubDevice Id"] = json::Signed(info.subDeviceId, json::kSignedHex);
    section["Host Interface"] = text(
        firstBitName(info.hostInterface, std::begin(kHostInterfaces), std::end(kHostInterfaces), "UNKNOWN"));
    if ((info.hostInterface >> 1 & 1) && link) {
        uint8_t code = info.pcieLinkRate;
        const char* rate = code < std::size(kLinkRates) ? kLinkRates[code] : "Unrecognized Link Rate";
        section["PCIe Link Rate"] = text(format("0x%02x (%s)", code, rate));
    }
    debugLog(3, "Entering AdapterDataMfi::getShowBus  maxPciLinkSpeed=%d", info.maxPciLinkSpeed);
    if (info.maxPciLinkSpeed != 0) {
        uint8_t code = info.maxPciLinkSpeed;
        section["Device Interface"] =
            text(code >= 1 && code <= std::size(kDeviceLinkSpeeds) ? kDeviceLinkSpeeds[code - 1] : "UNKNOWN");
    } else if (info.deviceInterface != 0) {
        section["Device Interface"] = text(firstBitName(info.deviceInterface, std::begin(kDeviceInterfaces),
                                                        std::end(kDeviceInterfaces), "UNKNOWN"));
    }
    debugLog(3, "Entering AdapterDataMfi::getShowBus - Getting PCI info");
    HlPciInfo pci{};
    rc = readPciInfo(&pci);
    // The full status, so that no failure reads as success.
    if (rc != 0)
        return rc;
    section["Bus Number"] = json::Signed(pci.bus);
    section["Device Number"] = json::Signed(pci.device);
    section["Function Number"] = json::Signed(pci.function);
    section["Domain ID"] = json::Signed(pci.domain);
    if (link)
        section["PCIe Link Width"] = text(format("X%x Lane(s)", pciLinkWidth(pci)));
    debugLog(3, "Exiting AdapterDataMfi::getShowBus retcode = %d", 0);
    return 0;
}

int AdapterDataMfi::getBasicCtrlInfo(json::Object& target)
{
    debugLog(3, "Entering AdapterDataMfi::getBasicCtrlInfo");
    ZR_MFC_BOARD_INFO board{};
    int rc = readBasicRecords(board);
    if (rc != 0)
        return rc;
    rc = getMFCdata();
    if (rc != 0)
        return rc;
    std::time_t now = std::time(nullptr);
    std::tm host{};
    localtime_r(&now, &host);
    uint32_t oem = 0;
    getOem(&oem);
    const ZR_CTRL_INFO& info = *ctrlInfo;

    rc = addIdentityRows(target, "Product Name", board);
    if (rc != 0)
        return rc;
    uint64_t sasAddress = mfcData->sasAddress;
    target["SAS Address"] =
        text(sasAddress == 0 ? "N/A" : format(" %llx", static_cast<unsigned long long>(sasAddress)));
    HlPciInfo pci{};
    bool havePci = readPciInfo(&pci) == 0;
    target["PCI Address"] =
        text(havePci ? format("%02x:%02x:%02x:%02x", pci.domain, pci.bus, pci.device, pci.function) : "NA");
    target["System Time"] = text(format("%02d/%02d/%02d %02d:%02d:%02d", host.tm_mon + 1, host.tm_mday,
                                        host.tm_year + 1900, host.tm_hour, host.tm_min, host.tm_sec));
    target["Mfg. Date"] = text(packedDate(board.mfgDate));
    ZR_CTRL_TIME clock{};
    if (getCtrlTime(&clock) == 0)
        target["Controller Time"] = text(format("%02d/%02d/%02d %02d:%02d:%02d", clock.month, clock.day,
                                                clock.year, clock.hour, clock.minute, clock.second));
    if (!testFlag(info, zr_ctrl_info::dualImageInfo)) {
        target["FW Package Build"] = text(printableText(info.packageVersion, sizeof info.packageVersion));
        // A later component of the same kind replaces the value.
        uint32_t count = info.imageComponentCount < ZR_MAX_IMAGE_COMPONENTS ? info.imageComponentCount
                                                                            : ZR_MAX_IMAGE_COMPONENTS;
        for (uint32_t i = 0; i < count; ++i) {
            const ZR_IMAGE_COMPONENT& component = info.imageComponent[i];
            const char* key = std::strncmp(component.name, "APP", 3) == 0    ? "FW Version"
                              : std::strncmp(component.name, "BIOS", 4) == 0 ? "BIOS Version"
                                                                             : nullptr;
            if (key)
                target[key] = text(printableText(component.version, sizeof component.version));
        }
    }

    HlDriverInfo answer{};
    rc = readDriverInfo(&answer);
    if (rc != 0)
        return rc;
    char driver[kValueSize] = {};
    SystemVmware::driverNameOf(answer, driver, sizeof driver);
    target["Driver Name"] = text(printableText(driver, sizeof driver));
    char version[kValueSize] = {};
    SystemVmware::driverVersionOf(answer, version, sizeof version);
    target["Driver Version"] = text(printableText(version, sizeof version));

    if (readZrField(&info, mfi_fields::personalityChangeSupport) != 0) {
        ZR_PERSONALITY_INFO personality{};
        if (getPersonality(reinterpret_cast<uint8_t*>(&personality)) == 0) {
            std::string words;
            for (unsigned bit = 0; bit < std::size(kPersonalityWords); ++bit)
                if (personality.current >> bit & 1)
                    words += bit == 3 && oem == kOemTwo ? kPersonalityWordOem2 : kPersonalityWords[bit];
            target["Current Personality"] = text(words);
        }
    }

    rc = getShowBus(target);
    debugLog(3, "Exiting AdapterDataMfi::getBasicCtrlInfo");
    return rc;
}

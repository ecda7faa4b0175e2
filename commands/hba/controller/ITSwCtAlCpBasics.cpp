// The first sections of the HBA controller report: "Basics", "Version",
// "PCI Version" and "Pending Images in Flash", with the PCI and driver
// information requests.
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "base/CtMessage.h"
#include "base/DebugLog.h"
#include "base/HostClock.h"
#include "commands/common/HbaChipNames.h"
#include "commands/hba/common/ItRequest.h"
#include "commands/hba/controller/ITSwCtAlCp.h"
#include "commands/hba/controller/ITSwCtAlCpRecords.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mpi/MpiPages.h"

using namespace hba_report;

namespace {

// All values travel as unsigned long long, so every conversion in the format needs the ll length.
// Values the format does not use are passed anyway and ignored, and a result longer than 63
// characters is cut.
std::string formatted(const char* format, unsigned long long a, unsigned long long b = 0,
                      unsigned long long c = 0, unsigned long long d = 0)
{
    char out[64];
    std::snprintf(out, sizeof out, format, a, b, c, d);
    return out;
}

// Both information requests share one reply size, so buffer must hold at least kPciInfoSize bytes
// whichever command is sent.
int sendInfoRequest(uint8_t family, uint32_t ctrlId, uint8_t command, uint8_t* buffer)
{
    LibCommand request =
        libControllerCommand(HL_CTRL_CMD_TYPE, command, ctrlId, buffer, ITUtils::kPciInfoSize);
    return it_request::send(family, request);
}

}  // namespace

int ITSwCtAlCp::getPciInfo(uint8_t family, uint32_t ctrlId, uint8_t* buffer)
{
    debugLog(3, "Entering ITSwCtAlCp::getPciInfo");
    return sendInfoRequest(family, ctrlId, HL_GET_PCI_INFO, buffer);
}

int ITSwCtAlCp::getDriverInfo(uint8_t family, uint32_t ctrlId, uint8_t* buffer)
{
    debugLog(3, "Entering ITSwCtAlCp::getDriverInfo");
    int rc = sendInfoRequest(family, ctrlId, HL_GET_DRIVER_INFO, buffer);
    // The code is printed here because the caller goes on to fill its driver rows with blanks. The
    // status is still returned, so the section is also reported as failed.
    if (rc != 0) {
        printMessage(kPrintText, "\nError executing command _GET_DRIVER_VER.\n");
        printMessage(kPrintText, "Return Code: 0x");
        printMessage(kPrintHex4, rc);
        printMessage(kPrintNewline);
    }
    return rc;
}

// A failure of either of the first two requests leaves the section untouched. A failure of the PCI
// request at the end keeps every row and still returns its status, so a nonzero result does not
// mean an empty section.
int ITSwCtAlCp::getBasicInfo(uint8_t family, uint32_t ctrlId, json::Object& section)
{
    ZR_CTRL_INFO info{};
    int rc = readCtrlInfo(family, ctrlId, info);
    if (rc != 0)
        return rc;
    uint8_t page5[ITUtils::kMfgPage5Size] = {};
    rc = ITUtils::GetManufacturingPage5(family, ctrlId, page5);
    if (rc != 0)
        return rc;

    // The device id alone does not settle the name; the phy count from manufacturing page 5 is
    // passed with it, which is why that page has to be read first.
    const HbaChipName chip =
        hbaChipName(info.deviceId, it_request::get<MpiManufacturingPage5>(page5).numPhys);
    // One blank always precedes the name and leadingBlank adds a second. A chip named X with
    // revision text B0 gives " X(B0)", or "  X(B0)" with the flag.
    section["Adapter Type"] = text(std::string(" ") + (chip.leadingBlank ? " " : "") + chip.name + "(" +
                                   textAt(info, offsetof(ZR_CTRL_INFO, chipRevision), 2) + ")");
    section["Model"] = text(textAt(info, offsetof(ZR_CTRL_INFO, productName), sizeof info.productName));
    section["Serial Number"] = text(textAt(info, offsetof(ZR_CTRL_INFO, serialNo), sizeof info.serialNo));
    std::time_t now = hostNow();
    std::tm local{};
    localtime_r(&now, &local);
    char date[64];
    // tm_mon counts from 0 and tm_year from 1900, so 0, 5 and 124 print as 01/05/2024. The width
    // of 2 is only a minimum and does not shorten the year.
    std::snprintf(date, sizeof date, "%02d/%02d/%02d %02d:%02d:%02d", local.tm_mon + 1, local.tm_mday,
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    section["Current System Date/time"] = text(date);
    section["Concurrent commands supported"] = number(info.maxConcurrentCmds);
    // The address is printed in lower-case hex without padding, so leading zero digits are
    // dropped.
    section["SAS Address"] = text(formatted(" %llx", info.frontEndPortAddr));

    HlPciInfo pci{};
    rc = getPciInfo(family, ctrlId, reinterpret_cast<uint8_t*>(&pci));
    // The record is cleared after a failure so that nothing a failed request may have left in it
    // is shown; the address then reads 00:00:00:00.
    if (rc != 0)
        pci = HlPciInfo{};
    // Each part is hex with at least two digits: domain 0, bus 0x3b, device 0 and function 1 give
    // 00:3b:00:01.
    section["PCI Address"] =
        text(formatted("%02llx:%02llx:%02llx:%02llx", pci.domain, pci.bus, pci.device, pci.function));
    return rc;
}

int ITSwCtAlCp::getVersionInfo(uint8_t family, uint32_t ctrlId, json::Object& section)
{
    ZR_CTRL_INFO info{};
    int rc = readCtrlInfo(family, ctrlId, info);
    if (rc != 0)
        return rc;
    const std::string package = textAt(info, offsetof(ZR_CTRL_INFO, packageVersion), sizeof info);
    section["Firmware Package Build"] = text(package);
    // This is a first value only. An image component whose name starts with APP replaces it in the
    // loop below; without one the package version stays.
    section["Firmware Version"] = text(package);

    struct Kind {
        const char* prefix;
        const char* row;
    };
    // A component belongs to the first prefix its name starts with. No prefix here is the
    // beginning of another, so their order does not matter; a new one such as "B" would have to
    // come after the longer ones.
    static constexpr Kind kKinds[] = {{"APP", "Firmware Version"},
                                      {"BIOS", "Bios Version"},
                                      {"BTBL", "Boot Block Version"},
                                      {"NVDATA", "NVDATA Version"},
                                      {"BOOT", "Bootloader Version"}};
    // The count comes from the controller, so it is limited to the size of the array before it is
    // used as an index bound.
    const uint32_t count = std::min<uint32_t>(info.imageComponentCount, ZR_MAX_IMAGE_COMPONENTS);
    for (uint32_t n = 0; n < count; ++n) {
        const ZR_IMAGE_COMPONENT& component = info.imageComponent[n];
        // A name that fills its whole field has no terminating zero, hence the bounded length.
        const std::string name(component.name, strnlen(component.name, sizeof component.name));
        for (const Kind& kind : kKinds)
            if (name.compare(0, std::strlen(kind.prefix), kind.prefix) == 0) {
                section[kind.row] = text(printableText(component.version, sizeof component.version));
                break;
            }
    }
    // The version row appears only when the controller marks the value as valid. The format pads
    // to four hex digits: 0x1A2 is shown as 0x01A2.
    if (testFlag(info, zr_ctrl_info::psocVersionValid))
        section["PSOC FW Version"] = text(formatted("0x%04llX", info.psocFirmwareVersion));
    if (testFlag(info, zr_ctrl_info::psocPartValid))
        section["PSOC Part Number"] = text(textAt(info, offsetof(ZR_CTRL_INFO, psocPartNumber), sizeof info));

    HlDriverInfo driver{};
    rc = getDriverInfo(family, ctrlId, reinterpret_cast<uint8_t*>(&driver));
    // As with the PCI record in the basics, a failed request yields cleared values: both driver
    // rows are still written and the status goes back to the caller.
    if (rc != 0)
        driver = HlDriverInfo{};
    section["Driver Name"] = text(printableText(driver.driverName, sizeof driver.driverName));
    section["Driver Version"] = text(printableText(driver.driverVersion, sizeof driver.driverVersion));
    return rc;
}

int ITSwCtAlCp::getBusInfo(uint8_t family, uint32_t ctrlId, json::Object& section)
{
    ZR_CTRL_INFO info{};
    int rc = readCtrlInfo(family, ctrlId, info);
    if (rc != 0)
        return rc;
    section["Vendor Id"] = json::Signed(info.vendorId, json::kSignedHex);
    section["Device Id"] = json::Signed(info.deviceId, json::kSignedHex);
    section["SubVendor Id"] = json::Signed(info.subVendorId, json::kSignedHex);
    section["SubDevice Id"] = json::Signed(info.subDeviceId, json::kSignedHex);

    static constexpr const char* kHostInterfaces[] = {"PCIX", "PCIE", "iSCSI", "SAS-3G"};
    const char* host = "UNKNOWN";
    // The lowest set bit wins: a value of 0x06 has bits 1 and 2 set and shows PCIE. With none of
    // the four low bits set the text stays UNKNOWN.
    for (unsigned b = 0; b < 4; ++b)
        if (info.hostInterface >> b & 1) {
            host = kHostInterfaces[b];
            break;
        }
    section["Host Interface"] = text(host);

    const char* device = "UNKNOWN";
    // A nonzero link speed takes precedence, and the device interface bits are looked at only when
    // it is 0. Speed 3 picks entry 2, PCIe-8GT/s; a speed above 4 stays UNKNOWN rather than
    // reading past the table.
    if (info.maxPciLinkSpeed != 0) {
        static constexpr const char* kPcie[] = {"PCIe-2.5GT/s", "PCIe-5GT/s", "PCIe-8GT/s", "PCIe-16GT/s"};
        if (info.maxPciLinkSpeed <= 4)
            device = kPcie[info.maxPciLinkSpeed - 1];
    } else {
        struct Bit {
            unsigned bit;
            const char* name;
        };
        // The order is the priority, not the bit order: SAS speeds from fast to slow, then SATA,
        // then SPI. Bits 5 and 1 together show SAS-12G, and bits 6 and 1 show SAS-3G because SAS
        // comes before SATA.
        static constexpr Bit kOrder[] = {{7, "SAS-22.5G"}, {5, "SAS-12G"}, {4, "SAS-6G"},    {1, "SAS-3G"},
                                         {6, "SATA-6G"},   {3, "SATA-3G"}, {2, "SATA-1-5G"}, {0, "SPI"}};
        for (const Bit& b : kOrder)
            if (info.deviceInterface >> b.bit & 1) {
                device = b.name;
                break;
            }
    }
    section["Device Interface"] = text(device);

    HlPciInfo pci{};
    rc = getPciInfo(family, ctrlId, reinterpret_cast<uint8_t*>(&pci));
    // The four location rows are written even after a failure, then as zeros, and the status is
    // returned with them.
    if (rc != 0)
        pci = HlPciInfo{};
    section["Bus Number"] = number(pci.bus);
    section["Device Number"] = number(pci.device);
    section["Function Number"] = number(pci.function);
    section["Domain ID"] = number(pci.domain);
    return rc;
}

int ITSwCtAlCp::getPendingImagesInfo(uint8_t family, uint32_t ctrlId, json::Object& section)
{
    ZR_CTRL_INFO info{};
    int rc = readCtrlInfo(family, ctrlId, info);
    if (rc != 0)
        return rc;
    // Only the loop uses the limited count. The choice of "No pending images" below depends on the
    // count as the controller reported it, not on whether names came out empty.
    const uint32_t count = std::min<uint32_t>(info.pendingImageComponentCount, ZR_MAX_IMAGE_COMPONENTS);
    std::string names;
    for (uint32_t n = 0; n < count; ++n) {
        const ZR_IMAGE_COMPONENT& component = info.pendingImageComponent[n];
        names += printableText(component.name, sizeof component.name);
    }
    section["Image name"] = text(info.pendingImageComponentCount == 0 ? "No pending images" : names);
    return 0;
}

// Which firmware the controller runs and what it is: component versions from
// the controller information, the product name and package version, the OEM
// id, the manufacturing serial number, a fresh copy of the controller
// information, and the table of active, backup and pending image versions.
#include <cstring>
#include <string>
#include <vector>

#include "base/DebugLog.h"
#include "base/PrintableText.h"
#include "json/Json.h"
#include "mfi/AdapterDataMfi.h"
#include "mfi/DcmdRequest.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "records/mfi/ZrImageComponents.h"
#include "records/mfi/ZrMfcData.h"
#include "transport/Controller.h"

namespace {

bool nameBegins(const ZR_IMAGE_COMPONENT& component, const char* prefix)
{
    // Compares at most the prefix's length, so "APP" matches a name "APPX", and the name needs no
    // terminator after the prefix.
    return std::strncmp(component.name, prefix, std::strlen(prefix)) == 0;
}

std::string versionOf(const ZR_IMAGE_COMPONENT& component)
{
    return printableText(component.version, sizeof component.version);
}

// The active components the controller information lists; its count is a
// firmware word, the record holds eight.
uint32_t activeComponentCount(const ZR_CTRL_INFO& info)
{
    // Keeps the loop in componentVersion inside the array: a reported count of 3 stays 3, a count
    // of 12 becomes 8.
    return info.imageComponentCount < ZR_MAX_IMAGE_COMPONENTS ? info.imageComponentCount
                                                              : ZR_MAX_IMAGE_COMPONENTS;
}

// Row keys of the image version table; names are compared on the prefix's
// length, blanks included.
struct ComponentKey {
    const char* prefix;
    const char* key;
};

// No prefix here begins another one, so the order of the rows does not affect which key a
// component gets. A new row must keep to that, or the longer prefix must stand first.
constexpr ComponentKey kComponentKeys[] = {
    {"BIOS", "BIOS Version"},       {"HIIM", "HIIM Version"},        {"HIIA", "HIIA Version"},
    {"APP ", "FW Version"},         {"NVDT", "NVDATA Version"},      {"BOOT", "BOOT Version"},
    {"CPLD", "CPLD Version"},       {"CTLR", "CTLR Version"},        {"PCLI", "PCLI Version"},
    {"BTBL", "Boot Block Version"}, {"SGFW", "SGFW Version"},        {"MBBL", "Master Boot Block Version"},
    {"CBB ", "CBB Version"},        {"PACKAGE", "FW Package Build"},
};

constexpr const char* kPackagePrefix = "PACKAGE";

// One row per known component; a later one of the same name replaces the
// value in place.
void fillImageTable(json::Object& table, const AdapterDataMfi::ImageList& list)
{
    for (uint32_t i = 0; i < list.count(); ++i) {
        const ZR_IMAGE_COMPONENT& component = list.entry(i);
        for (const ComponentKey& row : kComponentKeys)
            if (nameBegins(component, row.prefix)) {
                table[row.key] = json::String(versionOf(component));
                break;
            }
    }
}

}  // namespace

// Takes the first component that matches, unlike fillImageTable, where the last one stands.
// version changes only on success; no match gives -1.
int AdapterDataMfi::componentVersion(const char* name, const char* prefix, std::string& version)
{
    debugLog(3, "Entering AdapterDataMfi::%s", name);
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    rc = -1;
    for (uint32_t i = 0; i < activeComponentCount(*ctrlInfo); ++i) {
        const ZR_IMAGE_COMPONENT& component = ctrlInfo->imageComponent[i];
        if (nameBegins(component, prefix)) {
            version = versionOf(component);
            rc = 0;
            break;
        }
    }
    debugLog(3, "Exiting AdapterDataMfi::%s retCode = %d", name, rc);
    return rc;
}

// The prefix has no trailing blank, unlike the "APP " row of the table, so it accepts any name
// that starts with these three letters.
int AdapterDataMfi::getFwVersion(std::string& version)
{
    return componentVersion("getFwVersion", "APP", version);
}

int AdapterDataMfi::getBIOSVersion(std::string& version)
{
    return componentVersion("getBIOSVersion", "BIOS", version);
}

int AdapterDataMfi::getBootBlkVersion(std::string& version)
{
    return componentVersion("getBootBlkVersion", "BTBL", version);
}

int AdapterDataMfi::getProductName(std::string& name)
{
    debugLog(3, "Entering AdapterDataMfi::getProductName");
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    name = printableText(ctrlInfo->productName, sizeof ctrlInfo->productName);
    debugLog(3, "Exiting AdapterDataMfi::getProductName retCode = %d", rc);
    return 0;
}

int AdapterDataMfi::getPackageVersion(std::string& version)
{
    debugLog(3, "Entering AdapterDataMfi::getPackageVersion");
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    version = printableText(ctrlInfo->packageVersion, sizeof ctrlInfo->packageVersion);
    debugLog(3, "Exiting AdapterDataMfi::getPackageVersion");
    return 0;
}

// The answer is looked for in three places in turn: this object's oemAnswer, the one kept by the
// controller, and a command to the firmware. The pointer handed out leads into oemAnswer, so it is
// borrowed and lasts no longer than this object.
int AdapterDataMfi::getOemAnswer(const uint8_t** answer)
{
    if (!controller)
        return -1;
    const std::vector<uint8_t>& kept = controller->keptOemAnswer();
    // Only an answer of exactly ZR_OEM_ANSWER_SIZE bytes is taken, since it is copied into an
    // array of that size; an empty or odd-sized one falls through to the command.
    if (!oemAnswer && kept.size() == ZR_OEM_ANSWER_SIZE) {
        std::array<uint8_t, ZR_OEM_ANSWER_SIZE> record{};
        std::memcpy(record.data(), kept.data(), kept.size());
        oemAnswer = record;
    }
    if (!oemAnswer) {
        // The reply lands in a local array first, so a failed command leaves oemAnswer empty and
        // the next call tries again.
        std::array<uint8_t, ZR_OEM_ANSWER_SIZE> record{};
        int rc = sendDcmd(controller, ZR_DCMD_CTRL_OEM_GET, DcmdMailbox::zero(), record.data(),
                          ZR_OEM_ANSWER_SIZE, ZR_OEM_ANSWER_SIZE);
        if (rc != 0)
            return rc;
        oemAnswer = record;
    }
    *answer = oemAnswer->data();
    return 0;
}

// Only the first byte of the answer counts, so the id runs from 0 to 255: an answer starting with
// the bytes 02 01 gives 2.
int AdapterDataMfi::getOem(uint32_t* oem)
{
    debugLog(3, "Entering AdapterDataMfi::getOem");
    if (!controller || !oem)
        return -1;
    const uint8_t* answer = nullptr;
    int rc = getOemAnswer(&answer);
    if (rc != 0)
        return rc;
    *oem = answer[0];
    debugLog(3, "Exiting AdapterDataMfi::getOem oem = %u", *oem);
    return 0;
}

// The serial number stays within its field.
int AdapterDataMfi::getCtrlManfactureSno(std::string** serial, uint8_t selector)
{
    debugLog(3, "Entering AdapterDataMfi::getCtrlManfactureSno");
    if (!serial)
        return -1;
    *serial = nullptr;
    ZR_MFC_BOARD_INFO board{};
    // selector travels in the mailbox. The caller's pointer was set to null beforehand, so it
    // stays null when this fails; on success the caller owns the new string.
    int rc = sendDcmd(controller, ZR_DCMD_CTRL_MFC_BOARD_INFO_GET, DcmdMailbox::byte0(selector), &board,
                      sizeof board, sizeof board);
    if (rc == 0)
        *serial = new std::string(printableText(board.serialNumber, sizeof board.serialNumber));
    debugLog(3, "Exiting AdapterDataMfi::getCtrlManfactureSno");
    return rc;
}

int AdapterDataMfi::getControllerInfo(ZR_CTRL_INFO* info)
{
    debugLog(3, "Entering AdapterDataMfi::getControllerInfo");
    if (!info)
        return -1;
    // Cleared first, so bytes the command does not fill read as zero rather than as the caller's
    // old data. The held ctrlInfo is not touched.
    std::memset(info, 0, sizeof *info);
    int rc =
        sendDcmd(controller, ZR_DCMD_CTRL_GET_INFO, DcmdMailbox::zero(), info, sizeof *info, sizeof *info);
    debugLog(3, "Exiting AdapterDataMfi::getControllerInfo");
    return rc;
}

int AdapterDataMfi::getDualImagesInfo(json::Object& target)
{
    json::Object active;
    json::Object backup;
    json::Object pending;
    // This has to come first, since the lists, pendingImageCount and ctrlInfo are all read below
    // on the strength of its 0.
    int rc = getImageComponentList();
    if (rc != 0)
        return rc;
    // Checked before target is written, so a missing active or pending list adds no section.
    if (!imageComponents.held() || (pendingImageCount != 0 && !pendingImageComponents.held()))
        return -1;
    fillImageTable(active, imageComponents);
    target["Active Firmware"] = active;
    // Without this flag target gets no backup key at all; with it, the backup list must be held.
    if (testFlag(*ctrlInfo, zr_ctrl_info::backupImageInfo)) {
        if (!backupImageComponents.held())
            return -1;
        fillImageTable(backup, backupImageComponents);
        target["Backup Firmware"] = backup;
    }
    if (pendingImageCount != 0) {
        fillImageTable(pending, pendingImageComponents);
        target["Pending Firmware"] = pending;
    }
    return 0;
}

// The whole 32-byte field of the last package entry of the backup list, for
// comparison with an image file's.
int AdapterDataMfi::getComponentPackageVersion(char* version)
{
    // version needs room for the whole field, and the copied bytes need not end in a terminator.
    if (!version)
        return -1;
    int rc = getImageComponentList();
    if (rc != 0)
        return rc;
    if (!backupImageComponents.held())
        return -1;
    // There is no break, so a later package entry overwrites an earlier one. With no such entry,
    // version is left unchanged and the return is 0.
    for (uint32_t i = 0; i < backupImageComponents.count(); ++i) {
        const ZR_IMAGE_COMPONENT& component = backupImageComponents.entry(i);
        if (nameBegins(component, kPackagePrefix))
            std::memcpy(version, component.version, sizeof component.version);
    }
    return 0;
}

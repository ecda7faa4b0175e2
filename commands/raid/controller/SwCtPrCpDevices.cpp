// The boot drive, BIOS, controller time, direct drive mapping and SBR rows
// of the option loop.
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/ArrayList.h"
#include "base/CommandSettings.h"
#include "base/CtMessage.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "commands/raid/controller/SwCtPrCp.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidElement.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "records/mfi/ZrBbu.h"
#include "records/mfi/ZrCtrlPower.h"
#include "records/mfi/ZrCtrlTime.h"
#include "records/mfi/ZrMfcData.h"
#include "records/mfi/ZrPdInfo.h"
#include "transport/Controller.h"
#include "transport/DcmdMfiDpParams.h"

namespace {

constexpr int kTextOutput = 2;
// Index into mfcData, so that buffer must hold at least 32 bytes.
constexpr unsigned kMfcDirectMappingByte = 31;

// One row of showBios: the Adapter getter to call through a member pointer, the text for a failed
// read, and the function that words a successful answer.
struct BiosRow {
    const char* name;
    int (Adapter::*read)(uint8_t*);
    const char* failure;
    std::string (*text)(uint8_t);
};

// Only 1 counts as on; 0 and values such as 2 both read OFF.
std::string onOff(uint8_t value) { return value == 1 ? "ON" : "OFF"; }

// Mode 0 and values above 3 share the default text.
std::string bootMode(uint8_t mode)
{
    switch (mode) {
    case 1:
        return "Pause on errors";
    case 2:
        return "Ignore errors";
    case 3:
        return "Safe mode on errors";
    default:
        return "Stop on errors";
    }
}

// Counts 0 and 1 both mean everything is exposed; a count of 4 is shown as "4".
std::string exposure(uint8_t count) { return count <= 1 ? "Expose All" : std::to_string(count); }

// The sequence here is the sequence of the rows, and the last entry also supplies the status that
// showBios returns.
const BiosRow kBiosRows[] = {
    {"Basic Input/Output System (BIOS)", &Adapter::getbiosStatus, "Bios failed", onOff},
    {"Auto Boot Select(ABS)", &Adapter::getbiosABS, "getbiosABS failed", onOff},
    {"BIOS Boot Mode", &Adapter::getBIOSBootMode, "getBIOSBootMode failed", bootMode},
    {"Device Exposure", &Adapter::getbiosDeviceExposure, "get bios Device Exposure failed", exposure},
};

}  // namespace

// Shared path for the read commands of this class. The buffer must have room for length bytes.
// Without a controller the result is -1, so callers see an ordinary failure. The status is not
// narrowed here; the callers do that.
int SwCtPrCp::sendReadDcmd(uint32_t opcode, const uint32_t (&mbox)[3], void* buffer, uint32_t length)
{
    Controller* domain = cpController ? cpController->getController() : nullptr;
    if (!domain)
        return -1;
    DcmdMfiDpParams params(opcode, mbox[0], mbox[1], mbox[2], buffer, length, length, 0, 0);
    return domain->execute(&params);
}

// A boot volume takes precedence over a boot drive, and when neither is found the row says so.
int SwCtPrCp::showBootDrive()
{
    const std::string name = "BootDrive";
    Resource* resource = Resource::getInstance();
    VirtualDisk* vd = nullptr;
    PhysicalDevice* pd = nullptr;
    // Only the volume query supplies a status. The result of getBootPd is dropped, so the "No Boot
    // Drive" row also carries the volume query's status.
    int status = lowByte(adapter->getBootVd(&vd));
    adapter->getBootPd(&pd);

    // An EPD volume boots as its drive.
    if (vd && vd->isVolumeEPD()) {
        ArrayList<PhysicalDevice*> drives(32);
        auto* id = static_cast<VdId*>(vd->getId());
        // The separately reported boot drive is discarded in favour of the volume's first member.
        // If no member is found, pd stays null and the result is "No Boot Drive".
        pd = nullptr;
        if (id && raidManager)
            raidManager->getPdListInLd(&drives, static_cast<uint8_t>(id->getTargetId() & 0xFF));
        if (drives.getCount() > 0)
            pd = drives.get(0);
        // Clearing vd sends control past the volume branch to the drive branch.
        vd = nullptr;
    }
    char text[64];
    if (vd) {
        auto* id = static_cast<VdId*>(vd->getId());
        if (!id) {
            addPropertyRow(status, name, resource->getString(kMsgVdGetIdFailed), true);
            return status;
        }
        std::snprintf(text, sizeof text, "%s:%d", resource->getWord(Resource::kVdObj), id->getTargetId());
        addPropertyRow(status, name, text, false);
        return status;
    }
    if (pd) {
        // Starts as "no enclosure" because the result of getEnclDeviceId is not checked; if
        // nothing is written, the short form without an enclosure is used. The slot, in contrast,
        // must be read successfully.
        uint16_t enclosure = ZR_DEVICE_ID_NONE;
        uint8_t slot = 0;
        pd->getEnclDeviceId(&enclosure);
        status = lowByte(pd->getSlotNumber(&slot));
        const bool set3 = commandSettings().ctrlMode3;
        if (status != 0) {
            addPropertyRow(status, name, set3 ? "PD get failed" : "Drive get failed", true);
            return status;
        }
        const char* word = resource->getWord(Resource::kPdObj);
        // Slot 3 in enclosure 252 ends in ":252_3"; without an enclosure it ends in ":3".
        if (enclosure == ZR_DEVICE_ID_NONE)
            std::snprintf(text, sizeof text, "%s:%d", word, slot);
        else
            std::snprintf(text, sizeof text, "%s:%d_%d", word, enclosure, slot);
        addPropertyRow(status, name, text, false);
        return status;
    }
    addPropertyRow(status, name, "No Boot Drive", false);
    return status;
}

// A failed read gets its own failure row and the loop goes on. The returned status is that of the
// last table entry.
int SwCtPrCp::showBios()
{
    int status = 0;
    for (const BiosRow& row : kBiosRows) {
        uint8_t answer = 0;
        status = lowByte((adapter->*row.read)(&answer));
        if (status != 0)
            addPropertyRow(status, row.name, row.failure, true);
        else
            addPropertyRow(status, row.name, row.text(answer), false);
    }
    return status;
}

int SwCtPrCp::showTime()
{
    ZR_CTRL_TIME time{};
    const uint32_t mbox[3] = {};
    int status = lowByte(sendReadDcmd(ZR_DCMD_CTRL_TIME_GET, mbox, &time, sizeof time));
    if (status != 0) {
        addPropertyRow(status, "Time", "CTRL_TIME_GET failed", true);
        return status;
    }
    // The year is taken from the first two bytes of the record, so it depends on the record's
    // layout. The width in %02d is a minimum: 2024 prints in full, while month 3 becomes 03.
    uint16_t year = 0;
    std::memcpy(&year, &time, sizeof year);
    char text[64];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d:%02d", year, time.month, time.day, time.hour,
                  time.minute, time.second);
    addPropertyRow(status, "Time", text, false);
    return status;
}

int SwCtPrCp::showDirectPdMapping()
{
    // One buffer for the command, zeroed once.
    const uint32_t mbox[3] = {};
    int status = lowByte(sendReadDcmd(ZR_DCMD_CTRL_MFC_DATA_GET, mbox, mfcData, sizeof mfcData));
    if (status != 0) {
        addPropertyRow(status, "Directpdmapping", "Failed to get data on Controller", true);
        return status;
    }
    // Any nonzero byte counts as on.
    addPropertyRow(status, "Directpdmapping", mfcData[kMfcDirectMappingByte] != 0 ? "ON" : "OFF", false);
    return status;
}

// A successful read adds no property row. It fills sbrDump and sets the description, and the text
// waits there until flushSbrDump writes it out.
int SwCtPrCp::showSbr()
{
    const uint32_t mbox[3] = {ZR_HW_DEVICE_SBR, 0, ZR_SBR_DATA_SIZE};
    auto page = std::make_unique<ZR_SBR_PAGE>();
    int status = lowByte(sendReadDcmd(ZR_DCMD_MFC_GG_EEPROM_READ, mbox, page.get(), sizeof *page));
    if (status != 0) {
        addPropertyRow(status, "SBR", "Failed to get data on Controller", true);
        return status;
    }
    // The dump follows the command's block; under J it goes to standard
    // error, so that standard output stays one document.
    sbrDump.clear();
    const uint8_t* data = page->data;
    char pair[8];
    for (unsigned i = 0; i < sizeof page->data; ++i) {
        // A break precedes each group of 16 bytes, including the first, so the dump starts on a
        // fresh line. Byte 10 is written as "0a ".
        if (i % 16 == 0)
            sbrDump += "\n";
        std::snprintf(pair, sizeof pair, "%02x ", data[i]);
        sbrDump += pair;
    }
    sbrDump += "\n";
    *description = "SBR";
    return status;
}

// An empty sbrDump means there is nothing to write. Clearing it after output keeps a second call
// from printing the same dump again.
void SwCtPrCp::flushSbrDump()
{
    if (sbrDump.empty())
        return;
    if (getOutputFormat() == kTextOutput) {
        printMessageText(sbrDump, true);
    } else {
        std::fputs(sbrDump.c_str(), stderr);
    }
    sbrDump.clear();
}

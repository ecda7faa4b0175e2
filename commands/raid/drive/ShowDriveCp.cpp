#include "commands/raid/drive/ShowDriveCp.h"

#include <cstdio>
#include <utility>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "base/CtMessage.h"
#include "base/DebugLog.h"
#include "base/DrivePath.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "records/mfi/ZrPdInfo.h"
#include "transport/Controller.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(ShowDriveCp);

namespace {

const char* spareWord() { return Resource::getInstance()->getWord(Resource::kObjSpare); }

}  // namespace

ShowDriveCp::ShowDriveCp() { *operationName = "Show Drive Information"; }

CommandProcessor* ShowDriveCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(1);
    return createForKinds<ShowDriveCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* ShowDriveCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_SHOW_DRIVE_INFO});
}

ShowDriveCp::Form ShowDriveCp::formOf(CmdObject* cmd)
{
    KeyValueListHandle options(cmd);
    if (options.countKey(cur::TOKEN_ALL) > 0)
        return Form::All;
    if (options.countKey(cur::TOKEN_POH) > 0)
        return Form::Poh;
    if (options.countKey(cur::TOKEN_KEYID) > 0)
        return Form::KeyId;
    if (options.countKey(cur::TOKEN_JBOD) > 0)
        return Form::Jbod;
    return Form::Table;
}

uint8_t ShowDriveCp::overallStatus(int code)
{
    if (code == 0)
        return 0;
    auto low = static_cast<uint8_t>(code & 0xFF);
    return low != 0 ? low : 0xFF;
}

void ShowDriveCp::fail(int code)
{
    if (code != 0)
        status = overallStatus(code);
}

int ShowDriveCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering ShowDriveCp::process");
    if (!cmd || !controller)
        return handleOuput(-1, "");
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    rootRaidManager = manager;
    if (!manager)
        return handleOuput(-1, "Memory Allocation Failed.");

    Form form = formOf(cmd);
    if (form == Form::KeyId) {
        // Without the controller's model the security state is unknown:
        // refused as when security is off.
        Adapter* adapter = nullptr;
        uint8_t enabled = 0;
        if (manager->getAdapter(&adapter) != 0 || !adapter || adapter->isSecurityEnabled(&enabled) != 0 ||
            enabled != 1) {
            char text[200];
            std::snprintf(text, sizeof text, "On Controller %d, Security is disabled.",
                          getControllerNumber());
            return handleOuput(-1, text);
        }
    }

    ArrayList<PhysicalDevice*> drives(4);
    bool printedBefore = rootOutputDone;
    int rc = extractDriveList(controller, cmd, &drives, nullptr);
    debugLog(4, "extractDriveList called and the drive count=%d", drives.getCount());
    if (rc != 0) {
        // The expansion usually printed its own result (status 1) already;
        // the exit code follows what was printed.
        bool printed = rootOutputDone && !printedBefore;
        handleOuput(0, "No drive found!");
        return printed ? 1 : 0;
    }

    KeyValueListHandle options(cmd);
    KeyValue* slot = options.getKeyValue(cur::TOKEN_OBJ_SLOT);
    allSlots = slot && keyValueToNumber(slot) == cur::TOKEN_OBJ_ALL;
    if (!detailedStatus->Empty())
        status = 0xFF;
    bool skipSelfTest = options.countKey(cur::TOKEN_IGNORESELFTEST) > 0;
    KeyValue* jbod = options.getKeyValue(cur::TOKEN_JBOD);
    bool jbodAll = jbod && jbod->getValue() == "1";

    uint16_t count = drives.getCount();
    for (uint16_t i = 0; i < count; ++i) {
        Drive drive{drives.get(i), "", 0xFFFF, false};
        uint16_t enclosure = kNoEnclosureDeviceId;
        uint8_t slotNumber = 0;
        uint32_t epd = 0;
        drive.pd->getEnclDeviceId(&enclosure);
        drive.pd->getSlotNumber(&slotNumber);
        drive.pd->isPdEpd(&epd);
        drive.pd->getFwState(&drive.fwState);
        drive.epd = epd != 0;
        drive.name = drivePath(getControllerNumber(), enclosure, slotNumber);
        bool last = i + 1 == count;
        switch (form) {
        case Form::All:
            showDetail(drive);
            break;
        case Form::Poh:
            showPowerOnHours(drive, skipSelfTest);
            break;
        case Form::KeyId:
            showKeyId(drive);
            break;
        case Form::Jbod:
            showJbod(drive, jbodAll, last);
            break;
        case Form::Table:
            showRow(drive, last);
            break;
        }
    }

    if (form == Form::Jbod && responseArray->Empty() && !jbodDetailShown)
        handleOuput(status, "No JBODs have been configured");
    else
        handleOuput(status, "");
    return status;
}

void ShowDriveCp::showDetail(const Drive& drive)
{
    debugLog(4, "Processing details of the drive %s for TOKEN_ALL", drive.name.c_str());
    int rc = drive.pd->PdInfoDetail(*responseData);
    if (drive.pd->isGlobalHSP() || drive.pd->isDedicatedHSP()) {
        json::Object spare;
        int spareRc = drive.pd->getSpareInfo(spare);
        char text[200];
        if (spareRc != 0) {
            std::snprintf(text, sizeof text, "Failed to get %s Information", spareWord());
            addDriveStatus(drive.name, text, spareRc);
            fail(spareRc);
            return;
        }
        std::snprintf(text, sizeof text, "Drive %s %s Information", drive.name.c_str(), spareWord());
        (*responseData)[text] = std::move(spare);
    }
    addDriveStatus(drive.name, "-", rc);
    fail(rc);
}

void ShowDriveCp::showPowerOnHours(const Drive& drive, bool skipSelfTest)
{
    debugLog(4, "Processing details of the drive %s for TOKEN_POH", drive.name.c_str());
    *operationName = "Show Drive's Accumulated power on hours Info";
    uint64_t hours = 0;
    std::string message;
    if (!skipSelfTest && getOutputFormat() == kOutputText)
        printMessage(kPrintSelfTestNotice);
    int rc = drive.pd->getPDPowerOnHours(&hours, message, skipSelfTest ? 1 : 0);
    if (rc != 0) {
        if (message.empty()) {
            char text[200] = "";
            getFWErrorMsg(rc, text, sizeof text);
            message = text;
        }
        addDriveStatus(drive.name, message, rc);
        fail(rc);
        return;
    }
    json::Object row;
    row["Drive-ID"] = json::String(drive.name);
    row["POH"] = json::Signed(static_cast<long>(hours));
    responseArray->Insert(row);
    addDriveStatus(drive.name, "-", 0);
}

void ShowDriveCp::showKeyId(const Drive& drive)
{
    debugLog(4, "Processing details of the drive %s for TOKEN_KEYID", drive.name.c_str());
    std::string keyId;
    int rc = drive.pd->getKeyID(keyId);
    if (rc != 0) {
        char text[200] = "";
        getFWErrorMsg(rc, text, sizeof text);
        addDriveStatus(drive.name, text, rc);
        fail(rc);
        return;
    }
    json::Object row;
    row["Drive-ID"] = json::String(drive.name);
    row["Key-ID"] = json::String(keyId);
    responseArray->Insert(row);
    addDriveStatus(drive.name, "-", 0);
}

void ShowDriveCp::showJbod(const Drive& drive, bool all, bool last)
{
    *operationName = "Show JBOD Information";
    json::Object row;
    if (drive.epd) {
        VirtualDisk* vd = nullptr;
        int rc = drive.pd->getPdVdConfig(&vd);
        if (rc != 0 || !vd) {
            // An EPD whose virtual drive cannot be found has nothing to show.
            addDriveStatus(drive.name, "Failed to get JBOD Information", rc != 0 ? rc : -1);
            fail(rc != 0 ? rc : -1);
        } else if (all) {
            jbodDetailShown = true;
            rc = vd->getJbodDetldInfo(*responseData);
            addDriveStatus(drive.name, "-", overallStatus(rc));
            fail(rc);
        } else {
            rc = vd->EpdInfo(row);
            legacyMessage = vd->getEpdLegend(0);
            responseArray->Insert(row);
            addDriveStatus(drive.name, "-", rc);
            fail(rc);
        }
    } else if (drive.fwState == ZR_PD_STATE_SYSTEM) {
        int rc = drive.pd->PdInfoBrief(row);
        legacyMessage = drive.pd->getJbodLegend();
        responseArray->Insert(row);
        addDriveStatus(drive.name, "-", rc);
        fail(rc);
    } else if (!allSlots) {
        addDriveStatus(drive.name, "Drive is not a JBOD", -1);
        fail(-1);
    }
    if (last && !responseArray->Empty()) {
        (*responseData)["JBOD List"] = *responseArray;
        (*responseData)[json::kLegacyMessage] = json::String(legacyMessage);
    }
}

void ShowDriveCp::showRow(const Drive& drive, bool last)
{
    debugLog(4, "Processing details of the drive %s for TOKEN_SHOW", drive.name.c_str());
    json::Object row;
    int rc = drive.pd->PdInfo(row);
    responseArray->Insert(row);
    addDriveStatus(drive.name, "-", rc);
    fail(rc);
    if (last) {
        (*responseData)["Drive Information"] = *responseArray;
        (*responseData)[json::kLegacyMessage] = json::String(drive.pd->getPdLegend());
    }
}

/*
 * Answers the controller show command, either with a summary or with the properties named by
 * keywords. process() loads the controller info, the adapter and the OEM value into members that
 * later steps read, then counts the options to choose between runSummary() and runOptions(). The
 * summary keeps only the latest failure's row, while the option loop gathers rows from its
 * handlers and files them together at the end. In both paths failed and lastFailure decide the
 * reported result and the exit code. The table methods are public because the show-all report
 * calls them too.
 */
#include "commands/raid/controller/SwCtPrCp.h"

#include <cstring>
#include <memory>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "base/CtMessage.h"
#include "base/DebugLog.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/common/CtrlStatusRows.h"
#include "commands/hba/common/PlatformSecuritySection.h"
#include "commands/raid/controller/CtrlSettingRows.h"
#include "commands/raid/foreign/ForeignCp.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "transport/Controller.h"
#include "transport/ControllerId.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(SwCtPrCp);

namespace {

constexpr int kTextOutput = 2;
constexpr uint32_t kPage49Length = 16;
constexpr uint32_t kPage52Length = 20;

}  // namespace

int SwCtPrCp::lowByte(int status)
{
    // So -1 becomes 255, 0x205 becomes 5 and 0x200 becomes 255. The option loop relies on the
    // first case and must look at the raw result to tell -1 from a true 255.
    int low = status & 0xFF;
    return low == 0 && status != 0 ? 0xFF : low;
}

CommandProcessor* SwCtPrCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(2);
    return createForKinds<SwCtPrCp>(kind, kinds, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* SwCtPrCp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_CTRL_INFO}); }

int SwCtPrCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering SwCtPrCp::process");
    Controller* domain = controller ? controller->getController() : nullptr;
    if (!domain || !cmd)
        return handleOuput(-1, "Failed to Communicate with the Controller") == 0 ? 0 : 255;
    ctrlNumber = domain->getControllerId()->getIndex();
    // Kept in a member because the keyword handlers take no controller argument; raidManager below
    // is kept for the same reason.
    cpController = controller;

    int status = lowByte(getCtrlInfo(controller, reinterpret_cast<uint8_t*>(&ctrlInfo)));
    if (status != 0) {
        handleOuput(status, "Failed to get information from controller");
        return status;
    }
    RaidManager* manager = RaidManager::getInstance(domain);
    raidManager = manager;
    status = manager ? lowByte(manager->getAdapter(&adapter)) : 255;
    // A zero status with no adapter counts as failure 255, so the adapter can be used without a
    // null test from here on.
    if (status == 0 && !adapter)
        status = 255;
    if (status != 0) {
        handleOuput(status, "Failed to Communicate with the Controller");
        return status;
    }

    uint32_t jbod = 0;
    uint8_t autoCfg = 0;
    adapter->isJBODSupported(&jbod);
    if (jbod == 0)
        adapter->getAutoPDCache(&autoCfg);
    debugLog(4, "SwCtPrCp::process supportJBODorEPD=%d autoCfgOpt=%d", jbod == 0 ? 1 : 0, autoCfg);

    KeyValueListHandle options(cmd);
    int n = options.size();
    const int c = options.countKey(cur::TOKEN_OBJ_CONTROLLER);

    // Read before the paths split, so a failure here ends the summary as well as the keyword form.
    status = lowByte(adapter->getOem(&oem));
    if (status != 0) {
        handleOuput(status, "getOem failed");
        return status;
    }
    // These keys do not name a property, so each kind present takes one off the count. With one
    // controller token, "copyback" and "nolog", n goes from 3 to 2 and c is 1, so the loop visits
    // index 1 only. This range relies on controller tokens coming first and these keys last.
    for (int key : {cur::TOKEN_LOG_FILE, cur::TOKEN_ZRONLY, cur::TOKEN_NOLOG})
        if (options.countKey(key) > 0)
            --n;

    // Nothing but controller tokens is left, so no property was named and the summary is shown.
    if (n == c)
        return runSummary(controller, manager, options);
    return runOptions(options, c, n);
}

// The text is used exactly as given; runSummary() looks up the firmware's description beforehand.
// Clearing the list means a later failure replaces an earlier one.
void SwCtPrCp::failSection(int status, const std::string& text)
{
    json::Object row;
    addCtrlStatusRow(this, ctrlNumber, status, text, row);
    detailedStatus->Clear();
    detailedStatus->Insert(row);
    failed = true;
    lastFailure = status;
}

int SwCtPrCp::runSummary(CpController* controller, RaidManager* manager, KeyValueListHandle& options)
{
    if (getOutputFormat() == kTextOutput)
        printMessage(kPrintDetailedSummaryNotice);
    json::Object& response = *responseData;
    Resource* resource = Resource::getInstance();
    const bool set3 = commandSettings().ctrlMode3;

    // Runs one section; a failure's text is the firmware's, else the given one.
    int status = 0;
    // The argument is evaluated before the lambda is entered, so each section's work is already
    // done and only its outcome is judged here. A failure does not stop the sections that follow.
    auto section = [&](int result, const std::string& text, bool firmwareText) {
        status = lowByte(result);
        if (status == 0)
            return;
        std::string why = firmwareText ? getfwerrordescription(status) : std::string();
        failSection(status, why.empty() ? text : why);
    };

    section(adapter->getBasicCtrlInfo(response), "Failed to get Controller information", true);

    // This step has no status of its own: page reads that fail only change the text, and the
    // summary does not fail because of them.
    std::string protocol = securityProtocol();
    response["Security Protocol"] = json::String(protocol);

    uint8_t dual = 0;
    adapter->isDualImagesInfoSupported(&dual);
    // The firmware's description is not looked up for this section, so a failure shows the given
    // text.
    if (dual != 0)
        section(adapter->getDualImagesInfo(response), "Failed to get Dual Images Information", false);

    {
        std::unique_ptr<CommandProcessor> made(ForeignCp::create(CTRL_TYPE_ZR_HWR));
        auto* foreign = static_cast<ForeignCp*>(made.get());
        // A processor that could not be created counts as -1, which the section step records as
        // 255.
        int result = foreign ? foreign->process_show(options, 1) : -1;
        debugLog(4, "SwCtPrCp::process calling ForeignCp::process_show retCode=%d", result);
        section(result, "Failed to get Foreign configuaration", true);
    }

    // The foreign summary reads the snapshot again, which replaces the
    // adapter: the sections after it use the new one.
    Adapter* again = nullptr;
    if (manager->getAdapter(&again) == 0 && again)
        adapter = again;
    std::snprintf(message, sizeof message, "Failed to get %s Information", set3 ? "Array" : "Drive Group");
    section(getDGInfo(manager), message, true);
    section(getMissingDrvTable(manager), "Failed to get missing Physical Drive Information", true);
    section(getVDInfoTable(manager), resource->getString(kMsgGetVdInfoFailed), true);
    // The EPD mode argument is left at its default of false, so the rows are filed as JBOD drives;
    // the show-all report works the mode out and passes it.
    section(getEPDInfoTable(manager), resource->getString(kMsgGetEpdInfoFailed), true);
    section(getJbodInfoTable(manager), "Failed to get Physical drive Information", true);
    section(getPDInfoTable(manager), "Failed to get Physical drive Information", true);
    section(getEncInfoTable(controller), "Failed to get Enclosure Information", true);
    if (!set3)
        section(getBBUInfoTable(controller), "Failed to get BBU Information", true);

    // Without a failure status is 0 here, because a non-zero section result would have set failed.
    // This adds the success row that failSection() would otherwise have replaced.
    if (!failed) {
        json::Object row;
        addCtrlStatusRow(this, ctrlNumber, status, std::string(), row);
        detailedStatus->Insert(row);
    }
    handleOuput(failed ? 1 : 0, std::string());
    // Status and exit code agree: a failed summary exits with the failure.
    if (failed)
        return lastFailure;
    return status;
}

// Needs ctrlInfo and adapter to be set, as process() does. Without the platform-security flag the
// answer is "None" and no page is read.
std::string SwCtPrCp::securityProtocol()
{
    if (!testFlag(ctrlInfo, zr_ctrl_info::platformSecurity))
        return "None";
    uint8_t page49[kPage49Length] = {};
    uint8_t page52[kPage52Length] = {};
    // A failed read may have written part of the buffer, so it is cleared and the text is built
    // from zeros. Page 52 is treated differently: its failure is passed on as a null pointer.
    if (adapter->getMfgExtPage(page49, 49, kPage49Length) != 0)
        std::memset(page49, 0, sizeof page49);
    int page52Status = adapter->getMfgExtPage(page52, 52, kPage52Length);
    return securityProtocolText(page49, page52Status == 0 ? page52 : nullptr);
}

// Keys with a handler of their own are matched first; the rest are looked up in the settings
// table. A table entry for a key that returns from the switch would therefore not be reached.
int SwCtPrCp::processOption(int key)
{
    switch (key) {
    case cur::TOKEN_COPYBACK:
        return showCopyBack();
    case cur::TOKEN_KEYID:
        return showKeyId();
    case cur::TOKEN_WBSUPPORT:
        return showWriteBackSupport();
    case cur::TOKEN_PI:
        return showPi();
    case cur::TOKEN_BADBLOCKS:
        return showBadBlocks();
    case cur::TOKEN_PERFMODE:
        return showPerfMode();
    case cur::TOKEN_PERFMODEVALUES:
        return showPerfModeValues();
    // Both keywords share one handler, and the flag tells it which of the two was asked for.
    case cur::TOKEN_AUTOCONFIG:
        return showAutoConfig(false);
    case cur::TOKEN_AUTOPDCACHE:
        return showAutoConfig(true);
    case cur::TOKEN_JBODHOSTLEDMGMT:
        return showJbodHostLed();
    case cur::TOKEN_PERSONALITY:
        return showPersonality();
    case cur::TOKEN_PDFAILEVENT_OPT:
        return showPdFailEventOptions();
    case cur::TOKEN_AUTOBACKPLANE:
        return showBackplane();
    case cur::TOKEN_PCI:
        return showPci();
    case cur::TOKEN_TEMPERATURE:
        return showTemperature();
    case cur::TOKEN_DS:
        return showPowerSave();
    case cur::TOKEN_LINK_INFO:
        return showLinkConfig();
    case cur::TOKEN_PATROLREAD:
        return showPatrolRead();
    case cur::TOKEN_CC:
        return showConsistencyCheck();
    case cur::TOKEN_BOOTDRIVE:
        return showBootDrive();
    case cur::TOKEN_BIOS:
        return showBios();
    case cur::TOKEN_TIME:
        return showTime();
    case cur::TOKEN_DIRECTPDMAPPING:
        return showDirectPdMapping();
    case cur::TOKEN_SBR:
        return showSbr();
    case cur::TOKEN_POWER_MONITORING:
        // The handler needs the whole option list, which runOptions() stores before its loop.
        // Called without it, the key falls through to the table lookup.
        if (optionView)
            return showPowerMonitor(*optionView);
        break;
    default:
        break;
    }
    if (const ctrl_setting::Setting* setting = ctrl_setting::find(key))
        return showSetting(setting);
    debugLog(4, "SwCtPrCp::processOption no case for %d", key);
    return -1;
}

// Handles the options from first up to but not including last, in command order. An unknown
// keyword does not stop the loop, so the ones after it are still answered.
int SwCtPrCp::runOptions(KeyValueListHandle& options, int first, int last)
{
    int status = 0;
    bool unsupported = false;
    // Must be set before the first processOption() call, since the power-monitoring case reads it.
    optionView = &options;
    for (int i = first; i < last; ++i) {
        KeyValue* option = options.at(i);
        int key = option ? option->getKey() : -1;
        debugLog(4, "SwCtPrCp::process subtokenid=%d", key);
        // Only the last option's description stands.
        description->clear();
        int result = processOption(key);
        // The lane-configuration refusal ends the command with its block.
        if (endedEarly)
            return result;
        status = lowByte(result);
        // The raw result is tested because a handler's 255 narrows to the same status as -1, and
        // only -1 means the keyword is unsupported.
        if (result == -1 && status == 0xFF) {
            // One block per command: the unknown key fails the final one.
            unsupported = true;
            failed = true;
            lastFailure = status;
        }
    }
    // All collected failure rows are shown together here, in the order they were added, unlike the
    // summary, which keeps only the latest.
    if (!failureRows.Empty()) {
        detailedStatus->Clear();
        for (auto it = failureRows.Begin(); it != failureRows.End(); ++it)
            detailedStatus->Insert(*it);
    }
    if (!propertyRows.Empty())
        (*responseData)["Controller Properties"] = propertyRows;
    // The legend is added only when a handler asked for it and the command runs in this mode.
    if (legendFlag && commandSettings().ctrlMode3)
        (*responseData)[json::kLegacyMessage] = json::String(getLegendText());
    // One unsupported keyword replaces the description for the whole command, even if a later
    // keyword succeeded.
    std::string text = unsupported ? "Un-supported command" : *description;
    handleOuput(failed ? 1 : 0, text);
    flushSbrDump();
    // A failure can be flagged while lastFailure is still 0; 255 is returned then, so a failed
    // command does not exit with 0.
    if (failed)
        return lastFailure == 0 ? 255 : lastFailure;
    return status;
}

/*
 * Builds the show-all report of one controller as named JSON sections in the response document. A
 * run first reads the controller info and an adapter, because later steps test flags in ctrlInfo
 * and call the adapter; a failure there ends the command. After that, section builders and table
 * calls pass their failures to failSection(), which records the latest status and lets the report
 * go on. The topology and drive tables come from a helper processor made near the end, after the
 * foreign-configuration step. The members failed and lastFailure keep the printed status block and
 * the exit code in step.
 */
#include "commands/raid/controller/SwCtAlCp.h"

#include <cstdio>
#include <cstring>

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
#include "commands/raid/controller/SwCtPrCp.h"
#include "commands/raid/foreign/ForeignCp.h"
#include "grammar/Tokens.h"
#include "mfi/ShowAllRows.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrSchedules.h"
#include "records/mfi/ZrStatus.h"
#include "transport/Controller.h"
#include "transport/ControllerId.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(SwCtAlCp);

namespace {

constexpr int kTextOutput = 2;

// The security pages' lengths.
constexpr uint32_t kProtocolPageLength = 16;
constexpr uint32_t kCertPageLength = 176;
constexpr uint32_t kMeasPageLength = 32;
constexpr uint32_t kVersionPageLength = 20;

// The low byte a status is shown as; a non-zero status never reads as 0.
int lowByte(int status)
{
    // For example, -1 gives 0xFF (255), 0x103 gives 3, and 0x100, whose low byte is 0, gives 0xFF.
    // Only a real 0 stays 0, so callers can test the narrowed value for failure.
    int low = status & 0xFF;
    return low == 0 && status != 0 ? 0xFF : low;
}

}  // namespace

CommandProcessor* SwCtAlCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(2);
    return createForKinds<SwCtAlCp>(kind, kinds, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* SwCtAlCp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_CTRL_SWALL}); }

// Defined here rather than in the header because the unique_ptr member deletes a SwCtPrCp, which
// the header only forward-declares. Deleting it needs the complete type this file includes.
SwCtAlCp::~SwCtAlCp() = default;

void SwCtAlCp::failSection(int status, const std::string& text)
{
    // The firmware's description wins; the caller's text is used only when the firmware has none
    // for this status.
    std::string why = getfwerrordescription(status);
    addCtrlStatusRow(this, ctrlNumber, status, why.empty() ? text : why, statusRow);
    // Clearing first leaves one row for the whole report. If "Bus" fails and "Boot" fails later,
    // only the row for "Boot" remains, and lastFailure holds its status too.
    detailedStatus->Clear();
    detailedStatus->Insert(statusRow);
    failed = true;
    lastFailure = status;
}

// The builder's status is narrowed before it is tested, so a builder may return any int, including
// -1. The template body can live in this file because it is private and all its uses are here.
template <typename Build>
int SwCtAlCp::section(const char* name, const std::string& failureText, bool storeOnFailure, Build build)
{
    json::Object object;
    int status = lowByte(build(object));
    debugLog(4, "SwCtAlCp::process %s retCode=%d", name, status);
    if (status != 0)
        failSection(status, failureText);
    // With storeOnFailure set, whatever the builder had filled in before failing is still reported
    // under its name. Without it, a failed section has no member in the response at all.
    if (status == 0 || storeOnFailure)
        (*responseData)[name] = object;
    return status;
}

int SwCtAlCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering SwCtAlCp::process");
    Controller* domain = controller ? controller->getController() : nullptr;
    if (!domain || !cmd)
        return handleOuput(-1, "Failed to Communicate with the Controller") == 0 ? 0 : 255;
    ctrlNumber = domain->getControllerId()->getIndex();
    // Both are reset before any section runs, because the final status row and the exit code are
    // decided from them alone.
    failed = false;
    lastFailure = 0;

    int status = lowByte(getCtrlInfo(controller, reinterpret_cast<uint8_t*>(&ctrlInfo)));
    if (status != 0) {
        std::snprintf(message, sizeof message, "CTRL_GET_INFO failed");
        handleOuput(status, message);
        return status;
    }
    if (getOutputFormat() == kTextOutput)
        printMessage(kPrintDetailedSummaryNotice);

    RaidManager* manager = RaidManager::getInstance(domain);
    status = manager ? lowByte(manager->getAdapter(&adapter)) : 255;
    // Success without an adapter is turned into 255, so the test below covers both cases and the
    // code after it can use the pointer freely.
    if (status == 0 && !adapter)
        status = 255;
    if (status != 0) {
        std::snprintf(message, sizeof message, "getAdapter failed");
        handleOuput(status, message);
        return status;
    }

    uint32_t jbod = 0;
    uint8_t autoCfg = 0;
    adapter->isJBODSupported(&jbod);
    // The auto-configuration value is read only when JBOD support is 0. EPD mode then needs both a
    // successful read and the value 5; a failed read means false. The result is used much later,
    // by the EPD table.
    const bool epdMode = jbod == 0 && adapter->getAutoPDCache(&autoCfg) == 0 && autoCfg == 5;
    // This mode changes the wording of two headings or messages and also drops the
    // cache-protection table at the end.
    const bool set3 = commandSettings().ctrlMode3;

    section("Basics", "Failed to get Basic Information", true, [&](json::Object& object) {
        // Set before the adapter is asked, so the controller number appears even when the basic
        // read fails.
        object["Controller"] = json::Signed(ctrlNumber);
        return adapter->getShowBasic(object);
    });
    // Starts at 0 so that a query that leaves it untouched counts as no dual-image support. With 0
    // the report has "Pending Images in Flash"; with 1 that section is skipped and the image
    // details go into "Version".
    uint8_t dual = 0;
    adapter->isDualImagesInfoSupported(&dual);
    section("Version", "Failed to get Version Info", true, [&](json::Object& object) {
        int rc = lowByte(adapter->getShowVersion(object));
        // The version failure is recorded here and rc is set back to 0. Returning it would make
        // section() record it again after the images step, and its row would then replace a later
        // images failure.
        if (rc != 0) {
            failSection(rc, "Failed to get Version Info");
            rc = 0;
        }
        if (dual != 0) {
            int images = lowByte(adapter->getDualImagesInfo(object));
            if (images != 0)
                failSection(images, "Failed to get Dual Images Information");
        }
        return rc;
    });
    section("Bus", "Failed to get Bus Information", true,
            [&](json::Object& object) { return adapter->getShowBus(object); });
    if (dual != 1)
        section("Pending Images in Flash", "Failed to get Pending Images Information", true,
                [&](json::Object& object) { return adapter->getShowPendingImages(object); });
    section("Status", "Failed to get Status Information", true,
            [&](json::Object& object) { return adapter->getShowStatus(object); });
    section("Supported Adapter Operations", "Failed to get Controller operations Information", true,
            [&](json::Object& object) { return adapter->getShowSupportedAdpOperations(object); });
    // Run only when the controller info says security is supported. A failure still fails the
    // report, but no empty section is stored.
    if (testFlag(ctrlInfo, zr_ctrl_info::securitySupported))
        section("Enterprise Key management", "Failed to get EKMS details", false,
                [&](json::Object& object) { return adapter->getSecureEKMSDetails(object); });
    section(set3 ? "Supported Drive Operations" : "Supported PD Operations",
            "Failed to get Physical drive operations Information", true,
            [&](json::Object& object) { return adapter->getShowSupportedPDOperations(object); });
    section("Supported VD Operations", "Failed to get VD operations Information", true,
            [&](json::Object& object) { return adapter->getShowSupportedVDOperations(object); });
    section("HwCfg", "Failed to get Hwconfig", true,
            [&](json::Object& object) { return adapter->getShowHwConfig(object); });
    section("Policies", "Failed to get Policies", true,
            [&](json::Object& object) { return adapter->getShowPolicies(object); });
    section("Boot", "Failed to get Boot Information", true,
            [&](json::Object& object) { return adapter->getShowBoot(object); });
    section("High Availability", "Failed to get Cluster Information", true,
            [&](json::Object& object) { return adapter->getShowClusterInfo(object); });
    section("Defaults", "Failed to get Defaults Information", true,
            [&](json::Object& object) { return adapter->getShowDefaults(object); });
    section("Capabilities", "Failed to get Capabilities", true, [&](json::Object& object) {
        int rc = adapter->getShowCapabilities(object);
        // The strip sizes come from the controller info read at the start, not from this call, so
        // they are added whether or not the capabilities read succeeds. Its status is kept in rc
        // and returned afterwards.
        object["Min Strip Size"] = json::String(show_all::stripSizeText(ctrlInfo.stripSizeMin));
        object["Max Strip Size"] = json::String(show_all::stripSizeText(ctrlInfo.stripSizeMax));
        return rc;
    });
    {
        // Handled without section() because one non-zero status is not a failure here: an
        // invalid-command answer is reported as "NA" and leaves the exit code alone. On other
        // failures no "Scheduled Tasks" member is written.
        json::Object tasks;
        int rc = lowByte(adapter->getShowNextSchdTask(tasks));
        debugLog(4, "SwCtAlCp::process getShowNextSchdTask retCode=%d", rc);
        if (rc == static_cast<int>(ZR_STATUS_INVALID_COMMAND))
            (*responseData)["Scheduled Tasks"] = json::String("NA");
        else if (rc != 0)
            failSection(rc, "Failed to get Schedule Task Information");
        else
            (*responseData)["Scheduled Tasks"] = tasks;
    }
    if (testFlag(ctrlInfo, zr_ctrl_info::secureBoot))
        section("Secure Boot", "Failed to get Secure Boot details", false,
                [&](json::Object& object) { return adapter->getSecureBootDetails(object); });

    section("Security Protocol properties", "Failed to get Security Protocol details", false,
            [&](json::Object& object) {
                // A controller without the platform-security flag gets "None" and success, and its
                // manufacturing pages are not read.
                if (!testFlag(ctrlInfo, zr_ctrl_info::platformSecurity)) {
                    object["Security Protocol"] = json::String("None");
                    return 0;
                }
                return getPlatformSecurityDetails(object);
            });

    {
        // The unique_ptr owns the foreign processor only for this block. If none could be created,
        // -1 stands in for its result and is recorded as 255.
        KeyValueListHandle options(cmd);
        std::unique_ptr<CommandProcessor> made(ForeignCp::create(CTRL_TYPE_ZR_HWR));
        auto* foreign = static_cast<ForeignCp*>(made.get());
        int result = lowByte(foreign ? foreign->process_show(options, 1) : -1);
        debugLog(4, "SwCtAlCp::process ForeignCp::process_show retCode=%d", result);
        if (result != 0)
            failSection(result, "Failed to get Foreign configuration");
    }

    // The foreign section reads the snapshot again: the tables use its adapter.
    Adapter* again = nullptr;
    // Unlike a failing section, a failure to get the adapter again ends the command, because the
    // remaining steps depend on it.
    status = lowByte(manager->getAdapter(&again));
    if (status == 0 && !again)
        status = 255;
    if (status != 0) {
        std::snprintf(message, sizeof message, "getAdapter failed");
        handleOuput(status, message);
        return status;
    }
    adapter = again;

    // The helper is used only for its table methods. Its process() is not called here, so those
    // methods cannot count on the fields that process() fills, such as its own adapter and
    // ctrlInfo.
    properties.reset(
        static_cast<SwCtPrCp*>(SwCtPrCp::create(static_cast<unsigned short>(controller->getKind()))));
    if (!properties) {
        handleOuput(255, "Failed to Communicate with the Controller");
        return 255;
    }
    Resource* resource = Resource::getInstance();
    // Each call overwrites status, so after the last table it holds that table's result only;
    // earlier failures survive in failed and lastFailure.
    auto table = [&](int result, const std::string& text) {
        status = lowByte(result);
        if (status != 0)
            failSection(status, text);
    };
    std::snprintf(message, sizeof message, "Failed to get %s Information", set3 ? "Array" : "Drive Group");
    table(properties->getDGInfo(manager), message);
    table(properties->getVDInfoTable(manager), resource->getString(kMsgGetVdInfoFailed));
    table(properties->getEPDInfoTable(manager, epdMode), resource->getString(kMsgGetEpdInfoFailed));
    table(properties->getJbodInfoTable(manager), "Failed to get Physical drive Information");
    table(properties->getPDInfoTable(manager, true), "Failed to get Physical Drive Information");
    table(properties->getEncInfoTable(controller), "Failed to get Enclosure Information");
    if (!set3)
        table(properties->getBBUInfoTable(controller), "Failed to get BBU Information");

    // A failed report already has its row from failSection(). Otherwise status is 0 here, since a
    // non-zero table result would have set failed, and this adds the success row.
    if (!failed) {
        addCtrlStatusRow(this, ctrlNumber, status, std::string(), statusRow);
        detailedStatus->Insert(statusRow);
    }
    // The block is told only success or failure (0 or 1), while the return value carries the
    // status itself. If "Bus" alone fails with 3, the last table leaves status 0 and the command
    // returns 3.
    handleOuput(failed ? 1 : 0, std::string());
    // The exit code fails exactly when the report says Failure.
    return failed ? lastFailure : status;
}

// Pages 49, 50 and 51 are required: the first failing read returns its status before the section
// is built, and the caller then leaves the section out.
int SwCtAlCp::getPlatformSecurityDetails(json::Object& section)
{
    debugLog(3, "Entering SwCtAlCp::getPlatformSecurityDetails");
    // Each buffer's size is also passed as the read length through sizeof, so changing a constant
    // changes both together.
    uint8_t protocolPage[kProtocolPageLength] = {};
    uint8_t certPage[kCertPageLength] = {};
    uint8_t measPage[kMeasPageLength] = {};
    uint8_t versionPage[kVersionPageLength] = {};
    int rc = adapter->getMfgExtPage(protocolPage, 49, sizeof protocolPage);
    debugLog(3, "SwCtAlCp::getPlatformSecurityDetails - Getting gage-49 retCode=%d", rc);
    if (rc != 0)
        return rc;
    rc = adapter->getMfgExtPage(certPage, 50, sizeof certPage);
    debugLog(3, "SwCtAlCp::getPlatformSecurityDetails - Getting gage-50 retCode=%d", rc);
    if (rc != 0)
        return rc;
    rc = adapter->getMfgExtPage(measPage, 51, sizeof measPage);
    debugLog(3, "SwCtAlCp::getPlatformSecurityDetails - Getting gage-51 retCode=%d", rc);
    if (rc != 0)
        return rc;
    // Page 52 is optional. If its read fails, the builder gets a null pointer instead of a zeroed
    // page and the method still returns 0.
    const int versionStatus = adapter->getMfgExtPage(versionPage, 52, sizeof versionPage);
    buildPlatformSecuritySection(protocolPage, certPage, measPage, versionStatus == 0 ? versionPage : nullptr,
                                 section);
    debugLog(3, "Exiting SwCtAlCp::getPlatformSecurityDetails");
    return 0;
}

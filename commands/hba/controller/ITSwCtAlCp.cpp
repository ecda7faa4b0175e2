#include "commands/hba/controller/ITSwCtAlCp.h"

#include <utility>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/common/CtrlStatusRows.h"
#include "commands/hba/controller/ITSwCtAlCpRecords.h"
#include "grammar/Tokens.h"
#include "mfi/ShowAllRows.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "transport/Controller.h"
#include "transport/ControllerId.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(ITSwCtAlCp);

using namespace hba_report;

namespace {

using Builder = int (ITSwCtAlCp::*)(uint8_t, uint32_t, json::Object&);

struct SectionStep {
    const char* log;
    Builder builder;
    const char* name;
    const char* failure;
};

constexpr SectionStep kSections[] = {
    {"Retreiving basic controller info", &ITSwCtAlCp::getBasicInfo, "Basics", "Failed to get Basic Info"},
    {"Retreiving version info", &ITSwCtAlCp::getVersionInfo, "Version", "Failed to get Version Info"},
    {"Retreiving controller BUS info", &ITSwCtAlCp::getBusInfo, "PCI Version", "Failed to get BUS Info"},
    {"Retreiving pending images info", &ITSwCtAlCp::getPendingImagesInfo, "Pending Images in Flash",
     "Failed to get Pending Images Info"},
    {"Retreiving status of the contrller", &ITSwCtAlCp::getStatusInfo, "Status", "Failed to get Status Info"},
    {"Retreiving supported adapter operations", &ITSwCtAlCp::getAdapterOperations,
     "Supported Adapter Operations", "Failed to get Adapter operations Info"},
    {"Retreiving hardware configuration", &ITSwCtAlCp::getHwConfig, "HwCfg", "Failed to get Hwconfig"},
    {"Retreiving controller policies", &ITSwCtAlCp::getPolicies, "Policies", "Failed to get Policies"},
    {"Retreiving Boot information", &ITSwCtAlCp::getBootInfo, "Boot", "Failed to get Boot Info"},
    {"Retreiving controller defaults", &ITSwCtAlCp::getDefaultsInfo, "Defaults",
     "Failed to get Defaults Info"},
};

}  // namespace

ITSwCtAlCp::ITSwCtAlCp() = default;

CommandProcessor* ITSwCtAlCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(2);
    return createForKinds<ITSwCtAlCp>(kind, kinds, {CTRL_TYPE_HL_IT, CTRL_TYPE_HL_IR3});
}

ArrayList<unsigned short>* ITSwCtAlCp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_CTRL_SWALL}); }

void ITSwCtAlCp::fail(int status, const std::string& text)
{
    std::string why = getfwerrordescription(status);
    json::Object row;
    addCtrlStatusRow(this, static_cast<uint8_t>(getControllerNumber()), status, why.empty() ? text : why,
                     row);
    detailedStatus->Clear();
    detailedStatus->Insert(std::move(row));
    lastFailure = status;
}

int ITSwCtAlCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering ITSwCtAlCp::process");
    Controller* domain = controller ? controller->getController() : nullptr;
    if (!domain || !cmd)
        return handleOuput(-1, "Failed to Communicate with the Controller");
    uint8_t family = 0;
    uint32_t ctrlId = 0;
    ITUtils::getKindAndCtrlId(domain, &family, &ctrlId);
    ctrlNumber = static_cast<uint8_t>(domain->getControllerId()->getIndex());
    lastFailure = 0;

    json::Object basics;
    basics["Controller"] = number(ctrlNumber);
    for (const SectionStep& step : kSections) {
        debugLog(4, "ITSwCtAlCp::process - %s", step.log);
        // The first section starts from the basics, the others empty.
        json::Object section = std::exchange(basics, json::Object());
        int rc = (this->*step.builder)(family, ctrlId, section);
        if (rc != 0)
            fail(rc, step.failure);
        (*responseData)[step.name] = std::move(section);
    }

    ZR_CTRL_INFO info{};
    int rc = readCtrlInfo(family, ctrlId, info);
    if (rc != 0)
        fail(rc, "Failed to get HlCtrlInfo");

    debugLog(4, "ITSwCtAlCp::process - Retreiving controller capabilities");
    json::Object capabilities;
    rc = getCapabilities(family, ctrlId, capabilities);
    if (rc != 0)
        fail(rc, "Failed to get Capabilities");
    capabilities["Min Strip Size"] = text(show_all::stripSizeText(info.stripSizeMin));
    capabilities["Max Strip Size"] = text(show_all::stripSizeText(info.stripSizeMax));
    (*responseData)["Capabilities"] = std::move(capabilities);
    (*responseData)["Scheduled Tasks"] = text("NA");

    if (testFlag(info, zr_ctrl_info::secureBoot)) {
        json::Object secureBoot;
        rc = ITUtils::getSecureBootDetails(family, ctrlId, secureBoot);
        debugLog(4, "ITSwCtAlCp::process getSecureBootDetails retCode=%d", rc);
        if (rc == 0)
            (*responseData)["Secure Boot"] = std::move(secureBoot);
        else
            fail(rc, "Failed to get Secure Boot details");
    }
    if (testFlag(info, zr_ctrl_info::platformSecurity)) {
        json::Object security;
        rc = ITUtils::getPlatformSecurityDetails(family, ctrlId, security);
        debugLog(4, "ITSwCtAlCp::process getPlatformSecurityDetails retCode=%d", rc);
        if (rc == 0)
            (*responseData)["Security Protocol properties"] = std::move(security);
        else
            fail(rc, "Failed to get Security Protocol details");
    } else {
        json::Object none;
        none["Security Protocol"] = text("None");
        (*responseData)["Security Protocol properties"] = std::move(none);
    }

    rc = getEnclosureInfo(family, ctrlId, *responseData);
    if (rc != 0)
        fail(rc, "Failed to get Enclosure Info");

    debugLog(4, "ITSwCtAlCp::process - Retreiving drive information");
    json::Object drives;
    rc = getDriveInfo(family, ctrlId, drives, controller);
    if (rc != 0)
        fail(rc, "Failed to get PD Info");
    if (driveInfoFound)
        (*responseData)["Physical Device Information"] = std::move(drives);

    // The report fails when any step failed, with the latest failure, whose
    // row "Detailed Status" holds.
    debugLog(3, "Exiting ITSwCtAlCp::process - retCode:%d", lastFailure);
    return lastFailure;
}

#include "base/DebugLog.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/common/CtrlOperRows.h"
#include "commands/raid/controller/MaintenanceCp.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(RestartCp);

namespace {

const MaintenanceTexts kTexts = {
    "Entering RestartCp::process",
    "Failed to get RAID Manager Instance.",
    "Failed to communicate with the adapter.",
    "Restart",
    "Controller Restart in progress, wait for few moments.",
    "Exiting RestartCp::process - retCode:%d",
};

}  // namespace

RestartCp::RestartCp() : MaintenanceCp(kTexts) {}

CommandProcessor* RestartCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(1);
    return createForKinds<RestartCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* RestartCp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_CTRL_RESTART}); }

int RestartCp::send(Adapter* adapter)
{
    debugLog(4, "RestartCp::process - Issuing adapter restart");
    int rc = adapter->adpRestart(1);
    if (rc != 0)
        debugLog(4, "RestartCp::process - Adapter restart - retCode :%d", rc);
    return rc;
}

std::string RestartCp::failureDescription(int status)
{
    std::string text = getfwerrordescription(status);
    return text.empty() ? "Failed to perform adapter restart." : text;
}

bool RestartCp::successRow(uint8_t controller, json::Object& row)
{
    addCtrlPropertyTable(controller, "Adapter Restart", 0L, row);
    return true;
}

#include "base/DebugLog.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/common/CtrlOperRows.h"
#include "commands/raid/controller/MaintenanceCp.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(DownGradeCp);

namespace {

const MaintenanceTexts kTexts = {
    "Entering DownGradeCp::process",
    "Failed to get RAID Manager Instance.",
    nullptr,
    "Firmware Downgrade",
    "",
    "DownGradeCp::process retCode=%d",
};

}  // namespace

DownGradeCp::DownGradeCp() : MaintenanceCp(kTexts) {}

CommandProcessor* DownGradeCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(1);
    return createForKinds<DownGradeCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* DownGradeCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_CTRL_TRANSFORM});
}

int DownGradeCp::send(Adapter* adapter)
{
    debugLog(4, "DownGradeCp::process - Issuing downgrade command");
    return adapter->downgrade();
}

void DownGradeCp::failureRow(uint8_t controller, int status, json::Object& row)
{
    addCtrlOperResultRow(controller, status, operation, row);
}

// The completion text stands in the row, not in the description.
bool DownGradeCp::successRow(uint8_t controller, json::Object& row)
{
    operation =
        "Firmware Downgrade Completed. Please Shutdown the system and remove Memory Module to boot into "
        "iZR.";
    addCtrlOperResultRow(controller, 0, operation, row);
    return true;
}

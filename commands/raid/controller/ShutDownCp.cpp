#include "base/DebugLog.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/common/CtrlOperRows.h"
#include "commands/raid/controller/MaintenanceCp.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(ShutDownCp);

namespace {

const MaintenanceTexts kTexts = {
    "entering ShutDownCp::process ",
    "Failed to get RAID Manager Instance.",
    "Failed to communicate with the adapter.",
    "ShutDown",
    "Adapter ShutDown Success",
    nullptr,
};

}  // namespace

ShutDownCp::ShutDownCp() : MaintenanceCp(kTexts) {}

CommandProcessor* ShutDownCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(1);
    return createForKinds<ShutDownCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* ShutDownCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_CTRL_SHUTDOWN});
}

int ShutDownCp::send(Adapter* adapter)
{
    int rc = adapter->adpShutDown(1);
    debugLog(4, "SetFacDefaultsCp::process adpShutDown returned with=%d", rc);
    return rc;
}

bool ShutDownCp::successRow(uint8_t controller, json::Object& row)
{
    addCtrlPropertyTable(controller, "Adapter ShutDown", 0L, row);
    return true;
}

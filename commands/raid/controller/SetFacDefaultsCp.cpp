/*
 * Gives MaintenanceCp what is particular to the factory-defaults command: its texts, the adapter
 * call, the test of the status that call returns, and a row hook that adds nothing. It is created
 * for CTRL_TYPE_ZR_HWR controllers.
 */
#include "base/DebugLog.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/common/CtrlOperRows.h"
#include "commands/raid/controller/MaintenanceCp.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "records/mfi/ZrStatus.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(SetFacDefaultsCp);

namespace {

// Filled by position, so the entries must keep the order of MaintenanceTexts' fields.
const MaintenanceTexts kTexts = {
    "entering SetFacDefaultsCp::process ",
    "Memory Allocation Failed",
    "Failed to communicate with the Controller",
    "SetFactoryDefaults",
    "Please reboot for the system changes to take effect",
    nullptr,
};

}  // namespace

SetFacDefaultsCp::SetFacDefaultsCp() : MaintenanceCp(kTexts) {}

CommandProcessor* SetFacDefaultsCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(1);
    return createForKinds<SetFacDefaultsCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* SetFacDefaultsCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_SET_FACTORY_DEFAULTS});
}

int SetFacDefaultsCp::send(Adapter* adapter)
{
    int rc = adapter->setfactoryDefaults();
    debugLog(4, "SetFacDefaultsCp::process setfactoryDefaults returned with=%d", rc);
    // The status goes back unchanged, since isSuccess has to tell "reboot required" from a
    // failure.
    return rc;
}

// The firmware's "reboot required" is a success.
bool SetFacDefaultsCp::isSuccess(int status) const
{
    return status == 0 || status == static_cast<int>(ZR_STATUS_REBOOT_REQUIRED);
}

// Leaves the object untouched; false is its answer for each status.
bool SetFacDefaultsCp::successRow(uint8_t, json::Object&) { return false; }

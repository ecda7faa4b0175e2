/*
 * Reports the energy pack's condition as a single State row. process passes its checks in turn,
 * namely the controller mode, the manager, the adapter and the pack hardware, and only then asks
 * the firmware for the battery status. energyPackState turns the status word of that record into
 * the text shown.
 */
#include "commands/raid/module/ShwMcCp.h"

#include "base/DebugLog.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/Tokens.h"
#include "mfi/DcmdRequest.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrBbu.h"
#include "transport/Controller.h"

PROCESSOR_BINDING(ShwMcCp);

namespace {

struct StateBit {
    uint32_t bit;
    const char* text;
};

const StateBit kStates[] = {
    {ZR_BBU_PACK_MISSING, "Missing"},       {ZR_BBU_CHARGING, "charging"},
    {ZR_BBU_I2C_ERRORS, "Failed"},          {ZR_BBU_REPLACE_PACK, "Failed"},
    {ZR_BBU_STATUS_BIT19, "Missing cable"}, {ZR_BBU_VOLTAGE_LOW, "Power Loss"},
};

}  // namespace

const char* energyPackState(uint32_t statusWord)
{
    // The table's order is the ranking, since the first match wins: a word with both the charging
    // and the low voltage bit gives "charging". Moving an entry changes what is reported when
    // several bits are set.
    for (const StateBit& s : kStates)
        if (statusWord & s.bit)
            return s.text;
    return "Optimal";
}

// Every kind: the mode decides.
CommandProcessor* ShwMcCp::create(unsigned short) { return new ShwMcCp(); }

ArrayList<unsigned short>* ShwMcCp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_CTRL_MCINFO}); }

int ShwMcCp::process(CpController* controller, CmdObject*)
{
    debugLog(3, "Entering ShwMcCp::process");
    if (!ctrlMode3)
        return handleOuput(-1, "Unsupported Command");
    // The shared manager is used as it stands and not created here, so a null one ends the
    // command.
    RaidManager* manager = rootRaidManager;
    if (!manager)
        return handleOuput(-1, "Memory allocation failed");
    manager->initialize();
    Adapter* adapter = nullptr;
    int rc = manager->getAdapter(&adapter);
    // A null adapter with status 0 still has to fail, so -1 takes the place of the 0.
    if (rc != 0 || !adapter)
        return handleOuput(rc != 0 ? rc : -1, "Failed to Communicate with the Controller");
    if (!adapter->isBatteryHWPresent())
        return handleOuput(-1, "Unsupported command as energy pack hardware is not present");
    ZR_BBU_STATUS record{};
    rc = sendDcmd(controller->getController(), ZR_DCMD_BBU_GET_STATUS, DcmdMailbox::zero(), &record,
                  sizeof record, sizeof record);
    if (rc != 0)
        return handleOuput(rc, "Battery is absent!");
    json::Object row;
    row["Property"] = json::String("State");
    row["Value"] = json::String(energyPackState(record.fwStatus));
    json::Array rows;
    rows.Insert(row);
    *detailedStatus = rows;
    (*responseData)["Energy Pack Status"] = rows;
    return handleOuput(0, std::string());
}

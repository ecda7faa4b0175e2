#include "commands/raid/controller/CtModeMuxCp.h"

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(CtModeMuxCp);

namespace {

// Both multiplexers that /mall names.
constexpr unsigned kMuxes = 2;

uint8_t modeOfToken(int token)
{
    switch (token) {
    case cur::TOKEN_MUXINTERNAL:
        return 1;
    case cur::TOKEN_MUXEXTERNAL:
        return 2;
    case cur::TOKEN_MUXAUTO:
        return 3;
    default:
        return 0;
    }
}

}  // namespace

CommandProcessor* CtModeMuxCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(1);
    return createForKinds<CtModeMuxCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* CtModeMuxCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_CTRL_CONNECTORMODE});
}

const char* CtModeMuxCp::getModeName(uint8_t mode)
{
    switch (mode) {
    case 1:
        return "Internal";
    case 2:
        return "External";
    case 3:
        return "Auto";
    default:
        return nullptr;
    }
}

void CtModeMuxCp::fillShowRow(int status, int controller, int mux, const std::string& text)
{
    row.Clear();
    row["Ctrl"] = json::Signed(controller);
    row["Status"] = json::String(status == 0 ? "Success " : "Failed");
    row["Modecount_No"] = json::Signed(mux);
    if (status == 0) {
        row["Value"] = json::String(text);
    } else {
        row["ErrMsg"] = json::String(text);
        row["ErrCd"] = json::Signed(status);
    }
}

void CtModeMuxCp::fillSetRow(int status, int controller, const std::string& text)
{
    row.Clear();
    row["Ctrl"] = json::Signed(controller);
    row["Status"] = json::String(status == 0 ? "Success " : "Failed");
    if (status == 0) {
        row["Description"] = json::String(text);
    } else {
        row["ErrMsg"] = json::String(text);
        row["ErrCd"] = json::Signed(status);
    }
}

// A step that fails after the checks shows its message and its row, so that
// the failure is never only the default text.
int CtModeMuxCp::fail(int status, const std::string& message, bool showRow, int mux)
{
    errorText = message;
    if (showRow)
        fillShowRow(status, getControllerNumber(), mux, message);
    else
        fillSetRow(status, getControllerNumber(), message);
    detailedStatus->Insert(row);
    handleOuput(status, message);
    debugLog(3, "Exiting  CtModeMuxCp::process - retCode=%d", status);
    return status;
}

int CtModeMuxCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering CtModeMuxCp::process");
    int number = getControllerNumber();
    RaidManager* manager = controller && cmd && controller->getController()
                               ? RaidManager::getInstance(controller->getController())
                               : nullptr;
    if (!manager)
        return handleOuput(-1, "Failed to initialize RM");
    int rc = manager->initialize();
    if (rc != 0)
        return handleOuput(rc, "Failed to initialize RM");
    Adapter* adapter = nullptr;
    rc = manager->getAdapter(&adapter);
    if (rc != 0 || !adapter)
        return handleOuput(rc != 0 ? rc : -1, "Failed communicating to adapter");

    KeyValueListHandle options(cmd);
    KeyValue* first = options.getKeyValue(cur::TOKEN_OBJ_CONNECTORMODE);
    bool all = first && keyValueToNumber(first) == cur::TOKEN_OBJ_ALL;
    // Read whole: a number that only its low byte would make valid is refused.
    unsigned mux = first && !all ? keyValueToUInt(first) : 0;

    uint8_t count = 0;
    rc = adapter->getMuxCount(&count);
    debugLog(4, "CtModeMuxCp::process - getMuxCount retCode:%d", rc);
    if (rc != 0)
        return handleOuput(rc, "Connector Mode Count Operation Failed.");
    if (count == 0) {
        debugLog(4, "CtModeMuxCp::process - Mux count is zero");
        return handleOuput(-1, "Connector Mode Not Found on the Controller.");
    }
    if (!all && mux > 1)
        return handleOuput(-1, "Invalid  Connector Mode Number.");

    if (cmd->getCommandId() == cur::TOKEN_SHOW) {
        unsigned from = all ? 0 : mux;
        unsigned to = all ? kMuxes : mux + 1;
        for (unsigned n = from; n < to; ++n) {
            uint8_t mode = 0;
            rc = adapter->getMuxMode(&mode, static_cast<uint8_t>(n));
            if (!all)
                debugLog(4, "CtModeMuxCp::process - getMuxMode retCode:%d", rc);
            if (rc != 0)
                return fail(rc, "Show MUXCount Operation Failed.", true, static_cast<int>(n));
            if (!all)
                debugLog(4, "CtModeMuxCp::process - Current mux mode : %d", mode);
            const char* name = getModeName(mode);
            fillShowRow(0, number, static_cast<int>(n), name ? name : "Unknown");
            rows.Insert(row);
        }
        if (!rows.Empty())
            (*responseData)[all ? "Mux Info" : "Connector Mode Info"] = rows;
    } else {
        debugLog(4, "CtModeMuxCp::process - Starting mux mode update");
        rc = adapter->beginMuxModeUpdate();
        if (rc != 0)
            return fail(rc, "Connector Mode Count Operation Failed.", false, 0);
        uint8_t mode = modeOfToken(keyValueToNumber(options.getKeyValue(cur::TOKEN_MODE)));
        debugLog(4, "CtModeMuxCp::process - User provided MUX Mode : %d", mode);
        if (all)
            debugLog(4, "CtModeMuxCp::process - Request to set values for all Multipliers");
        unsigned from = all ? 0 : mux;
        unsigned to = all ? kMuxes : mux + 1;
        for (unsigned n = from; n < to; ++n) {
            debugLog(4, "CtModeMuxCp::process - Setting Mux mode with value : %d", mode);
            rc = adapter->setMuxMode(mode, static_cast<uint8_t>(n));
            if (rc != 0)
                return fail(rc, all ? "Set Connector Mode Failed" : "Set Connector Mode Failed.", false, 0);
        }
        rc = adapter->endMuxModeUpdate();
        debugLog(4, "CtModeMuxCp::process - Mux mode update end - retCode : %d", rc);
        if (rc != 0)
            return fail(rc, "Connector Mode Operation Failed.", false, 0);
        successText = "MUX Mode Set Successfully.";
        fillSetRow(0, number, successText);
        rows.Insert(row);
        (*responseData)["Connector Mode Info"] = rows;
    }
    debugLog(3, "Exiting  CtModeMuxCp::process - retCode=%d", 0);
    return 0;
}

#include "commands/hba/controller/ITRestartCp.h"

#include "base/DebugLog.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/common/CtrlOperRows.h"
#include "commands/hba/common/ITUtils.h"
#include "commands/hba/common/ItRequest.h"
#include "grammar/Tokens.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(ITRestartCp);

CommandProcessor* ITRestartCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(2);
    return createForKinds<ITRestartCp>(kind, kinds, {CTRL_TYPE_HL_IT, CTRL_TYPE_HL_IR3});
}

ArrayList<unsigned short>* ITRestartCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_CTRL_RESTART});
}

void ITRestartCp::addRestartRow(uint8_t controller, long value, json::Object& row)
{
    addCtrlPropertyTable(controller, "Adapter Restart", value, row);
}

int ITRestartCp::ResetController(CpController* controller, CmdObject*, uint32_t ctrlId)
{
    debugLog(3, "Entering ITRestartCp::ResetController");
    uint8_t kind = 0;
    ITUtils::getKindAndCtrlId(controller ? controller->getController() : nullptr, &kind, nullptr);
    int rc = ITUtils::hlResetCtrl(kind, ctrlId);
    if (rc != 0)
        handleOuput(rc, "Reset Controller failed\n");
    debugLog(3, "Exiting ITRestartCp::ResetController");
    return rc;
}

int ITRestartCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering ITRestartCp::process");
    uint8_t kind = 0;
    uint32_t ctrlId = 0;
    if (!ITUtils::providerFor(controller ? controller->getController() : nullptr, &kind, &ctrlId))
        return handleOuput(-1, it_request::kNoProviderText);
    std::string text;
    int rc = ResetController(controller, cmd, ctrlId);
    if (rc == 0) {
        text = "Reset Controller successful";
        json::Object row;
        addRestartRow(static_cast<uint8_t>(getControllerNumber()), 0, row);
        *detailedStatus = json::Array();
        detailedStatus->Insert(row);
        rootShowDetails = true;
    }
    handleOuput(rc != 0 ? 1 : 0, text);
    debugLog(3, "Exiting ITRestartCp::process");
    return rc;
}

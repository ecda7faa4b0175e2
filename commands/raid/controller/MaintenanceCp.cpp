#include "commands/raid/controller/MaintenanceCp.h"

#include "base/DebugLog.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "commands/common/CtrlOperRows.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"

void MaintenanceCp::failureRow(uint8_t controller, int status, json::Object& row)
{
    addCtrlOperStatusRow(controller, status, operation, row);
}

int MaintenanceCp::process(CpController* controller, CmdObject*)
{
    debugLog(3, "%s", texts.entryLog);
    Controller* domain = controller ? controller->getController() : nullptr;
    RaidManager* manager = domain ? RaidManager::getInstance(domain) : nullptr;
    if (!manager) {
        handleOuput(-1, texts.noManager);
        return -1;
    }
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || !adapter) {
        handleOuput(-1, texts.noAdapter ? texts.noAdapter
                                        : Resource::getInstance()->getString(kMsgCtrlCommunicationFailed));
        return -1;
    }
    uint8_t number = static_cast<uint8_t>(getControllerNumber());
    int status = send(adapter);
    json::Array rows;
    json::Object row;
    std::string text;
    bool failed = !isSuccess(status);
    if (failed) {
        text = failureDescription(status);
        failureRow(number, status, row);
        rows.Insert(row);
    } else {
        status = 0;
        text = texts.successDescription;
        if (successRow(number, row)) {
            rows.Insert(row);
            rootShowDetails = true;
        }
    }
    if (!rows.Empty())
        *detailedStatus = rows;
    if (texts.exitLog)
        debugLog(3, texts.exitLog, status);
    handleOuput(printedStatus(status, failed), text);
    return status;
}

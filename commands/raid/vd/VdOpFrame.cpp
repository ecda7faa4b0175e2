#include "commands/raid/vd/VdOpFrame.h"

#include "base/CommandSettings.h"
#include "base/DebugLog.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "model/Adapter.h"
#include "transport/Controller.h"

namespace {

// The selection's kind: 0 VD, 1 EPD, 2 JBOD.
int kindOf(bool isVd, bool isEpd) { return isVd ? 0 : isEpd ? 1 : 2; }

}  // namespace

std::string VdOpFrame::kindText(const ResourceText (&resource)[3], const char* const (&literal)[3]) const
{
    int kind = kindOf(isVd, isEpd);
    if (literal[kind])
        return literal[kind];
    return Resource::getInstance()->getString(resource[kind]);
}

int VdOpFrame::checkController(Adapter*) { return 0; }

int VdOpFrame::openSelection(CpController* controller, CmdObject* cmd)
{
    if (!cmd || !controller) {
        handleOuput(-1, "");
        return -1;
    }
    manager = RaidManager::getInstance(controller->getController());
    rootRaidManager = manager;
    if (!manager) {
        handleOuput(-1, texts.noManager);
        return -1;
    }
    auto failedRead = [&](int status) {
        std::string text = getfwerrordescription(status);
        handleOuput(texts.readStatusReported ? status : -1, text.empty() ? texts.openFailed : text);
        return -1;
    };
    int rc = manager->getAdapter(&adapter);
    if (rc == 0 && !adapter)
        rc = -1;
    if (rc != 0)
        return failedRead(rc);
    if (checkController(adapter) != 0)
        return -1;
    // The count only tells that the list can be read: a walk over all
    // drives takes the list's own length, which a byte cannot hold for 256.
    uint8_t count = 0;
    rc = manager->getVdCount(&count);
    if (rc != 0)
        return failedRead(rc);
    KeyValueListHandle options(cmd);
    isEpd = options.countKey(cur::TOKEN_OBJ_JBOD) == 0;
    if (validateVDorEPDList(controller, options, texts.verb, &isVd, &all) != 0)
        return -1;
    debugLog(4, "%s isEPD=%d allLDorEPD=%d count=%d", texts.verb, isEpd, all, count);
    if (manager->getVdList(&vds) != 0 || !vds || manager->sortVdList(vds) != 0) {
        handleOuput(-1, kindText(texts.noList, texts.noListText));
        return -1;
    }
    return 0;
}

void VdOpFrame::fail(int number, int code, const std::string& message, bool rowIsEpd)
{
    json::Object row;
    crtDtldStatusForLdOp(number, operationWord, code, message, row, isVd, rowIsEpd);
    detailedStatus->Insert(row);
    failed = true;
}

void VdOpFrame::failStatus(int number, int status, const char* fallback, bool rowIsEpd, int code)
{
    std::string text = getfwerrordescription(status);
    fail(number, code, text.empty() ? fallback : text, rowIsEpd);
}

void VdOpFrame::succeed(int number, bool rowIsEpd)
{
    json::Object row;
    crtDtldStatusForLdOp(number, operationWord, 0, "", row, isVd, rowIsEpd);
    detailedStatus->Insert(row);
}

int VdOpFrame::finish(const std::string& operationSucceeded)
{
    std::string text;
    if (!failed) {
        text = operationWord.empty() ? kindText(texts.succeeded, texts.succeededText) : operationSucceeded;
    } else if (commandSettings().ctrlMode3) {
        (*responseData)["Legacy Message"] = json::String(getLegendText());
    }
    handleOuput(failed ? 1 : 0, text);
    if (!failed)
        return 0;
    return lastStatus != 0 ? lastStatus : 1;
}

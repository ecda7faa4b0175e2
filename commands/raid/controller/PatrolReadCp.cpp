#include "commands/raid/controller/PatrolReadCp.h"

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/CtrlResultRows.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(StrtCtrP);
PROCESSOR_BINDING(StopCtrP);
PROCESSOR_BINDING(SusCtrP);
PROCESSOR_BINDING(ResCtrP);

int PatrolReadCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "%s", entering);
    if (!cmd || !controller)
        return handleOuput(-1, "");
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    Adapter* adapter = nullptr;
    int rc = manager ? manager->getAdapter(&adapter) : -1;
    if (rc == 0 && !adapter)
        rc = -1;
    if (rc != 0)
        return handleOuput(rc, Resource::getInstance()->getString(kMsgCtrlCommunicationFailed));

    json::Array failures;
    json::Array successes;
    bool failed = false;
    int result = 0;
    KeyValueListHandle options(cmd);
    for (uint32_t i = 0; i < options.size(); ++i) {
        KeyValue* option = options.at(i);
        debugLog(4, "PatrolReadCp::process option key=%d", option ? option->getKey() : -1);
        if (!option || option->getKey() != cur::TOKEN_PATROLREAD)
            continue;
        Outcome outcome = run(adapter);
        if (outcome.stop)
            return outcome.result;
        json::Object row;
        addCtrlMethodResultRow(static_cast<uint8_t>(getControllerNumber()), outcome.status, outcome.method,
                               outcome.message, row, failureResult);
        (outcome.failed ? failures : successes).Insert(row);
        failed = failed || outcome.failed;
        result = outcome.result;
    }
    *detailedStatus = failures;
    if (!successes.Empty())
        (*responseData)["Controller Properties"] = successes;
    handleOuput(failed ? 1 : 0, "");
    // A failed verb fails the run, whatever its request answered.
    return failed && result == 0 ? 1 : result;
}

void PatrolReadCp::settle(Outcome& o, int status, const char* fallback, bool firmwareText)
{
    o.status = status;
    o.result = status;
    o.failed = status != 0;
    if (!o.failed) {
        o.message = "Success";
        return;
    }
    o.message = firmwareText ? getfwerrordescription(status) : "";
    if (o.message.empty())
        o.message = fallback;
}

StrtCtrP::StrtCtrP() : PatrolReadCp("Entering StrtCtrP::process", kMethodDashResult) {}

CommandProcessor* StrtCtrP::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(2);
    return createForKinds<StrtCtrP>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* StrtCtrP::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_CTRL_START}); }

PatrolReadCp::Outcome StrtCtrP::run(Adapter* adapter)
{
    Outcome o;
    o.method = "Start PatrolRead";
    settle(o, adapter->startPr(), "startPr failed");
    return o;
}

StopCtrP::StopCtrP() : PatrolReadCp("Entering StopCtrP::process", kMethodDashResult) {}

CommandProcessor* StopCtrP::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(2);
    return createForKinds<StopCtrP>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* StopCtrP::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_CTRL_STOP}); }

// A state that cannot be read counts as running: the stop request decides.
PatrolReadCp::Outcome StopCtrP::run(Adapter* adapter)
{
    Outcome o;
    o.method = "Stop PatrolRead";
    if (adapter->getPrState() == 0) {
        o.message = "Patrol Read not in progress";
        o.failed = true;
        return o;
    }
    settle(o, adapter->stopPr(), "stopPr failed", false);
    return o;
}

SusCtrP::SusCtrP() : PatrolReadCp("Entering SusCtrP::process", kMethodFailedResult) {}

CommandProcessor* SusCtrP::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(2);
    return createForKinds<SusCtrP>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* SusCtrP::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_CTRL_SUSPEND}); }

PatrolReadCp::Outcome SusCtrP::run(Adapter* adapter)
{
    Outcome o;
    o.method = "Pause PatrolRead";
    uint8_t supported = 0;
    int rc = adapter->isSuspendResumeBGOpsSupported(&supported);
    if (rc != 0) {
        o.stop = true;
        o.result = rc;
        return o;
    }
    if (supported != 1) {
        o.status = -1;
        o.message = "Not Supported";
        o.failed = true;
        o.result = -1;
        return o;
    }
    settle(o, adapter->suspendPr(), "-");
    return o;
}

ResCtrP::ResCtrP() : PatrolReadCp("Entering ResCtrP::process", kMethodFailedResult) {}

CommandProcessor* ResCtrP::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(2);
    return createForKinds<ResCtrP>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* ResCtrP::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_CTRL_RESUME}); }

// The method is named only once the controller is known to resume.
PatrolReadCp::Outcome ResCtrP::run(Adapter* adapter)
{
    Outcome o;
    uint8_t supported = 0;
    int rc = adapter->isSuspendResumeBGOpsSupported(&supported);
    if (rc != 0) {
        o.stop = true;
        o.result = rc;
        return o;
    }
    if (supported != 1) {
        o.message = "Not Supported";
        o.failed = true;
        return o;
    }
    o.method = "Resume PatrolRead";
    settle(o, adapter->resumePr(), "-");
    return o;
}

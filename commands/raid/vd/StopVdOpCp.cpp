#include "commands/raid/vd/StopVdOpCp.h"

#include "base/DebugLog.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(StopVdOpCp);

namespace {

// The success texts of no operation are the start processor's.
const VdOpFrame::Texts kStop = {
    "Stop",
    "Memory allocation Failed",
    "Stop Operation failed",
    {kMsgInvalidVdNumber, kMsgInvalidEpdNumber, kMsgInvalidJbodNumber},
    {kMsgStartVdOpFailed, kMsgStartEpdOpFailed, kMsgStartJbodOpFailed},
    {kMsgStartVdOpSucceeded, kMsgStartEpdOpSucceeded, kMsgStartJbodOpSucceeded},
    {nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr},
    true,
};

}  // namespace

// One branch: its key and operation word, the in-progress query, the
// validity query (none for BGI) and the request, with their texts.
struct StopVdOpCp::Branch {
    int key;
    const char* word;
    int (VirtualDisk::*running)(uint8_t*);
    const char* runningLog;
    const char* runningFailed;
    const char* notRunning;
    int (VirtualDisk::*valid)(uint8_t*);
    const char* validLog;
    const char* validFailed;
    const char* notValid;
    int (VirtualDisk::*request)();
    const char* requestFailed;
};

StopVdOpCp::StopVdOpCp() : VdOpFrame(kStop) {}

CommandProcessor* StopVdOpCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(2);
    return createForKinds<StopVdOpCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* StopVdOpCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_STOP_VD_OPERATION});
}

namespace {

const StopVdOpCp::Branch kBranches[] = {
    {cur::TOKEN_INIT, "INIT", &VirtualDisk::isFGIInProgress,
     "StopVdOpCp::process isFGIInProgress prog=%d retVal=%d", "Failed to stop Init", "Init not in progress",
     &VirtualDisk::isVdValidToStopInit, "StopVdOpCp::process validToStopFGI=%d retVal=%d",
     "Failed to stop INIT", "Stop Init not possible", &VirtualDisk::stopInit, "Failed to stop Init"},
    {cur::TOKEN_CC, "CC", &VirtualDisk::isCCInProgress,
     "StopVdOpCp::process isCCInProgress prog=%d retVal=%d", "Failed to stop CC", "CC not in progress",
     &VirtualDisk::isVdValidToStopCC, "StopVdOpCp::process validToStopCC=%d retVal=%d", "Failed to stop CC",
     "Stop CC not possible", &VirtualDisk::stopCC, "Failed to stop CC"},
    // A background initialisation stops through the consistency check's
    // abort.
    {cur::TOKEN_BGI, "BGI", &VirtualDisk::isBGIInProgress,
     "StopVdOpCp::process isBGIInProgress prog=%d retVal=%d", "Failed to stop BGI", "BGI not in progress",
     nullptr, nullptr, nullptr, nullptr, &VirtualDisk::stopCC, "Failed to stop BGI"},
    {cur::TOKEN_ERASE, "ERASE", &VirtualDisk::isERASEInProgress,
     "StopVdOpCp::process isERASEInProgress prog=%d retVal=%d", "Failed to stop ERASE",
     "ERASE not in progress", nullptr, nullptr, nullptr, "Stop ERASE not possible",
     &VirtualDisk::stopSecureErase, "Failed to stop ERASE"},
};

const StopVdOpCp::Branch* branchOf(KeyValueListHandle& options)
{
    for (const StopVdOpCp::Branch& b : kBranches)
        if (options.countKey(b.key) > 0)
            return &b;
    return nullptr;
}

}  // namespace

// Every row is keyed VD or JBOD: an EPD selection answers as JBODs.
void StopVdOpCp::stop(const Branch& b, VirtualDisk* vd, int number)
{
    operationWord = b.word;
    uint8_t answer = 0;
    int rc = noted((vd->*b.running)(&answer));
    debugLog(4, b.runningLog, answer, rc);
    if (rc != 0)
        return failStatus(number, rc, b.runningFailed, false, rc);
    if (answer == 0)
        return fail(number, -1, b.notRunning, false);
    if (b.valid) {
        rc = noted((vd->*b.valid)(&answer));
        debugLog(4, b.validLog, answer, rc);
        if (rc != 0)
            return failStatus(number, rc, b.validFailed, false, rc);
        if (answer == 0)
            return fail(number, -1, b.notValid, false);
    } else if (b.notValid) {
        bool allowed = vd->isStopSecureEraseAllowed();
        debugLog(4, "StopVdOpCp::process isStopSecureEraseAllowed=%d ", allowed);
        if (!allowed)
            return fail(number, -1, b.notValid, false);
    }
    rc = noted((vd->*b.request)());
    if (rc != 0)
        return failStatus(number, rc, b.requestFailed, false, rc);
    succeed(number, false);
}

int StopVdOpCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering StopVdOpCp::process");
    if (openSelection(controller, cmd) != 0)
        return printedStatus();
    KeyValueListHandle options(cmd);
    const Branch* branch = branchOf(options);
    forEachDrive(options, [&](VirtualDisk* vd, int number) {
        if (branch)
            stop(*branch, vd, number);
    });
    return finish("Stop " + operationWord + " Operation Success");
}

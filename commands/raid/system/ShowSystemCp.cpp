/*
 * Runs the system-level show commands: process finds the controllers, picks the output by the
 * option given and returns its result. The controller list goes into a member before any branch,
 * because the summary and the overview walk it and the destructor frees it with its controllers. A
 * busy library ends the command with 250 and no document, a failed discovery with 255 and a
 * document that gives the reason.
 */
#include "commands/raid/system/ShowSystemCp.h"

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "cli/CpController.h"
#include "cli/CpControllerMgmt.h"
#include "cli/CpRegistry.h"
#include "cli/CtError.h"
#include "cli/ProcessorCatalogue.h"
#include "cli/StatusBlock.h"
#include "grammar/Tokens.h"
#include "transport/ControllerTypes.h"
#include "transport/SystemVmware.h"

PROCESSOR_BINDING(ShowSystemCp);

CommandProcessor* ShowSystemCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(1);
    return createForKinds<ShowSystemCp>(kind, kinds, {CTRL_TYPE_CONTROLLER});
}

ArrayList<unsigned short>* ShowSystemCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_SYSTEM_SHOW});
}

ShowSystemCp::~ShowSystemCp()
{
    // The list is null when process never ran or returned before the discovery. The controllers go
    // first, since the list holds only pointers to them.
    if (ctrlList_) {
        for (uint16_t i = 0; i < ctrlList_->getCount(); ++i)
            delete ctrlList_->get(i);
        delete ctrlList_;
    }
}

void ShowSystemCp::getHeadline(json::Object& status)
{
    debugLog(3, "Entering ShowSystemCp::getHeadline");
    status["CLI Version"] = json::String(kCliVersion);
    char os[256] = {};
    // A name that cannot be read does not fail the command; the headline just says so.
    if (SystemVmware::getInstance()->getOsName(os, sizeof os) != 0)
        status["Operating system"] = json::String("Unknown");
    else
        status["Operating system"] = json::String(os);
}

int ShowSystemCp::process(CpController*, CmdObject* cmd)
{
    debugLog(3, "Entering ShowSystemCp::process");
    // This processor prints its own document; the root's block stays out.
    rootOutputDone = true;
    if (!cmd)
        return -1;
    KeyValueListHandle options(cmd);
    cpCtrlMgmt_ = CpControllerMgmt::getInstance();
    CmdObject templateCommand;
    ctrlList_ = cpCtrlMgmt_->getAllControllers(&templateCommand);
    debugLog(4, "the property ctrlBusy is set to %d ", CpControllerMgmt::busy ? 1 : 0);
    if (CpControllerMgmt::busy)
        return 250;
    if (CpControllerMgmt::discoveryFailed()) {
        // No count: a library that could not list is no host without controllers.
        json::Object status;
        getHeadline(status);
        CtError::getInstance()->fillStatus(-1, CpControllerMgmt::discoveryFailure(), json::Object(), status);
        printOutput(status, json::Object());
        return 255;
    }
    const auto count = static_cast<uint8_t>(ctrlList_ ? ctrlList_->getCount() : 0);

    // The order of these tests settles a command with several options: the count wins over all,
    // and all wins over a file. With none of them the summary is printed.
    if (options.countKey(cur::TOKEN_CTRL_CNT) > 0) {
        PrintCtrlCount(count);
        return 0;
    }
    if (options.countKey(cur::TOKEN_ALL) > 0)
        return ShwSystemOverview(count);
    if (options.countKey(cur::TOKEN_FILEPATH) > 0)
        return ShowFirmwareImage(cmd);
    return ShowSystemSummary(count);
}

void ShowSystemCp::PrintCtrlCount(uint8_t count)
{
    debugLog(3, "Entering ShowSystemCp::PrintCtrlCount count=%d", count);
    json::Object status;
    json::Object response;
    getHeadline(status);
    response["Controller Count"] = json::Signed(count);
    CtError::getInstance()->fillStatus(0, std::string(), json::Object(), status);
    printOutput(status, response);
}

#include "commands/raid/vd/SuspendVdOpCp.h"

#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(SuspendVdOpCp);

namespace {

const VdOpFrame::Texts kPauseTexts = {
    "Pause",
    "Memory Allocation Failed",
    "Pause Operation failed",
    {kMsgInvalidVdNumber, kMsgInvalidEpdNumber, kMsgInvalidJbodNumber},
    {kMsgPauseVdOpFailed, kMsgPauseEpdOpFailed, kMsgPauseJbodOpFailed},
    {kMsgPauseVdOpSucceeded, kMsgPauseEpdOpSucceeded, kMsgPauseJbodOpSucceeded},
    {nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr},
    false,
};

const VdPauseResume::Behaviour kPause = {
    "SuspendVdOpCp::process",
    "Failed to Communicate with the Controller",
    "Pause",
    false,
    {
        {cur::TOKEN_CC, false, "CC", &VirtualDisk::validToSuspendCCBGI, &VirtualDisk::suspendCCBGI,
         "Failed to Pause CC", "Pause CC not possible"},
        {cur::TOKEN_BGI, false, "BGI", &VirtualDisk::validToSuspendCCBGI, &VirtualDisk::suspendCCBGI,
         "Failed to Pause BGI", "Pause BGI not possible"},
        {cur::TOKEN_MIGRATE, true, "", &VirtualDisk::validToSuspendRecon, &VirtualDisk::suspendRecon,
         "Failed to Pause %s", "Pause %s not possible"},
    },
};

}  // namespace

SuspendVdOpCp::SuspendVdOpCp() : VdPauseResume(kPauseTexts, kPause) {}

CommandProcessor* SuspendVdOpCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(2);
    return createForKinds<SuspendVdOpCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* SuspendVdOpCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_SUSPEND_VD_OPERATION});
}

#include "commands/raid/vd/ResumeVdOpCp.h"

#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(ResumeVdOpCp);

namespace {

const VdOpFrame::Texts kResumeTexts = {
    "Resume",
    "Resume Operation failed",
    "Resume Operation failed",
    {kMsgOk, kMsgOk, kMsgOk},
    {kMsgOk, kMsgOk, kMsgOk},
    {kMsgOk, kMsgOk, kMsgOk},
    {"Invalid VD number", "Invalid EPD number", "Invalid JBOD number"},
    {"Resume Vd Operation failed", "Resume EPD Operation failed", "Resume JBOD Operation failed"},
    {"Resume VD Operation Success", "Resume EPD Operation Success", "Resume JBOD Operation Success"},
    false,
};

const VdPauseResume::Behaviour kResume = {
    "ResumeVdOpCp::process",
    "Resume Operation failed",
    "Resume",
    true,
    {
        {cur::TOKEN_CC, false, "CC", &VirtualDisk::validToResumeCCBGI, &VirtualDisk::resumeCCBGI,
         "Failed to Resume CC", "Resume CC not possible"},
        {cur::TOKEN_BGI, false, "BGI", &VirtualDisk::validToResumeCCBGI, &VirtualDisk::resumeCCBGI,
         "Failed to resume BGI", "Resume BGI not possible"},
        {cur::TOKEN_MIGRATE, true, "", &VirtualDisk::validToResumeRecon, &VirtualDisk::resumeRecon,
         "Failed to resume %s", "Resume %s not possible"},
    },
};

}  // namespace

ResumeVdOpCp::ResumeVdOpCp() : VdPauseResume(kResumeTexts, kResume) {}

CommandProcessor* ResumeVdOpCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(2);
    return createForKinds<ResumeVdOpCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* ResumeVdOpCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_RESUME_VD_OPERATION});
}

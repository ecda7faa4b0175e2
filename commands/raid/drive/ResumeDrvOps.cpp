#include "commands/raid/drive/ResumeDrvOps.h"

#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/Tokens.h"
#include "model/PhysicalDevice.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(ResumeDrvOps);

namespace {

const DriveSuspendResume::Texts kResume = {
    "Entering ResumeDrvOps::process",
    "ResumeDrvOps::process processing the drive=%s",
    "On Controller %d, Resume background operations is not allowed",
    {"Resume Drive Rebuild", &PhysicalDevice::isRebuildResumeAllowed, &PhysicalDevice::resumeRebuild,
     "Resume Rebuild is not allowed."},
    {"Resume Drive Copyback", &PhysicalDevice::isCopyBackResumeAllowed, &PhysicalDevice::resumeCopyBack,
     "Resume Copyback is not allowed."},
    false,
    false,
};

}  // namespace

ResumeDrvOps::ResumeDrvOps() : DriveSuspendResume(kResume) {}

CommandProcessor* ResumeDrvOps::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(2);
    return createForKinds<ResumeDrvOps>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* ResumeDrvOps::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_RESUME_DRV_OPERATION});
}

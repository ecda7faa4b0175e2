#include "commands/raid/drive/PauseDrvOps.h"

#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/Tokens.h"
#include "model/PhysicalDevice.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(PauseDrvOps);

namespace {

const DriveSuspendResume::Texts kPause = {
    "Entering PauseDrvOps::process",
    "PauseDrvOps::process processing the drive=%s",
    "On Controller %d, Pause background operations is not allowed!",
    {"Pause Drive Rebuild", &PhysicalDevice::isRebuildSuspendAllowed, &PhysicalDevice::suspendRebuild,
     "Pause Rebuild is not allowed."},
    {"Pause Drive Copyback", &PhysicalDevice::isCopyBackSuspendAllowed, &PhysicalDevice::suspendCopyBack,
     "Pause Copyback is not allowed."},
    true,
    true,
};

}  // namespace

PauseDrvOps::PauseDrvOps() : DriveSuspendResume(kPause) {}

CommandProcessor* PauseDrvOps::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(2);
    return createForKinds<PauseDrvOps>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* PauseDrvOps::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_PAUSE_DRV_OPERATION});
}

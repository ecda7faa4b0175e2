#include "commands/hba/drive/ITStopDrCp.h"

#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/Tokens.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(ITStopDrCp);

namespace {

constexpr ITDrlocateCp::Texts kStop{"ITStopDrCp", 9, "Stop Drive Locate", "Stop Drive Locate Succeeded"};

}  // namespace

CommandProcessor* ITStopDrCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(2);
    return createForKinds<ITStopDrCp>(kind, kinds, {CTRL_TYPE_HL_IT, CTRL_TYPE_HL_IR3});
}

ArrayList<unsigned short>* ITStopDrCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_STOP_DRV_OPERATION});
}

int ITStopDrCp::process(CpController* controller, CmdObject* cmd)
{
    return locateDrives(controller, cmd, kStop);
}

int ITStopDrCp::pdlocate(uint8_t kind, uint32_t ctrlId, uint16_t deviceId, uint8_t)
{
    return sendLocate(kind, ctrlId, deviceId, kStop);
}

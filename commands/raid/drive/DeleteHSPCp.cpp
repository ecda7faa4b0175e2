/*
 * Removes the hot-spare role drive by drive: process opens the manager, selects the drives, asks
 * each one whether the removal is allowed and calls removeHsp only where the answer is 1. Each
 * drive ends in either refuse or report, and finish gives the status for the whole command.
 */
#include "commands/raid/drive/DeleteHSPCp.h"

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/Resource.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/Tokens.h"
#include "model/PhysicalDevice.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(DeleteHSPCp);

DeleteHSPCp::DeleteHSPCp()
{
    *operationName = std::string("Delete ") + Resource::getInstance()->getWord(Resource::kObjSpare);
}

CommandProcessor* DeleteHSPCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(2);
    return createForKinds<DeleteHSPCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* DeleteHSPCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_DELETE_HSP_DRIVE});
}

int DeleteHSPCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering DeleteHSPCp::process");
    if (int rc = openManager(controller, cmd, "Memory allocation failed"))
        return rc;
    ArrayList<PhysicalDevice*> drives(4);
    // A non-zero status from the selection ends the command before the first removal.
    if (int rc = selectDrives(controller, cmd, &drives))
        return rc;
    for (uint16_t i = 0; i < drives.getCount(); ++i) {
        LoopDrive drive = describe(drives.get(i), false);
        debugLog(4, "DeleteHSPCp::process - EnclId:%d Slot Id:%d", drive.enclosure, drive.slot);
        // Starts at 0 so that a query which sets nothing counts as a refusal; the loop then goes
        // on to the next drive.
        uint8_t valid = 0;
        drive.pd->isPdValidToRemoveSpare(&valid);
        if (valid != 1) {
            debugLog(4, "DeleteHSPCp::process - isPdValidToRemoveSpare returned error");
            refuse(drive, "Device state invalid");
            continue;
        }
        debugLog(4, "DeleteHSPCp::process - Issuing spare removal");
        int code = drive.pd->removeHsp();
        debugLog(4, "DeleteHSPCp::process - Spare removal - retCode:%d", code);
        report(drive, code);
    }
    debugLog(4, "Exiting DeleteHSPCp::process");
    return finish();
}

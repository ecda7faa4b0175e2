#include "commands/raid/drive/StopDrvOps.h"

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/Tokens.h"
#include "model/PhysicalDevice.h"
#include "model/VirtualDisk.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mfi/ZrPdRequests.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(StopDrvOps);

namespace {

using Operation = StopDrvOps::Operation;

// One row per operation, in the order of the enum.
struct OptionRow {
    int key;
    Operation op;
    const char* name;
};

constexpr OptionRow kOptions[] = {
    {cur::TOKEN_REBUILD, Operation::Rebuild, "Stop Drive Rebuild"},
    {cur::TOKEN_INITIALIZATION, Operation::Init, "Stop Drive Initialization"},
    {cur::TOKEN_LOCATE, Operation::Locate, "Stop Drive Locate"},
    {cur::TOKEN_COPYBACK, Operation::Copyback, "Stop Drive Copyback"},
    {cur::TOKEN_ERASE, Operation::Erase, "Stop Drive Erase"},
};

// Whether the drive's progress record shows the operation; a record that
// cannot be read shows none.
bool driveRuns(PhysicalDevice* pd, uint32_t bit)
{
    ZR_PD_PROGRESS progress = {};
    int rc = pd->getProgress(reinterpret_cast<uint8_t*>(&progress));
    debugLog(4, "StopDrvOps::process getProgress rc=%d active=0x%x", rc, progress.active & 0xFF);
    return (progress.active & bit) != 0;
}

}  // namespace

CommandProcessor* StopDrvOps::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(2);
    return createForKinds<StopDrvOps>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* StopDrvOps::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_STOP_DRV_OPERATION});
}

StopDrvOps::Operation StopDrvOps::operationOf(KeyValueListHandle& options)
{
    for (const OptionRow& row : kOptions)
        if (options.countKey(row.key) > 0)
            return row.op;
    return Operation::None;
}

std::string StopDrvOps::notRunning(Operation op, const LoopDrive& drive)
{
    uint8_t running = 0;
    if (op == Operation::Init) {
        bool runs = drive.epd ? drive.vd->isFGIInProgress(&running) == 0 && running != 0
                              : driveRuns(drive.pd, ZR_PD_OP_CLEAR);
        return runs ? "" : "Drive initialization is not in progress.";
    }
    if (op == Operation::Erase) {
        if (drive.epd)
            return drive.vd->isERASEInProgress(&running) == 0 && running != 0
                       ? ""
                       : "Drive erase is not in progress.";
        if (!driveRuns(drive.pd, ZR_PD_OP_ERASE))
            return "Drive erase is not in progress.";
        return drive.pd->isStopSecureEraseAllowed() ? "" : "Stop Drive erase is not allowed.";
    }
    return "";
}

int StopDrvOps::stop(Operation op, const LoopDrive& drive)
{
    switch (op) {
    case Operation::Rebuild:
        return drive.pd->abortRebuild();
    case Operation::Init:
        return drive.epd ? drive.vd->stopInit() : drive.pd->abortClear();
    case Operation::Locate:
        return drive.pd->stopLocate();
    case Operation::Copyback:
        return drive.pd->abortCopyBack();
    case Operation::Erase:
        return drive.epd ? drive.vd->stopSecureErase() : drive.pd->stopSecureErase();
    default:
        return -1;
    }
}

int StopDrvOps::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering StopDrvOps::process");
    if (int rc = openManager(controller, cmd))
        return rc;
    KeyValueListHandle options(cmd);
    Operation op = operationOf(options);
    if (op == Operation::None)
        return handleOuput(-1, "Un-supported command");
    ArrayList<PhysicalDevice*> drives(4);
    if (int rc = selectDrives(controller, cmd, &drives))
        return rc;
    bool throughVd = op == Operation::Init || op == Operation::Erase;
    for (uint16_t i = 0; i < drives.getCount(); ++i) {
        LoopDrive drive = describe(drives.get(i), throughVd);
        debugLog(4, "StopDrvOps::process processing drv=%s", drive.name.c_str());
        uint8_t valid = 1;
        *operationName = kOptions[static_cast<int>(op)].name;
        if (op == Operation::Rebuild)
            drive.pd->isPdValidToStopRebuild(&valid);
        else if (op == Operation::Locate)
            drive.pd->isPdValidToLocate(&valid);
        else if (op == Operation::Copyback)
            drive.pd->isCopyBackAllowedToStop(&valid);
        debugLog(4, "StopDrvOps::process OprStr=%s isOpValid=%d", operationName->c_str(), valid);
        if (valid != 1) {
            refuse(drive, "Operation not allowed.");
            continue;
        }
        if (throughVd && drive.epd && !drive.vd) {
            refuse(drive, "Failed to get JBOD Information");
            continue;
        }
        std::string refusal = notRunning(op, drive);
        if (!refusal.empty()) {
            refuse(drive, refusal);
            continue;
        }
        int code = stop(op, drive);
        debugLog(4, "StopDrvOps::process cmd_status=%d", code);
        report(drive, code);
    }
    return finish();
}

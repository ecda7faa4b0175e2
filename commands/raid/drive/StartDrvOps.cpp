#include "commands/raid/drive/StartDrvOps.h"

#include <cstdio>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/Tokens.h"
#include "model/EnclSlotId.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(StartDrvOps);

namespace {

using Operation = StartDrvOps::Operation;

struct OptionRow {
    int key;
    Operation op;
};

constexpr OptionRow kOptions[] = {
    {cur::TOKEN_REBUILD, Operation::Rebuild},         {cur::TOKEN_INITIALIZATION, Operation::Init},
    {cur::TOKEN_LOCATE, Operation::Locate},           {cur::TOKEN_COPYBACK, Operation::Copyback},
    {cur::TOKEN_SECUREERASE, Operation::SecureErase}, {cur::TOKEN_ERASE, Operation::Erase},
    {cur::TOKEN_SANITIZE, Operation::Sanitize},       {cur::TOKEN_SPINDOWN, Operation::SpinDown},
    {cur::TOKEN_SPINUP, Operation::SpinUp},
};

}  // namespace

CommandProcessor* StartDrvOps::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(2);
    return createForKinds<StartDrvOps>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* StartDrvOps::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_START_DRV_OPERATION});
}

StartDrvOps::Operation StartDrvOps::operationOf(KeyValueListHandle& options)
{
    for (const OptionRow& row : kOptions)
        if (options.countKey(row.key) > 0)
            return row.op;
    return Operation::None;
}

int StartDrvOps::check(Operation op, const LoopDrive& drive, uint8_t* valid)
{
    PhysicalDevice* pd = drive.pd;
    switch (op) {
    case Operation::Rebuild:
        *operationName = "Start Drive Rebuild";
        pd->isPdValidToStartRebuild(valid);
        return 0;
    case Operation::Init:
        *operationName = "Start Drive Initialization";
        if (drive.epd)
            return drive.vd ? drive.vd->isVdValidToStartInit(valid) : 0;
        return pd->isPdValidToClear(valid);
    case Operation::Locate:
        *operationName = "Start Drive Locate";
        return pd->isPdValidToLocate(valid);
    case Operation::Copyback:
        *operationName = "Start Drive Copyback";
        return pd->isCopyBackAllowedToStart(valid);
    // Spinning down and up is the firmware's to refuse: the request goes
    // out here and its code is the row's.
    case Operation::SpinDown:
        *operationName = "Spin Down Drive";
        return pd->prepareForRemoval();
    case Operation::SpinUp:
        *operationName = "Spin Up Drive";
        return pd->undoPrepareForRemoval();
    // The data-destroying operations check each drive in their action stage.
    case Operation::Erase:
        *operationName = "Start Drive Erase";
        return 0;
    case Operation::Sanitize:
        *operationName = "Start Drive Sanitize";
        return 0;
    case Operation::SecureErase:
        *operationName = "Drive Secure Erase";
        return 0;
    default:
        return 0;
    }
}

StartDrvOps::Next StartDrvOps::act(Operation op, const LoopDrive& drive, KeyValueListHandle& options,
                                   uint16_t driveCount, int* code)
{
    PhysicalDevice* pd = drive.pd;
    switch (op) {
    case Operation::Rebuild:
        *code = pd->startRebuild();
        return Next::Report;
    case Operation::Init:
        if (!drive.epd) {
            *code = pd->startClear();
            return Next::Report;
        }
        if (drive.vd->isOsPresent() && options.countKey(cur::TOKEN_FORCE) == 0) {
            refuse(drive, "JBOD has OS/FS,use 'force' option.");
            return Next::Skip;
        }
        *code = drive.vd->startFullInit();
        return Next::Report;
    case Operation::Locate:
        *code = pd->startLocate(0);
        return Next::Report;
    case Operation::Copyback: {
        if (driveCount > 1) {
            handleOuput(-1, "Invalid Drive Count");
            return Next::Ended;
        }
        auto enclosure = static_cast<uint16_t>(keyValueToNumber(options.getKeyValue(cur::TOKEN_ENCDEVID)));
        auto slot = static_cast<uint8_t>(keyValueToInt(options.getKeyValue(cur::TOKEN_PD)));
        debugLog(4, "StartDrvOps::process copyback with encl=%d slot=%d", enclosure, slot);
        EnclSlotId place(enclosure, slot);
        PhysicalDevice* target = manager->getPd(&place);
        if (!target) {
            char text[128];
            if (enclosure == kNoEnclosureDeviceId)
                std::snprintf(text, sizeof text, "Drive /c%d/s%d not found!", getControllerNumber(), slot);
            else
                std::snprintf(text, sizeof text, "Drive /c%d/e%d/s%d not found", getControllerNumber(),
                              enclosure, slot);
            refuse(drive, text);
            return Next::Stop;
        }
        *code = pd->startCopyBack(target);
        return Next::Report;
    }
    case Operation::Erase:
        return eraseDrive(drive, options, code);
    case Operation::Sanitize:
        return sanitizeDrive(drive, options, code);
    case Operation::SecureErase:
        return secureEraseDrive(drive, options, code);
    default:
        return Next::Report;
    }
}

int StartDrvOps::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering StartDrvOps::process");
    if (int rc = openManager(controller, cmd))
        return rc;
    KeyValueListHandle options(cmd);
    Operation op = operationOf(options);
    if (op == Operation::None)
        return handleOuput(-1, "Un-supported command");
    if (op == Operation::Sanitize)
        if (int rc = checkSanitize(options))
            return rc;

    ArrayList<PhysicalDevice*> drives(4);
    if (int rc = selectDrives(controller, cmd, &drives))
        return rc;
    uint16_t count = drives.getCount();
    debugLog(4, "StartDrvOps::process total drives requested=%d", count);
    for (uint16_t i = 0; i < count; ++i) {
        LoopDrive drive = describe(drives.get(i), op == Operation::Init || op == Operation::Erase);
        debugLog(4, "StartDrvOps::process processing the drive=%s", drive.name.c_str());
        // An EPD is initialised through its virtual drive.
        if ((op == Operation::Init || op == Operation::Erase) && drive.epd && !drive.vd) {
            refuse(drive, "Failed to get JBOD Information");
            continue;
        }
        uint8_t valid = 1;
        int code = check(op, drive, &valid);
        debugLog(4, "StartDrvOps::process operation=%s isopValid=%d", operationName->c_str(), valid);
        if (valid != 1) {
            refuse(drive, "Operation not allowed.");
            continue;
        }
        if (op != Operation::SpinDown && op != Operation::SpinUp) {
            Next next = act(op, drive, options, count, &code);
            if (next == Next::Ended)
                return -1;
            if (next == Next::Skip)
                continue;
            if (next == Next::Stop)
                break;
        }
        report(drive, code);
    }
    return finish();
}

#include "commands/hba/drive/ITDrlocateCp.h"

#include <string>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/DrivePath.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/hba/common/ITUtils.h"
#include "commands/hba/common/ItRequest.h"
#include "commands/hba/drive/ITShwDrvCp.h"
#include "grammar/Tokens.h"
#include "records/mfi/ZrPdInfo.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(ITDrlocateCp);

namespace {

constexpr uint8_t kStartLocate = 8;
constexpr ITDrlocateCp::Texts kStart{"ITDrlocateCp", kStartLocate, "Start Drive Locate",
                                     "Start Drive Locate Succeeded"};

}  // namespace

CommandProcessor* ITDrlocateCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(2);
    return createForKinds<ITDrlocateCp>(kind, kinds, {CTRL_TYPE_HL_IT, CTRL_TYPE_HL_IR3});
}

ArrayList<unsigned short>* ITDrlocateCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_START_DRV_OPERATION, cur::TOKEN_CPID_STOP_DRV_OPERATION});
}

int ITDrlocateCp::process(CpController* controller, CmdObject* cmd)
{
    return locateDrives(controller, cmd, kStart);
}

int ITDrlocateCp::pdlocate(uint8_t kind, uint32_t ctrlId, uint16_t deviceId, uint8_t)
{
    return sendLocate(kind, ctrlId, deviceId, kStart);
}

int ITDrlocateCp::sendLocate(uint8_t kind, uint32_t ctrlId, uint16_t deviceId, const Texts& texts)
{
    debugLog(3, "Entering %s::pdlocate", texts.self);
    *operationName = texts.operation;
    if (texts.command != kStartLocate)
        debugLog(4, "%s::pdlocate - Issuing locate on device id:%d", texts.self, deviceId);
    LibCommand command = libControllerCommand(HL_PD_CMD_TYPE, texts.command, ctrlId, nullptr, 0);
    it_request::put<uint16_t>(command.cmdFields, deviceId);
    int rc = it_request::send(kind, command);
    debugLog(3, "Exiting %s::pdlocate", texts.self);
    return rc;
}

int ITDrlocateCp::locateDrives(CpController* controller, CmdObject* cmd, const Texts& texts)
{
    debugLog(3, "Entering %s::process", texts.self);
    uint8_t kind = 0;
    uint32_t ctrlId = 0;
    if (!ITUtils::providerFor(controller ? controller->getController() : nullptr, &kind, &ctrlId))
        return handleOuput(-1, it_request::kNoProviderText);
    KeyValueListHandle options(cmd);
    if (options.countKey(cur::TOKEN_LOCATE) == 0)
        return handleOuput(-1, "Unsupported command");

    ArrayList<unsigned short> drives(4);
    const bool printedBefore = rootOutputDone;
    int rc = hlExtractDriveList(controller, cmd, &drives);
    if (rc != 0 && drives.getCount() == 0) {
        // The selection may have printed its own block already.
        if (rootOutputDone && !printedBefore)
            return rootPrintedStatus;
        return handleOuput(-1, "No drive found!");
    }
    uint8_t status = detailedStatus->Empty() ? 0 : 0xFF;
    debugLog(4, "%s::process - Drive count:%d", texts.self, drives.getCount());
    for (uint16_t i = 0; i < drives.getCount(); ++i) {
        const uint16_t deviceId = drives.get(i);
        _ZR_PD_INFO pd{};
        int pdRc = ITUtils::getPdInfo(kind, ctrlId, deviceId, &pd, true);
        if (pdRc != 0) {
            status = ITShwDrvCp::statusByte(pdRc);
            continue;
        }
        if (pd.deviceType != 0)
            continue;
        int locateRc = sendLocate(kind, ctrlId, deviceId, texts);
        addDriveStatus(drivePath(getControllerNumber(), pd.enclDeviceId, pd.slotNumber), "-", locateRc);
        if (locateRc != 0)
            status = ITShwDrvCp::statusByte(locateRc);
    }
    if (status != 0)
        return handleOuput(status, "");
    return handleOuput(0, texts.succeeded);
}

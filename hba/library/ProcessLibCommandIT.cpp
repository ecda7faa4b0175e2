// The dispatcher: the initialisation gate, the controller check and lock,
// and the command table by command type and command.
#include "hba/library/ProcessLibCommandIT.h"

#include "hba/library/HlConfigPage.h"
#include "hba/library/HlCtrlRequests.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlDiagBuffer.h"
#include "hba/library/HlDriveRequests.h"
#include "hba/library/HlEnclStatus.h"
#include "hba/library/HlEnclosure.h"
#include "hba/library/HlEvents.h"
#include "hba/library/HlFlash.h"
#include "hba/library/HlHealth.h"
#include "hba/library/HlInit.h"
#include "hba/library/HlLibInfo.h"
#include "hba/library/HlMutex.h"
#include "hba/library/HlPassThru.h"
#include "hba/library/HlPsoc.h"
#include "hba/library/HlScsi.h"
#include "hba/library/HlSystem.h"
#include "hba/library/HlTopology.h"
#include "hba/library/HlUpload.h"
#include "records/hostlink/HlStatus.h"

namespace {

constexpr const char* kSelf = "ProcessLibCommandIT";
// Served before the library is initialised, whatever its type.
constexpr uint8_t kAnyTypeCommand = 5;
constexpr uint8_t kTypeUnchecked = 9;

uint32_t notSupportedByFirmware(LibCommand*) { return HL_ERR_NOT_SUPPORTED_BY_FIRMWARE; }

uint32_t locateEnclosure(LibCommand*)
{
    CHLDebug_Log(HL_LOG_ERROR, "%s: HL_LOCATE_ENCL: Command not supported", kSelf);
    return HL_ERR_NOT_SUPPORTED;
}

// Refused without a log line.
uint32_t silentlyRefused(LibCommand*) { return HL_ERR_NOT_SUPPORTED; }

const HlCommandRow kTable[] = {
    {HL_SYSTEM_CMD_TYPE, 0, InitLib},
    {HL_SYSTEM_CMD_TYPE, 1, RegisterForAEN},
    {HL_SYSTEM_CMD_TYPE, 2, HlUnregister},
    {HL_SYSTEM_CMD_TYPE, 3, HlGetCtrlList},
    {HL_SYSTEM_CMD_TYPE, 4, HlGetLibVersion},
    {HL_SYSTEM_CMD_TYPE, 5, GetSystemHealth},
    {HL_SYSTEM_CMD_TYPE, 6, HlGetLibParameters},
    {HL_SYSTEM_CMD_TYPE, 7, SetLibParameters},
    {HL_SYSTEM_CMD_TYPE, 8, GetPartitionInfo},
    {HL_SYSTEM_CMD_TYPE, 9, HlCloseLib},
    {HL_SYSTEM_CMD_TYPE, 12, HlGetLibVersionLong},
    {HL_CTRL_CMD_TYPE, 0, GetCtrlInfo},
    {HL_CTRL_CMD_TYPE, 1, GetCtrlProp},
    {HL_CTRL_CMD_TYPE, 3, DecideFlashCommand},
    {HL_CTRL_CMD_TYPE, 4, GetPDList},
    {HL_CTRL_CMD_TYPE, 5, GetEnclList},
    {HL_CTRL_CMD_TYPE, 6, GetTopology},
    {HL_CTRL_CMD_TYPE, 11, GetPCIInfo},
    {HL_CTRL_CMD_TYPE, 19, HlGetDriverInfo},
    {HL_CTRL_CMD_TYPE, 20, GetCtrlHealth},
    {HL_CTRL_CMD_TYPE, 21, GetDriveMapInfo},
    {HL_CTRL_CMD_TYPE, 26, ResetController},
    {HL_CTRL_CMD_TYPE, 44, UploadCtrlImage},
    {HL_CTRL_CMD_TYPE, 45, ClearCtrlFlash},
    {HL_CTRL_CMD_TYPE, 46, notSupportedByFirmware},
    {HL_CTRL_CMD_TYPE, 47, notSupportedByFirmware},
    {HL_CTRL_CMD_TYPE, 48, ResetPhyLink},
    {HL_CTRL_CMD_TYPE, 49, PsocOperation},
    {HL_CTRL_CMD_TYPE, 50, PsocGetPartNumber},
    {HL_CTRL_CMD_TYPE, 51, silentlyRefused},
    {HL_CTRL_CMD_TYPE, 52, SendReceiveDiagBufferQueryExt},
    {HL_CTRL_CMD_TYPE, 53, SendReceiveDiagBufferExtendedQueryExt},
    {HL_CTRL_CMD_TYPE, 54, SendDiagBufferRegisterExt},
    {HL_CTRL_CMD_TYPE, 55, SendReceiveDiagBufferReadExt},
    {HL_CTRL_CMD_TYPE, 56, SendDiagBufferUnregisterExt},
    {HL_CTRL_CMD_TYPE, 57, SendDiagBufferReleaseExt},
    {HL_CTRL_CMD_TYPE, 58, SendDiagBufferTriggerExt},
    {HL_PD_CMD_TYPE, 0, GetPDInfo},
    {HL_PD_CMD_TYPE, 8, HlLocateStart},
    {HL_PD_CMD_TYPE, 9, HlLocateStop},
    {HL_PD_CMD_TYPE, 20, GetPDAllowedOperation},
    {HL_PASSTHRU_CMD_TYPE, 0, SendSCSIPassthru},
    {HL_PASSTHRU_CMD_TYPE, 1, SendSMPPassthru0},
    {HL_PASSTHRU_CMD_TYPE, 2, SendSTPPassthru},
    {HL_PASSTHRU_CMD_TYPE, 3, SendDCMDPassthru},
    {HL_PASSTHRU_CMD_TYPE, 4, SendNVMEEncapPassthru},
    {HL_PASSTHRU_CMD_TYPE, 5, SendSMPPassthru1},
    {HL_EVENT_CMD_TYPE, 0, GetEventSequenceInfo},
    {HL_EVENT_CMD_TYPE, 1, GetEventDetails},
    {HL_EVENT_CMD_TYPE, 2, ClearEventLog},
    {HL_ENCL_CMD_TYPE, 0, GetEnclConfig},
    {HL_ENCL_CMD_TYPE, 1, GetEnclStatus},
    {HL_ENCL_CMD_TYPE, 2, SetEnclElement},
    {HL_ENCL_CMD_TYPE, 3, locateEnclosure},
    {HL_ENCL_CMD_TYPE, 4, ShutdownEncl},
    {HL_ENCL_CMD_TYPE, 5, GetEnclStatusEx},
};

// The line a served type logs for a command its table does not hold.
const char* unknownCommandLine(uint8_t type)
{
    switch (type) {
    case HL_SYSTEM_CMD_TYPE:
        return "%s: HL_SYSTEM_CMD_TYPE: default case cmd 0x%x";
    case HL_CTRL_CMD_TYPE:
        return "%s: default case cmd 0x%x";
    case HL_PD_CMD_TYPE:
        return "%s: HL_PD_CMD_TYPE: default case cmd 0x%x";
    case HL_PASSTHRU_CMD_TYPE:
        return "%s: HL_PASSTHRU_CMD_TYPE: default case cmd 0x%x";
    case HL_EVENT_CMD_TYPE:
        return "%s: HL_EVENT_CMD_TYPE: default case cmd 0x%x";
    default:
        return nullptr;
    }
}

bool servedType(uint8_t type)
{
    return type == HL_SYSTEM_CMD_TYPE || type == HL_CTRL_CMD_TYPE || type == HL_PD_CMD_TYPE ||
           type == HL_PASSTHRU_CMD_TYPE || type == HL_EVENT_CMD_TYPE || type == HL_ENCL_CMD_TYPE;
}

const HlCommandRow* findRow(uint8_t type, uint8_t cmd)
{
    for (const HlCommandRow& row : kTable)
        if (row.type == type && row.cmd == cmd)
            return &row;
    return nullptr;
}

bool passesGate(const LibCommand& cmd)
{
    return (cmd.cmdType == HL_SYSTEM_CMD_TYPE && (cmd.cmd == HL_LIB_INIT || cmd.cmd == 12)) ||
           cmd.cmdType == kTypeUnchecked || cmd.cmd == kAnyTypeCommand;
}

uint32_t ValidateInput(LibCommand* cmd)
{
    if (cmd->cmdType == HL_SYSTEM_CMD_TYPE)
        return HL_SUCCESS;
    if (cmd->cmdType == kTypeUnchecked && cmd->cmd != 0)
        return HL_SUCCESS;
    if (GetCtrl(cmd->ctrlId))
        return HL_SUCCESS;
    CHLDebug_Log(HL_LOG_ERROR, "%s: Error: Invalid ctrlId 0x%x", "ValidateInput", cmd->ctrlId);
    return HL_ERR_INVALID_CTRL;
}

// A command the type's table does not hold.
uint32_t unknownCommand(const LibCommand& cmd)
{
    if (cmd.cmdType == HL_ENCL_CMD_TYPE)
        CHLDebug_Log(HL_LOG_ERROR, "%s: HL_ENCL_CMD_TYPE: default case ctrlId 0x%x cmdType 0x%x, cmd 0x%x",
                     kSelf, cmd.ctrlId, cmd.cmdType, cmd.cmd);
    else
        CHLDebug_Log(HL_LOG_ERROR, unknownCommandLine(cmd.cmdType), kSelf, cmd.cmd);
    return HL_ERR_NOT_SUPPORTED;
}

uint32_t dispatch(LibCommand* cmd)
{
    const HlCommandRow* row = findRow(cmd->cmdType, cmd->cmd);
    return row ? row->handler(cmd) : unknownCommand(*cmd);
}

}  // namespace

const HlCommandRow* HlCommandTable(unsigned* count)
{
    *count = sizeof kTable / sizeof kTable[0];
    return kTable;
}

uint32_t ProcessLibCommandIT(LibCommand* cmd)
{
    if (!cmd)
        return HL_ERR_NULL_POINTER;
    if (gHLSystemIT.initialized) {
        CHLDebug_Log(HL_LOG_ENTRY, "%s: Entry: ctrlId = 0x%x, cmdType = 0x%x, cmd = 0x%x", kSelf, cmd->ctrlId,
                     cmd->cmdType, cmd->cmd);
    } else if (!passesGate(*cmd)) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Library Init has not been done yet", kSelf);
        return HL_ERR_LIB_NOT_INITIALIZED;
    }
    uint32_t status = ValidateInput(cmd);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Input not validated: retVal 0x%x", kSelf, status);
        return status;
    }
    HlController* ctrl = nullptr;
    if (cmd->cmdType != HL_SYSTEM_CMD_TYPE && cmd->cmdType != kTypeUnchecked) {
        ctrl = GetCtrl(cmd->ctrlId);
        if (!ctrl)
            return HL_ERR_INVALID_CTRL;
        CHLDebug_Log(HL_LOG_INFO, "%s: pCtrl->iocState 0x%x ", kSelf, ctrl->iocState);
        status = HLAcquireMutex(&ctrl->mutex);
        if (status != HL_SUCCESS) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: Ctrl mutex acquire failed 0x%x", kSelf, status);
            return status;
        }
        CHLDebug_Log(HL_LOG_INFO, "%s: Ctrl mutex acquire", kSelf);
    }
    if (!servedType(cmd->cmdType)) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: cmdType = 0x%x, cmd = 0x%x, retVal = 0x%x", kSelf, cmd->cmdType,
                     cmd->cmd, HL_ERR_NOT_SUPPORTED);
        if (ctrl)
            HLReleaseMutex(&ctrl->mutex);
        return HL_ERR_NOT_SUPPORTED;
    }
    status = dispatch(cmd);
    if (cmd->cmdType == HL_SYSTEM_CMD_TYPE) {
        if (cmd->cmd == HL_LIB_CLOSE)
            return HL_SUCCESS;
        CHLDebug_Log(HL_LOG_ENTRY, "%s: Exit cmdType = 0x%x, cmd = 0x%X, retVal = 0x%X", kSelf, cmd->cmdType,
                     cmd->cmd, status);
        return status;
    }
    HLReleaseMutex(&ctrl->mutex);
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Exit cmdType = 0x%x, cmd = 0x%x, retVal = 0x%x", kSelf, cmd->cmdType,
                 cmd->cmd, status);
    return status;
}

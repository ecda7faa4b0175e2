#include "commands/hba/controller/ITEraseCp.h"

#include "base/CmdObject.h"
#include "base/CtMessage.h"
#include "base/DebugLog.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/hba/common/ITUtils.h"
#include "commands/hba/common/ItRequest.h"
#include "grammar/Tokens.h"
#include "records/RecordBytes.h"
#include "records/hostlink/LibCommand.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(ITEraseCp);

namespace {

constexpr uint8_t kEraseFlash = 45;
constexpr uint8_t kPersistentPagesRegion = 3;
constexpr uint32_t kEraseWord2 = 2;

}  // namespace

CommandProcessor* ITEraseCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(1);
    return createForKinds<ITEraseCp>(kind, kinds, {CTRL_TYPE_HL_IT});
}

ArrayList<unsigned short>* ITEraseCp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_CTRL_ERASE}); }

int ITEraseCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering ITEraseCp::process");
    uint8_t kind = 0;
    uint32_t ctrlId = 0;
    if (!ITUtils::providerFor(controller ? controller->getController() : nullptr, &kind, &ctrlId)) {
        handleOuput(-1, "Failed to get HostLINK data provider");
        return -1;
    }
    KeyValueListHandle options(cmd);
    if (options.countKey(cur::TOKEN_PERCONFPAGE) == 0) {
        handleOuput(-1, "Unsupported erase option");
        return -1;
    }
    LibCommand command = libControllerCommand(HL_CTRL_CMD_TYPE, kEraseFlash, ctrlId, nullptr, 0);
    LibParameterFields fields{};
    fields.kind = kPersistentPagesRegion;
    fields.operation = kEraseWord2;
    putRecord(command.cmdFields, fields);
    debugLog(4, "ITEraseCp::process - Erase option:%d", kPersistentPagesRegion);
    printMessage(kPrintText, "Erasing.Please wait...\n");
    int rc = it_request::send(kind, command);
    if (rc != 0) {
        handleOuput(rc, "Erase operation Failed");
        return -1;
    }
    handleOuput(0,
                "PERCONFPAGE Erase Successful. Please reset the controller for the changes to take effect.");
    debugLog(3, "Exiting ITEraseCp::process");
    return 0;
}

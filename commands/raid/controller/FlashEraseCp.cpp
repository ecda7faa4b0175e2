#include "base/DebugLog.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/common/CtrlOperRows.h"
#include "commands/raid/controller/MaintenanceCp.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(FlashEraseCp);

namespace {

const MaintenanceTexts kTexts = {
    "Entering FlashEraseCp::process",
    "Failed to get RAID Manager Instance.",
    nullptr,
    "Flash Erase",
    "Flash Erase Completed. Please reboot the system.",
    "FlashEraseCp::process retCode=%d",
};

}  // namespace

FlashEraseCp::FlashEraseCp() : MaintenanceCp(kTexts) {}

CommandProcessor* FlashEraseCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(1);
    return createForKinds<FlashEraseCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* FlashEraseCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_CTRL_FLASHERASE});
}

// Sent only to a controller whose information says it supports the erase;
// an unreadable record refuses it too, without a request.
int FlashEraseCp::send(Adapter* adapter)
{
    uint16_t memory = 0;
    if (adapter->getCtrlMemorySize(&memory) != 0 || !adapter->isSupportNVCacheErase()) {
        debugLog(4, "FlashEraseCp::process - Adapter does not support NV Cache Erase.");
        operation = "Adapter does not support NV Cache Erase.";
        return -1;
    }
    debugLog(4, "FlashEraseCp::process - Adapter supports NV Cache Erase.");
    debugLog(4, "FlashEraseCp::process - Issuing adapter flash erase");
    uint64_t count = 0;
    int rc = adapter->adpFlashErase(&count, true, nullptr);
    badBlocks = count;
    return rc;
}

bool FlashEraseCp::successRow(uint8_t controller, json::Object& row)
{
    addCtrlPropertyTable(controller, "Bad Block Count", badBlocks, row);
    return true;
}

#include "base/DebugLog.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/common/CtrlOperRows.h"
#include "commands/raid/controller/MaintenanceCp.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(FlushCacheCp);

namespace {

const MaintenanceTexts kTexts = {
    "Entering FlushCacheCp::process",
    "Memory Allocation Failed.",
    "Failed to communicate with the Controller.",
    "Cache Flush",
    "Controller and/or disk caches flushed successfully.",
    "Exiting FlushCacheCp::process - retCode:%d",
};

}  // namespace

FlushCacheCp::FlushCacheCp() : MaintenanceCp(kTexts) {}

CommandProcessor* FlushCacheCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(1);
    return createForKinds<FlushCacheCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* FlushCacheCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_FLUSH_CACHE});
}

int FlushCacheCp::send(Adapter* adapter)
{
    debugLog(4, "FlushCacheCp::process - Issuing adapter flush cache");
    return adapter->flushCache();
}

bool FlushCacheCp::successRow(uint8_t, json::Object&) { return false; }

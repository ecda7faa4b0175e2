// Preserved cache and SSD caching: the preserved-cache bit map of the
// pinned target ids and its discard, the associations written to the cache
// drives, the force flush and its status.
#include "sim/hostlink/CacheAnswers.h"

#include <cstring>
#include <vector>

#include "records/mfi/ZrCacheData.h"
#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrLists.h"
#include "records/mfi/ZrStatus.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/FirmwareEvents.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

// One bit per pinned target id, as many bytes as asked for (8 or 32).
uint32_t preservedCacheBits(const DcmdCall& call)
{
    uint8_t bits[ZR_PRESERVED_CACHE_BITS_EXT_SIZE] = {};
    uint32_t room = call.record.dataLength < sizeof bits ? call.record.dataLength : sizeof bits;
    for (const json& id : listAt(call.controller, "pinnedTargetIds")) {
        uint64_t target = 0;
        if (toNumber(id, &target) && target / 8 < room)
            bits[target / 8] = static_cast<uint8_t>(bits[target / 8] | 1u << (target % 8));
    }
    return answerWith(call, bits, room);
}

// Mailbox bytes 0-2: the target id, 1, 1.
uint32_t discardPreservedCache(const DcmdCall& call)
{
    if (call.mbox(1) != 1 || call.mbox(2) != 1)
        return ZR_STATUS_INVALID_ARGUMENTS;
    auto pinned = call.controller.find("pinnedTargetIds");
    if (pinned == call.controller.end() || !pinned->is_array())
        return ZR_STATUS_INVALID_ARGUMENTS;
    for (auto it = pinned->begin(); it != pinned->end(); ++it) {
        uint64_t target = 0;
        if (toNumber(*it, &target) && target == call.mbox(0)) {
            pinned->erase(it);
            logVdListEvent(call.controller, ZR_EVT_CODE_CACHE_DISCARDED_BY_USER, {target});
            call.changed();
            return ZR_STATUS_OK;
        }
    }
    return ZR_STATUS_INVALID_ARGUMENTS;
}

// Mailbox byte 0 = 255: the list becomes the associations of every cache
// drive.
uint32_t setSscTargetIds(const DcmdCall& call)
{
    if (call.mbox(0) != ZR_SSC_TARGET_IDS_ALL || !call.buffer ||
        call.record.dataLength < kZrTargetIdListHeaderSize)
        return ZR_STATUS_INVALID_ARGUMENTS;
    uint32_t count = 0;
    std::memcpy(&count, call.buffer + offsetof(ZR_LD_TARGET_ID_LIST, count), sizeof count);
    if (count > call.record.dataLength - kZrTargetIdListHeaderSize)
        return ZR_STATUS_INVALID_ARGUMENTS;
    const json& vds = listAt(call.controller, "virtualDrives");
    bool any = false;
    for (const json& vd : vds)
        any = any || (vd.is_object() && numberAt(vd, "cacheDriveType") != 0);
    if (!any)
        return ZR_STATUS_INVALID_ARGUMENTS;
    // Only virtual drives the controller has, none of them a cache drive,
    // can be cached.
    json ids = json::array();
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t id = call.buffer[kZrTargetIdListHeaderSize + i];
        const json* vd = findVd(static_cast<const json&>(call.controller), id);
        if (!vd || numberAt(*vd, "cacheDriveType") != 0)
            return ZR_STATUS_NO_SUCH_DEVICE;
        ids.push_back(id);
    }
    for (json& vd : call.controller["virtualDrives"])
        if (vd.is_object() && numberAt(vd, "cacheDriveType") != 0)
            vd["sscTargetIds"] = ids;
    call.changed();
    return ZR_STATUS_OK;
}

uint32_t sscFlushStatus(const DcmdCall& call)
{
    const json& ssc = call.controller.value("ssc", json::object());
    ZR_SSC_FLUSH_STATUS status{};
    status.forceFlushCount = numberAt<uint32_t>(ssc, "forceFlushes");
    status.currentDirtyWindows = numberAt<uint32_t>(ssc, "dirtyWindows");
    return answerWith(call, &status, sizeof status);
}

constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_LD_GET_PRESERVED_CACHE_LIST, preservedCacheBits},
    {ZR_DCMD_LD_DISCARD_PRESERVED_CACHE, discardPreservedCache},
    {ZR_DCMD_LD_SET_SSC_TARGET_IDS, setSscTargetIds},
    {ZR_DCMD_CTRL_SSC_FLUSH_STATUS, sscFlushStatus},
};

}  // namespace

// A force flush writes the dirty windows back.
uint32_t sscForceFlush(const DcmdCall& call)
{
    json& ssc = entryAt(call.controller, "ssc");
    if (call.mbox(0) == ZR_SSC_FLUSH_FORCE) {
        ssc["forceFlushes"] = numberAt(ssc, "forceFlushes") + 1;
        ssc["dirtyWindows"] = 0;
        ssc["forceFlushValue"] = call.mbox(1);
    } else {
        ssc.erase("forceFlushValue");
    }
    call.changed();
    return ZR_STATUS_OK;
}

DcmdRoutes cacheRoutes() { return kRoutes; }

}  // namespace sim

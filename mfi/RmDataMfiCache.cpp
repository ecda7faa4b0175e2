// TierLyn SSD caching: the cache virtual drives and their state, the
// target ids associated with a cache drive, and whether one virtual drive
// is cached.
#include <cstring>
#include <memory>
#include <vector>

#include "mfi/MfiData.h"
#include "mfi/RmDataMfi.h"
#include "mfi/RmDataMfiTrace.h"
#include "records/mfi/ZrCacheData.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrLdInfo.h"
#include "records/mfi/ZrLists.h"
#include "transport/Controller.h"
#include "transport/DcmdMfiDpParams.h"

namespace {

bool isCacheDrive(const ZR_LD_INFO& info)
{
    return info.parameters.cacheDriveType == 1 || info.parameters.cacheDriveType == 2;
}

const uint8_t* idsOf(const ZR_LD_TARGET_ID_LIST* list)
{
    return reinterpret_cast<const uint8_t*>(list) + kZrTargetIdListHeaderSize;
}

}  // namespace

// Reads every LD's information afresh, in list order, and hands each cache
// drive to visit; a visit that answers false ends the walk.
template <typename Visit>
int RmDataMfi::forEachCacheVd(uint8_t* out, Visit visit)
{
    ZR_LD_LIST* list = nullptr;
    int rc = readLdList(&list);
    if (rc != 0)
        return rc;
    *out = 0;
    for (uint32_t i = 0; i < list->count; ++i) {
        auto info = std::make_unique<ZR_LD_INFO>();
        std::memset(info.get(), 0, sizeof(ZR_LD_INFO));
        DcmdMfiDpParams read(ZR_DCMD_LD_GET_INFO, list->entries[i].targetId, 0, 0, info.get(),
                             sizeof(ZR_LD_INFO), 0, 0, 0);
        rc = controller->execute(&read);
        if (rc != 0)
            return rc;
        if (isCacheDrive(*info) && !visit(*info))
            break;
    }
    return 0;
}

int RmDataMfi::getTLVdCount(uint8_t* count)
{
    RmDataTrace trace("getTLVdCount");
    if (!count || !controller)
        return -1;
    return forEachCacheVd(count, [count](const ZR_LD_INFO&) {
        ++*count;
        return true;
    });
}

int RmDataMfi::getTierlynState(uint8_t* state)
{
    RmDataTrace trace("getTierlynState");
    if (!state || !controller)
        return -1;
    return forEachCacheVd(state, [state](const ZR_LD_INFO& info) {
        if (info.properties.currentCachePolicy & ZR_LD_CACHE_WRITE_BACK) {
            *state = 2;
            return false;
        }
        *state = 1;
        return true;
    });
}

int RmDataMfi::getSscdTargetIdsList(ZR_LD_TARGET_ID_LIST** list, uint8_t targetId)
{
    RmDataTrace trace("getSscdTargetIdsList");
    if (!list)
        return -1;
    return mfiData ? mfiData->getSscdTargetIdsList(targetId, list) : -1;
}

int RmDataMfi::getSSDCachingStatus(uint8_t targetId, uint8_t* enabled)
{
    RmDataTrace trace("getSSDCachingStatus");
    if (!enabled)
        return -1;
    *enabled = 0;
    ZR_LD_TARGET_ID_LIST* list = nullptr;
    int rc = getSscdTargetIdsList(&list, targetId);
    if (rc != 0)
        return rc;
    *enabled = targetIdListHolds(list, targetId) ? 1 : 0;
    deleteTargetIdList(list);
    return 0;
}

int RmDataMfi::setSscdTargetIdsList(uint8_t targetId, uint8_t add)
{
    RmDataTrace trace("setSscdTargetIdsList");
    ZR_LD_TARGET_ID_LIST* list = nullptr;
    int rc = getSscdTargetIdsList(&list, targetId);
    if (rc != 0)
        return rc;
    std::unique_ptr<ZR_LD_TARGET_ID_LIST, void (*)(ZR_LD_TARGET_ID_LIST*)> owned(list, deleteTargetIdList);
    const bool found = targetIdListHolds(list, targetId);
    if ((add == 1) == found)
        return 0;
    const uint32_t count = list->count;
    const uint8_t* ids = idsOf(list);
    uint32_t length = 0;
    std::vector<uint8_t> changed;
    if (add == 1) {
        length = count + 16;
        changed.assign(length, 0);
        std::memcpy(changed.data(), list, kZrTargetIdListHeaderSize + count);
        changed[kZrTargetIdListHeaderSize + count] = targetId;
    } else {
        length = count + 15;
        changed.assign(length, 0);
        std::memcpy(changed.data(), list, 15);
        uint32_t kept = 0;
        for (uint32_t i = 0; i < count; ++i)
            if (ids[i] != targetId)
                changed[kZrTargetIdListHeaderSize + kept++] = ids[i];
    }
    const uint32_t delta = add == 1 ? 1u : ~0u;
    uint32_t newSize = list->size + delta;
    uint32_t newCount = count + delta;
    std::memcpy(changed.data() + offsetof(ZR_LD_TARGET_ID_LIST, size), &newSize, sizeof newSize);
    std::memcpy(changed.data() + offsetof(ZR_LD_TARGET_ID_LIST, count), &newCount, sizeof newCount);
    DcmdMfiDpParams write(ZR_DCMD_LD_SET_SSC_TARGET_IDS, targetId, 0, 0, changed.data(), length, length, 0,
                          0);
    return controller->execute(&write);
}

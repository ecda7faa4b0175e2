// What an add-virtual-drive command does around a creation: spinning the
// drives up, and the virtual drives an SSD-cache drive caches (joining a new
// one, switching caching of one on or off).
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/DebugLog.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "commands/raid/vd/AddVDCp.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "records/mfi/ZrLists.h"
#include "records/mfi/ZrStatus.h"
#include "transport/Controller.h"

namespace {

// A virtual drive whose parameters read and say it is an SSD-cache drive.
bool isCacheVd(VirtualDisk* vd)
{
    uint8_t depth = 0;
    return vd && vd->getSpanDepth(&depth) == 0 && vd->isVdSSCD();
}

uint8_t targetIdOf(VirtualDisk* vd)
{
    return static_cast<uint8_t>(static_cast<VdId*>(vd->getId())->getTargetId());
}

// The association list as written: n + 15 bytes.
std::vector<uint8_t> associationRecord(const std::vector<uint8_t>& ids)
{
    auto n = static_cast<uint32_t>(ids.size());
    std::vector<uint8_t> record(
        std::max<size_t>(n + kZrTargetIdListHeaderSize + 4, sizeof(ZR_LD_TARGET_ID_LIST)), 0);
    uint32_t size = n + 15;
    std::memcpy(record.data(), &size, sizeof size);
    std::memcpy(record.data() + offsetof(ZR_LD_TARGET_ID_LIST, count), &n, sizeof n);
    std::copy(ids.begin(), ids.end(), record.begin() + kZrTargetIdListHeaderSize);
    return record;
}

// The target ids the SSD-cache drive caches; the list's count never passes
// the ids it holds.
int readAssociations(Adapter* adapter, VirtualDisk* cache, std::vector<uint8_t>* ids)
{
    ZR_LD_TARGET_ID_LIST* list = nullptr;
    int rc = adapter->getSscdTargetIds(&list, targetIdOf(cache));
    debugLog(4, "getSscdTargetIds return status is %d", rc);
    if (rc == 0 && list) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(list);
        for (uint32_t i = 0; i < list->count && i < kZrMaxTargetIds; ++i)
            ids->push_back(bytes[kZrTargetIdListHeaderSize + i]);
    }
    deleteTargetIdList(list);
    return rc;
}

}  // namespace

int AddVDCp::SpinUpDrives(PdLists* lists)
{
    debugLog(3, "Entering AddVDCp::SpinUpDrives");
    RaidManager* manager =
        rootCpController ? RaidManager::getInstance(rootCpController->getController()) : nullptr;
    if (!manager)
        return fail(-1, "");
    uint32_t spunUp = 0, total = 0;
    for (int attempt = 0; attempt < kSpinUpTries; ++attempt) {
        int s = manager->SpinUpPds(lists, &spunUp, &total);
        debugLog(4, "SpinUpPds return value is %d DrvSpunUpCnt is %d totalDriveCnt is %d", s, spunUp, total);
        if (s == 0)
            return total == 0 || spunUp == total
                       ? 0
                       : fail(-1, Resource::getInstance()->getString(kMsgSpinUpSomeDrivesFailed));
        if (s != ZR_STATUS_POWER_UPDATE_BUSY && s != ZR_STATUS_OTHER_POWER_UPDATE_BUSY)
            return s;
    }
    // Still busy after every try.
    return fail(-1, Resource::getInstance()->getString(kMsgSpinUpSomeDrivesFailed));
}

int AddVDCp::associateVDToCachePool(CpController* controller, uint8_t targetId)
{
    debugLog(3, "Entering AddVDCp::associateVDToCachePool");
    RaidManager* manager = RaidManager::getInstance(controller->getController());
    Adapter* adapter = nullptr;
    if (!manager)
        return fail(-1, "");
    manager->initialize();
    manager->getAdapter(&adapter);
    debugLog(4, "Re initializing Raid Manager and adapter pointer");
    if (!adapter)
        return fail(-1, "");
    uint8_t limitApplies = 0, limitReached = 0;
    adapter->checkSSCSizeLimit(&limitApplies, &limitReached);
    if (!limitApplies)
        return fail(-1, "Controller has no Tierlyn support");
    uint8_t manual = 0;
    if (adapter->isManualSSCAssociation(&manual) != 0 || manual != 1)
        return fail(-1, "Controller doesn't support manual Tierlyn Association");
    ArrayList<VirtualDisk*>* vds = nullptr;
    VirtualDisk* cache = nullptr;
    if (manager->getVdList(&vds) == 0 && vds) {
        manager->sortVdList(vds);
        for (uint16_t i = 0; i < vds->getCount() && !cache; ++i)
            if (isCacheVd(vds->get(i)))
                cache = vds->get(i);
    }
    // Nothing is written to a drive that is no SSD-cache drive.
    if (!cache)
        return fail(-1, Resource::getInstance()->getString(kMsgCachePoolAssociateFailed));
    std::vector<uint8_t> ids;
    int s = readAssociations(adapter, cache, &ids);
    if (s != 0)
        return fail(s, "");
    if (!manager->isTargetIdUsed(targetId, 1))
        return fail(-1, Resource::getInstance()->getString(kMsgInvalidVdNumberDot));
    if (std::find(ids.begin(), ids.end(), targetId) == ids.end())
        ids.push_back(targetId);
    std::vector<uint8_t> record = associationRecord(ids);
    s = adapter->setSscdTargetIds(reinterpret_cast<ZR_LD_TARGET_ID_LIST*>(record.data()));
    if (s != 0)
        return fail(s, Resource::getInstance()->getString(kMsgCachePoolAssociateFailed));
    return 0;
}

int AddVDCp::enblDsblSSDCaching(uint8_t targetId, bool enable, CpController* controller, uint8_t cacheVdId)
{
    debugLog(3, "Entering AddVDCp::enblDsblSSDCaching");
    if (controller)
        rootCpController = controller;
    RaidManager* manager =
        rootCpController ? RaidManager::getInstance(rootCpController->getController()) : nullptr;
    Adapter* adapter = nullptr;
    if (!manager || manager->getAdapter(&adapter) != 0 || !adapter)
        return fail(-1, "Cannot Find any Controller");
    uint8_t supported = 0, manual = 0;
    adapter->isSSCSupported(&supported);
    adapter->isManualSSCAssociation(&manual);
    if (!supported || manual != 1)
        return fail(-1, Resource::getInstance()->getString(kMsgNoTierlynSupport));
    std::string refused = enable
                              ? std::string(Resource::getInstance()->getString(kMsgCachePoolAssociateFailed))
                              : "Could not disassociate VD from cache pool";

    ArrayList<VirtualDisk*>* vds = nullptr;
    VirtualDisk* cache = nullptr;
    if (manager->getVdList(&vds) == 0 && vds && vds->getCount() > 0) {
        manager->sortVdList(vds);
        // The drive of the id, else the last one.
        cache = vds->get(static_cast<uint16_t>(vds->getCount() - 1));
        for (uint16_t i = 0; i < vds->getCount(); ++i)
            if (targetIdOf(vds->get(i)) == cacheVdId) {
                cache = vds->get(i);
                break;
            }
        if (!isCacheVd(cache))
            cache = nullptr;
    }
    // Nothing is written to a drive that is no SSD-cache drive.
    if (!cache)
        return fail(-1, refused);
    std::vector<uint8_t> ids;
    int s = readAssociations(adapter, cache, &ids);
    if (s != 0)
        return fail(s, "");
    debugLog(4, "Target ID of the VD for Caching is %d", targetIdOf(cache));
    if (!manager->isTargetIdUsed(targetId, 0))
        return fail(-1, Resource::getInstance()->getString(kMsgInvalidVdNumberDot));
    debugLog(4, "currentLdAssocCount is %d", static_cast<int>(ids.size()));
    auto at = std::find(ids.begin(), ids.end(), targetId);
    if (!ids.empty() && enable) {
        if (at != ids.end())
            return fail(-1, "SSD Caching is already enabled");
        ids.push_back(targetId);
    } else if (!ids.empty()) {
        if (at == ids.end())
            return fail(-1, Resource::getInstance()->getString(kMsgSsdCachingNotEnabled));
        ids.erase(at);
    } else if (!enable) {
        return fail(-1, Resource::getInstance()->getString(kMsgInvalidVdNumberDot));
    } else {
        ids.push_back(targetId);
    }
    for (uint16_t i = 0; vds && i < vds->getCount(); ++i) {
        VirtualDisk* vd = vds->get(i);
        if (targetIdOf(vd) != targetId)
            continue;
        if (vd->isVdSSCD())
            return fail(-1, Resource::getInstance()->getString(kMsgVdPartOfCachePool));
        uint8_t allowed = 0;
        if (vd->canBeAsstdToSSC(&allowed) != 0 || allowed != 1)
            return fail(-1, Resource::getInstance()->getString(kMsgSsdCachingBlocked));
    }
    std::vector<uint8_t> record = associationRecord(ids);
    s = adapter->setSscdTargetIds(reinterpret_cast<ZR_LD_TARGET_ID_LIST*>(record.data()));
    if (s != 0)
        return fail(s, refused);
    return 0;
}

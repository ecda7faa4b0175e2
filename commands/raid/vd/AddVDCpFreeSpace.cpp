// A virtual drive in a free region of an existing drive group: the region
// the command names (the first free one, or the one after a given virtual
// drive), a request over the group's arrays filled from the options, sized
// from the region and committed.
#include <strings.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "base/Resource.h"
#include "cli/CpController.h"
#include "commands/raid/vd/AddVDCp.h"
#include "grammar/Tokens.h"
#include "mfi/VdIdMfi.h"
#include "model/Adapter.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/UnCfgdVdOnFreeSpOnPd.h"
#include "model/VirtualDisk.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrStatus.h"
#include "transport/Controller.h"

namespace {

using namespace cur;

constexpr uint8_t kNoVd = 255;
constexpr uint8_t kNoStrip = 255;
constexpr int kNoRoom = 13;

bool listed(ArrayList<unsigned char>* list, uint8_t value)
{
    for (uint16_t i = 0; list && i < list->getCount(); ++i)
        if (list->get(i) == value)
            return true;
    return false;
}

// What one creation on free space holds until it ends, released on every
// path.
struct FreeSpaceCreation {
    explicit FreeSpaceCreation(UnCfgdVdOnFreeSpOnPd*& request) : request(request) {}
    ~FreeSpaceCreation()
    {
        AddVDCp::freeSpaceInfoList(usage);
        AddVDCp::freeSpaceInfoList(free);
        delete levels;
        delete request;
        request = nullptr;
    }

    UnCfgdVdOnFreeSpOnPd*& request;
    RegionList* usage = nullptr;
    RegionList* free = nullptr;
    ArrayList<unsigned char>* levels = nullptr;
};

}  // namespace

void AddVDCp::freeSpaceInfoList(ArrayList<ArraySpaceInfo*>* list) { deleteRegionList(list); }

int AddVDCp::chooseFreeRegion(const std::vector<RegionUse>& regions, uint8_t afterVd, size_t* chosen)
{
    for (size_t i = 0; i < regions.size(); ++i) {
        if (afterVd == kNoVd) {
            if (regions[i].free) {
                *chosen = i;
                return 0;
            }
            continue;
        }
        // The drive that ends the array has no region after it.
        if (regions[i].free || regions[i].targetId != afterVd || i + 1 == regions.size())
            continue;
        if (!regions[i + 1].free)
            return kNoRegionAfterVd;
        *chosen = i + 1;
        return 0;
    }
    return ZR_STATUS_INVALID_ARGUMENTS;
}

int AddVDCp::cfgOnFreeSpace(CpController* controller, DiskGroup* group, VdIdMfi** newVdId, int vdIndex,
                            uint8_t afterVd, CmdObject* cmd)
{
    debugLog(3, "Entering AddVDCp::cfgOnFreeSpace");
    if (!cmd)
        return -1;
    KeyValueListHandle options(cmd);
    auto has = [&options](int key) { return options.countKey(key) > 0; };
    Resource* resource = Resource::getInstance();
    Controller* target = controller->getController();
    RaidManager* manager = RaidManager::getInstance(target);
    Adapter* adapter = nullptr;
    if (manager)
        manager->getAdapter(&adapter);
    if (newVdId)
        *newVdId = nullptr;
    delete unCfgdVdOnFreeSp;
    unCfgdVdOnFreeSp = nullptr;
    FreeSpaceCreation made(unCfgdVdOnFreeSp);

    ArrayList<Array*>* arrays = nullptr;
    int rc = group ? group->getArrayList(&arrays) : -1;
    debugLog(4, "getArrayList returns %d", rc);
    if (rc != 0)
        return fail(rc, "");
    if (!arrays)
        return fail(ZR_STATUS_INVALID_ARGUMENTS, "");
    Array* first = arrays->getCount() > 0 ? arrays->get(0) : nullptr;
    if (!first || !manager || !adapter)
        return fail(-1, "");
    rc = first->getSpaceUsageInfo(&made.usage);
    debugLog(4, "getSpaceUsageInfo returns %d", rc);
    if (rc != 0)
        return fail(rc, "");
    if (!made.usage)
        return fail(ZR_STATUS_INVALID_ARGUMENTS, "");

    std::vector<RegionUse> uses;
    for (uint16_t i = 0; i < made.usage->getCount(); ++i) {
        VirtualDisk* vd = made.usage->get(i)->getVd();
        auto* id = vd ? static_cast<VdId*>(vd->getId()) : nullptr;
        uses.push_back({vd == nullptr, static_cast<uint8_t>(id ? id->getTargetId() : kNoVd)});
    }
    size_t index = 0;
    rc = chooseFreeRegion(uses, afterVd, &index);
    if (rc == kNoRegionAfterVd)
        return fail(ZR_STATUS_INVALID_ARGUMENTS, resource->getString(kMsgInsufficientSpaceAfterLd));
    if (rc != 0)
        return fail(ZR_STATUS_INVALID_ARGUMENTS, "");
    ArraySpaceInfo* region = made.usage->get(static_cast<uint16_t>(index));

    unCfgdVdOnFreeSp = UnCfgdVdOnFreeSpOnPd::create(target, group);
    UnCfgdVdOnFreeSpOnPd* request = unCfgdVdOnFreeSp;
    if (!request)
        return fail(-1, resource->getString(kMsgNoVdsConfigured));
    if (request->getFreeSpaceList(&made.free) != 0 || !made.free || made.free->getCount() == 0)
        return fail(ZR_STATUS_INVALID_ARGUMENTS, "");
    bool offered = false;
    for (uint16_t i = 0; i < made.free->getCount(); ++i)
        offered = offered || region->isEqual(made.free->get(i)) == 1;
    if (!offered)
        return fail(ZR_STATUS_INVALID_ARGUMENTS, "");
    request->getAllowedRaidLevels(&made.levels, 0);
    if (!made.levels)
        return fail(ZR_STATUS_WRONG_RAID_LEVEL, "Invalid RAID level");
    if (!listed(made.levels, raidLevel))
        return fail(ZR_STATUS_RESOURCE_IN_USE,
                    "some of the CFG resources conflict with each other or the current config.");
    request->setFreeSpace(region);

    uint8_t secure = 0;
    request->getSecureFlag(&secure);
    if (secure != (has(TOKEN_SED) ? 1 : 0))
        return fail(-1, "Encryption type mismatch");
    request->setRaidLevel(raidLevel);
    // Two blanks: the text of this path.
    if ((rc = applyDriveOptions(target, adapter, request, cmd,
                                "Controller does not support ForceEmulation  on Drives ")) != 0)
        return rc;
    if (stripSizeStatus != 0)
        return fail(stripSizeStatus, "Invalid strip size");

    uint16_t vb = 0;
    ArrayList<PhysicalDevice*>* pds = nullptr;
    if (first->getPdList(&pds) == 0 && pds && pds->getCount() > 0 && pds->get(0))
        pds->get(0)->getBlockSize(&vb);
    if (stripSize != kNoStrip)
        request->setStripSize(stripSize);
    uint64_t available = 0;
    request->getMaxVdSize(&available);
    debugLog(4, "vdSizeAvailable is %d ", static_cast<int>(available));

    // Sizes arrive in 512-byte blocks; the request counts drive blocks.
    KeyValue* given = options.getKeyValue(TOKEN_SIZE, vdIndex);
    bool remaining = given && strcasecmp(given->getValueCStr(), "REMAINING") == 0;
    uint64_t size = 0;
    if (remaining) {
        given->setValue(std::to_string(vb != 0 ? available * (vb / 512) : available));
    } else if (given) {
        size = std::strtoull(given->getValueCStr(), nullptr, 10);
        if (size != 0 && vb != 0) {
            debugLog(4, "AddVdCp::CfgOnFreeSpace: blockSizeOfPd:%d", vb);
            size /= vb / 512;
        }
        debugLog(4, "AddVdCp::CfgOnFreeSpace: userVdSize:%lld", static_cast<long long>(size));
    }
    // Exposed to the host: no SSD-cache drive.
    request->setSscdType(0);
    KeyValue* name = options.getKeyValue(TOKEN_NAME, vdIndex);
    request->setName(name ? name->getValueCStr() : "");
    request->setSize(remaining || size == 0 ? available : size);
    uint64_t valid = 0;
    request->getVdSize(&valid);
    if (given && !remaining && size != 0 && available < valid)
        return fail(kNoRoom, "Insufficient space.");
    request->setSize(valid);
    debugLog(4, "AddVdCp-CfgOnFreeSpace - User VD Size to be configured:%lld", static_cast<long long>(valid));

    request->setWritePolicy(writePolicy);
    request->setReadPolicy(readPolicy);
    request->setCachePolicy(ioPolicy);
    request->setDiskCachePolicy(pdCachePolicy);
    request->setWriteCacheBadBBU(writeCacheBadBbu);
    request->setLdFlag(exclusiveAccess);
    uint8_t blockSsdCache = 0;
    if ((rc = adapter->isBlockSSDWriteCacheChange(&blockSsdCache)) != 0)
        return fail(rc, "Failed to get the Controller properties.");
    if (oemId != 7 && oemId != 9 && blockSsdCache == 1 && anySSD == 1)
        request->setDiskCachePolicy(ZR_LD_DISK_CACHE_UNCHANGED);
    if ((rc = applySparesAndReuse(controller, adapter, request, cmd, vb)) != 0)
        return rc;

    int c = manager->commitConfig(request);
    debugLog(4, "commitConfig returns %d", c);
    VdIdMfi* id = nullptr;
    request->getVdId(&id);
    // The request does not free the id it was given.
    if (c != 0 || !newVdId) {
        delete id;
        id = nullptr;
    }
    if (newVdId)
        *newVdId = id;
    if (id && has(TOKEN_CACHEVD)) {
        int joined = associateVDToCachePool(controller, static_cast<uint8_t>(id->getTargetId()));
        debugLog(4, "associateVDToCachePool returns %d", joined);
        if (joined != 0)
            c = -3;
    }
    return updateStatus(c, "", true, false);
}

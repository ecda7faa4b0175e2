/*
 * Keeps one controller's adapter, drive lists and configuration graph between calls and answers
 * questions from them. initialize drops the old snapshot, then reads the new one through the data
 * object; some getters also read on demand when nothing is kept. The drive lists share their drive
 * objects with each other and with the graph's arrays, so the lists are freed without their
 * elements. Pointers lent out from here end with the next initialize or the destructor. The rule
 * methods combine the kept graph with live questions to the drives, arrays and adapter, and hand
 * the last decision on some of them to the data object.
 */
#include "model/SnapShotRaidManager.h"

#include "model/Adapter.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/EnclSlotId.h"
#include "model/PhysicalDevice.h"
#include "model/RmCfg.h"
#include "model/RmData.h"
#include "model/Spare.h"
#include "model/VirtualDisk.h"
#include "records/mfi/ZrPdInfo.h"
#include "transport/CorError.h"

namespace {

// The index is narrowed to 16 bits for the list, so it has to stay below 65536; index 65536 would
// read element 0.
template <typename T>
T at(ArrayList<T>* list, uint32_t index)
{
    return list->get(static_cast<uint16_t>(index));
}

// The sort hands over pointers to elements, and the elements are themselves pointers, hence the
// one dereference. The sizes are compared and not subtracted, because a 64-bit difference does not
// fit the int result.
int compareCoercedSize(const void* a, const void* b)
{
    PhysicalDevice* x = *static_cast<PhysicalDevice* const*>(a);
    PhysicalDevice* y = *static_cast<PhysicalDevice* const*>(b);
    uint64_t sx = 0;
    uint64_t sy = 0;
    x->getCoercedSize(&sx);
    y->getCoercedSize(&sy);
    return sx < sy ? -1 : sx > sy ? 1 : 0;
}

// The flag starts at 1, so a drive whose query leaves it unset counts as missing.
bool isPresent(PhysicalDevice* pd)
{
    uint8_t missing = 1;
    pd->isPdMissing(&missing);
    return missing != 1;
}

// The controller's or an array's virtual-drive limit is reached.
constexpr int32_t kVdLimitError = 0x0201001A;

}  // namespace

// Writes one forwarding body per entry: (int, f, (uint8_t* n), (n)) becomes int
// SnapShotRaidManager::f(uint8_t* n) { return data->f(n); }. Methods that need the snapshot are
// written out below; an entry forwarded here as well would be defined twice.
#define SNAPSHOT_FORWARD(R, name, params, args) \
    R SnapShotRaidManager::name params { return data->name args; }
RAID_MANAGER_OPS(SNAPSHOT_FORWARD, MODEL_NO_OP)
#undef SNAPSHOT_FORWARD

SnapShotRaidManager::~SnapShotRaidManager() { dropSnapshot(); }

// Frees the lists but not the drives in them: allPds repeats the drives of the other two, so
// deleting elements through each list would free a drive twice. The null pointers make a second
// call harmless and let readDrivesAndGraph fill the members again.
void SnapShotRaidManager::dropDriveLists()
{
    delete allPds;
    allPds = nullptr;
    delete uncfgPds;
    uncfgPds = nullptr;
    delete systemPds;
    systemPds = nullptr;
}

void SnapShotRaidManager::dropSnapshot()
{
    dropDriveLists();
    // Only these drives belong to the snapshot itself, so this list alone goes with its elements.
    deleteWithElements(madeDrives);
    madeDrives = nullptr;
    delete cfg;
    cfg = nullptr;
    delete adapter;
    adapter = nullptr;
}

int SnapShotRaidManager::initialize()
{
    // Must come first: the reads below write straight into the members, and an old adapter or list
    // would be leaked.
    dropSnapshot();
    data->initialize();
    int rc = data->createAdapter(&adapter);
    if (rc != 0)
        return rc;
    // The status is kept and not returned at once, so that the mix rules are built even when the
    // lists or the graph cannot be read.
    int result = readDrivesAndGraph();
    // Each controller's own mix rules, rebuilt from its flags.
    mixMatrix.reset();
    if (adapter) {
        // The flags start at 0, so one that the adapter leaves unset goes into the matrix as 0.
        uint8_t hddSsd = 0;
        uint8_t ssd = 0;
        uint8_t hdd = 0;
        adapter->isAllowHDDSSDMix(&hddSsd);
        adapter->isAllowSSDMixInLd(&ssd);
        adapter->isAllowMixInLd(&hdd);
        mixMatrix.init(hddSsd, ssd, hdd);
    }
    return result;
}

int SnapShotRaidManager::readDrivesAndGraph()
{
    // A failure here ends the read before allPds exists, which is why the searches over allPds
    // test it for null.
    int result = data->getUncfgPdList(&uncfgPds);
    if (result != 0)
        return result;
    // The whole list is put together from three sources: 3 unconfigured drives, 2 system drives
    // and arrays of 4 and 2 members give 11 entries, all pointing to drives that the other lists
    // or arrays also hold.
    allPds = new ArrayList<PhysicalDevice*>(4);
    for (uint32_t i = 0; uncfgPds && i < uncfgPds->getCount(); ++i)
        allPds->add(at(uncfgPds, i));
    // A system list that cannot be read is no failure of the whole: its drives are left out and
    // the result does not change.
    if (data->getSystemPdList(&systemPds) == 0)
        for (uint32_t i = 0; systemPds && i < systemPds->getCount(); ++i)
            allPds->add(at(systemPds, i));
    result = data->getRmCfg(&cfg);
    if (result == 0 && cfg && cfg->getArrayList()) {
        ArrayList<Array*>* arrays = cfg->getArrayList();
        for (uint32_t a = 0; a < arrays->getCount(); ++a) {
            ArrayList<PhysicalDevice*>* members = nullptr;
            result = at(arrays, a)->getPdList(&members);
            // An array whose members cannot be read is passed over, and the arrays after it still
            // add theirs.
            if (result != 0)
                continue;
            for (uint32_t i = 0; i < members->getCount(); ++i)
                allPds->add(at(members, i));
        }
    }
    return result;
}

PhysicalDevice* SnapShotRaidManager::getPd(EnclSlotId* slot)
{
    if (!slot)
        return nullptr;
    PhysicalDevice* found = nullptr;
    // The data object is asked only when the search succeeded and found nothing; a failed search
    // ends here with whatever it found.
    if (findPdInSlot(allPds, slot, &found) != 0 || found)
        return found;
    return data->getPd(slot);
}

PhysicalDevice* SnapShotRaidManager::getPd(uint16_t deviceId)
{
    for (uint32_t i = 0; allPds && i < allPds->getCount(); ++i) {
        PhysicalDevice* pd = at(allPds, i);
        uint16_t id = 0;
        // A drive that cannot be read (a missing member) is not the one asked.
        if (!pd || pd->getDeviceId(&id) != 0)
            continue;
        if (id == deviceId)
            return pd;
    }
    // Reached when no kept drive has the id, and also before the first initialize, when there is
    // no list to search.
    return data->getPd(deviceId);
}

int SnapShotRaidManager::getRmCfg(RmCfg** out)
{
    // Reads the graph on first demand and keeps it. The caller gets a lent pointer that must not
    // be deleted and that ends with the next initialize or createRmCfgFor. On failure the output
    // is left alone.
    if (!cfg) {
        int rc = data->getRmCfg(&cfg);
        if (rc != 0)
            return rc;
    }
    *out = cfg;
    return 0;
}

int SnapShotRaidManager::getAdapter(Adapter** out)
{
    // An adapter made here comes without drive lists, graph or mix rules, so a later
    // getDiskGroupList finds an adapter but no graph and reads only the lists and the graph.
    if (!adapter) {
        int rc = data->createAdapter(&adapter);
        if (rc != 0)
            return rc;
    }
    *out = adapter;
    return 0;
}

int SnapShotRaidManager::getDiskGroupList(ArrayList<DiskGroup*>** out)
{
    // A snapshot whose graph could not be read reads its lists and graph
    // again over the drive objects it has: a whole rebuild would delete
    // them, the one whose own operation may be asking among them. Without a
    // graph no list was lent. Only a manager that has built nothing yet is
    // initialised.
    if (!cfg && adapter) {
        dropDriveLists();
        readDrivesAndGraph();
    } else if (!cfg) {
        initialize();
    }
    // The graph itself decides, not the status of the reads above: a graph that arrived before a
    // later step failed is still used.
    if (!cfg)
        return -1;
    *out = cfg->getDiskGroupList();
    return 0;
}

int SnapShotRaidManager::getVd(VdId* id, HeldVd* out)
{
    if (!id)
        return -1;
    ArrayList<VirtualDisk*>* vds = cfg ? cfg->getVdList() : nullptr;
    for (uint32_t i = 0; vds && i < vds->getCount(); ++i) {
        VirtualDisk* vd = at(vds, i);
        VdId* vdId = vd ? static_cast<VdId*>(vd->getId()) : nullptr;
        if (!vdId)
            break;
        if (vdId->getTargetId() == id->getTargetId()) {
            // The graph's own object is passed in and handed out as lent, so the holder does not
            // delete what the graph owns. The output is set even when this call fails, so the
            // status has to be checked as well.
            int rc = data->getVd(id, &vd, 1);
            *out = HeldVd::lent(vd);
            return rc;
        }
    }
    // Not in the graph, or no graph: the data object makes a new object, and it belongs to the
    // holder.
    VirtualDisk* made = nullptr;
    if (data->getVd(id, &made) != 0)
        return -1;
    *out = HeldVd::made(made);
    return 0;
}

int SnapShotRaidManager::deleteVd(VirtualDisk* vd, uint8_t skipExposureCheck, uint8_t force,
                                  uint8_t discardCache)
{
    VdId* id = vd ? static_cast<VdId*>(vd->getId()) : nullptr;
    int rc = data->deleteVd(id, skipExposureCheck, force, discardCache);
    // The graph hears of the deletion only after it succeeded, so a refused one leaves the
    // snapshot as it was.
    if (rc == 0 && cfg)
        cfg->onVdDeleted(vd, skipExposureCheck, force, discardCache);
    return rc;
}

int SnapShotRaidManager::getVdList(ArrayList<VirtualDisk*>** out)
{
    // Unlike getRmCfg and getDiskGroupList, this getter and the next two never read: without a
    // graph they return -1 and leave the output alone. The list stays the graph's.
    if (!cfg)
        return -1;
    *out = cfg->getVdList();
    return 0;
}

int SnapShotRaidManager::getArrayList(ArrayList<Array*>** out)
{
    if (!cfg)
        return -1;
    *out = cfg->getArrayList();
    return 0;
}

int SnapShotRaidManager::getSpareList(ArrayList<Spare*>** out)
{
    if (!cfg)
        return -1;
    *out = cfg->getSpareList();
    return 0;
}

// Without a configuration the list is read afresh and goes with its holder;
// the drives of the whole list, new too, stay with the snapshot, the others'
// in the data object's cache.
int SnapShotRaidManager::lendOrRead(ArrayList<PhysicalDevice*>* kept,
                                    int (RmData::*read)(ArrayList<PhysicalDevice*>**), bool withDrives,
                                    HeldPdList* out)
{
    // The graph decides, not the list. When getRmCfg alone has read the graph, the kept list can
    // still be null and is lent as null, so callers test the holder before they use it.
    if (cfg) {
        *out = HeldPdList::lent(kept);
        return 0;
    }
    ArrayList<PhysicalDevice*>* fresh = nullptr;
    int rc = (data->*read)(&fresh);
    if (rc != 0)
        return rc;
    // Each such read brings new drive objects: two reads of 8 drives leave 16 in madeDrives until
    // dropSnapshot deletes them.
    if (withDrives && fresh) {
        if (!madeDrives)
            madeDrives = new ArrayList<PhysicalDevice*>(4);
        for (uint32_t i = 0; i < fresh->getCount(); ++i)
            madeDrives->add(at(fresh, i));
    }
    *out = HeldPdList::made(fresh);
    return 0;
}

int SnapShotRaidManager::getPdList(HeldPdList* out)
{
    return lendOrRead(allPds, &RmData::getPdList, true, out);
}

int SnapShotRaidManager::getUncfgPdList(HeldPdList* out)
{
    // The false matters: these drives belong to the data object's cache, and dropSnapshot would
    // delete them if they were put into madeDrives.
    return lendOrRead(uncfgPds, &RmData::getUncfgPdList, false, out);
}

int SnapShotRaidManager::getSystemPdList(HeldPdList* out)
{
    return lendOrRead(systemPds, &RmData::getSystemPdList, false, out);
}

// Goes past the kept list and reads anew even when there is a graph. Neither the list nor its
// drives are recorded here, so dropSnapshot does not free them.
int SnapShotRaidManager::getCurrentPdList(ArrayList<PhysicalDevice*>** out) { return data->getPdList(out); }

int SnapShotRaidManager::getFrnCfgCount(uint8_t* status)
{
    if (frnCfgCount == -1)
        frnCfgCount = data->getFrnCfgCount(status);
    return frnCfgCount;
}

int SnapShotRaidManager::getFrnRmCfg(RmCfg** out, uint8_t index, uint8_t mode)
{
    // Other modes go to the data object without any check, and so without an adapter.
    if (mode == 1) {
        // No adapter yet: nothing to ask whether all foreign configurations
        // may be read at once.
        if (!adapter)
            return -1;
        uint8_t supported = 0;
        int rc = adapter->isNewFrnCfgAPISupported(&supported);
        if (rc != 0)
            return rc;
        // Index 255 stands for all configurations at once and needs the newer interface; index 2,
        // say, passes on either kind of controller.
        if (supported == 0 && index == 255)
            return -1;
    }
    return data->getFrnRmCfg(out, index, mode);
}

int SnapShotRaidManager::importFrnCfg(uint8_t index)
{
    if (!adapter)
        return -1;
    uint8_t supported = 0;
    int rc = adapter->isNewFrnCfgAPISupported(&supported);
    if (rc != 0)
        return rc;
    // The same test as in getFrnRmCfg, but made whatever the call is for, so an import always
    // needs an adapter.
    if (supported == 0 && index == 255)
        return -1;
    return data->importFrnCfg(index);
}

int SnapShotRaidManager::createRmCfgFor(ZR_CONFIG_DATA* record)
{
    RmCfg* fresh = nullptr;
    int rc = data->createRmCfgFor(record, &fresh);
    // The new graph decides, not the status: if none was made, the old one stays. After a swap,
    // pointers lent from the old graph, such as its disk group list, are no longer valid.
    if (fresh) {
        // The old graph goes once the new one has taken over the drive links.
        delete cfg;
        cfg = fresh;
    }
    return rc;
}

int SnapShotRaidManager::getConfigurablePdList(ArrayList<PhysicalDevice*>** out, uint8_t sataOnly)
{
    // Without a graph this holder owns a fresh list that goes at the end of the method. The drives
    // in it stay in the data object's cache, so the result may keep pointing to them. The caller
    // owns the result list, not the drives.
    HeldPdList uncfg;
    int rc = getUncfgPdList(&uncfg);
    if (rc != 0)
        return rc;
    auto* result = new ArrayList<PhysicalDevice*>(4);
    for (uint32_t i = 0; uncfg && i < uncfg->getCount(); ++i) {
        PhysicalDevice* pd = at(uncfg.get(), i);
        if (!pd) {
            delete result;
            return -1;
        }
        uint8_t configurable = 0;
        if (pd->isConfigurable(&configurable) != 0 || configurable != 1)
            continue;
        uint8_t interfaceCode = INTF_TYPE_SATA;
        // The interface is asked only when sataOnly is set; a drive that cannot tell it is then
        // left out.
        if (sataOnly && (pd->getDeviceInterface(&interfaceCode) != 0 || interfaceCode != INTF_TYPE_SATA))
            continue;
        result->add(pd);
    }
    if (result->getCount() == 0) {
        // An empty result is reported as 12 and not as an empty list, so the caller has nothing to
        // free.
        delete result;
        return 12;
    }
    // Smallest drive first: 4 TB, 1 TB and 2 TB come out as 1, 2, 4.
    result->sort(compareCoercedSize);
    *out = result;
    return 0;
}

int SnapShotRaidManager::isPdConfigurable(PhysicalDevice* pd, uint8_t* configurable)
{
    return pd ? pd->isConfigurable(configurable) : -1;
}

int SnapShotRaidManager::isDriveMixAllowed(PhysicalDevice* a, PhysicalDevice* b)
{
    // Until the matrix is built no pair is allowed, not even two drives of the same kind.
    if (!a || !b || !mixMatrix.isBuilt())
        return 0;
    return mixMatrix.isMixAllowed(DriveMixMatrix::kindOf(a), DriveMixMatrix::kindOf(b));
}

// The candidate must match every present drive in block size and be allowed to mix with it: 512
// against 4096 gives 0. Null entries and missing members are skipped, so an empty list, or one
// with no present drive, accepts any candidate.
int SnapShotRaidManager::isPdCompatibleWithSpan(PhysicalDevice* candidate, ArrayList<PhysicalDevice*>* drives)
{
    if (!candidate)
        return 0;
    uint16_t blockSize = 0;
    candidate->getBlockSize(&blockSize);
    for (uint32_t i = 0; drives && i < drives->getCount(); ++i) {
        PhysicalDevice* pd = at(drives, i);
        if (!pd || !isPresent(pd))
            continue;
        uint16_t other = 0;
        pd->getBlockSize(&other);
        if (other != blockSize || isDriveMixAllowed(candidate, pd) == 0)
            return 0;
    }
    return 1;
}

// The return value is a status and the answer is in valid: 0 with valid 0 means a plain no. The
// pair is ordered: a has to be a member of an array, and b has to fit that array's members.
int SnapShotRaidManager::isPdPairValidForCopyBack(PhysicalDevice* a, PhysicalDevice* b, uint8_t* valid)
{
    *valid = 0;
    if (!a || !b)
        return 0;
    Array* array = nullptr;
    ArrayList<PhysicalDevice*>* members = nullptr;
    if (a->getArray(&array) != 0 || !array || array->getPdList(&members) != 0 || !members)
        return 0;
    if (isPdCompatibleWithSpan(b, members) == 0)
        return 0;
    uint16_t stateA = 0;
    uint16_t stateB = 0;
    uint64_t sizeA = 0;
    uint64_t sizeB = 0;
    a->getFwState(&stateA);
    b->getFwState(&stateB);
    b->getCoercedSize(&sizeB);
    a->getCoercedSize(&sizeA);
    // Spares are matched by pointer, so b has to be the same drive object that the graph's spares
    // hold.
    auto isSpareOf = [b](ArrayList<Spare*>* spares) {
        for (uint32_t i = 0; spares && i < spares->getCount(); ++i) {
            PhysicalDevice* pd = nullptr;
            Spare* spare = at(spares, i);
            if (spare && spare->getPd(&pd) == 0 && pd == b)
                return true;
        }
        return false;
    };
    if (stateA == 24) {
        if (stateB == 0) {
            *valid = 1;
            return 0;
        }
        // In this state b counts only as a spare: first among the controller's spares, then among
        // those of a's own array.
        if (stateB == 2) {
            ArrayList<Spare*>* global = nullptr;
            if (getSpareList(&global) == 0 && isSpareOf(global)) {
                *valid = 1;
                return 0;
            }
            Array* own = nullptr;
            int rc = a->getArray(&own);
            if (rc != 0)
                return rc;
            if (!own)
                return -1;
            ArrayList<Spare*>* dedicated = nullptr;
            own->getSpareList(&dedicated);
            if (isSpareOf(dedicated))
                *valid = 1;
        }
        return 0;
    }
    if (stateA == 0 || stateA == 2) {
        // Sizes are compared only in this branch: with a at 2 TB and b at 4 TB the answer stays
        // no, while a at 4 TB and b at 2 TB goes on to the state test.
        if (sizeA < sizeB)
            return 0;
        if (stateB == 24) {
            uint8_t allowed = 0;
            b->isCopyBackAllowedToStart(&allowed);
            if (allowed == 0)
                return 0;
            *valid = 1;
        }
    }
    return 0;
}

int SnapShotRaidManager::configAllowed(uint8_t* allowed, uint8_t* piIneligible)
{
    *piIneligible = 0;
    if (!adapter)
        return -1;
    // The cheap limit test comes before the drives are read. With a maximum of 64, 63 existing
    // drives pass and 64 give 26.
    uint8_t vdCount = 0;
    uint8_t maxVds = 0;
    int rc = getVdCount(&vdCount);
    if (rc != 0)
        return rc;
    rc = adapter->getMaxAllowedVd(&maxVds);
    if (rc != 0)
        return rc;
    // A profile made current can hold fewer than exist.
    if (vdCount >= maxVds) {
        *allowed = 0;
        return 26;
    }
    HeldPdList uncfg;
    rc = getUncfgPdList(&uncfg);
    if (rc != 0)
        return rc;
    bool found = false;
    // The walk ends with the first configurable drive, as one is enough. If there is none, the
    // answer is 11.
    for (uint32_t i = 0; uncfg && i < uncfg->getCount() && !found; ++i) {
        PhysicalDevice* pd = at(uncfg.get(), i);
        if (!pd)
            continue;
        uint8_t configurable = 0;
        rc = pd->isConfigurable(&configurable);
        if (rc != 0)
            return rc;
        uint16_t eligible = 0;
        pd->isPDPIEligibile(&eligible);
        if (eligible == 0)
            *piIneligible = 1;
        found = configurable == 1;
    }
    if (!found) {
        *allowed = 0;
        return 11;
    }
    // The checks above can only refuse; the yes comes from the data object.
    return data->isCfgQuerySupportedA(allowed);
}

int SnapShotRaidManager::configAllowedOnDg(DiskGroup* group, uint8_t* allowed)
{
    if (!adapter || !group)
        return -1;
    uint8_t vdCount = 0;
    uint8_t maxVds = 0;
    int rc = getVdCount(&vdCount);
    if (rc != 0)
        return rc;
    rc = adapter->getMaxAllowedVd(&maxVds);
    if (rc != 0)
        return rc;
    // A profile made current can hold fewer than exist.
    if (vdCount >= maxVds) {
        *allowed = 0;
        // Tells a reached limit apart for whoever reads the last error; the code passes the filter
        // in getLastCfgError.
        setLastErrorCode(kVdLimitError);
        return 26;
    }
    ArrayList<Array*>* arrays = nullptr;
    rc = group->getArrayList(&arrays);
    if (rc != 0)
        return rc;
    // Every array has to pass, so one full or rebuilding array refuses the whole group.
    for (uint32_t k = 0; k < arrays->getCount(); ++k) {
        Array* array = at(arrays, k);
        if (!array)
            continue;
        ArrayList<PhysicalDevice*>* members = nullptr;
        if (array->getPdList(&members) == 0)
            for (uint32_t i = 0; i < members->getCount(); ++i) {
                uint16_t state = 0;
                PhysicalDevice* pd = at(members, i);
                // The comma reads the state first and then compares it; a state left unset stays
                // 0.
                if (pd && (pd->getFwState(&state), state == ZR_PD_STATE_REBUILD))
                    return 28;
            }
        ArrayList<VirtualDisk*>* vds = nullptr;
        if (array->getVdList(&vds) != 0) {
            *allowed = 0;
            return 3;
        }
        uint8_t limit = 0;
        array->getMaxLdPerArray(&limit);
        // The limit starts at 0, and any count is at least 0, so an array that does not tell its
        // limit counts as full. With a limit of 16, the 16th existing virtual drive closes the
        // array.
        if (static_cast<uint8_t>(vds->getCount()) >= limit) {
            *allowed = 0;
            setLastErrorCode(kVdLimitError);
            return 26;
        }
        // Only whether the list can be read matters here; its regions are not looked at. The list
        // is the caller's to free.
        RegionList* free = nullptr;
        rc = array->getFreeSpaceList(&free);
        if (rc != 0)
            return rc;
        deleteRegionList(free);
    }
    return data->isCfgQuerySupportedB(group, allowed);
}

namespace {

// The drive matches the array's members and holds the array's size.
int fitsArray(SnapShotRaidManager* rm, PhysicalDevice* pd, Array* array, uint8_t* usable)
{
    ArrayList<PhysicalDevice*>* members = nullptr;
    int rc = array->getPdList(&members);
    if (rc != 0)
        return rc;
    // This has to come before the size is read: a null drive is found incompatible here and is
    // never dereferenced below, which covers a spare that yields no drive.
    if (rm->isPdCompatibleWithSpan(pd, members) == 0) {
        *usable = 0;
        return 0;
    }
    uint64_t coerced = 0;
    uint64_t size = 0;
    rc = pd->getCoercedSize(&coerced);
    if (rc != 0)
        return rc;
    rc = array->getSize(&size);
    if (rc != 0)
        return rc;
    *usable = coerced >= size ? 1 : 0;
    return 0;
}

}  // namespace

int SnapShotRaidManager::isPdUsableForArray(PhysicalDevice* pd, Array* array, uint8_t* usable)
{
    if (!pd || !array)
        return -1;
    // An array without redundancy gets a no with status 0; a status other than 0 means the
    // question could not be answered and usable is not set.
    uint8_t redundant = 0;
    int rc = array->isRedundant(&redundant);
    if (rc != 0)
        return rc;
    if (!redundant) {
        *usable = 0;
        return 0;
    }
    uint8_t configurable = 0;
    rc = pd->isConfigurable(&configurable);
    if (rc != 0)
        return rc;
    if (configurable == 0) {
        *usable = 0;
        return 0;
    }
    return fitsArray(this, pd, array, usable);
}

int SnapShotRaidManager::isSpareUsableForArray(Spare* spare, Array* array, uint8_t* usable)
{
    if (!spare || !array)
        return -1;
    uint8_t redundant = 0;
    int rc = array->isRedundant(&redundant);
    if (rc != 0)
        return rc;
    if (!redundant) {
        *usable = 0;
        return 0;
    }
    PhysicalDevice* pd = nullptr;
    rc = spare->getPd(&pd);
    if (rc != 0)
        return rc;
    // Differs from isPdUsableForArray in that the drive is not asked whether it is configurable.
    return fitsArray(this, pd, array, usable);
}

namespace {

// The group's arrays must offer the same free regions.
int compareFreeSpace(Array* first, Array* other)
{
    // Returns 0 for equal lists, 11 when a list cannot be read and 12 when they differ. Both lists
    // belong to this function, so each way out frees what it has read.
    RegionList* a = nullptr;
    RegionList* b = nullptr;
    if (first->getFreeSpaceList(&a) != 0)
        return 11;
    if (other->getFreeSpaceList(&b) != 0) {
        deleteRegionList(a);
        return 11;
    }
    int rc = 0;
    if (a->getCount() != b->getCount())
        rc = 12;
    // Order does not matter: each region of the first list may match at any place in the second,
    // so {A, B} equals {B, A}.
    for (uint32_t i = 0; rc == 0 && i < a->getCount(); ++i) {
        bool matched = false;
        for (uint32_t j = 0; j < b->getCount() && !matched; ++j)
            matched = at(a, i)->isEqual(at(b, j)) == 1;
        if (!matched)
            rc = 12;
    }
    deleteRegionList(a);
    deleteRegionList(b);
    return rc;
}

}  // namespace

// Finds the disk group that the picked drives, one list per span, already form. Status 0 with a
// null group means that all of them are configurable and belong to no group yet. The other codes
// tell which check failed.
int SnapShotRaidManager::getDgFromPds(ArrayList<ArrayList<PhysicalDevice*>*>* spans, DiskGroup** out,
                                      uint8_t allowUnequal)
{
    if (!spans)
        return 6;
    if (spans->getCount() == 0)
        return 7;
    uint32_t reference = 0;
    int configuredRef = -1;
    for (uint32_t s = 0; s < spans->getCount(); ++s) {
        ArrayList<PhysicalDevice*>* span = at(spans, s);
        if (!span)
            return 6;
        if (span->getCount() == 0)
            return 7;
        // The first span sets the size: spans of 3 and 4 drives give 3 unless allowUnequal is 1.
        if (s == 0)
            reference = span->getCount();
        else if (allowUnequal != 1 && span->getCount() != reference)
            return 3;
        for (uint32_t i = 0; i < span->getCount(); ++i) {
            PhysicalDevice* pd = at(span, i);
            if (!pd)
                return 2;
            uint8_t configurable = 0;
            uint32_t epd = 0;
            pd->isConfigurable(&configurable);
            pd->isPdEpd(&epd);
            int value = configurable != 0 ? 1 : 0;
            // The first drive decides for all: later ones must be configurable if it is, and not
            // if it is not. A mix gives 1.
            if (configuredRef == -1)
                configuredRef = value;
            if (epd != 0)
                return 2;
            uint16_t state = 0;
            if (pd->getFwState(&state) != 0 || state == ZR_PD_STATE_UNCONFIGURED_BAD ||
                state == ZR_PD_STATE_FAILED)
                return 2;
            if (value != configuredRef)
                return 1;
        }
    }
    // From here on the drives are known to be in use, so each span must lead to an array.
    if (configuredRef == 1) {
        *out = nullptr;
        return 0;
    }

    bool degraded = false;
    Array* lastArray = nullptr;
    for (uint32_t s = 0; s < spans->getCount(); ++s) {
        ArrayList<PhysicalDevice*>* span = at(spans, s);
        Array* array = nullptr;
        at(span, 0)->getArray(&array);
        if (!array)
            return 1;
        ArrayList<PhysicalDevice*>* members = nullptr;
        if (array->getPdList(&members) != 0)
            members = nullptr;
        for (uint32_t i = 0; members && i < members->getCount(); ++i) {
            // The id starts as 0xFFFF, so a member that gives none is recognised as missing.
            uint16_t id = 0xFFFF;
            at(members, i)->getDeviceId(&id);
            if (id != 0xFFFF)
                continue;
            ArrayList<VirtualDisk*>* vds = nullptr;
            if (array->getVdList(&vds) != 0 || vds->getCount() == 0)
                return -1;
            uint8_t state = 0;
            at(vds, 0)->getState(&state);
            if (state != 3)
                degraded = true;
        }
        // With a member missing, the picked drives cannot match the array one by one, so the
        // comparison is left out.
        if (!degraded) {
            uint32_t memberCount = members ? members->getCount() : 0;
            if (memberCount != span->getCount())
                return 5;
            for (uint32_t i = 0; i < memberCount; ++i) {
                // Drives are compared by enclosure and slot, not by pointer or position: a span of
                // (32, 2), (32, 1) matches members (32, 1), (32, 2). Any member without a partner
                // gives 5.
                uint16_t enclosure = 0;
                uint8_t slot = 0;
                at(members, i)->getEnclDeviceId(&enclosure);
                at(members, i)->getSlotNumber(&slot);
                bool found = false;
                for (uint32_t j = 0; j < span->getCount() && !found; ++j) {
                    uint16_t e = 0;
                    uint8_t sl = 0;
                    at(span, j)->getEnclDeviceId(&e);
                    at(span, j)->getSlotNumber(&sl);
                    found = e == enclosure && sl == slot;
                }
                if (!found)
                    return 5;
            }
        }
        lastArray = array;
    }

    DiskGroup* group = nullptr;
    // lastArray is set here, because an empty span list has already returned 7 and a span without
    // an array 1.
    if (lastArray->getDiskGroup(&group) != 0 || !group)
        return 8;
    ArrayList<Array*>* groupArrays = nullptr;
    if (group->getArrayList(&groupArrays) != 0 || !groupArrays)
        return 9;
    if (groupArrays->getCount() != spans->getCount())
        return 10;
    for (uint32_t k = 0; k < groupArrays->getCount(); ++k) {
        if (!at(groupArrays, k))
            return 9;
        bool inGroup = false;
        for (uint32_t s = 0; s < spans->getCount() && !inGroup; ++s) {
            Array* array = nullptr;
            DiskGroup* spanGroup = nullptr;
            if (at(at(spans, s), 0)->getArray(&array) != 0 || !array)
                return 9;
            if (array->getDiskGroup(&spanGroup) != 0 || !spanGroup)
                return 8;
            inGroup = spanGroup == group;
        }
        if (!inGroup)
            return 10;
    }
    // Each further array is held against the first, which is enough for all to agree; a group of
    // one array has nothing to compare.
    for (uint32_t k = 1; k < groupArrays->getCount(); ++k) {
        int rc = compareFreeSpace(at(groupArrays, 0), at(groupArrays, k));
        if (rc != 0)
            return rc;
    }
    *out = group;
    return 0;
}

uint32_t SnapShotRaidManager::getLastCfgError()
{
    uint32_t code = static_cast<uint32_t>(CorError::getLastError());
    // Bits 16 to 23 must be 1 and the low 16 bits not 0. 0x0201001A has 0x01 and 0x001A there and
    // is returned; 0x0202001A has 0x02 and gives 0.
    if (code != 0 && ((code >> 16) & 0xFF) == 1 && (code & 0xFFFF) != 0)
        return code;
    return 0;
}

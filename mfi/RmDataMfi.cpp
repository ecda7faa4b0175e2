/*
 * Builds the model objects of one controller from the list and configuration records that mfiData
 * reads. Drives live in one cache, pdListPtr_, which initialize() refills; getPd finds a drive
 * there or makes and adds it, and the filtered drive lists and the configuration graph only borrow
 * those pointers. Virtual drives, arrays, spans and spares are made anew for each request.
 * createRmCfg links them into one graph by walking a ConfigView over the record. Dropping the
 * drive cache also drops the id indexes and the kept enclosure records, so drive pointers taken
 * earlier end with it.
 */
#include "mfi/RmDataMfi.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/DebugLog.h"
#include "mfi/AdapterDataMfi.h"
#include "mfi/ArrayDataMfi.h"
#include "mfi/ArrayIdMfi.h"
#include "mfi/ConfigView.h"
#include "mfi/MfiData.h"
#include "mfi/PdDataMfi.h"
#include "mfi/PdIdMfi.h"
#include "mfi/RmDataMfiTrace.h"
#include "mfi/SpanDataMfi.h"
#include "mfi/SpareDataMfi.h"
#include "mfi/VdDataMfi.h"
#include "mfi/VdIdMfi.h"
#include "model/Adapter.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/EnclSlotId.h"
#include "model/PhysicalDevice.h"
#include "model/RaidElementFactory.h"
#include "model/RaidManager.h"
#include "model/RmCfg.h"
#include "model/Span.h"
#include "model/Spare.h"
#include "model/VirtualDisk.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrEnclList.h"
#include "records/mfi/ZrLdInfo.h"
#include "records/mfi/ZrLdRequests.h"
#include "records/mfi/ZrLists.h"
#include "records/mfi/ZrPdInfo.h"
#include "transport/Controller.h"
#include "transport/DcmdMfiDpParams.h"
#include "transport/ExpLd.h"

namespace {

// Constructed during static initialization, which hands create over without any explicit call.
const RmDataCreatorRegistration registration(&RmDataMfi::create);

// Target id of a virtual drive that has none: getVd refuses it, getEmptyVd gives it to a new
// template, and targetIdOf answers it when no id can be had.
constexpr uint8_t kNoTarget = 255;

// SCSI device types 0 (disk) and 1 (tape). The slot form of getPd is narrower and takes type 0
// only.
bool isDrive(uint8_t scsiType) { return scsiType == 0 || scsiType == 1; }

const ZR_PD_ADDRESS& pdEntry(const ZR_PD_LIST* list, uint32_t i)
{
    // The entries follow the list's fixed header in the same buffer. The index is not checked
    // here, so callers keep it below list->count.
    return reinterpret_cast<const ZR_PD_ADDRESS*>(reinterpret_cast<const uint8_t*>(list) +
                                                  kZrPdListHeaderSize)[i];
}

uint16_t capacity(uint32_t count) { return static_cast<uint16_t>(count & 0xFF); }

// The model object of class T the factory makes over data; none, with data
// deleted, when it makes none of that class.
template <typename T>
T* makeElement(int type, RaidElementData* data, Controller* controller)
{
    RaidElement* made = RaidElementFactory::instance()->create(type, data, controller);
    auto* element = dynamic_cast<T*>(made);
    // Once an element is made, data is left to it, even when it is of the wrong class and gets
    // deleted. Only when nothing was made does data have to be deleted directly; doing both would
    // free it twice.
    if (!element) {
        delete made;
        if (!made)
            delete data;
    }
    return element;
}

uint8_t targetIdOf(VirtualDisk* vd)
{
    // A null drive, or one whose id is not a VdId, counts as 255 and so sorts behind the lower
    // target ids.
    auto* id = vd ? dynamic_cast<VdId*>(vd->getId()) : nullptr;
    return id ? static_cast<uint8_t>(id->getTargetId()) : kNoTarget;
}

// -1 when the first target id is smaller, else 1.
int vdSortFunc(const void* a, const void* b)
{
    // The arguments point at the list's slots, which hold pointers themselves, hence the extra
    // dereference.
    return targetIdOf(*static_cast<VirtualDisk* const*>(a)) < targetIdOf(*static_cast<VirtualDisk* const*>(b))
               ? -1
               : 1;
}

}  // namespace

RmData* RmDataMfi::create(Controller* controller) { return new RmDataMfi(controller); }

// getInstance may give nothing, so the methods test mfiData before they use it. A non-null one is
// paired with the release in the destructor.
RmDataMfi::RmDataMfi(Controller* controller)
    : RmDataUnbuilt(controller), mfiData(MfiData::getInstance(controller))
{
}

RmDataMfi::~RmDataMfi()
{
    if (mfiData)
        MfiData::release(controller);
    if (pdListPtr_)
        debugLog(3, "Entering RmDataMfi::~RmDataMfi count=%d", pdListPtr_->getCount());
    deletePdCache();
}

// Puts the cache back to its unread state. pdIndex_ and searchIndex_ hold raw pointers to the
// drives deleted here, so they have to be cleared together with the list; a drive pointer obtained
// from getPd earlier must not be used afterwards.
void RmDataMfi::deletePdCache()
{
    deleteWithElements(pdListPtr_);
    pdListPtr_ = nullptr;
    enclInfo_.clear();
    enclList_.clear();
    extEnclList_.clear();
    pdIndex_.clear();
    pdIndexed_ = 0;
    searchIndex_.clear();
    searchSettled_ = 0;
    searchList_ = nullptr;
}

// Finds a drive by id in the cache only, and never makes one. The index grows as needed: the walk
// resumes at pdIndexed_, so each position is asked for its id once over all calls until the cache
// is dropped.
PhysicalDevice* RmDataMfi::cachedPdById(uint16_t deviceId)
{
    auto it = pdIndex_.find(deviceId);
    if (it != pdIndex_.end())
        return it->second;
    while (pdListPtr_ && pdIndexed_ < pdListPtr_->getCount()) {
        // The position advances before the id is read, so a drive that cannot give its id is
        // passed over for good and does not block those behind it.
        PhysicalDevice* pd = pdListPtr_->get(static_cast<uint16_t>(pdIndexed_++));
        uint16_t id = ZR_DEVICE_ID_NONE;
        if (!pd || pd->getDeviceId(&id) != 0)
            continue;
        pdIndex_.emplace(id, pd);
        // Stopping at the match leaves the remaining drives to a later call, which goes on from
        // the next position.
        if (id == deviceId)
            return pd;
    }
    return nullptr;
}

// Tells by the adapter's capability which of the two array record forms the configuration uses.
// ConfigView needs this to find its way through the record, so callers give up on a failure
// instead of assuming a form; extended is then left as it was.
int RmDataMfi::arrayLayout(bool* extended)
{
    RaidManager* manager = RaidManager::getInstance(controller);
    Adapter* adapter = nullptr;
    if (!manager || manager->getAdapter(&adapter) != 0 || !adapter)
        return -1;
    *extended = adapter->isSupportZrArrayExt();
    return 0;
}

// The callers in this class only read the list and do not free it.
int RmDataMfi::readPdList(ZR_PD_LIST** list) { return mfiData ? mfiData->getZrPdList(list) : -1; }

int RmDataMfi::readLdList(ZR_LD_LIST** list) { return mfiData ? mfiData->getZrLdList(list) : -1; }

// A non-zero refresh is handed on to MfiData; here only isTargetIdAlreadyUsed can pass one. The
// length is written on success only, so it must not be used after a failure.
int RmDataMfi::readConfig(uint8_t refresh, ZR_CONFIG_DATA** record, uint32_t* length)
{
    if (!mfiData)
        return -1;
    int rc = mfiData->getZrCfgData(record, refresh);
    // The length is that of the record just fetched, so it is asked for after the read and not
    // before.
    if (rc == 0)
        *length = mfiData->getZrCfgDataLength();
    return rc;
}

// Drive objects and the drive cache.

PhysicalDevice* RmDataMfi::createPd(PdIdMfi* id)
{
    // Makes a drive object without putting it in the cache; where it goes is up to the caller.
    if (!id)
        return nullptr;
    auto* data = new PdDataMfi(controller, id);
    return makeElement<PhysicalDevice>(kPhysicalDeviceElement, data, controller);
}

// Makes a new object for each entry of the controller's list, with no filter by device type, and
// gives the caller both the list and its elements. initialize keeps the result as the cache, while
// countLockedForeign deletes it after use. The output is written only when all objects could be
// made.
int RmDataMfi::getPdList(ArrayList<PhysicalDevice*>** out)
{
    RmDataTrace trace("getPdList");
    ZR_PD_LIST* list = nullptr;
    int rc = readPdList(&list);
    if (rc != 0)
        return rc;
    auto* pds = new ArrayList<PhysicalDevice*>(capacity(list->count));
    for (uint32_t i = 0; i < list->count; ++i) {
        const ZR_PD_ADDRESS& e = pdEntry(list, i);
        PhysicalDevice* pd = createPd(new PdIdMfi(e.enclIndex, e.slotNumber, e.deviceId, e.enclDeviceId));
        if (!pd) {
            // Nobody else knows these drives yet, so they are deleted along with the list.
            deleteWithElements(pds);
            return -1;
        }
        pds->add(pd);
    }
    *out = pds;
    return 0;
}

int RmDataMfi::initialize()
{
    RmDataTrace trace("initialize");
    // The record cache is cleared before the drives are listed again; otherwise getPdList could be
    // served from the old records.
    if (mfiData)
        mfiData->clearCache();
    deletePdCache();
    // If this fails, pdListPtr_ stays null, and both getPd forms then answer null until the cache
    // is filled.
    return getPdList(&pdListPtr_);
}

PhysicalDevice* RmDataMfi::searchPd(EnclSlotId* slot)
{
    PhysicalDevice* found = nullptr;
    // The status is not looked at: found starts as null and alone tells whether the slot holds a
    // cached drive.
    findPdInSlot(pdListPtr_, slot, &found);
    return found;
}

// Finds a cached drive by device id. searchIndex_ knows the ids of the first searchSettled_
// drives, whose answers are final, so a repeated search asks only the drives behind them. With 24
// drives and 10 settled, an id missing from the index is looked for from position 10 on.
PhysicalDevice* RmDataMfi::searchPd(uint16_t deviceId)
{
    if (!pdListPtr_)
        return nullptr;
    // A different list, or one shorter than the settled front, no longer matches the index, which
    // is then built from the beginning.
    if (searchList_ != pdListPtr_ || searchSettled_ > pdListPtr_->getCount()) {
        searchIndex_.clear();
        searchSettled_ = 0;
        searchList_ = pdListPtr_;
    }
    if (auto known = searchIndex_.find(deviceId); known != searchIndex_.end())
        return known->second;
    // The front stays settled while each drive walked is.
    bool front = true;
    // Moves the front past drive i and notes its id, if it has one. After the first drive that
    // cannot be settled nothing more is recorded, so the front never skips an open drive: with 0
    // and 1 settled and 2 unreadable, searchSettled_ stays 2 and the next search begins there.
    // When two drives share an id, emplace keeps the first.
    auto settle = [&](uint32_t i, PhysicalDevice* pd, const uint16_t* id) {
        if (!front)
            return;
        searchSettled_ = i + 1;
        if (id)
            searchIndex_.emplace(*id, pd);
    };
    for (uint32_t i = searchSettled_; i < pdListPtr_->getCount(); ++i) {
        PhysicalDevice* pd = pdListPtr_->get(static_cast<uint16_t>(i));
        if (!pd)
            return nullptr;
        // A missing array member is no device the firmware knows: skip it
        // without asking.
        auto* data = dynamic_cast<PdDataMfi*>(pd->getData());
        if (data && data->getPdId() && data->getPdId()->getDeviceId() == ZR_DEVICE_ID_NONE) {
            // No id is noted, as several missing members may carry the same one; the front still
            // moves on.
            settle(i, pd, nullptr);
            continue;
        }
        // A drive whose firmware refused its record is known by the id it
        // was made for: asking again on every search would make the lists
        // of a refusing controller quadratic in requests, and a drive
        // not found would be made twice.
        if (data && data->getPdId() && data->infoReadRefused()) {
            uint16_t made = data->getPdId()->getDeviceId();
            settle(i, pd, &made);
            if (made == deviceId)
                return pd;
            continue;
        }
        // An enclosure's record read for its list serves its drive object.
        if (data && data->getPdId() && !data->heldInfo()) {
            auto kept = enclInfo_.find(data->getPdId()->getDeviceId());
            if (kept != enclInfo_.end())
                data->adoptInfo(kept->second);
        }
        uint16_t id = ZR_DEVICE_ID_NONE;
        // This call can itself lead to a refused read, which is why the refusal is tested again
        // below although it was tested above.
        int rc = pd->getDeviceId(&id);
        if (rc != 0) {
            // An unreadable drive hides none behind it. Refused now, the
            // next search knows it by the id it was made for.
            if (data && data->getPdId() && data->infoReadRefused()) {
                uint16_t made = data->getPdId()->getDeviceId();
                settle(i, pd, &made);
            } else {
                front = false;
            }
            debugLog(3, "RmDataMfi::searchPd using deviceId skips a drive, retCode %d", rc);
            continue;
        }
        // An id is final only when the drive holds its record. Without one the drive stays open,
        // and later searches ask it again.
        if (data && data->getPdId() && data->heldInfo())
            settle(i, pd, &id);
        else
            front = false;
        if (id == deviceId)
            return pd;
    }
    return nullptr;
}

// Looks in the cache first, then in the controller's list, and adds a drive made from the list to
// the cache. The returned pointer is borrowed from the cache.
PhysicalDevice* RmDataMfi::getPd(EnclSlotId* slot)
{
    RmDataTrace trace("getPd");
    if (!pdListPtr_ || !slot)
        return nullptr;
    if (PhysicalDevice* found = searchPd(slot))
        return found;
    ZR_PD_LIST* list = nullptr;
    if (readPdList(&list) != 0)
        return nullptr;
    for (uint32_t i = 0; i < list->count; ++i) {
        const ZR_PD_ADDRESS& e = pdEntry(list, i);
        // Only a type 0 device matches, so an enclosure or other device listed with the same
        // numbers is passed over.
        if (e.enclDeviceId != slot->getEnclId() || e.slotNumber != static_cast<uint8_t>(slot->getSlotId()) ||
            e.scsiDevType != 0)
            continue;
        PhysicalDevice* pd = createPd(
            new PdIdMfi(e.enclIndex, static_cast<uint8_t>(slot->getSlotId()), e.deviceId, slot->getEnclId()));
        if (pd)
            pdListPtr_->add(pd);
        // The first matching entry ends the search, even when no drive could be made for it.
        return pd;
    }
    return nullptr;
}

// Answers the cached drive of this id or makes one. The id is not checked against the controller's
// list, so a non-null result does not prove that such a device is present.
PhysicalDevice* RmDataMfi::getPd(uint16_t deviceId)
{
    RmDataTrace trace("getPd");
    if (!pdListPtr_)
        return nullptr;
    if (PhysicalDevice* found = searchPd(deviceId))
        return found;
    // The enclosure index, slot and enclosure id cannot be told from a device id, so they get
    // filler values.
    PhysicalDevice* pd = createPd(new PdIdMfi(255, 255, deviceId, ZR_DEVICE_ID_NONE));
    if (!pd)
        return nullptr;
    // Once added, the drive is found by the next search instead of being made a second time.
    pdListPtr_->add(pd);
    auto kept = enclInfo_.find(deviceId);
    // A record that getEnclPDInfo has already fetched is passed to the new drive, which would
    // otherwise start without one.
    if (auto* data = dynamic_cast<PdDataMfi*>(pd->getData()); data && kept != enclInfo_.end())
        data->adoptInfo(kept->second);
    return pd;
}

// Drive lists and counts.

int RmDataMfi::getUncfgPdList(ArrayList<PhysicalDevice*>** out)
{
    // A drive counts as unconfigured when no array of the configuration names its device id and
    // its state is neither system nor shielded. The result borrows drives from the cache, so its
    // user may delete the list but not the elements.
    RmDataTrace trace("getUncfgPdList");
    ZR_PD_LIST* list = nullptr;
    int rc = readPdList(&list);
    if (rc != 0)
        return rc;
    bool extended = false;
    if (arrayLayout(&extended) != 0)
        return -1;
    ZR_CONFIG_DATA* record = nullptr;
    uint32_t length = 0;
    rc = readConfig(0, &record, &length);
    debugLog(3, "RmDataMfi::getUncfgPdList configuration read retCode=%d", rc);
    // A failed configuration read is reported as -1 whatever its status, while a failed list read
    // above keeps its own.
    if (rc != 0)
        return -1;
    ConfigView view(reinterpret_cast<uint8_t*>(record), length, extended);
    if (!view.valid())
        return -1;
    auto* pds = new ArrayList<PhysicalDevice*>(capacity(list->count));
    for (uint32_t i = 0; i < list->count; ++i) {
        const ZR_PD_ADDRESS& e = pdEntry(list, i);
        if (!isDrive(e.scsiDevType))
            continue;
        bool inArray = false;
        // Testing inArray in both loop conditions ends the inner and the outer loop at the first
        // match.
        for (uint32_t a = 0; a < view.arrayCount() && !inArray; ++a)
            for (uint32_t k = 0; k < view.driveCount(a) && !inArray; ++k)
                inArray = view.driveDeviceId(a, k) == e.deviceId;
        if (inArray)
            continue;
        PhysicalDevice* pd = getPd(e.deviceId);
        if (!pd) {
            // Only the list goes; its drives belong to the cache, so deleteWithElements would be
            // wrong here.
            delete pds;
            return 3;
        }
        uint16_t state = 0;
        // A drive whose state cannot be read is left out without failing the whole list.
        if (pd->getFwState(&state) != 0)
            continue;
        if (state == ZR_PD_STATE_SYSTEM || state == ZR_PD_STATE_UNCONFIGURED_SHIELDED ||
            state == ZR_PD_STATE_HOT_SPARE_SHIELDED || state == ZR_PD_STATE_CONFIGURED_SHIELDED)
            continue;
        pds->add(pd);
    }
    *out = pds;
    return 0;
}

// Takes the controller's list of system drives but keeps only those whose own state says so as
// well. As in getUncfgPdList, the drives are borrowed from the cache.
int RmDataMfi::getSystemPdList(ArrayList<PhysicalDevice*>** out)
{
    RmDataTrace trace("getSystemPdList");
    ZR_PD_LIST* list = nullptr;
    if (!mfiData)
        return -1;
    int rc = mfiData->getZrSystemPdList(&list);
    if (rc != 0)
        return rc;
    if (!list)
        return -1;
    auto* pds = new ArrayList<PhysicalDevice*>(capacity(list->count));
    for (uint32_t i = 0; i < list->count; ++i) {
        const ZR_PD_ADDRESS& e = pdEntry(list, i);
        debugLog(3, "RmDataMfi::getSystemPdList slotNumber= %d, deviceId=%d", e.slotNumber, e.deviceId);
        PhysicalDevice* pd = getPd(e.deviceId);
        if (!pd) {
            delete pds;
            return 3;
        }
        uint16_t state = 0;
        if (pd->getFwState(&state) == 0 && state == ZR_PD_STATE_SYSTEM)
            pds->add(pd);
    }
    *out = pds;
    return 0;
}

// Counts from the list entries alone, without making drive objects. Entries that are not drives,
// such as enclosures, are left out, so the number can be lower than list->count.
int RmDataMfi::getPdCount(uint16_t* count)
{
    RmDataTrace trace("getPdCount");
    ZR_PD_LIST* list = nullptr;
    int rc = readPdList(&list);
    if (rc != 0)
        return rc;
    uint16_t n = 0;
    for (uint32_t i = 0; i < list->count; ++i)
        if (isDrive(pdEntry(list, i).scsiDevType))
            ++n;
    *count = n;
    return 0;
}

int RmDataMfi::countLockedForeign(uint16_t* count, bool ekm)
{
    *count = 0;
    ArrayList<PhysicalDevice*>* fresh = nullptr;
    // Works on its own set of drives, made here and deleted below, so the cached ones are neither
    // asked nor changed.
    int rc = getPdList(&fresh);
    if (rc != 0)
        return rc;
    uint16_t n = 0;
    for (uint32_t i = 0; i < fresh->getCount(); ++i) {
        PhysicalDevice* pd = fresh->get(static_cast<uint16_t>(i));
        uint8_t foreignKey = 0;
        uint8_t locked = 0;
        uint8_t byEkm = 0;
        // These two answer false when they read the drive.
        if (pd->isLockedByForeignKey(&foreignKey) || pd->isLocked(&locked) || !foreignKey || !locked)
            continue;
        // This further question is put only for the ekm count; for the plain count the short
        // circuit skips it.
        if (ekm && (pd->isLockedByEKM(&byEkm) != 0 || !byEkm))
            continue;
        ++n;
    }
    deleteWithElements(fresh);
    *count = n;
    return 0;
}

int RmDataMfi::getLockedForeignPDCount(uint16_t* count)
{
    RmDataTrace trace("getLockedForeignPDCount");
    return countLockedForeign(count, false);
}

int RmDataMfi::getEKMLockedFrgPDCnt(uint16_t* count)
{
    RmDataTrace trace("getEKMLockedFrgPDCnt");
    return countLockedForeign(count, true);
}

// Only ever clears the flag, so the caller must set it to 1 before the call. One bad, offline or
// failed drive is enough to clear it.
int RmDataMfi::isPdOptimal(uint8_t* optimal)
{
    RmDataTrace trace("isPdOptimal");
    ZR_PD_LIST* list = nullptr;
    int rc = readPdList(&list);
    if (rc != 0)
        return rc;
    for (uint32_t i = 0; i < list->count; ++i) {
        // getPd may make a drive here and add it to the cache, so this query can lengthen
        // pdListPtr_.
        PhysicalDevice* pd = getPd(pdEntry(list, i).deviceId);
        uint16_t state = 0;
        // A drive the model cannot hold is not optimal either.
        if (!pd || pd->getFwState(&state) != 0) {
            if (!pd)
                *optimal = 0;
            continue;
        }
        if (state == ZR_PD_STATE_UNCONFIGURED_BAD || state == ZR_PD_STATE_OFFLINE ||
            state == ZR_PD_STATE_FAILED)
            *optimal = 0;
    }
    return 0;
}

// Virtual drives.

int RmDataMfi::createVd(VdIdMfi* id, VirtualDisk** out, ZR_LD_CONFIG* record)
{
    // Without a record, as for getVdList and getVd, the drive starts from its id alone.
    // createRmCfg passes the drive's configuration entry; what is set from it are pointers into
    // that record, which getRmCfg therefore keeps together with the graph.
    auto* data = new VdDataMfi(controller, id);
    if (record) {
        data->setLdProperties(&record->properties);
        data->setLdParameters(&record->parameters);
    }
    auto* vd = makeElement<VirtualDisk>(kVirtualDiskElement, data, controller);
    if (!vd)
        return -1;
    *out = vd;
    return 0;
}

// Makes a new object per list entry; the list and its elements go to the caller.
int RmDataMfi::getVdList(ArrayList<VirtualDisk*>** out)
{
    RmDataTrace trace("getVdList");
    ZR_LD_LIST* list = nullptr;
    int rc = readLdList(&list);
    if (rc != 0)
        return rc;
    auto* vds = new ArrayList<VirtualDisk*>(capacity(list->count));
    for (uint32_t i = 0; i < list->count; ++i) {
        VirtualDisk* vd = nullptr;
        if (createVd(new VdIdMfi(list->entries[i].targetId, list->entries[i].seqNum), &vd, nullptr) != 0) {
            // The virtual drives made so far are in no cache, so they are deleted with the list.
            deleteWithElements(vds);
            return -1;
        }
        vds->add(vd);
    }
    *out = vds;
    return 0;
}

int RmDataMfi::getVdCount(uint8_t* count)
{
    RmDataTrace trace("getVdCount");
    ZR_LD_LIST* list = nullptr;
    int rc = readLdList(&list);
    if (rc != 0)
        return rc;
    *count = static_cast<uint8_t>(list->count);
    return 0;
}

// Judged by the state in the list entries; no virtual drive is made for it.
int RmDataMfi::getNonOptVdCount(uint16_t* count)
{
    RmDataTrace trace("getNonOptVdCount");
    ZR_LD_LIST* list = nullptr;
    int rc = readLdList(&list);
    if (rc != 0)
        return rc;
    uint16_t n = 0;
    for (uint32_t i = 0; i < list->count; ++i)
        if (list->entries[i].state != ZR_LD_STATE_OPTIMAL)
            ++n;
    *count = n;
    return 0;
}

// Like isPdOptimal, this only clears the flag, so the caller presets it to 1. After a failed read
// the flag is unchanged and just the status tells.
int RmDataMfi::isVdOptimal(uint8_t* optimal)
{
    RmDataTrace trace("isVdOptimal");
    uint16_t nonOptimal = 0;
    int rc = getNonOptVdCount(&nonOptimal);
    if (rc == 0 && nonOptimal != 0)
        *optimal = 0;
    return rc;
}

int RmDataMfi::getVd(VdId* id, VirtualDisk** out)
{
    RmDataTrace trace("getVd");
    // 255 is what getEmptyVd gives a template that the controller does not know, so there is
    // nothing to look up.
    if (!id || id->getTargetId() == kNoTarget)
        return -1;
    ZR_LD_LIST* list = nullptr;
    int rc = readLdList(&list);
    if (rc != 0)
        return rc;
    // The entry of the id's target id, wherever it stands in the list.
    for (uint32_t i = 0; i < list->count; ++i) {
        const ZR_LD_LIST_ENTRY& e = list->entries[i];
        if (e.targetId != static_cast<uint8_t>(id->getTargetId()))
            continue;
        uint16_t seqNum = e.seqNum;
        // 0xFFFF stands for a sequence number not known yet and is filled in on the caller's id
        // too. A number already there wins over the list's: with list entry (3, 7), id (3, 0xFFFF)
        // becomes (3, 7), but (3, 5) keeps 5 and the new drive gets 5.
        if (auto* mfi = dynamic_cast<VdIdMfi*>(id)) {
            if (mfi->getSeqNum() == 0xFFFF)
                mfi->setSeqNum(e.seqNum);
            seqNum = mfi->getSeqNum();
        }
        // The drive gets an id object of its own; the caller's id remains the caller's.
        return createVd(new VdIdMfi(id->getTargetId(), seqNum), out, nullptr);
    }
    return -1;
}

// Completes the id's sequence number and makes no drive, which is why the second parameter is
// unused. A return of 0 says that the list was read, not that the target id was found in it.
int RmDataMfi::getVd(VdId* id, VirtualDisk** /*vd*/, uint8_t mustBeSet)
{
    RmDataTrace trace("getVd");
    if (mustBeSet == 0 || !id || id->getTargetId() == kNoTarget)
        return -1;
    ZR_LD_LIST* list = nullptr;
    int rc = readLdList(&list);
    if (rc != 0)
        return rc;
    auto* mfi = dynamic_cast<VdIdMfi*>(id);
    // An id that already has its number is left as it is.
    if (!mfi || mfi->getSeqNum() != 0xFFFF)
        return 0;
    for (uint32_t i = 0; i < list->count; ++i)
        if (list->entries[i].targetId == static_cast<uint8_t>(id->getTargetId())) {
            mfi->setSeqNum(list->entries[i].seqNum);
            break;
        }
    return 0;
}

int RmDataMfi::getEmptyVd(VirtualDisk** out, uint8_t raidLevel, uint8_t stripSize, uint8_t currentCachePolicy,
                          uint8_t defaultCachePolicy, uint8_t encryption)
{
    RmDataTrace trace("getEmptyVd");
    // A template with the wanted settings that belongs to no virtual drive on the controller:
    // target id 255 and an unknown sequence number.
    auto* data = new VdDataMfi(controller, new VdIdMfi(kNoTarget, 0xFFFF), raidLevel, stripSize,
                               currentCachePolicy, defaultCachePolicy, encryption, 0);
    auto* vd = makeElement<VirtualDisk>(kVirtualDiskElement, data, controller);
    if (!vd)
        return -1;
    *out = vd;
    return 0;
}

int RmDataMfi::deleteVd(VdId* id, uint8_t skipExposureCheck, uint8_t force, uint8_t discardCache)
{
    RmDataTrace trace("deleteVd");
    uint8_t mailbox[12] = {};
    // The list entry's head is copied over bytes 0 to 3 further down, so both flag offsets must
    // lie behind those.
    mailbox[ZR_LD_DELETE_MAILBOX_FORCE] = force;
    mailbox[ZR_LD_DELETE_MAILBOX_DISCARD_CACHE] = discardCache;
    if (!id)
        return -1;
    uint16_t targetId = id->getTargetId();
    ZR_LD_LIST* list = nullptr;
    int rc = readLdList(&list);
    if (rc != 0)
        return rc;
    bool found = false;
    for (uint32_t i = 0; i < list->count && !found; ++i)
        if (list->entries[i].targetId == static_cast<uint8_t>(targetId)) {
            // The reference is taken from the list as read now and not from the caller's id, of
            // which only the target id is used.
            std::memcpy(mailbox, &list->entries[i], 4);
            found = true;
        }
    if (!found)
        return -1;
    int refused = 0;
    if (skipExposureCheck == 0) {
        ExpLd* exposure = HlExpLd::getInstance();
        if (exposure && exposure->checkConfigChange(controller, targetId, EXPLD_CHANGE_DELETE_VD) != 0)
            refused = -2;
    }
    // The request takes the 12 mailbox bytes as three 32-bit words. Copying them avoids reading a
    // byte array through a pointer of another type.
    uint32_t words[3];
    std::memcpy(words, mailbox, sizeof words);
    DcmdMfiDpParams request(ZR_DCMD_LD_DELETE, words[0], words[1], words[2], nullptr, 0, 0, 0, 0);
    rc = controller ? controller->execute(&request) : -1;
    if (rc != 0)
        return rc;
    return refused;
}

int RmDataMfi::sortVdList(ArrayList<VirtualDisk*>* list)
{
    RmDataTrace trace("sortVdList");
    if (!list)
        return -1;
    // Sorts the caller's list in place by rising target id; only the pointers move.
    list->sort(&vdSortFunc);
    return 0;
}

// Target ids.

int RmDataMfi::isTargetIdAlreadyUsed(uint8_t targetId, uint8_t refresh)
{
    ZR_CONFIG_DATA* record = nullptr;
    uint32_t length = 0;
    // Without a record nothing says the id is free.
    if (readConfig(refresh, &record, &length) != 0)
        return 1;
    ConfigView view(reinterpret_cast<uint8_t*>(record), length);
    // A record that cannot be interpreted counts as used as well, so a doubtful id is not handed
    // out.
    return !view.valid() || view.hasTargetId(targetId) ? 1 : 0;
}

uint8_t RmDataMfi::isTargetIdUsed(uint8_t targetId, uint8_t refresh)
{
    RmDataTrace trace("isTargetIdUsed");
    return static_cast<uint8_t>(isTargetIdAlreadyUsed(targetId, refresh));
}

// Answers 1 for a pinned id and also when the question cannot be settled, so that
// getAvailableTargetId passes over an id it knows nothing about.
int RmDataMfi::isTargetIdPinned(uint8_t targetId)
{
    RmDataTrace trace("isTargetIdPinned");
    RaidManager* manager = RaidManager::getInstance(controller);
    Adapter* adapter = nullptr;
    if (!manager || manager->getAdapter(&adapter) != 0 || !adapter)
        return 1;
    // Both start at 0 and the statuses are not looked at, so a query that sets nothing counts as
    // unsupported.
    uint8_t snapshot = 0;
    uint8_t ssc = 0;
    adapter->isSnapshotSupported(&snapshot);
    adapter->isSSCSupported(&ssc);
    // With neither feature supported no id is treated as pinned, and the list is not asked for.
    if (snapshot == 0 && ssc == 0)
        return 0;
    ZR_LD_TARGET_ID_LIST* list = nullptr;
    if (getPinnedTargetIdsList(&list) != 0 || !list)
        return 1;
    int pinned = targetIdListHolds(list, targetId) ? 1 : 0;
    // The list was obtained for this call alone and has to be released after the lookup.
    deleteTargetIdList(list);
    return pinned;
}

int RmDataMfi::getPinnedTargetIdsList(ZR_LD_TARGET_ID_LIST** out)
{
    RmDataTrace trace("getPinnedTargetIdsList");
    return mfiData ? mfiData->getPinnedTargetIdsList(out) : -1;
}

// Gives the lowest id below the adapter's maximum that passes all three tests. With a maximum of
// 64, ids 0 and 1 used and 2 pinned, it gives 3; with none free it gives 64 and -1, so the status
// must be checked before the id is used.
int RmDataMfi::getAvailableTargetId(uint8_t* targetId)
{
    RmDataTrace trace("getAvailableTargetId");
    RaidManager* manager = RaidManager::getInstance(controller);
    Adapter* adapter = nullptr;
    if (!manager || manager->getAdapter(&adapter) != 0 || !adapter || !mfiData)
        return -1;
    uint8_t maximum = 0;
    // maximum stays 0 if the adapter sets nothing; the loop is then skipped and the call fails.
    adapter->getMaxAllowedVd(&maximum);
    for (uint32_t id = 0; id < maximum; ++id) {
        auto candidate = static_cast<uint8_t>(id);
        // The tests run from left to right, so the pinned ids are looked up only for a candidate
        // that is free in the configuration and on the other node.
        if (isTargetIdAlreadyUsed(candidate, 0) == 0 &&
            mfiData->isTargetIdAlreadyUsedOnAnotherNode(candidate) == 0 && isTargetIdPinned(candidate) == 0) {
            *targetId = candidate;
            return 0;
        }
    }
    *targetId = maximum;
    return -1;
}

// Other.

int RmDataMfi::createAdapter(Adapter** out)
{
    RmDataTrace trace("createAdapter");
    auto* data = new AdapterDataMfi(controller, nullptr);
    auto* adapter = makeElement<Adapter>(kAdapterElement, data, controller);
    if (!adapter)
        return -1;
    *out = adapter;
    return 0;
}

// The caller's buffer must have room for a whole ZR_ENCL_LIST. The first good answer is kept and
// serves later calls until deletePdCache.
int RmDataMfi::getEnclListInfo(uint8_t* list)
{
    RmDataTrace trace("getEnclListInfo");
    if (!list || !controller)
        return -1;
    // The size doubles as the validity mark: the vector is either empty or holds one complete
    // list.
    if (enclList_.size() == sizeof(ZR_ENCL_LIST)) {
        std::memcpy(list, enclList_.data(), enclList_.size());
        return 0;
    }
    std::memset(list, 0, sizeof(ZR_ENCL_LIST));
    DcmdMfiDpParams read(ZR_DCMD_ENCL_GET_LIST, 0, 0, 0, list, sizeof(ZR_ENCL_LIST), 0, 0, 0);
    int rc = controller->execute(&read);
    // A failed read is not kept, so the next call asks the controller again.
    if (rc == 0)
        enclList_.assign(list, list + sizeof(ZR_ENCL_LIST));
    return rc;
}

int RmDataMfi::getEnclPDInfo(uint16_t deviceId, _ZR_PD_INFO* info)
{
    RmDataTrace trace("getEnclPDInfo");
    if (!info || !controller)
        return -1;
    // An enclosure's record is asked for by the enclosure list, its rows and
    // its drive object: one read serves them all until the cache is made again.
    auto kept = enclInfo_.find(deviceId);
    if (kept != enclInfo_.end()) {
        *info = kept->second;
        return 0;
    }
    // Before asking the controller, a record already held by a cached drive object of the same id
    // is taken over and kept under that id.
    for (uint32_t i = 0; pdListPtr_ && i < pdListPtr_->getCount(); ++i) {
        PhysicalDevice* pd = pdListPtr_->get(static_cast<uint16_t>(i));
        auto* data = pd ? dynamic_cast<PdDataMfi*>(pd->getData()) : nullptr;
        if (data && data->getPdId() && data->getPdId()->getDeviceId() == deviceId && data->heldInfo()) {
            *info = *data->heldInfo();
            enclInfo_.emplace(deviceId, *info);
            return 0;
        }
    }
    // Clearing first means that a failed read leaves no old content of the caller's buffer behind.
    std::memset(info, 0, sizeof(_ZR_PD_INFO));
    DcmdMfiDpParams read(ZR_DCMD_PD_GET_INFO, deviceId, 0, 0, info, sizeof(_ZR_PD_INFO), 0, 0, 0);
    int rc = controller->execute(&read);
    if (rc == 0)
        enclInfo_.emplace(deviceId, *info);
    return rc;
}

// A fixed answer; neither the controller nor the adapter is asked.
int RmDataMfi::isCfgQuerySupportedA(uint8_t* supported)
{
    *supported = 1;
    return 0;
}

int RmDataMfi::isCfgQuerySupportedB(DiskGroup* /*group*/, uint8_t* supported)
{
    *supported = 1;
    return 0;
}

int RmDataMfi::addVd(AddVdParams* request)
{
    RmDataTrace trace("addVd");
    return mfiData ? mfiData->addVd(request) : -1;
}

int RmDataMfi::createSvd(VirtualDisk* vdTemplate, ArrayList<ArrayList<PhysicalDevice*>*>* spans,
                         AddVdParams* request)
{
    RmDataTrace trace("createSvd");
    return mfiData ? mfiData->CreateSvd(vdTemplate, spans, request) : -1;
}

// The record is the one MfiData caches, and a later read of the configuration replaces it. Whoever
// needs it longer must copy it, as getRmCfg does.
int RmDataMfi::getZrCfgData(ZR_CONFIG_DATA** record)
{
    RmDataTrace trace("getZrCfgData");
    return mfiData ? mfiData->getZrCfgData(record, 0) : -1;
}

// The configuration graph.

Array* RmDataMfi::createArray(ArrayIdMfi* id, ZR_ARRAY* record)
{
    // createRmCfg passes a null record when a span names an array that the configuration does not
    // list; the array is then known by its reference only.
    auto* data = new ArrayDataMfi(controller, id);
    data->setArrayRecord(record);
    return makeElement<Array>(kArrayElement, data, controller);
}

Array* RmDataMfi::createArrayExt(ArrayIdMfi* id, ZR_ARRAY_EXT* record)
{
    // Counterpart of createArray for the extended record form. The answer of arrayLayout decides
    // between the two, and they must not be mixed within one configuration.
    auto* data = new ArrayDataMfi(controller, id);
    data->setArrayRecordExt(record);
    return makeElement<Array>(kArrayElement, data, controller);
}

DiskGroup* RmDataMfi::createDiskGroup(DiskGroupId* id)
{
    // A disk group has no record of its own in the configuration; its id is a running number that
    // createRmCfg gives out.
    auto* data = new DgData(controller, id);
    return makeElement<DiskGroup>(kDiskGroupElement, data, controller);
}

Span* RmDataMfi::createSpan(ZR_SPAN* record)
{
    // Spans, like spares, are made without an id and described by their record alone.
    auto* data = new SpanDataMfi(controller, nullptr);
    data->setSpan(record);
    return makeElement<Span>(kSpanElement, data, controller);
}

Spare* RmDataMfi::createSpare(ZR_SPARE* record)
{
    auto* data = new SpareDataMfi(controller, nullptr);
    data->setSpare(record);
    return makeElement<Spare>(kSpareElement, data, controller);
}

// Lets spans that name the same array share one object, and finds the arrays a dedicated spare
// belongs to. Entries without array data or an id are passed over.
Array* RmDataMfi::searchArrayList(ArrayList<Array*>* arrays, uint16_t ref)
{
    if (!arrays)
        return nullptr;
    for (uint32_t i = 0; i < arrays->getCount(); ++i) {
        Array* array = arrays->get(static_cast<uint16_t>(i));
        auto* data = array ? dynamic_cast<ArrayDataMfi*>(array->getData()) : nullptr;
        if (data && data->getArrayId() && data->getArrayId()->getArrayRef() == ref)
            return array;
    }
    return nullptr;
}

// Links each drive of the array record with the array in both directions. The drives come from
// getPd, so they are cached ones or are added to the cache now.
int RmDataMfi::assignPdToArray(const ConfigView& view, uint16_t ref, Array* array, uint8_t foreign)
{
    RmDataTrace trace("assignPdToArray");
    int index = view.findArray(ref);
    // A reference without an array record has no drives to link and is not an error.
    if (index < 0)
        return 0;
    auto a = static_cast<uint32_t>(index);
    for (uint32_t k = 0; k < view.driveCount(a); ++k) {
        PhysicalDevice* pd = getPd(view.driveDeviceId(a, k));
        if (!pd)
            return -1;
        // State and sequence number are taken from the record only for a foreign configuration;
        // getRmCfg and createRmCfgFor pass 0 and skip this.
        if (foreign == 1) {
            pd->setFrnFwState(view.driveFwState(a, k));
            if (view.driveSeqNum(a, k) == 0)
                pd->markAssignedToArray();
        }
        array->addPd(pd);
        pd->setArray(array);
    }
    return 0;
}

int RmDataMfi::getRmCfg(RmCfg** out)
{
    RmDataTrace trace("getRmCfg");
    ZR_CONFIG_DATA* record = nullptr;
    uint32_t length = 0;
    int rc = readConfig(0, &record, &length);
    if (rc != 0)
        return rc;
    // The graph's objects read their own copy of the record: a read of the
    // configuration made while they live replaces the cached one.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[length]);
    std::memcpy(copy.get(), record, length);
    RmCfg* cfg = nullptr;
    rc = createRmCfg(reinterpret_cast<ZR_CONFIG_DATA*>(copy.get()), length, &cfg, 0);
    if (rc != 0)
        return rc;
    // The buffer changes hands only after the graph is complete. On a failure above, createRmCfg
    // has already dropped the graph that points into it, and copy then frees it.
    cfg->setConfigData(copy.release());
    *out = cfg;
    return 0;
}

// Unlike getRmCfg this makes no copy, so the record must stay valid as long as the graph made from
// it.
int RmDataMfi::createRmCfgFor(ZR_CONFIG_DATA* record, RmCfg** out)
{
    RmDataTrace trace("createRmCfgFor");
    // A record handed in carries its own length in its header.
    return createRmCfg(record, record ? record->size : 0, out, 0);
}

// Builds the graph in three steps: virtual drives with their spans, arrays and disk groups, then
// the spares, then the marks for foreign content. The output is written at the very end, and each
// early return lets cfg delete what has been built.
int RmDataMfi::createRmCfg(ZR_CONFIG_DATA* record, uint32_t length, RmCfg** out, uint8_t foreign)
{
    RmDataTrace trace("createRmCfg");
    if (!record)
        return -1;
    bool extended = false;
    if (arrayLayout(&extended) != 0)
        return -1;
    ConfigView view(reinterpret_cast<uint8_t*>(record), length, extended);
    if (!view.valid())
        return -1;

    auto cfg = std::make_unique<RmCfg>();
    auto* groups = new ArrayList<DiskGroup*>(4);
    auto* arrays = new ArrayList<Array*>(static_cast<uint16_t>(view.arrayCount()));
    auto* vds = new ArrayList<VirtualDisk*>(static_cast<uint16_t>(view.ldCount()));
    auto* spares = new ArrayList<Spare*>(4);
    // From here the configuration holds what is built, so a failure
    // releases it all; the drives stay in the cache.
    cfg->setDiskGroupList(groups);
    cfg->setArrayList(arrays);
    cfg->setVdList(vds);
    cfg->setSpareList(spares);
    uint8_t groupCounter = 0;

    // Arrays are shared and groups follow new arrays. A virtual drive over new arrays 0 and 1
    // makes both and puts them in one group; a second one on array 0 finds it there, makes no
    // group and is merely added to the array.
    for (uint32_t k = 0; k < view.ldCount(); ++k) {
        ZR_LD_CONFIG* ld = view.ld(k);
        DiskGroup* current = nullptr;
        VirtualDisk* vd = nullptr;
        if (createVd(new VdIdMfi(ld->properties.ldRef.targetId, ld->properties.ldRef.seqNum), &vd, ld) != 0)
            return -1;
        // Added to the list at once, so that cfg owns it should a later step fail.
        vds->add(vd);
        for (uint32_t j = 0; j < ld->parameters.spanDepth; ++j) {
            ZR_SPAN* spanRecord = &ld->spans[j];
            uint16_t ref = spanRecord->arrayRef;
            Array* array = searchArrayList(arrays, ref);
            if (!array) {
                // findArray answers a negative index for an unknown reference; the unsigned copy
                // is used only where the index is not negative.
                int index = view.findArray(ref);
                auto i = static_cast<uint32_t>(index);
                array = extended
                            ? createArrayExt(new ArrayIdMfi(ref), index < 0 ? nullptr : view.extendedArray(i))
                            : createArray(new ArrayIdMfi(ref), index < 0 ? nullptr : view.standardArray(i));
                if (!array)
                    return -1;
                arrays->add(array);
                assignPdToArray(view, ref, array, foreign);
                // The group is made with the first new array of this virtual drive, and its
                // further new arrays join the same one.
                if (!current) {
                    current = createDiskGroup(new DiskGroupId(groupCounter++));
                    if (!current)
                        return -1;
                    groups->add(current);
                }
                current->addArray(array);
                array->setDiskGroup(current);
            }
            // Done for found arrays as well as new ones, since each virtual drive on an array has
            // to be listed there.
            array->addVd(vd);
            Span* span = createSpan(spanRecord);
            if (!span)
                return -1;
            span->setArray(array);
            vd->addSpan(span);
        }
    }

    for (uint32_t s = 0; s < view.spareCount() && s < 255; ++s) {
        ZR_SPARE* spareRecord = view.spare(s);
        // The spare is held here until something in the graph takes it: the spare list, or the
        // arrays it is dedicated to.
        std::unique_ptr<Spare> spare(createSpare(spareRecord));
        PhysicalDevice* pd = spare ? getPd(spareRecord->deviceId) : nullptr;
        if (!pd)
            return -1;
        pd->setSpare(spare.get());
        spare->setPd(pd);
        // A dedicated spare is attached to each array it names and does not enter the spare list;
        // any other spare is reached through that list.
        if (spareRecord->spareType & ZR_SPARE_DEDICATED) {
            bool held = false;
            for (uint32_t r = 0; r < spareRecord->arrayCount; ++r) {
                Array* array = searchArrayList(arrays, spareRecord->arrayRef[r]);
                if (!array) {
                    // An array that already has the spare is left to dispose of it. Without the
                    // release, it would be deleted here and again with cfg.
                    if (held)
                        spare.release();
                    return -1;
                }
                array->addSpare(spare.get());
                spare->addArray(array);
                held = true;
            }
            // A dedicated spare of no array is reached by nobody and goes.
            if (held)
                spare.release();
        } else {
            spares->add(spare.release());
        }
    }

    // cfg still owns the graph at this point, so a failing query drops all of it and the caller
    // gets only the status.
    for (uint32_t i = 0; i < vds->getCount(); ++i) {
        uint8_t contains = 0;
        int rc = vds->get(static_cast<uint16_t>(i))->doesContainFrnCfg(&contains);
        if (rc != 0)
            return rc;
        if (contains == 1)
            vds->get(static_cast<uint16_t>(i))->markInConfig();
    }
    *out = cfg.release();
    return 0;
}

// Appends the drives of one virtual drive to the caller's list by following its target id to its
// spans, their array references and the device ids of those arrays. Existing entries stay, and the
// drives added are borrowed from the cache.
int RmDataMfi::getPdListInLd(ArrayList<PhysicalDevice*>* list, uint8_t targetId)
{
    RmDataTrace trace("getPdListInLd");
    if (!list)
        return -1;
    bool extended = false;
    if (arrayLayout(&extended) != 0)
        return -1;
    // cachedPdById makes no drives, so the cache has to be filled beforehand. The indexes are
    // reset first, because they must not outlast the list they were built from.
    if (!pdListPtr_ || pdListPtr_->getCount() == 0) {
        deletePdCache();
        if (getPdList(&pdListPtr_) != 0 || !pdListPtr_)
            return -1;
    }
    ZR_CONFIG_DATA* record = nullptr;
    uint32_t length = 0;
    int rc = readConfig(0, &record, &length);
    if (rc != 0)
        return rc;
    ConfigView view(reinterpret_cast<uint8_t*>(record), length, extended);
    if (!view.valid())
        return -1;
    for (uint32_t k = 0; k < view.ldCount(); ++k) {
        ZR_LD_CONFIG* ld = view.ld(k);
        if (ld->properties.ldRef.targetId != targetId)
            continue;
        for (uint32_t j = 0; j < ld->parameters.spanDepth; ++j)
            for (uint32_t a = 0; a < view.arrayCount(); ++a) {
                if (view.arrayRef(a) != ld->spans[j].arrayRef)
                    continue;
                for (uint32_t d = 0; d < view.driveCount(a); ++d) {
                    // A device id without a cached drive, such as that of a missing member, adds
                    // nothing.
                    if (PhysicalDevice* pd = cachedPdById(view.driveDeviceId(a, d)))
                        list->add(pd);
                }
            }
    }
    return 0;
}

// Makes one array object per array record, whether or not a virtual drive uses it. No drives,
// groups or virtual drives are linked to them, unlike in createRmCfg, and the list goes to the
// caller with its elements.
int RmDataMfi::getReArrayList(ArrayList<Array*>** out)
{
    RmDataTrace trace("getReArrayList");
    bool extended = false;
    if (arrayLayout(&extended) != 0)
        return -1;
    ZR_CONFIG_DATA* record = nullptr;
    uint32_t length = 0;
    int rc = readConfig(0, &record, &length);
    if (rc != 0)
        return rc;
    ConfigView view(reinterpret_cast<uint8_t*>(record), length, extended);
    if (!view.valid())
        return -1;
    auto* arrays = new ArrayList<Array*>(capacity(view.arrayCount()));
    for (uint32_t i = 0; i < view.arrayCount(); ++i) {
        auto* id = new ArrayIdMfi(view.arrayRef(i));
        Array* array =
            extended ? createArrayExt(id, view.extendedArray(i)) : createArray(id, view.standardArray(i));
        if (!array) {
            // These arrays are held by nothing but the list, so a failure deletes them with it.
            deleteWithElements(arrays);
            return -1;
        }
        arrays->add(array);
    }
    *out = arrays;
    return 0;
}

/*
 * Rebuilds a controller's device table from its SAS and PCIe device pages and keeps a list of
 * devices that have disappeared. UpdateCtrlCache drives it: it saves the old entries, resets the
 * table, walks both kinds of page, ties devices to their enclosures and takes devices found again
 * off the removed list. Each walk filters a page, fetches its enclosure page and passes the device
 * to AddPd or AddPciePd, or to knownDevice when its SAS slot is already held. The order matters:
 * the save must precede the reset, and the enclosure pass needs both walks finished.
 */
#include "hba/library/HlCacheRebuild.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

#include "base/Sleep.h"
#include "hba/library/HlBytes.h"
#include "hba/library/HlConfigPage.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlDevicePages.h"
#include "hba/library/HlMutex.h"
#include "hba/library/HlReadCache.h"
#include "hba/library/HlSystem.h"
#include "records/hostlink/HlStatus.h"
#include "records/mpi/MpiDevicePages.h"

namespace {

constexpr uint64_t kUpdateWaitMs = 1000;

// Bounds the count by the array size, so that loops over m_pdInfo stay inside it.
uint32_t entriesIn(const DeviceCache& cache) { return std::min(cache.m_count, HL_MAX_DEVICES); }

// The walks stop when a controller's answer does not move on.
bool advances(uint16_t from, uint16_t to, const char* self)
{
    // Handles must rise strictly: after 0x12, 0x15 goes on, while 0x12 or 0 ends the walk. The
    // start value is exempt because it is not the handle of a device already visited.
    if (from == MPI_HANDLE_START || to > from)
        return true;
    CHLDebug_Log(HL_LOG_ERROR, "%s: next DevHandle 0x%x does not follow DevHandle 0x%x, walk ended", self, to,
                 from);
    return false;
}

// Two views of one dual-ported enclosure: each entry points at the other.
void linkPorts(ItPdInfo* a, ItPdInfo* b)
{
    // Call this once per pair: the links could be written twice with the same result, but the
    // multipath counts rise with each call.
    a->PartnerEnclDeviceId = b->DeviceId;
    b->PartnerEnclDeviceId = a->DeviceId;
    a->AltDevH = b->DevH;
    b->AltDevH = a->DevH;
    a->PartnerEnclIndex = b->EnclIndex;
    b->PartnerEnclIndex = a->EnclIndex;
    a->altSasAddr = b->sasAddr;
    b->altSasAddr = a->sasAddr;
    a->partnerTargetId = b->targetId;
    b->partnerTargetId = a->targetId;
    ++a->multipathCount;
    ++b->multipathCount;
}

// The contents change places; each keeps its ids and target.
void swapPorts(ItPdInfo* a, ItPdInfo* b)
{
    ItPdInfo keptA = *a;
    ItPdInfo keptB = *b;
    // The whole records are exchanged first and the ids put back from the copies. Handle, address
    // and connector name thus move to the other entry, while each DeviceId still matches its place
    // in the table.
    std::swap(*a, *b);
    a->DeviceId = keptA.DeviceId;
    a->EnclDeviceId = keptA.DeviceId;
    a->PartnerEnclDeviceId = keptA.PartnerEnclDeviceId;
    a->targetId = keptA.targetId;
    b->DeviceId = keptB.DeviceId;
    b->EnclDeviceId = keptB.DeviceId;
    b->PartnerEnclDeviceId = keptB.PartnerEnclDeviceId;
    b->targetId = keptB.targetId;
}

void recordSecondPath(ItPdInfo* e, uint16_t handle, uint64_t address, uint16_t target)
{
    e->AltDevH = handle;
    e->altSasAddr = address;
    e->partnerTargetId = target;
    ++e->multipathCount;
    // The address count stops at 2, while multipathCount goes on rising. A third path overwrites
    // the alternate handle, address and target of the second.
    if (e->sasAddressCount < 2)
        ++e->sasAddressCount;
}

// A device already in the table was met again: the same enclosure logical
// id and slot.
void knownDevice(HlController* ctrl, ItPdInfo* existing, const uint8_t* devBytes, const uint8_t* enclBytes)
{
    const char* self = "CollectSasDevInfo";
    DeviceCache* cache = &ctrl->deviceCache;
    MpiSasDevicePage0 dev = fieldAt<MpiSasDevicePage0>(devBytes, 0);
    MpiSasEnclosurePage0 encl = fieldAt<MpiSasEnclosurePage0>(enclBytes, 0);
    CHLDebug_Log(HL_LOG_INFO, "%s: Device exists slotNumber:0x%x devHandle:0x%x", self, existing->slotNumber,
                 dev.devHandle);
    // Starts as the device handle, so there is a value to go on with if the lookup does not supply
    // a target.
    uint32_t target = dev.devHandle;
    HlDeviceHandleToTarget(ctrl->ctrlId, dev.devHandle, 0, &target);
    // An ordinary device met again is a second path to the same entry. A management device whose
    // enclosure has management method 0 is handed to AddPd instead, which updates the entry with
    // that address or adds a new one.
    if (dev.devHandle != encl.sepDevHandle || (encl.flags & MPI_ENCLOSURE_MGMT_MASK) == 0) {
        if (dev.devHandle == encl.sepDevHandle) {
            AddPd(ctrl, devBytes, enclBytes);
            return;
        }
        recordSecondPath(existing, dev.devHandle, dev.sasAddress, static_cast<uint16_t>(target));
        return;
    }
    // The same management device at the same address, met through another enclosure handle, is a
    // second zoned view. No entry is added; the held one remembers the other handles for
    // UpdateEnclInfo.
    if (existing->sasAddr == dev.sasAddress) {
        CHLDebug_Log(HL_LOG_INFO, "%s: Zoned enclosure handles: 0x%x & 0x%x", self, existing->EnclIndex,
                     dev.enclosureHandle);
        CHLDebug_Log(HL_LOG_INFO, "%s: Zoned enclosure dev handles: 0x%x & 0x%x", self, existing->sepHandle,
                     encl.sepDevHandle);
        if (ItPdInfo* again = GetPdInfoByTargetId(cache, existing->targetId, true)) {
            again->zonedEnclIndex = dev.enclosureHandle;
            again->zonedSepDevHandle = encl.sepDevHandle;
        }
        return;
    }
    // From here the address differs, so this is the other port of the enclosure. The id is noted
    // first, because the entry is looked up by it after AddPd.
    uint16_t existingId = existing->DeviceId;
    AddPd(ctrl, devBytes, enclBytes);
    // The table may have moved nothing, but look the entry up again.
    existing = GetPdInfoByDeviceId(cache, existingId, true);
    ItPdInfo* added = GetPdInfoByTargetId(cache, static_cast<uint16_t>(target), true);
    if (!existing)
        return;
    // AddPd can return without adding, for example when the inquiry fails. The second path is then
    // noted on the existing entry alone, as there is no partner to link.
    if (!added || added == existing) {
        existing->altSasAddr = dev.sasAddress;
        existing->partnerTargetId = static_cast<uint16_t>(target);
        ++existing->multipathCount;
        return;
    }
    linkPorts(existing, added);
    // The port with the lower connector name ends up in the earlier entry, whichever was met
    // first. With "C1" held and "C0" just added, the comparison is positive and the two change
    // places.
    if (std::memcmp(existing->connectorName, added->connectorName, sizeof existing->connectorName) > 0) {
        CHLDebug_Log(HL_LOG_INFO,
                     "%s: encl dev handle 0x%x has connector name %s, alt encl dev handle 0x%x has connector "
                     "name %s, swap dev ids",
                     self, existing->DevH, std::string(existing->connectorName, 4).c_str(), added->DevH,
                     std::string(added->connectorName, 4).c_str());
        swapPorts(existing, added);
    }
}

// The address is not part of the key, because two ports of one device report different addresses.
// Returns the first valid match, or null.
ItPdInfo* sameSlot(DeviceCache* cache, uint64_t logicalId, uint8_t slot)
{
    for (uint32_t i = 0; i < entriesIn(*cache); ++i) {
        ItPdInfo& e = cache->m_pdInfo[i];
        if (HlPdValid(e) && e.enclosureLogicalId == logicalId && e.slotNumber == slot)
            return &e;
    }
    return nullptr;
}

// Next also covers devices that were passed over; Abort makes collect give up with
// HL_ERR_INVALID_CTRL.
enum class Visit { Next, Abort };

// Reads the enclosure page of a handle unless it is the one held already;
// false when it could not be read (the held page is then forgotten).
bool enclosureFor(HlController* ctrl, uint16_t handle, PageBuffer& encl, const char* self, bool pcie)
{
    // Neighbouring devices often share an enclosure, so the held page saves a read for each of
    // them.
    if (fieldAt<MpiSasEnclosurePage0>(encl.get(), 0).enclosureHandle == handle)
        return true;
    if (pcie)
        CHLDebug_Log(HL_LOG_INFO, "%s: pSasEnclPg0->EnclosureHandle != pPcieDevPage0->EnclosureHandle", self);
    DevSel sel = HlSelector(ctrl->ctrlId, handle, HL_FORM_ENCLOSURE_HANDLE);
    uint32_t status = GetSASEnclosurePage0(&sel, encl.slot());
    if (status == HL_SUCCESS)
        return true;
    CHLDebug_Log(HL_LOG_ERROR, "%s: GetSasEnclosurePage0 returned rval: 0x%x", self, status);
    // The cleared page carries handle 0, and reachable refuses handle 0 before it calls here, so a
    // failed read cannot later pass for a held page.
    std::memset(encl.get(), 0, HL_SAS_ENCLOSURE_PAGE0_SIZE);
    return false;
}

// A blocked device is passed over and handle 0 for its enclosure ends the
// walk; otherwise its enclosure page is held in encl. false with *visit
// when the device is not taken.
bool reachable(HlController* ctrl, uint8_t accessStatus, uint16_t devHandle, uint16_t enclosureHandle,
               PageBuffer& encl, const char* self, bool pcie, Visit* visit)
{
    *visit = Visit::Next;
    if (accessStatus == MPI_DEVICE_ACCESS_BLOCKED) {
        CHLDebug_Log(HL_LOG_INFO, "%s: Device status is blocked for DevHandle 0x%x. Continuing to the next",
                     self, devHandle);
        return false;
    }
    if (enclosureHandle == 0) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Enclosure handle was 0 for DevHandle 0x%x. This should not happen",
                     self, devHandle);
        *visit = Visit::Abort;
        // Unlike a blocked device, a missing enclosure handle stops the whole walk, so devices
        // after this one are not visited.
        return false;
    }
    // A failed page read leaves the visit at Next: only this device is skipped.
    return enclosureFor(ctrl, enclosureHandle, encl, self, pcie);
}

// The devices a walk meets once the table is full: counted, not held. A
// SAS device counts once per enclosure slot, as the table would hold it;
// another path to a held device counts not at all.
class LeftOut {
public:
    // Made anew for each walk, so the set of seen slots starts empty, while the count in the cache
    // adds up over the SAS and the PCIe walk.
    explicit LeftOut(DeviceCache* cache) : cache(cache) {}
    bool full() const { return cache->m_count >= HL_MAX_DEVICES; }
    void sas(uint64_t logicalId, uint16_t slot)
    {
        // The insert reports false for a slot already seen, so two paths to one device raise the
        // count once.
        if (seen.insert({logicalId, slot}).second)
            ++cache->m_leftOutCount;
    }
    void pcie() { ++cache->m_leftOutCount; }

private:
    DeviceCache* cache;
    std::set<std::pair<uint64_t, uint16_t>> seen;
};

Visit visitSas(HlController* ctrl, PageBuffer& dev, PageBuffer& encl, LeftOut& leftOut)
{
    const char* self = "CollectSasDevInfo";
    MpiSasDevicePage0 page = fieldAt<MpiSasDevicePage0>(dev.get(), 0);
    Visit visit;
    // Only end devices that act as targets are taken; an expander, for instance, is passed over.
    bool endDevice = (page.deviceInfo & MPI_SAS_DEVICE_TYPE_MASK) == MPI_SAS_DEVICE_END_DEVICE;
    if (!endDevice || (page.deviceInfo & MPI_SAS_DEVICE_TARGETS) == 0)
        return Visit::Next;
    if (!reachable(ctrl, page.accessStatus, page.devHandle, page.enclosureHandle, encl, self, false, &visit))
        return visit;
    MpiSasEnclosurePage0 enclosure = fieldAt<MpiSasEnclosurePage0>(encl.get(), 0);
    // The slot is cut to 8 bits because the table holds it that way; comparing the full value
    // would miss slots above 255.
    ItPdInfo* existing =
        sameSlot(&ctrl->deviceCache, enclosure.enclosureLogicalId, static_cast<uint8_t>(page.slot));
    // Tested before anything is added. Once the table is full, a device already held is left as it
    // is and gets no second path recorded.
    if (leftOut.full()) {
        if (!existing)
            leftOut.sas(enclosure.enclosureLogicalId, static_cast<uint8_t>(page.slot));
    } else if (!existing) {
        AddPd(ctrl, dev.get(), encl.get());
    } else {
        knownDevice(ctrl, existing, dev.get(), encl.get());
    }
    return Visit::Next;
}

Visit visitPcie(HlController* ctrl, PageBuffer& dev, PageBuffer& encl, LeftOut& leftOut)
{
    const char* self = "CollectPcieDevInfo";
    MpiPcieDevicePage0 page = fieldAt<MpiPcieDevicePage0>(dev.get(), 0);
    Visit visit;
    uint32_t kind = page.deviceInfo & MPI_PCIE_DEVICE_TYPE_MASK;
    CHLDebug_Log(HL_LOG_INFO, "%s: [pPcieDevPage0->DeviceInfo] 0x%x ", self, page.deviceInfo);
    // Page kinds other than NVMe and SCSI devices are ignored and do not count as left out.
    if (kind != MPI_PCIE_DEVICE_NVME && kind != MPI_PCIE_DEVICE_SCSI)
        return Visit::Next;
    if (!reachable(ctrl, page.accessStatus, page.devHandle, page.enclosureHandle, encl, self, true, &visit))
        return visit;
    if (leftOut.full()) {
        // PCIe devices are not matched by slot, so each one met after the table is full counts.
        leftOut.pcie();
        return Visit::Next;
    }
    CHLDebug_Log(HL_LOG_INFO, "%s: No Mutipathing supported as of now ", self);
    // Called without a slot lookup, so each PCIe page visited becomes an entry of its own if its
    // inquiry succeeds.
    AddPciePd(ctrl, dev.get(), encl.get());
    return Visit::Next;
}

uint16_t handleOf(const PageBuffer& dev, bool pcie)
{
    return pcie ? fieldAt<MpiPcieDevicePage0>(dev.get(), 0).devHandle
                : fieldAt<MpiSasDevicePage0>(dev.get(), 0).devHandle;
}

// One walk over the SAS or the PCIe device pages.
uint32_t collect(HlController* ctrl, bool pcie)
{
    const char* self = pcie ? "CollectPcieDevInfo" : "CollectSasDevInfo";
    uint32_t size = pcie ? HL_PCIE_DEVICE_PAGE0_SIZE : HL_SAS_DEVICE_PAGE0_SIZE;
    PageBuffer dev(size);
    if (!dev.ok()) {
        CHLDebug_Log(HL_LOG_ERROR,
                     pcie ? "%s: [pPcieDevPage0] Memory alloc failed" : "%s: [pDevPage0] Memory alloc failed",
                     self);
        return HL_ERR_NO_MEMORY;
    }
    PageBuffer encl(HL_SAS_ENCLOSURE_PAGE0_SIZE);
    if (!encl.ok()) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pSasEnclPg0] Memory alloc failed", self);
        return HL_ERR_NO_MEMORY;
    }
    auto read = [&](uint16_t after) {
        // Asks for the page that follows the given handle; MPI_HANDLE_START asks for the first
        // one. The page replaces the one held in dev.
        DevSel sel = HlSelector(ctrl->ctrlId, after, HL_FORM_NEXT_HANDLE);
        return pcie ? GetPCIEDevicePage0(&sel, dev.slot()) : GetSASDevicePage0(&sel, dev.slot());
    };
    // This first status is what the function returns. A later read that does not succeed ends the
    // loop and is not reported, since running out of devices looks the same here.
    uint32_t first = read(MPI_HANDLE_START);
    uint32_t status = first;
    uint16_t previous = MPI_HANDLE_START;
    DeviceCache* cache = &ctrl->deviceCache;
    // A full table ends the adding, not the walk: the devices after it are
    // counted, so that the table's answers can say they are incomplete.
    LeftOut leftOut(cache);
    for (uint32_t loop = 0; status == HL_SUCCESS; ++loop) {
        uint16_t handle = handleOf(dev, pcie);
        if (!advances(previous, handle, self))
            break;
        if (!pcie)
            CHLDebug_Log(HL_LOG_INFO, "%s: loop = 0x%x devHandle 0x%x devicetype = 0x%x", self, loop, handle,
                         fieldAt<MpiSasDevicePage0>(dev.get(), 0).deviceInfo);
        if ((pcie ? visitPcie(ctrl, dev, encl, leftOut) : visitSas(ctrl, dev, encl, leftOut)) ==
            Visit::Abort) {
            CHLDebug_Log(HL_LOG_ENTRY, "%s Exit rval 0x%x", self, HL_ERR_INVALID_CTRL);
            return HL_ERR_INVALID_CTRL;
        }
        // Handle 0 gives nothing to continue from, so the previous position is used. If the first
        // page has handle 0, the start is read once more; a second 0 then trips the check below
        // and ends the walk.
        uint16_t after = handle != 0 ? handle : previous;
        // A page that names no handle after the start would start the walk
        // over again.
        if (loop > 0 && after == MPI_HANDLE_START) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: next DevHandle 0x%x does not follow DevHandle 0x%x, walk ended",
                         self, handle, previous);
            break;
        }
        previous = after;
        status = read(after);
    }
    if (pcie) {
        for (uint32_t i = 0; i < entriesIn(*cache); ++i) {
            const ItPdInfo& e = cache->m_pdInfo[i];
            if (HlPdValid(e))
                CHLDebug_Log(HL_LOG_INFO,
                             "%s: DeviceId:0x%x DevH:0x%x enclType:0x%x sasAddr:0x%llx scsiDevType:0x%x  "
                             "slotNumber:0x%x",
                             self, e.DeviceId, e.DevH, e.enclType, static_cast<unsigned long long>(e.sasAddr),
                             e.scsiDevType, e.slotNumber);
        }
        CHLDebug_Log(HL_LOG_ENTRY, "%s Exit", self);
    } else {
        CHLDebug_Log(HL_LOG_ENTRY, "%s: Exit rval 0x%x", self, first);
    }
    return first;
}

}  // namespace

int CheckIfPdInRemovedList(const DeviceCache* cache, ItPdInfo entry, uint32_t* position)
{
    const char* self = "CheckIfPdInRemovedList";
    uint32_t removed = std::min(cache->m_pdRmvdCount, HL_MAX_DEVICES);
    // Both addresses of the entry are tried, since the path that was the alternate before may be
    // the main one now. A zero address means none and would match unrelated records, so it is
    // skipped.
    for (uint64_t address : {entry.sasAddr, entry.altSasAddr}) {
        if (address == 0)
            continue;
        for (uint32_t p = 0; p < removed; ++p) {
            const ItPdInfo& r = cache->m_removed_pdInfo[p];
            // The enclosure's own address is the alternate path of a saved record, so that record
            // already stands for it.
            if (HlPdIsEnclosure(entry) && entry.sasAddr != 0 && entry.sasAddr == r.altSasAddr) {
                CHLDebug_Log(HL_LOG_INFO, "%s: : 1. PD id %d in multipath hence dont remove it", self,
                             entry.DeviceId);
                return HL_REMOVED_MULTIPATH;
            }
            if (address != r.sasAddr && address != r.altSasAddr)
                continue;
            // The saved record knows two paths and the entry only one. With A and B saved and the
            // entry showing A alone, the answer is multipath, and callers leave the fuller record
            // in place.
            if (entry.altSasAddr == 0 && r.altSasAddr != 0) {
                CHLDebug_Log(HL_LOG_INFO, "%s: : 2. PD id %d in multipath hence dont remove it", self,
                             entry.DeviceId);
                return HL_REMOVED_MULTIPATH;
            }
            CHLDebug_Log(HL_LOG_INFO, "%s: PD entry found in list at position 0x%x", self, p);
            *position = p;
            // Only this result sets *position; with the other two the caller's value is untouched.
            return HL_IN_REMOVED_LIST;
        }
    }
    CHLDebug_Log(HL_LOG_INFO, "%s: PD not in the Removed List", self);
    return HL_NOT_REMOVED;
}

void SavePdInfo(HlController* ctrl)
{
    DeviceCache* cache = &ctrl->deviceCache;
    HL_LOG(HL_LOG_ENTRY, "%s: Entry PDCountj:0x%x", cache->m_count);
    // The save stops when either the table ends or the removed list is full, so the append below
    // stays within the array.
    for (uint32_t i = 0; i < entriesIn(*cache) && cache->m_pdRmvdCount < HL_MAX_DEVICES; ++i) {
        const ItPdInfo& e = cache->m_pdInfo[i];
        if (!HlPdValid(e))
            continue;
        uint32_t position = 0;
        switch (CheckIfPdInRemovedList(cache, e, &position)) {
        case HL_NOT_REMOVED:
            cache->m_removed_pdInfo[cache->m_pdRmvdCount++] = e;
            HL_LOG(HL_LOG_INFO, "%s: Adding the PD to the end of the m_removed_PD_List Count %d",
                   cache->m_pdRmvdCount);
            break;
        case HL_REMOVED_MULTIPATH:
            HL_LOG(HL_LOG_INFO, "%s: already saved m_itPdInfo[0x%x] : PD in multipath", i);
            break;
        default:
            // Overwriting the old record in place keeps one record per device instead of adding a
            // duplicate.
            cache->m_removed_pdInfo[position] = e;
            HL_LOG(HL_LOG_INFO, "%s: PD already in removed list : updating the PD Info");
            break;
        }
    }
}

uint32_t CollectSasDevInfo(HlController* ctrl) { return collect(ctrl, false); }

uint32_t CollectPcieDevInfo(HlController* ctrl) { return collect(ctrl, true); }

void UpdateEnclInfo(HlController* ctrl)
{
    DeviceCache* cache = &ctrl->deviceCache;
    HL_LOG(HL_LOG_INFO, "%s: getting first PD ");
    uint32_t count = entriesIn(*cache);
    for (uint32_t qi = 0; qi < count; ++qi) {
        // A copy, not a reference: the inner loop also reaches this same entry and may change it,
        // and the comparisons must keep using the original values.
        const ItPdInfo q = cache->m_pdInfo[qi];
        if (!HlPdValid(q) || !HlPdIsEnclosure(q))
            continue;
        for (uint32_t si = 0; si < count; ++si) {
            ItPdInfo& s = cache->m_pdInfo[si];
            if (!HlPdValid(s))
                continue;
            // Holds for entries filed under the other handle of a zoned enclosure. If q has index
            // 2 and zoned index 5, an entry with index 5 matches and is moved to index 2 below.
            bool zonedView = q.zonedEnclIndex != q.EnclIndex && s.EnclIndex == q.zonedEnclIndex;
            if ((s.EnclIndex == q.EnclIndex && q.EnclDeviceId != HL_NO_DEVICE_ID) || zonedView) {
                // Enclosure entries keep their own ids, which linkPorts and AddPd set; only the
                // devices inside receive them.
                if (!HlPdIsEnclosure(s)) {
                    // Both ports of a dual-ported enclosure pass through this loop. Taking the
                    // lower id first gives the same answer from either: ports 3 and 7 yield
                    // enclosure 3 and partner 7.
                    s.EnclDeviceId = std::min(q.EnclDeviceId, q.PartnerEnclDeviceId);
                    s.PartnerEnclDeviceId = std::max(q.EnclDeviceId, q.PartnerEnclDeviceId);
                }
                s.enclType = q.enclType;
                s.gpioEnclHandle = q.gpioEnclHandle;
                if (zonedView) {
                    s.sepHandle = q.sepHandle;
                    s.zonedEnclIndex = q.zonedEnclIndex;
                    s.zonedSepDevHandle = q.zonedSepDevHandle;
                }
                s.EnclIndex = q.EnclIndex;
            } else if (s.sepHandle != HL_INVALID_HANDLE && s.sepHandle == q.sepHandle &&
                       q.EnclDeviceId != HL_NO_DEVICE_ID) {
                // Reached when the indexes differ but both entries name the same management
                // device. The ids are copied as they stand, and EnclIndex is not changed.
                s.EnclDeviceId = q.EnclDeviceId;
                s.PartnerEnclDeviceId = q.PartnerEnclDeviceId;
                s.enclType = q.enclType;
                s.gpioEnclHandle = q.gpioEnclHandle;
            }
        }
    }
}

void CleanRemovedPdInfo(HlController* ctrl)
{
    DeviceCache* cache = &ctrl->deviceCache;
    HL_LOG(HL_LOG_ENTRY, "%s: Entry CtrlID:0x%x m_pdRmvdCount:0x%x m_count:0x%x", ctrl->ctrlId,
           cache->m_pdRmvdCount, cache->m_count);
    for (uint32_t i = 0; i < entriesIn(*cache); ++i) {
        const ItPdInfo& e = cache->m_pdInfo[i];
        if (!HlPdValid(e))
            continue;
        uint32_t position = 0;
        // An entry found again is no longer missing, so its record leaves the list. What stays
        // afterwards are devices that did not return, and records with a path that was lost.
        int found = CheckIfPdInRemovedList(cache, e, &position);
        HL_LOG(HL_LOG_INFO, "%s: POS(2): 0x%x found:0x%x", position, found);
        if (found == HL_NOT_REMOVED) {
            HL_LOG(HL_LOG_INFO, "%s: After Updating m_itPdInfo[0x%x] : PD not in entry", i);
        } else if (found == HL_REMOVED_MULTIPATH) {
            HL_LOG(HL_LOG_INFO, "%s: no need to remove m_itPdInfo[0x%x] : PD in multipath", i);
        } else {
            // A hit means the list holds at least one record, so the subtraction cannot wrap
            // around.
            uint32_t last = std::min(cache->m_pdRmvdCount, HL_MAX_DEVICES) - 1;
            // Closes the gap and keeps the order. With 4 records and position 1, records 2 and 3
            // move down, slot 3 is cleared and the count becomes 3.
            for (uint32_t p = position; p < last; ++p)
                cache->m_removed_pdInfo[p] = cache->m_removed_pdInfo[p + 1];
            HlClearPdInfo(&cache->m_removed_pdInfo[last]);
            --cache->m_pdRmvdCount;
            HL_LOG(HL_LOG_INFO, "%s: Removed entry at pos:0x%x m_pdRmvdCount:0x%x", position,
                   cache->m_pdRmvdCount);
        }
    }
    HL_LOG(HL_LOG_ENTRY, "%s: Exit: m_pdRmvdCount:0x%x", cache->m_pdRmvdCount);
}

void PrintDeviceList(HlController* ctrl)
{
    DeviceCache* cache = &ctrl->deviceCache;
    // Called after the enclosure pass, so the log shows the final links between devices and
    // enclosures.
    for (uint32_t i = 0; i < entriesIn(*cache); ++i) {
        const ItPdInfo& e = cache->m_pdInfo[i];
        if (HlPdValid(e))
            HL_LOG(HL_LOG_INFO,
                   "%s: DeviceId:0x%x DevH:0x%x AltDevH:0x%x EnclDeviceId:0x%x PartnerEnclDeviceId:0x%x "
                   "EnclIndex:0x%x PartnerEnclIndex:0x%x",
                   e.DeviceId, e.DevH, e.AltDevH, e.EnclDeviceId, e.PartnerEnclDeviceId, e.EnclIndex,
                   e.PartnerEnclIndex);
    }
}

uint32_t UpdateCtrlCache(HlController* ctrl)
{
    HL_LOG(HL_LOG_ENTRY, "%s: Entry");
    // Keeps two rebuilds from running together. If it cannot be had, the function returns before
    // the reader gate or the table is touched.
    uint32_t status = HLAcquireMutex(&gHLSystemIT.m_CacheUpdateMutex);
    if (status != HL_SUCCESS) {
        HL_LOG(HL_LOG_ERROR, "%s: [m_CacheUpdateMutex] HLAccquireMutex Failed retVal 0x%x", status);
        return status;
    }
    CacheAccessState& access = HlCacheAccess();
    for (;;) {
        // Must be set back to 0 on each turn: a failed exchange stores the current reader count
        // here, which the log line prints. Without the reset the next exchange would compare
        // against that count instead of 0.
        uint32_t idle = 0;
        // Succeeds only when nobody is reading, and in the same atomic step marks the table as
        // being rebuilt, so no reader can slip in between the test and the claim.
        if (access.readers.compare_exchange_strong(idle, HL_CACHE_REBUILDING))
            break;
        HL_LOG(HL_LOG_INFO,
               "%s: 0x%x instances reading m_pdInfo. Waiting 1 seconds to get access to update....", idle);
        sleepMilliseconds(kUpdateWaitMs);
    }
    access.updateDone = 0;
    // After the discovery a rebuild means the devices changed: what was
    // read of them before may no longer hold. The discovery's own build
    // reads them for the first time.
    if (gHLSystemIT.initialized)
        HlReadCacheDrop(ctrl->ctrlId);
    DeviceCache* cache = &ctrl->deviceCache;
    // A full list would stop SavePdInfo before its first entry, so the count is reset and the
    // older records are given up.
    if (cache->m_pdRmvdCount >= HL_MAX_DEVICES) {
        HL_LOG(HL_LOG_INFO, "%s: Remove Count 0x%x >= Max Count 0x%x", cache->m_pdRmvdCount, HL_MAX_DEVICES);
        cache->m_pdRmvdCount = 0;
    }
    // Has to run before the reset, while the table still holds the devices of the last build.
    SavePdInfo(ctrl);
    HlResetDeviceCache(cache);
    // The statuses of the two walks are not passed on: the PCIe walk runs whatever the SAS walk
    // returned, and the result of this function speaks only for the mutex.
    CollectSasDevInfo(ctrl);
    CollectPcieDevInfo(ctrl);
    if (cache->m_leftOutCount != 0)
        HL_LOG(HL_LOG_WARNING, "%s: device table full: 0x%x devices held, 0x%x more found and left out",
               cache->m_count, cache->m_leftOutCount);
    // Needs the entries of both walks, because an enclosure may stand later in the table than the
    // devices it holds.
    UpdateEnclInfo(ctrl);
    CleanRemovedPdInfo(ctrl);
    PrintDeviceList(ctrl);
    HLReleaseMutex(&gHLSystemIT.m_CacheUpdateMutex);
    // Ends the claim taken by the exchange above. Any new exit added after that exchange must also
    // do this, or the next rebuild would wait forever.
    access.readers = 0;
    access.updateDone = 1;
    HL_LOG(HL_LOG_ENTRY, "%s: Update completed, access to read is available: Exit rval 0x%x", HL_SUCCESS);
    return HL_SUCCESS;
}

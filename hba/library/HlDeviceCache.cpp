/*
 * Searches the fixed-size device tables of a controller's cache and guards the searches with one
 * reader count shared by all controllers. Most look-ups pass a match predicate to findIn or
 * findRemoved, which count in through CacheReadAccess, scan upwards from slot 0 and count out on
 * return. What comes back is a pointer into the table itself, not a copy. Code that already owns
 * the caches passes noWait and leaves the count alone. The event look-ups try the live table first
 * and the removed one second.
 */
#include "hba/library/HlDeviceCache.h"

#include <cstring>

#include "base/Sleep.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlSystem.h"

namespace {

constexpr uint64_t kReadWaitMs = 1000;

// The bound is the smaller of m_count and the table size, so the scan stays inside the array
// whatever the count says. When several entries match, the lowest index wins; with no match the
// result is null.
template <typename Match>
ItPdInfo* findIn(DeviceCache* cache, bool noWait, Match match)
{
    CacheReadAccess access(noWait);
    uint32_t count = cache->m_count < HL_MAX_DEVICES ? cache->m_count : HL_MAX_DEVICES;
    for (uint32_t i = 0; i < count; ++i)
        if (match(cache->m_pdInfo[i]))
            return &cache->m_pdInfo[i];
    return nullptr;
}

// The same scan over the removed devices with their own count. It has no noWait form, so code that
// holds the caches for a rebuild must not call it: it would wait for a marker that only the
// rebuild itself clears.
template <typename Match>
ItPdInfo* findRemoved(DeviceCache* cache, Match match)
{
    CacheReadAccess access;
    uint32_t count = cache->m_pdRmvdCount < HL_MAX_DEVICES ? cache->m_pdRmvdCount : HL_MAX_DEVICES;
    for (uint32_t i = 0; i < count; ++i)
        if (match(cache->m_removed_pdInfo[i]))
            return &cache->m_removed_pdInfo[i];
    return nullptr;
}

}  // namespace

CacheAccessState& HlCacheAccess()
{
    static CacheAccessState state;
    return state;
}

// Counts in with a compare-and-swap, so that a rebuild taking the caches between the load and the
// increment is noticed and not overwritten.
void WaitAndGetReadAccess(bool noWait)
{
    if (noWait)
        return;
    std::atomic<uint32_t>& readers = HlCacheAccess().readers;
    for (;;) {
        uint32_t seen = readers.load();
        if (seen < HL_CACHE_REBUILDING) {
            // Raises the count by one, for example from 2 to 3, only if it is still the value just
            // seen. A failed swap means another thread got in between, or a spurious failure, so
            // the loop retries at once without sleeping.
            if (readers.compare_exchange_weak(seen, seen + 1))
                return;
            continue;
        }
        HL_LOG(HL_LOG_INFO, "%s: Waiting for Read Access ... ");
        sleepMilliseconds(kReadWaitMs);
    }
}

// A failed swap reloads seen, so the loop needs no body. At 0 or at the rebuild marker it changes
// nothing, which keeps the count from wrapping below zero and leaves the marker to the rebuild.
void ReleaseReadAccess()
{
    std::atomic<uint32_t>& readers = HlCacheAccess().readers;
    uint32_t seen = readers.load();
    while (seen > 0 && seen < HL_CACHE_REBUILDING && !readers.compare_exchange_weak(seen, seen - 1)) {
    }
}

CacheReadAccess::CacheReadAccess(bool noWait) : counted(!noWait) { WaitAndGetReadAccess(noWait); }

CacheReadAccess::~CacheReadAccess()
{
    if (counted)
        ReleaseReadAccess();
}

// Zeros alone would not make an empty entry: HlPdValid compares DevH with 0xFFFF, so a handle of 0
// would count as a valid device.
void HlClearPdInfo(ItPdInfo* entry)
{
    std::memset(entry, 0, sizeof *entry);
    entry->DeviceId = HL_NO_DEVICE_ID;
    entry->DevH = HL_INVALID_HANDLE;
    entry->AltDevH = HL_INVALID_HANDLE;
}

// The entries are cleared before m_count is set to 0 because the loop takes its bound from it. The
// removed devices and the firmware revisions stay as they are.
void HlResetDeviceCache(DeviceCache* cache)
{
    uint32_t count = cache->m_count < HL_MAX_DEVICES ? cache->m_count : HL_MAX_DEVICES;
    for (uint32_t i = 0; i < count; ++i)
        HlClearPdInfo(&cache->m_pdInfo[i]);
    cache->m_count = 0;
    cache->m_leftOutCount = 0;
}

uint32_t HlDeviceCacheCount(const DeviceCache* cache) { return cache->m_count; }

ItPdInfo* HlFirstPd(DeviceCache* cache, bool noWait)
{
    return findIn(cache, noWait, [](const ItPdInfo& e) { return HlPdValid(e); });
}

// Position is compared by address: given slot 4, the scan starts again at slot 0 and takes the
// first valid entry from slot 5 on. A pointer outside m_pdInfo, such as one into the removed
// table, gives null.
ItPdInfo* HlNextPd(DeviceCache* cache, const ItPdInfo* after, bool noWait)
{
    if (after < cache->m_pdInfo || after >= cache->m_pdInfo + HL_MAX_DEVICES)
        return nullptr;
    return findIn(cache, noWait, [after](const ItPdInfo& e) { return &e > after && HlPdValid(e); });
}

ItPdInfo* GetPdInfoByDeviceId(DeviceCache* cache, uint16_t deviceId, bool noWait)
{
    ItPdInfo* found = findIn(
        cache, noWait, [deviceId](const ItPdInfo& e) { return HlPdValid(e) && e.DeviceId == deviceId; });
    if (found)
        HL_LOG(HL_LOG_INFO, "%s: Match DeviceHandle:0x%x  DeviceId:0x%x", found->DevH, found->DeviceId);
    return found;
}

ItPdInfo* GetPdInfoByDeviceHandle(DeviceCache* cache, uint16_t handle, bool noWait)
{
    return findIn(cache, noWait, [handle](const ItPdInfo& e) { return e.DevH == handle; });
}

// There is no validity test here, so the handle must be a real one; 0xFFFF is the mark of an entry
// without a second path.
ItPdInfo* GetPdInfoByAltDeviceHandle(DeviceCache* cache, uint16_t handle, bool noWait)
{
    return findIn(cache, noWait, [handle](const ItPdInfo& e) { return e.AltDevH == handle; });
}

ItPdInfo* GetPdInfoByTargetId(DeviceCache* cache, uint16_t targetId, bool noWait)
{
    return findIn(cache, noWait,
                  [targetId](const ItPdInfo& e) { return HlPdValid(e) && e.targetId == targetId; });
}

ItPdInfo* GetPdInfoBySasAddress(DeviceCache* cache, uint64_t sasAddress, bool noWait)
{
    return findIn(cache, noWait, [sasAddress](const ItPdInfo& e) {
        return e.sasAddr == sasAddress || e.altSasAddr == sasAddress;
    });
}

// Drives carry the index of their enclosure too; the HlPdIsEnclosure test leaves only the
// enclosure's own entry.
ItPdInfo* GetEnclByEnclIndex(DeviceCache* cache, uint8_t enclIndex, bool noWait)
{
    ItPdInfo* found = findIn(cache, noWait, [enclIndex](const ItPdInfo& e) {
        return HlPdValid(e) && HlPdIsEnclosure(e) && e.EnclIndex == enclIndex;
    });
    if (found)
        HL_LOG(HL_LOG_INFO, "%s: Match enclIndex:0x%x, enclDeviceId:0x%x", enclIndex, found->EnclDeviceId);
    return found;
}

ItPdInfo* GetPdInfoForEventByTargetId(DeviceCache* cache, uint16_t targetId)
{
    if (ItPdInfo* found = GetPdInfoByTargetId(cache, targetId)) {
        HL_LOG(HL_LOG_INFO, "%s: Match m_pdInfo DeviceHandle:0x%x  targetId:0x%x", found->DevH, targetId);
        return found;
    }
    ItPdInfo* removed =
        findRemoved(cache, [targetId](const ItPdInfo& e) { return HlPdValid(e) && e.targetId == targetId; });
    if (removed)
        HL_LOG(HL_LOG_INFO, "%s: Match m_removed_pdInfo targetId:0x%x", targetId);
    return removed;
}

// The AltDevH test is needed because a cleared entry has partnerTargetId 0 and would otherwise
// answer a search for target 0.
ItPdInfo* GetPdInfoForEventByPartnerTargetId(DeviceCache* cache, uint16_t targetId)
{
    auto match = [targetId](const ItPdInfo& e) {
        return e.AltDevH != HL_INVALID_HANDLE && e.partnerTargetId == targetId;
    };
    if (ItPdInfo* found = findIn(cache, false, match))
        return found;
    return findRemoved(cache, match);
}

ItPdInfo* GetPdInfoForEventByZonedTargetId(DeviceCache* cache, uint16_t handle)
{
    auto match = [handle](const ItPdInfo& e) {
        return HlPdValid(e) && e.zonedEnclIndex != e.EnclIndex && e.zonedSepDevHandle == handle;
    };
    if (ItPdInfo* found = findIn(cache, false, match))
        return found;
    return findRemoved(cache, match);
}

DeviceCache* HlCacheOf(HlController* ctrl) { return ctrl ? &ctrl->deviceCache : nullptr; }

// The failure value is wider than the 16-bit DeviceId, so it can't be mistaken for an entry's id,
// not even for 0xFFFF.
uint32_t GetDeviceIdByTargetId(uint32_t ctrlId, uint16_t targetId)
{
    ItPdInfo* entry = GetDeviceByTargetId(ctrlId, targetId);
    if (!entry) {
        HL_LOG(HL_LOG_ERROR, "%s: Invalid TargetId: 0x%x", targetId);
        return 0xFFFFFFFF;
    }
    return entry->DeviceId;
}

ItPdInfo* GetDeviceByTargetId(uint32_t ctrlId, uint16_t targetId)
{
    DeviceCache* cache = HlCacheOf(GetCtrl(ctrlId));
    return cache ? GetPdInfoByTargetId(cache, targetId) : nullptr;
}

ItPdInfo* HlPdOfCtrl(uint32_t ctrlId, uint16_t deviceId)
{
    DeviceCache* cache = HlCacheOf(GetCtrl(ctrlId));
    return cache ? GetPdInfoByDeviceId(cache, deviceId) : nullptr;
}

uint32_t HlValidDeviceCount(const DeviceCache* cache)
{
    CacheReadAccess access;
    uint32_t n = 0;
    for (uint32_t i = 0; i < cache->m_count && i < HL_MAX_DEVICES; ++i)
        n += HlPdValid(cache->m_pdInfo[i]);
    return n;
}

uint32_t HlDiskCount(const DeviceCache* cache)
{
    CacheReadAccess access;
    uint32_t n = 0;
    for (uint32_t i = 0; i < cache->m_count && i < HL_MAX_DEVICES; ++i)
        n += HlPdValid(cache->m_pdInfo[i]) && cache->m_pdInfo[i].scsiDevType == 0;
    return n;
}

uint32_t HlEnclosureEntryWithIndex(DeviceCache* cache, uint16_t enclIndex)
{
    uint32_t valid = HlValidDeviceCount(cache);
    CacheReadAccess access;
    for (uint32_t i = 0; i < valid && i < HL_MAX_DEVICES; ++i) {
        const ItPdInfo& e = cache->m_pdInfo[i];
        if (HlPdValid(e) && HlPdIsEnclosure(e) && e.EnclIndex == enclIndex)
            return i;
    }
    return 0;
}

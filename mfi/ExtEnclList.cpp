/*
 * Reads the enclosure list in its fixed or extended form, as the adapter supports, and turns both
 * into ExtEnclEntry records held in two lists. load fills the complete list and reuses it while
 * the controller stays the same; extractEnclosureList reads anew on each call, folds partner pairs
 * and keeps what remains. The accessors read only what these calls have stored, so a list must be
 * built before it is asked for. Both lists share the noFault flag.
 */
#include "mfi/ExtEnclList.h"

#include <cstring>
#include <memory>

#include "base/DebugLog.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrEnclList.h"
#include "records/mfi/ZrPdInfo.h"

namespace {

// The fields both list forms carry.
template <typename Entry>
ExtEnclEntry fromList(const Entry& in)
{
    // Zeroed first, so subType and the reserved bytes are 0 for a form that does not fill them.
    ExtEnclEntry e{};
    e.deviceId = in.deviceId;
    e.slotCount = in.slotCount;
    e.powerSupplyCount = in.powerSupplyCount;
    e.fanCount = in.fanCount;
    e.temperatureSensorCount = in.temperatureSensorCount;
    e.alarmCount = in.alarmCount;
    e.simCount = in.simCount;
    e.fault = in.fault;
    e.type = in.enclosureType;
    e.further = in.further;
    e.position = in.position;
    e.connectorIndex = in.connectorIndex;
    e.driveCount = in.driveCount;
    return e;
}

ExtEnclEntry fromExtended(const ZR_EXT_ENCL_ENTRY& in)
{
    ExtEnclEntry e = fromList(in);
    e.subType = in.subType;
    return e;
}

// The entries of the fixed list, never more than it holds.
std::vector<ExtEnclEntry> fixedEntries(const ZR_ENCL_LIST& list)
{
    std::vector<ExtEnclEntry> entries;
    uint32_t count = list.count < ZR_MAX_ENCLOSURES ? list.count : ZR_MAX_ENCLOSURES;
    for (uint32_t i = 0; i < count; ++i)
        entries.push_back(fromList(list.entries[i]));
    return entries;
}

// The entries of the extended list, walked by their own lengths as long as
// each is whole and inside the list.
std::vector<ExtEnclEntry> extendedEntries(const uint8_t* list)
{
    ZR_EXT_ENCL_LIST_HEAD head;
    std::memcpy(&head, list, sizeof head);
    // head.size is taken as the bytes after the head, so the list ends at the sum of both, formed
    // in 64 bits so that it cannot wrap.
    uint64_t end = uint64_t{head.size} + sizeof head;
    // Eight bits match completeCount and extractedCount, so no more than 255 entries are taken.
    uint8_t count = static_cast<uint8_t>(head.count);
    std::vector<ExtEnclEntry> entries;
    uint64_t offset = sizeof head;
    while (entries.size() < count && offset + sizeof(ZR_EXT_ENCL_ENTRY) <= end) {
        ZR_EXT_ENCL_ENTRY entry;
        std::memcpy(&entry, list + offset, sizeof entry);
        // A length below the known entry would make the next step land inside this one, and 0
        // would add the same entry again. A longer entry is accepted: stepping by its own length
        // skips the extra bytes.
        if (entry.length < sizeof entry || offset + entry.length > end) {
            debugLog(4, "ExtEnclList: extended entry of length %u at %llu left out", entry.length,
                     static_cast<unsigned long long>(offset));
            break;
        }
        entries.push_back(fromExtended(entry));
        offset += entry.length;
    }
    return entries;
}

// Marks the partner of an enclosure reached over two paths: of the two, the
// one on the lower connector, then with the lower device id, stays.
int foldPartners(RaidManager* manager, std::vector<ExtEnclEntry>& entries, bool partnerIds,
                 bool includePartners, bool extended)
{
    for (size_t i = 0; i < entries.size(); ++i) {
        ExtEnclEntry& e = entries[i];
        // Marked earlier as the dropped half of a pair, or listed without a device id.
        if (e.deviceId == ZR_DEVICE_ID_NONE)
            continue;
        if (extended)
            debugLog(4, "extractExtEnclosureList processing eDevID=%d connIdx=%d pos=%d", e.deviceId,
                     e.connectorIndex, e.position);
        _ZR_PD_INFO info;
        // Asked for even when nothing will be folded, so a failed read ends the extraction in
        // either mode.
        int rc = manager->getEnclPDInfo(e.deviceId, &info);
        if (rc != 0)
            return rc;
        uint16_t partner = info.enclPartnerDevId;
        if (includePartners || partner == ZR_DEVICE_ID_NONE || !partnerIds)
            continue;
        // Only later entries are searched, so a pair is settled at the member listed first, by the
        // partner id that member reports.
        for (size_t j = i + 1; j < entries.size(); ++j) {
            ExtEnclEntry& p = entries[j];
            if (p.deviceId != partner)
                continue;
            // With device 10 on connector 1 and device 12 on connector 0, 12 stays and 10 is
            // marked; on equal connectors 10 stays. A connector of 0xFF, meaning none, loses to
            // any real one.
            bool keepFirst = e.connectorIndex != p.connectorIndex ? e.connectorIndex < p.connectorIndex
                                                                  : e.deviceId < p.deviceId;
            (keepFirst ? p : e).deviceId = ZR_DEVICE_ID_NONE;
            break;
        }
    }
    return 0;
}

// An accessor's answer: -1 for an index past its list.
template <typename Read>
int answer(const ExtEnclEntry* entry, uint16_t* out, Read read)
{
    // The output stays untouched here, so callers must look at the status first.
    if (!entry)
        return -1;
    *out = read(*entry);
    return 0;
}

int answer(ExtEnclEntry* entry, ExtEnclEntry** out)
{
    if (!entry)
        return -1;
    *out = entry;
    return 0;
}

// The manager and adapter of the controller, or none.
bool modelOf(Controller* controller, RaidManager** manager, Adapter** adapter)
{
    *manager = RaidManager::getInstance(controller);
    *adapter = nullptr;
    // The adapter pointer is cleared beforehand, so a getAdapter that reports 0 but sets nothing
    // still counts as no adapter.
    return *manager && (*manager)->getAdapter(adapter) == 0 && *adapter;
}

}  // namespace

ExtEnclList* ExtEnclList::getInstance(Controller* controller)
{
    // The instance is not tied to the first caller's controller: the load and extract methods work
    // on the one passed to them.
    static ExtEnclList instance(controller);
    return &instance;
}

ExtEnclList* ExtEnclList::create(Controller* controller) { return new ExtEnclList(controller); }

void ExtEnclList::forgetForTests()
{
    ExtEnclList& list = *getInstance(nullptr);
    list.extractedCount = list.completeCount = list.extendedSupported = 0;
    list.loadedFor = nullptr;
    list.noFault = 1;
    list.extracted.clear();
    list.complete.clear();
}

std::vector<ExtEnclEntry> ExtEnclList::entriesOfExtendedList(const uint8_t* list)
{
    return extendedEntries(list);
}

void ExtEnclList::noteFault(const ExtEnclEntry& entry)
{
    // The flag is only lowered here, so a fault seen in either list stays noted through later
    // rebuilds.
    if (entry.fault)
        noFault = 0;
}

int ExtEnclList::load(Controller* ctrl)
{
    if (ctrl && ctrl == loadedFor)
        return 0;
    RaidManager* manager = nullptr;
    Adapter* adapter = nullptr;
    if (!modelOf(ctrl, &manager, &adapter))
        return -1;
    extendedSupported = adapter->isSupportEnclExt() ? 1 : 0;
    if (extendedSupported)
        return ExtEnclosureCompleteList(ctrl);
    // Cleared before the read and set again only on success, so after a failure the next load asks
    // the firmware again.
    loadedFor = nullptr;
    auto list = std::make_unique<ZR_ENCL_LIST>();
    int rc = manager->getEnclListInfo(reinterpret_cast<uint8_t*>(list.get()));
    // A list that cannot be read is no list: nothing of it is kept.
    std::vector<ExtEnclEntry> entries;
    if (rc == 0)
        entries = fixedEntries(*list);
    completeCount = static_cast<uint8_t>(entries.size());
    // One zeroed entry follows the counted ones, so the vector has an element even after a failed
    // read; completeAt does not hand it out.
    complete.assign(completeCount + 1u, ExtEnclEntry{});
    for (size_t i = 0; i < entries.size(); ++i) {
        complete[i] = entries[i];
        noteFault(entries[i]);
    }
    if (rc == 0)
        loadedFor = ctrl;
    return rc;
}

int ExtEnclList::ExtEnclosureCompleteList(Controller* ctrl)
{
    loadedFor = nullptr;
    RaidManager* manager = RaidManager::getInstance(ctrl);
    if (!manager)
        return -1;
    uint8_t* raw = nullptr;
    int rc = manager->getZrExtEnclList(&raw);
    // Takes ownership before the status is looked at, so the buffer is freed on each way out.
    std::unique_ptr<uint8_t[]> list(raw);
    debugLog(4, "ExtEnclList::ExtEnclosureCompleteList getZrExtEnclList retCode:%d", rc);
    if (rc != 0)
        return rc;
    if (!list)
        return -1;
    complete = extendedEntries(list.get());
    completeCount = static_cast<uint8_t>(complete.size());
    for (const ExtEnclEntry& e : complete)
        noteFault(e);
    loadedFor = ctrl;
    return 0;
}

int ExtEnclList::extractEnclosureList(Controller* ctrl, uint8_t includePartners)
{
    RaidManager* manager = nullptr;
    Adapter* adapter = nullptr;
    if (!modelOf(ctrl, &manager, &adapter)) {
        debugLog(4, "Exiting ExtEnclList::extractEnclosureList as the RAID manager or adapter is missing");
        return -1;
    }
    uint8_t partnerIds = 0;
    if (adapter->isEnclPartnerDevIdSupported(&partnerIds) != 0) {
        debugLog(4, "Exiting ExtEnclList::extractEnclosureList as isEnclPartnerDevIdSupported failed");
        return -1;
    }
    extendedSupported = adapter->isSupportEnclExt() ? 1 : 0;
    if (extendedSupported)
        return extractExtEnclosureList(ctrl, includePartners);
    auto list = std::make_unique<ZR_ENCL_LIST>();
    int rc = manager->getEnclListInfo(reinterpret_cast<uint8_t*>(list.get()));
    if (rc != 0) {
        debugLog(4, "Exiting ExtEnclList::extractEnclosureList as getEnclListInfo failed with %d", rc);
        return rc;
    }
    // Built in a local vector and stored only after folding has succeeded, so a failure leaves the
    // previous extracted list as it was.
    std::vector<ExtEnclEntry> entries = fixedEntries(*list);
    rc = foldPartners(manager, entries, partnerIds != 0, includePartners != 0, false);
    if (rc != 0) {
        debugLog(4, "Exiting ExtEnclList::extractEnclosureList as getEnclPDInfo failed with %d", rc);
        return rc;
    }
    keepExtracted(entries, true);
    return 0;
}

// Can be called directly as well as from extractEnclosureList, so it looks up the model and the
// partner support itself.
int ExtEnclList::extractExtEnclosureList(Controller* ctrl, uint8_t includePartners)
{
    RaidManager* manager = nullptr;
    Adapter* adapter = nullptr;
    if (!modelOf(ctrl, &manager, &adapter))
        return -1;
    uint8_t partnerIds = 0;
    if (adapter->isEnclPartnerDevIdSupported(&partnerIds) != 0)
        return -1;
    uint8_t* raw = nullptr;
    int rc = manager->getZrExtEnclList(&raw);
    std::unique_ptr<uint8_t[]> list(raw);
    if (rc != 0)
        return rc;
    if (!list)
        return -1;
    std::vector<ExtEnclEntry> entries = extendedEntries(list.get());
    rc = foldPartners(manager, entries, partnerIds != 0, includePartners != 0, true);
    if (rc != 0)
        return rc;
    keepExtracted(entries, false);
    return 0;
}

void ExtEnclList::keepExtracted(const std::vector<ExtEnclEntry>& entries, bool spareEntry)
{
    extracted.clear();
    for (const ExtEnclEntry& e : entries)
        if (e.deviceId != ZR_DEVICE_ID_NONE) {
            extracted.push_back(e);
            noteFault(e);
        }
    // Counted before the spare entry is added: a fixed list with devices 10, none and 12 gives a
    // count of 2 and three stored entries.
    extractedCount = static_cast<uint8_t>(extracted.size());
    if (spareEntry)
        extracted.push_back(ExtEnclEntry{});
}

ExtEnclEntry* ExtEnclList::completeAt(uint8_t index)
{
    return index < completeCount ? &complete[index] : nullptr;
}

ExtEnclEntry* ExtEnclList::extractedAt(uint8_t index)
{
    // Tested against the count, not the vector's size, which keeps the spare entry out of reach.
    return index < extractedCount ? &extracted[index] : nullptr;
}

int ExtEnclList::getCompleteEnclDeviceId(uint8_t index, uint16_t* deviceId)
{
    return answer(completeAt(index), deviceId, [](const ExtEnclEntry& e) { return e.deviceId; });
}

int ExtEnclList::getCompleteEncl(uint8_t index, ExtEnclEntry** entry)
{
    return answer(completeAt(index), entry);
}

int ExtEnclList::getEnclDeviceId(uint8_t index, uint16_t* deviceId)
{
    return answer(extractedAt(index), deviceId, [](const ExtEnclEntry& e) { return e.deviceId; });
}

int ExtEnclList::getEncl(uint8_t index, ExtEnclEntry** entry) { return answer(extractedAt(index), entry); }

int ExtEnclList::getEnclConnectorIndex(uint8_t index, uint16_t* connector)
{
    return answer(extractedAt(index), connector,
                  [](const ExtEnclEntry& e) { return uint16_t{e.connectorIndex}; });
}

int ExtEnclList::getEnclType(uint8_t index, uint16_t* type)
{
    return answer(extractedAt(index), type, [](const ExtEnclEntry& e) { return uint16_t{e.type}; });
}

bool ExtEnclList::isEnclFault(uint8_t index)
{
    ExtEnclEntry* e = extractedAt(index);
    // An index past the list reads as no fault.
    return e && e->fault != 0;
}

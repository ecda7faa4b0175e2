/*
 * Keeps in each controller's JSON a list of the drives and one of the enclosures as last seen,
 * which outlive the devices themselves. Whole lists are rebuilt by rememberDrives, while
 * driveLeft, driveCame and driveChanged edit one drive's entry between rebuilds, the first two
 * logging an event as well. The readers either look up one entry or turn the list into a map by
 * device id. A rebuild overwrites the old places with the present ones, so comingDrives has to be
 * asked before it.
 */
#include "sim/hostlink/DriveMemory.h"

#include <set>
#include <string>
#include <vector>

#include "records/mfi/ZrConfig.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/hostlink/BackgroundOperations.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/FirmwareEvents.h"
#include "sim/hostlink/StateChanges.h"
#include "sim/shared/JsonValues.h"
#include "sim/shared/Topology.h"

namespace sim {

namespace {

constexpr const char* kKey = "knownDrives";
constexpr const char* kEnclosuresKey = "knownEnclosures";

// Null means no first look yet, which callers tell apart from an empty list; a value that is not
// an array counts as no memory.
const json* memoryOf(const json& controller)
{
    auto list = controller.find(kKey);
    return list != controller.end() && list->is_array() ? &*list : nullptr;
}

// The memory's entry of the drive, for a const or a changing controller.
template <typename Json>
Json* entryOf(Json& controller, uint64_t deviceId)
{
    // The pointer returned points into the list itself, so it must not be used after an entry is
    // added or the list is replaced.
    auto list = controller.find(kKey);
    if (list == controller.end() || !list->is_array())
        return nullptr;
    for (Json& entry : *list)
        if (entry.is_object() && numberAt(entry, "deviceId", ZR_DEVICE_ID_NONE) == deviceId)
            return &entry;
    return nullptr;
}

// A drive's place and state as the memory keeps them.
json remembered(const json& drive)
{
    json entry = {{"deviceId", numberAt(drive, "deviceId", ZR_DEVICE_ID_NONE)}};
    // Left out rather than stored as zero, so that samePlace finds a drive without an enclosure
    // equal to its entry.
    if (drive.contains("enclosure"))
        entry["enclosure"] = numberAt(drive, "enclosure");
    entry["slot"] = numberAt(drive, "slot");
    DriveState state = driveState(drive);
    entry["lastState"] = nameOf(state);
    if (predictiveFailureOn(drive))
        entry["predictiveFailure"] = true;
    // The source goes in only while the state is Copyback; driveChanged relies on its absence to
    // clear an old one.
    if (state == DriveState::Copyback && drive.contains("copyBackSource"))
        entry["copyBackSource"] = numberAt(drive, "copyBackSource", ZR_DEVICE_ID_NONE);
    return entry;
}

// The device ids something of the configuration still names: a row, a
// spare entry, a member that left, a copyback's source. A drive away that
// none names is forgotten: should it come back, it comes as a new one.
std::set<uint64_t> namedIds(const json& controller)
{
    std::set<uint64_t> ids;
    for (const json& array : listAt(controller, "arrays"))
        for (const json& row : listAt(array, "drives"))
            if (uint64_t id = 0; toNumber(row, &id))
                ids.insert(id);
    for (const char* list : {"spares", "leftMembers"})
        for (const json& entry : listAt(controller, list))
            ids.insert(numberAt(entry, "deviceId", ZR_DEVICE_ID_NONE));
    for (const json& drive : listAt(controller, "drives"))
        if (drive.contains("copyBackSource"))
            ids.insert(numberAt(drive, "copyBackSource", ZR_DEVICE_ID_NONE));
    return ids;
}

// Builds the new list apart and stores it only if it differs. Entries of present drives are made
// afresh, which drops an old `left` mark. The order counts in the comparison, so the same drives
// listed in another order are a change.
bool rememberOn(json& controller)
{
    json now = json::array();
    std::set<uint64_t> present;
    for (const json& drive : listAt(controller, "drives")) {
        now.push_back(remembered(drive));
        present.insert(numberAt(drive, "deviceId", ZR_DEVICE_ID_NONE));
    }
    std::set<uint64_t> named = namedIds(controller);
    if (const json* was = memoryOf(controller))
        for (const json& entry : *was) {
            uint64_t id = numberAt(entry, "deviceId", ZR_DEVICE_ID_NONE);
            // An absent drive's entry is copied as it stands; the `left` mark is driveLeft's to
            // set. With 4, 5 and 6 remembered, only 4 present and a row naming 5, the new list
            // holds 4 and 5, and 6 is forgotten.
            if (present.count(id) == 0 && named.count(id) != 0)
                now.push_back(entry);
        }
    // An empty list too: a controller the firmware has looked at.
    if (const json* was = memoryOf(controller); was && *was == now)
        return false;
    controller[kKey] = std::move(now);
    return true;
}

// The enclosures as they are now, and those away that the firmware saw.
bool rememberEnclosuresOn(json& controller)
{
    json now = json::array();
    std::set<uint64_t> present;
    for (const json& enclosure : listAt(controller, "enclosures")) {
        uint64_t id = numberAt(enclosure, "deviceId", ZR_DEVICE_ID_NONE);
        now.push_back({{"deviceId", id}});
        present.insert(id);
    }
    auto list = controller.find(kEnclosuresKey);
    bool known = list != controller.end() && list->is_array();
    // Unlike drives, enclosures away are kept whether or not something names them, and the `left`
    // mark is set here. One that returns is in `present`, so it gets a plain entry again.
    if (known)
        for (const json& entry : *list)
            if (!present.count(numberAt(entry, "deviceId", ZR_DEVICE_ID_NONE)))
                now.push_back({{"deviceId", numberAt(entry, "deviceId", ZR_DEVICE_ID_NONE)}, {"left", true}});
    if (known && *list == now)
        return false;
    controller[kEnclosuresKey] = std::move(now);
    return true;
}

// The drive as its entry remembers it, for the events to name.
json placeOf(const json& entry)
{
    json drive = {{"deviceId", numberAt(entry, "deviceId", ZR_DEVICE_ID_NONE)},
                  {"slot", numberAt(entry, "slot")}};
    if (entry.contains("enclosure"))
        drive["enclosure"] = numberAt(entry, "enclosure");
    return drive;
}

// The state the entry saw its drive in; none where it names none.
std::optional<DriveState> lastStateOf(const json& entry)
{
    auto name = entry.find("lastState");
    if (name == entry.end() || !name->is_string())
        return std::nullopt;
    // A name the table does not hold gives none too, so callers can't take none to mean that there
    // is no entry.
    std::optional<int64_t> code = codeNamed(kDriveStateNames, name->get<std::string>());
    if (!code)
        return std::nullopt;
    return static_cast<DriveState>(*code);
}

}  // namespace

json namedDrive(const json& controller, uint64_t deviceId)
{
    if (const json* drive = findDrive(controller, deviceId))
        return *drive;
    if (const json* entry = entryOf(controller, deviceId))
        return placeOf(*entry);
    return absentDrive(deviceId);
}

std::optional<DriveState> rememberedState(const json& controller, uint64_t deviceId)
{
    const json* entry = entryOf(controller, deviceId);
    return entry ? lastStateOf(*entry) : std::nullopt;
}

void driveLeft(json& controller, uint64_t deviceId, std::optional<DriveState> leftAs)
{
    // Where the firmware saw it last, also for a drive that moved.
    json* entry = entryOf(controller, deviceId);
    // The remembered place comes first, the reverse of namedDrive, which prefers the drive's
    // present entry.
    logRemoved(controller, entry ? placeOf(*entry) : namedDrive(controller, deviceId));
    if (!entry)
        return;
    (*entry)["left"] = true;
    // Without `leftAs` the last state and the copyback source stay as they were seen. With it the
    // operation has ended, so its source must go too.
    if (leftAs) {
        (*entry)["lastState"] = nameOf(*leftAs);
        entry->erase("copyBackSource");
    }
}

void driveCame(json& controller, const json& drive)
{
    logInserted(controller, drive);
    uint64_t id = numberAt(drive, "deviceId", ZR_DEVICE_ID_NONE);
    // The whole entry is replaced, which clears `left` and any old source. A new id is added only
    // where a memory exists: creating the list here would pass for a first look that saw just this
    // drive.
    if (json* entry = entryOf(controller, id))
        *entry = remembered(drive);
    else if (memoryOf(controller))
        controller[kKey].push_back(remembered(drive));
}

void driveChanged(json& controller, const json& drive)
{
    json* entry = entryOf(controller, numberAt(drive, "deviceId", ZR_DEVICE_ID_NONE));
    // An entry marked as away keeps the state its drive left with.
    if (!entry || flagSet(*entry, "left"))
        return;
    // Only the state and the copyback source are taken over. A drive remembered in slot 3 that now
    // sits in slot 5 keeps slot 3 here, so comingDrives still reports it.
    json now = remembered(drive);
    (*entry)["lastState"] = now["lastState"];
    if (now.contains("copyBackSource"))
        (*entry)["copyBackSource"] = now["copyBackSource"];
    else
        entry->erase("copyBackSource");
}

std::optional<std::unordered_map<uint64_t, RememberedDrive>> memoryById(const json& controller)
{
    const json* memory = memoryOf(controller);
    if (!memory)
        return std::nullopt;
    std::unordered_map<uint64_t, RememberedDrive> byId;
    byId.reserve(memory->size());
    for (const json& entry : *memory) {
        std::optional<uint64_t> source;
        if (entry.contains("copyBackSource"))
            source = numberAt(entry, "copyBackSource", ZR_DEVICE_ID_NONE);
        // For a repeated id emplace keeps the first entry, the same one entryOf finds.
        byId.emplace(numberAt(entry, "deviceId", ZR_DEVICE_ID_NONE),
                     RememberedDrive{numberAt(entry, "enclosure", ZR_DEVICE_ID_NONE), numberAt(entry, "slot"),
                                     lastStateOf(entry), flagSet(entry, "left"),
                                     flagSet(entry, "predictiveFailure"), source});
    }
    return byId;
}

bool samePlace(const RememberedDrive& remembered, const json& drive)
{
    return remembered.enclosure == numberAt(drive, "enclosure", ZR_DEVICE_ID_NONE) &&
           remembered.slot == numberAt(drive, "slot");
}

std::unordered_set<uint64_t> comingDrives(const json& controller)
{
    std::unordered_set<uint64_t> coming;
    std::optional<std::unordered_map<uint64_t, RememberedDrive>> memory = memoryById(controller);
    // Without a memory there is nothing to compare with, so no drive counts as coming, rather than
    // all of them.
    if (!memory)
        return coming;
    for (const json& drive : listAt(controller, "drives")) {
        uint64_t id = numberAt(drive, "deviceId", ZR_DEVICE_ID_NONE);
        auto entry = memory->find(id);
        if (entry == memory->end() || entry->second.left || !samePlace(entry->second, drive))
            coming.insert(id);
    }
    return coming;
}

bool rememberDrives(json& state, Remember when)
{
    bool changed = false;
    for (json* controller : controllersOfKind(state, kKindMfi)) {
        // A controller shut down sees nothing until its boot.
        if (flagSet(*controller, "shutDown"))
            continue;
        // Drives and enclosures are decided separately: on a first look, a controller that has the
        // drive list but no enclosure list gets only the latter.
        if ((when == Remember::Changed || !memoryOf(*controller)) && rememberOn(*controller))
            changed = true;
        if ((when == Remember::Changed || !controller->contains(kEnclosuresKey)) &&
            rememberEnclosuresOn(*controller))
            changed = true;
    }
    return changed;
}

std::vector<std::pair<uint64_t, bool>> knownEnclosures(const json& controller)
{
    std::vector<std::pair<uint64_t, bool>> known;
    for (const json& entry : listAt(controller, kEnclosuresKey))
        known.push_back({numberAt(entry, "deviceId", ZR_DEVICE_ID_NONE), flagSet(entry, "left")});
    return known;
}

bool predictiveFailureOn(const json& drive)
{
    // Reads the flag under `smart`, as a drive carries it. Memory entries hold it at their top
    // level, so this must not be asked of an entry; a drive without `smart` counts as off.
    return numberAt(drive.value("smart", json::object()), "predictiveFailure") != 0;
}

}  // namespace sim

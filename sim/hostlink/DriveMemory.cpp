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

const json* memoryOf(const json& controller)
{
    auto list = controller.find(kKey);
    return list != controller.end() && list->is_array() ? &*list : nullptr;
}

// The memory's entry of the drive, for a const or a changing controller.
template <typename Json>
Json* entryOf(Json& controller, uint64_t deviceId)
{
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
    if (drive.contains("enclosure"))
        entry["enclosure"] = numberAt(drive, "enclosure");
    entry["slot"] = numberAt(drive, "slot");
    entry["lastState"] = nameOf(driveState(drive));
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
            if (present.count(id) == 0 && named.count(id) != 0)
                now.push_back(entry);
        }
    const json* was = memoryOf(controller);
    // Nothing to remember yet: the first look is still to come.
    if (was ? *was == now : now.empty())
        return false;
    controller[kKey] = std::move(now);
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

bool samePlace(const json& entry, const json& drive)
{
    return numberAt(entry, "enclosure", ZR_DEVICE_ID_NONE) ==
               numberAt(drive, "enclosure", ZR_DEVICE_ID_NONE) &&
           numberAt(entry, "slot") == numberAt(drive, "slot");
}

bool inLeftMembers(const json& controller, uint64_t deviceId)
{
    for (const json& record : listAt(controller, "leftMembers"))
        if (numberAt(record, "deviceId", ZR_DEVICE_ID_NONE) == deviceId)
            return true;
    return false;
}

// The states only a member has: a drive that comes in no row holds none
// (and one that comes failed is unconfigured bad).
bool memberState(DriveState state)
{
    return state == DriveState::Online || state == DriveState::Offline || state == DriveState::Rebuild ||
           state == DriveState::Copyback || state == DriveState::Sanitize;
}

bool noticeOn(json& controller)
{
    const json* memory = memoryOf(controller);
    if (!memory)
        return false;
    bool any = false;
    // A row that names a drive gone is a member's departure, which the
    // members' rule logs.
    std::vector<uint64_t> gone;
    for (const json& entry : *memory) {
        uint64_t id = numberAt(entry, "deviceId", ZR_DEVICE_ID_NONE);
        if (!flagSet(entry, "left") && !findDrive(controller, id) && !inArray(controller, id))
            gone.push_back(id);
    }
    for (uint64_t id : gone) {
        driveLeft(controller, id);
        any = true;
    }
    // A member that left and is back in no row and no spare is the
    // members' rule's too.
    std::vector<json*> came;
    auto drives = controller.find("drives");
    if (drives != controller.end() && drives->is_array())
        for (json& drive : *drives) {
            uint64_t id = numberAt(drive, "deviceId", ZR_DEVICE_ID_NONE);
            const json* entry = entryOf(controller, id);
            bool placed = inArray(controller, id) || spareOf(controller, id);
            if ((!entry || flagSet(*entry, "left")) && (placed || !inLeftMembers(controller, id))) {
                came.push_back(&drive);
            } else if (entry && !flagSet(*entry, "left") && !samePlace(*entry, drive)) {
                // Moved while the firmware was not looking: it left one
                // slot and came into another.
                driveLeft(controller, id);
                driveCame(controller, drive);
                any = true;
            }
        }
    if (came.empty())
        return any;
    StateChanges changes(controller);
    for (json* drive : came) {
        driveCame(controller, *drive);
        uint64_t id = numberAt(*drive, "deviceId", ZR_DEVICE_ID_NONE);
        DriveState state = driveState(*drive);
        bool failed = state == DriveState::Failed;
        if ((!memberState(state) && !failed) || inArray(controller, id))
            continue;
        dropDriveOperations(*drive);
        changes.setDrive(*drive, failed ? DriveState::UnconfiguredBad : DriveState::UnconfiguredGood);
    }
    return true;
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
    if (!entry)
        return std::nullopt;
    auto name = entry->find("lastState");
    if (name == entry->end() || !name->is_string())
        return std::nullopt;
    std::optional<int64_t> code = codeNamed(kDriveStateNames, name->get<std::string>());
    if (!code)
        return std::nullopt;
    return static_cast<DriveState>(*code);
}

void driveLeft(json& controller, uint64_t deviceId)
{
    // Where the firmware saw it last, also for a drive that moved.
    json* entry = entryOf(controller, deviceId);
    logRemoved(controller, entry ? placeOf(*entry) : namedDrive(controller, deviceId));
    if (entry)
        (*entry)["left"] = true;
}

void driveCame(json& controller, const json& drive)
{
    logInserted(controller, drive);
    uint64_t id = numberAt(drive, "deviceId", ZR_DEVICE_ID_NONE);
    if (json* entry = entryOf(controller, id))
        *entry = remembered(drive);
    else if (memoryOf(controller))
        controller[kKey].push_back(remembered(drive));
}

bool noticeHotPlugs(json& state)
{
    bool changed = false;
    for (json* controller : controllersOfKind(state, kKindMfi))
        if (noticeOn(*controller))
            changed = true;
    return changed;
}

bool rememberDrives(json& state, Remember when)
{
    bool changed = false;
    for (json* controller : controllersOfKind(state, kKindMfi))
        if ((when == Remember::Changed || !memoryOf(*controller)) && rememberOn(*controller))
            changed = true;
    return changed;
}

}  // namespace sim

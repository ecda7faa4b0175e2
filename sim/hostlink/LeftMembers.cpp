#include "sim/hostlink/LeftMembers.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "records/mfi/ZrEvent.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/hostlink/BackgroundOperations.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/DriveMemory.h"
#include "sim/hostlink/FirmwareEvents.h"
#include "sim/hostlink/RowFit.h"
#include "sim/hostlink/SpareRebuild.h"
#include "sim/hostlink/StateChanges.h"
#include "sim/shared/JsonValues.h"
#include "sim/shared/Topology.h"

namespace sim {

namespace {

// A row whose drive left the state file.
struct Departure {
    uint64_t ref;
    size_t row;
    uint64_t deviceId;
};

// Drives the state file shows failed or unconfigured bad, and members it
// shows offline: they may have failed on their own (or a topology wrote
// them so) since the firmware last saw them. A member shown bad is failed
// to the firmware.
std::set<uint64_t> lostDrives(const json& controller)
{
    std::set<uint64_t> lost;
    for (const json& drive : listAt(controller, "drives")) {
        DriveState state = driveState(drive);
        uint64_t id = numberAt(drive, "deviceId", ZR_DEVICE_ID_NONE);
        if (state == DriveState::Failed || state == DriveState::UnconfiguredBad ||
            (state == DriveState::Offline && inArray(controller, id)))
            lost.insert(id);
    }
    return lost;
}

// The state a drive had where neither the log nor the memory tells it: a
// member's online, a spare's a hot spare's; any other drive was
// unconfigured good, unless it reads unconfigured bad, which a topology
// writes as the firmware left it.
DriveState roleState(const json& controller, const json& drive)
{
    uint64_t id = numberAt(drive, "deviceId", ZR_DEVICE_ID_NONE);
    if (inArray(controller, id))
        return DriveState::Online;
    if (const json* spare = spareOf(controller, id); spare && !flagSet(*spare, "left"))
        return DriveState::HotSpare;
    DriveState state = driveState(drive);
    return state == DriveState::UnconfiguredBad ? state : DriveState::UnconfiguredGood;
}

// Whether every virtual drive on the array is offline: none of them ran
// meanwhile, so a member that left still holds what they hold.
bool noVdRuns(const json& controller, uint64_t ref)
{
    return !anyVdOn(controller, ref,
                    [&](const json& vd) { return vdState(controller, vd) != VdState::Offline; });
}

// Whether the array's row holds the missing id: no drive took it meanwhile.
bool rowMissing(const json* array, size_t row)
{
    if (!array)
        return false;
    const json& members = listAt(*array, "drives");
    uint64_t id = 0;
    return row < members.size() && toNumber(members[row], &id) && id == ZR_DEVICE_ID_NONE;
}

// A drive found failed or bad: what it did stops. A rebuild onto it fails
// for its target (the member stays failed in its row, for a spare to
// take); a copyback onto it is aborted, its source staying the member; a
// drive in no array is no spare any more and reads unconfigured bad.
void failedOnItsOwn(StateChanges& changes, json& drive, DriveState from)
{
    json& controller = changes.controller;
    uint64_t id = numberAt(drive, "deviceId", ZR_DEVICE_ID_NONE);
    if (from == DriveState::Rebuild)
        logRebuild(controller, drive, RebuildEvent::TargetFailed);
    if (drive.contains("copyBackSource"))
        logCopybackAborted(controller, drive,
                           namedDrive(controller, numberAt(drive, "copyBackSource", ZR_DEVICE_ID_NONE)),
                           false);
    failDriveOperations(controller, drive);
    if (inArray(controller, id))
        return;
    dropSpare(controller, id);
    changes.setDrive(drive, DriveState::UnconfiguredBad);
}

// A left member whose drive is back: in its row again, rebuilding it, or
// unconfigured good; `seen` the state the firmware saw it leave in.
void comeBack(StateChanges& changes, const json& record, bool rejoin, DriveState seen)
{
    json& controller = changes.controller;
    json* drive = findDrive(controller, numberAt(record, "deviceId", ZR_DEVICE_ID_NONE));
    json* array = findArray(controller, numberAt(record, "array", ~uint64_t{0}));
    size_t row = numberAt(record, "row");
    driveCame(controller, *drive);
    dropDriveOperations(*drive);
    // One that comes failed or bad is failed in its row, else bad.
    DriveState state = driveState(*drive);
    bool bad = state == DriveState::Failed || state == DriveState::UnconfiguredBad;
    // A drive changed while it was gone (another block size, smaller) no
    // longer fits its row; measured as it comes, so that of two members of
    // an array none of whose drives stayed, the second is measured against
    // the first.
    if (rejoin && fitsRow(controller, *drive, *array)) {
        (*array)["drives"][row] = numberAt(*drive, "deviceId");
        changes.rowsChanged();
        changes.deriveVdStates(numberAt(*drive, "deviceId"));
        // Its state as it comes is a change from the one it left in.
        std::optional<DriveState> holds;
        if (bad)
            holds = DriveState::Failed;
        else if (state != DriveState::Online && state != DriveState::Offline)
            holds = DriveState::Offline;
        changes.found(*drive, seen, holds);
        return;
    }
    changes.setDrive(*drive, bad ? DriveState::UnconfiguredBad : DriveState::UnconfiguredGood);
    if (!bad && rowMissing(array, row) && autoRebuildOn(controller) &&
        rebuildable(controller, numberAt(*array, "ref")) && fitsRow(controller, *drive, *array))
        rebuildInRow(changes, *array, row, *drive, RebuildEvent::AutoStarted);
}

bool noticeOn(json& controller)
{
    std::vector<Departure> gone;
    for (const json& array : listAt(controller, "arrays")) {
        const json& members = listAt(array, "drives");
        for (size_t row = 0; row < members.size(); ++row)
            if (uint64_t id = 0;
                toNumber(members[row], &id) && id != ZR_DEVICE_ID_NONE && !findDrive(controller, id))
                gone.push_back({numberAt(array, "ref"), row, id});
    }
    // Left members whose drive is there again, in no row and no spare.
    std::vector<json> back;
    std::vector<bool> rejoins;
    json kept = json::array();
    for (const json& record : listAt(controller, "leftMembers")) {
        uint64_t id = numberAt(record, "deviceId", ZR_DEVICE_ID_NONE);
        const json* drive = findDrive(controller, id);
        if (!drive) {
            kept.push_back(record);
            continue;
        }
        // Put back into a row, or made a spare, by the state file itself.
        if (inArray(controller, id) || spareOf(controller, id))
            continue;
        uint64_t ref = numberAt(record, "array", ~uint64_t{0});
        const json* array = findArray(controller, ref);
        back.push_back(record);
        // Decided for all before any comes back: two members of an offline
        // virtual drive that come back together both return.
        rejoins.push_back(rowMissing(array, numberAt(record, "row")) && !flagSet(record, "ranWithout") &&
                          noVdRuns(controller, ref));
    }
    // The drives that failed or went offline; a member back comes as its
    // return makes it.
    std::set<uint64_t> lost = lostDrives(controller);
    for (const json& record : back)
        lost.erase(numberAt(record, "deviceId", ZR_DEVICE_ID_NONE));
    // How the firmware last saw them and the members that left: as it last
    // logged them, one look at the log for all of them; else as it
    // remembers them; else by the drive's role.
    std::set<uint64_t> asked = lost;
    for (const Departure& d : gone)
        asked.insert(d.deviceId);
    for (const json& record : back)
        asked.insert(numberAt(record, "deviceId", ZR_DEVICE_ID_NONE));
    std::map<uint64_t, DriveState> logged = loggedDriveStates(controller, asked);
    auto lastSeen = [&](uint64_t id) {
        if (auto was = logged.find(id); was != logged.end())
            return was->second;
        if (std::optional<DriveState> seen = rememberedState(controller, id))
            return *seen;
        const json* drive = findDrive(controller, id);
        return drive ? roleState(controller, *drive) : DriveState::Online;
    };
    std::vector<DriveState> seenBack;
    for (const json& record : back)
        seenBack.push_back(lastSeen(numberAt(record, "deviceId", ZR_DEVICE_ID_NONE)));
    // Those in a state the firmware never saw them in, as it last saw them;
    // and a drive failed in no row however it was seen, since the firmware
    // holds none so.
    std::map<uint64_t, DriveState> found;
    for (uint64_t id : lost) {
        DriveState state = driveState(*findDrive(controller, id));
        if (DriveState from = lastSeen(id);
            from != state || (state == DriveState::Failed && !inArray(controller, id)))
            found[id] = from;
    }
    if (gone.empty() && back.empty() && found.empty() &&
        kept.size() == listAt(controller, "leftMembers").size())
        return false;

    // The virtual drives' states as the last run left them: with the
    // members that left and those found failed as they were last logged.
    VdStates before;
    if (gone.empty() && found.empty()) {
        before = vdStates(controller);
    } else {
        json view = controller;
        std::map<uint64_t, DriveState> shown = found;
        for (const Departure& d : gone) {
            entryList(view, "drives").push_back(json{{"deviceId", d.deviceId}});
            shown[d.deviceId] = lastSeen(d.deviceId);
        }
        before = vdStates(StateChanges::shownWith(std::move(view), shown));
    }
    StateChanges changes(controller, before);
    // Found first, so that their virtual drives' changes are logged before
    // a spare takes a row.
    for (const auto& [id, from] : found) {
        json& drive = *findDrive(controller, id);
        // A member that goes bad is failed.
        bool bad = driveState(drive) == DriveState::UnconfiguredBad && inArray(controller, id);
        changes.found(drive, from, bad ? std::optional(DriveState::Failed) : std::nullopt);
        failedOnItsOwn(changes, drive, from);
    }
    for (const Departure& d : gone) {
        // The check holds every array to a reference of its own.
        if (json* array = findArray(controller, d.ref))
            (*array)["drives"][d.row] = ZR_DEVICE_ID_NONE;
        changes.rowsChanged();
        driveLeft(controller, d.deviceId);
        // A drive away that a row names again left from there: the firmware
        // keeps one record a drive.
        for (auto it = kept.begin(); it != kept.end();)
            it = numberAt(*it, "deviceId", ZR_DEVICE_ID_NONE) == d.deviceId ? kept.erase(it) : it + 1;
        kept.push_back({{"deviceId", d.deviceId}, {"array", d.ref}, {"row", d.row}, {"ranWithout", false}});
    }
    // The members first, so that a drive no member rebuilds when they lift
    // its virtual drive, whatever the order of the list.
    for (bool rejoin : {true, false})
        for (size_t i = 0; i < back.size(); ++i)
            if (rejoins[i] == rejoin)
                comeBack(changes, back[i], rejoin, seenBack[i]);
    if (kept.empty())
        controller.erase("leftMembers");
    else
        controller["leftMembers"] = kept;
    changes.rowsChanged();
    changes.settle();
    // A hot spare takes a row that went missing, as it takes a member's
    // that a request marked missing.
    for (const Departure& d : gone)
        rebuildOntoSpare(changes, d.ref, d.row);
    return true;
}

}  // namespace

bool noticeLeftMembers(json& state)
{
    bool changed = false;
    for (json* controller : controllersOfKind(state, kKindMfi))
        if (noticeOn(*controller))
            changed = true;
    return changed;
}

void forgetGoneArrays(json& controller)
{
    auto left = controller.find("leftMembers");
    if (left == controller.end() || !left->is_array())
        return;
    for (json& record : *left)
        if (record.is_object() && record.contains("array") &&
            !findArray(controller, numberAt(record, "array", ~uint64_t{0})))
            record.erase("array");
}

bool noteRunningVds(json& controller)
{
    auto left = controller.find("leftMembers");
    if (left == controller.end() || !left->is_array())
        return false;
    bool any = false;
    for (json& record : *left) {
        if (flagSet(record, "ranWithout"))
            continue;
        uint64_t ref = numberAt(record, "array", ~uint64_t{0});
        if (findArray(controller, ref) && !noVdRuns(controller, ref)) {
            record["ranWithout"] = true;
            any = true;
        }
    }
    return any;
}

}  // namespace sim

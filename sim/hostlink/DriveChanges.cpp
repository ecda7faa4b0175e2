#include "sim/hostlink/DriveChanges.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "records/mfi/ZrConfig.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/hostlink/AutoConfig.h"
#include "sim/hostlink/BackgroundOperations.h"
#include "sim/hostlink/CacheProtection.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/DriveMemory.h"
#include "sim/hostlink/FirmwareEvents.h"
#include "sim/hostlink/LeftMembers.h"
#include "sim/hostlink/LeftSpares.h"
#include "sim/hostlink/SpareRebuild.h"
#include "sim/hostlink/StateChanges.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

// A row whose drive left the state file.
struct Departure {
    uint64_t ref;
    size_t row;
    uint64_t deviceId;
};

// The states only a member has: a drive that comes in no row holds none.
bool memberOnly(DriveState state)
{
    return state == DriveState::Online || state == DriveState::Offline || state == DriveState::Rebuild ||
           state == DriveState::Copyback || state == DriveState::Sanitize;
}

bool failedOrBad(DriveState state)
{
    return state == DriveState::Failed || state == DriveState::UnconfiguredBad;
}

uint64_t idOf(const json& entry) { return numberAt(entry, "deviceId", ZR_DEVICE_ID_NONE); }

// The controller's drives, rows and spares by device id, taken once, so
// that the comparison costs one pass over the drives.
struct Look {
    explicit Look(json& controller) : memory(memoryById(controller))
    {
        auto drives = controller.find("drives");
        if (drives != controller.end() && drives->is_array())
            for (json& drive : *drives)
                present.emplace(idOf(drive), &drive);
        addRows(controller, &ownRows);
        for (const json& config : listAt(controller, "foreignConfigs"))
            addRows(config, &foreignRows);
        for (const json& spare : listAt(controller, "spares"))
            spares.emplace(idOf(spare), flagSet(spare, "left"));
        for (const json& record : listAt(controller, "leftMembers"))
            leftMembers.insert(idOf(record));
    }
    static void addRows(const json& config, std::unordered_set<uint64_t>* rows)
    {
        for (const json& array : listAt(config, "arrays"))
            for (const json& row : listAt(array, "drives"))
                if (uint64_t id = 0; toNumber(row, &id) && id != ZR_DEVICE_ID_NONE)
                    rows->insert(id);
    }
    bool isPresent(uint64_t id) const { return present.count(id) != 0; }
    // A spare entry of the drive that is not away.
    bool listedSpare(uint64_t id) const
    {
        auto spare = spares.find(id);
        return spare != spares.end() && !spare->second;
    }

    std::optional<std::unordered_map<uint64_t, RememberedDrive>> memory;
    // The drives of the file; the list keeps its entries while the firmware
    // compares.
    std::unordered_map<uint64_t, json*> present;
    std::unordered_set<uint64_t> ownRows;
    std::unordered_set<uint64_t> foreignRows;
    // Each spare entry's drive, and whether the entry is away.
    std::unordered_map<uint64_t, bool> spares;
    std::unordered_set<uint64_t> leftMembers;
};

// How a drive of the file stands to what the firmware saw.
enum class Seen {
    // Where the firmware saw it.
    Staying,
    // New, back or in another slot.
    Arriving,
    // A member that left, back in no row and no spare.
    BackMember,
    // A spare that left, back.
    BackSpare,
};

struct FileDrive {
    json* drive;
    uint64_t id;
    Seen seen;
    // The state the memory saw it in; none where it has no entry.
    std::optional<DriveState> remembered;
};

// The state a drive had where neither the log nor the memory tells it: a
// member's online, a spare's a hot spare's, a foreign member's what the
// file says; any other drive was unconfigured good, unless it reads
// unconfigured bad, which a topology writes as the firmware left it.
DriveState roleState(const Look& look, const json& drive)
{
    uint64_t id = idOf(drive);
    if (look.ownRows.count(id))
        return DriveState::Online;
    if (look.listedSpare(id))
        return DriveState::HotSpare;
    DriveState state = driveState(drive);
    if (look.foreignRows.count(id))
        return state;
    return state == DriveState::UnconfiguredBad ? state : DriveState::UnconfiguredGood;
}

// A drive found failed, bad or offline: what it did stops. A rebuild onto it
// fails for its target (the member stays failed in its row, for a spare to
// take); a copyback onto it is aborted, its source staying the member; a
// drive in no array is no spare any more and reads unconfigured bad.
void failedOnItsOwn(StateChanges& changes, json& drive, DriveState from, bool member)
{
    json& controller = changes.controller;
    if (from == DriveState::Rebuild)
        logRebuild(controller, drive, RebuildEvent::TargetFailed);
    if (drive.contains("copyBackSource"))
        logCopybackAborted(controller, drive,
                           namedDrive(controller, numberAt(drive, "copyBackSource", ZR_DEVICE_ID_NONE)),
                           false);
    failDriveOperations(controller, drive);
    if (member)
        return;
    dropSpare(controller, idOf(drive));
    changes.setDrive(drive, DriveState::UnconfiguredBad);
}

// A copyback onto a drive shown in another state than copying back ends as
// when its target fails: aborted, its source staying the member.
void copybackEnded(StateChanges& changes, json& drive)
{
    if (!drive.contains("copyBackSource") || driveState(drive) == DriveState::Copyback)
        return;
    json& controller = changes.controller;
    logCopybackAborted(controller, drive,
                       namedDrive(controller, numberAt(drive, "copyBackSource", ZR_DEVICE_ID_NONE)), false);
    dropDriveOperations(drive);
}

// A member of the controller's arrays shown in a state the firmware did not
// see it in: failed (bad is failed to the firmware) or offline on its own,
// or changed by hand in its row.
void memberFound(StateChanges& changes, json& drive, DriveState seen)
{
    DriveState state = driveState(drive);
    if (failedOrBad(state) || state == DriveState::Offline) {
        DriveState holds = state == DriveState::Offline ? state : DriveState::Failed;
        if (holds == seen && state == holds)
            return;
        changes.found(drive, seen, holds);
        failedOnItsOwn(changes, drive, seen, true);
        return;
    }
    if (seen == state)
        return;
    changes.found(drive, seen);
    copybackEnded(changes, drive);
    // Online by hand: whatever ran on it is over.
    if (state == DriveState::Online)
        dropDriveOperations(drive);
}

// A drive in no row of the controller's (nor of a foreign configuration's)
// that stayed where the firmware saw it, shown in another state.
void loneFound(StateChanges& changes, const Look& look, json& drive, DriveState seen)
{
    json& controller = changes.controller;
    uint64_t id = idOf(drive);
    DriveState state = driveState(drive);
    if (failedOrBad(state) || state == DriveState::Offline) {
        // The firmware holds no failed drive in no row, however it saw it.
        if (state == DriveState::UnconfiguredBad && seen == state && !look.listedSpare(id))
            return;
        changes.found(drive, seen, state == DriveState::Offline ? DriveState::Failed : state);
        failedOnItsOwn(changes, drive, seen, false);
        return;
    }
    if (state == DriveState::Online || state == DriveState::Rebuild ||
        (state == DriveState::Copyback && !drive.contains("copyBackSource"))) {
        // States of a member, or of a drive that copies one: in no row, only
        // a drive that comes can show the first two (the check refuses them
        // otherwise), and it reads unconfigured good, as one that copies
        // nothing reads as the firmware saw it.
        dropDriveOperations(drive);
        changes.found(drive, seen, state == DriveState::Copyback ? seen : DriveState::UnconfiguredGood);
        return;
    }
    if (state == DriveState::HotSpare) {
        // No drive is a hot spare without its entry (a foreign
        // configuration's spare aside, whose entry is its configuration's).
        changes.found(drive, seen,
                      look.listedSpare(id) || isForeign(drive) ? state : DriveState::UnconfiguredGood);
        copybackEnded(changes, drive);
        return;
    }
    // A spare shown in another state is a spare no more.
    if (look.listedSpare(id) && state != DriveState::Copyback)
        dropSpare(controller, id);
    changes.found(drive, seen);
    copybackEnded(changes, drive);
}

// A foreign configuration's member keeps the state the file gives it, a
// hot spare's aside: no drive is one outside the controller's spare list.
void foreignFound(StateChanges& changes, json& drive, DriveState seen)
{
    bool spare = driveState(drive) == DriveState::HotSpare;
    changes.found(drive, seen, spare ? std::optional(DriveState::UnconfiguredGood) : std::nullopt);
}

// A drive that came: in the controller's rows as a member, in a foreign
// configuration's as the file gives it, in none holding no member's state.
void arrivalFound(StateChanges& changes, const Look& look, json& drive, std::optional<DriveState> seen)
{
    uint64_t id = idOf(drive);
    if (look.ownRows.count(id))
        return memberFound(changes, drive, seen.value_or(DriveState::Online));
    DriveState state = driveState(drive);
    if (look.foreignRows.count(id))
        return foreignFound(changes, drive, seen.value_or(state));
    dropDriveOperations(drive);
    DriveState holds = failedOrBad(state)  ? DriveState::UnconfiguredBad
                       : memberOnly(state) ? DriveState::UnconfiguredGood
                       : state == DriveState::HotSpare && !look.listedSpare(id) && !isForeign(drive)
                           ? DriveState::UnconfiguredGood
                           : state;
    if (look.listedSpare(id) && holds != DriveState::HotSpare)
        dropSpare(changes.controller, id);
    changes.found(drive, seen.value_or(holds), holds);
}

// The sequence number of the log's newest event (null for none).
json newestEvent(const json& controller)
{
    const json& events = listAt(controller, "events");
    return events.empty() ? json() : events.back().value("seq", json());
}

bool noticeOn(json& controller)
{
    Look look(controller);
    const bool remembers = look.memory.has_value();
    auto remembered = [&](uint64_t id) -> const RememberedDrive* {
        if (!remembers)
            return nullptr;
        auto entry = look.memory->find(id);
        return entry != look.memory->end() ? &entry->second : nullptr;
    };

    // ---- What changed since the firmware last looked.
    std::vector<Departure> goneMembers;
    for (const json& array : listAt(controller, "arrays")) {
        const json& rows = listAt(array, "drives");
        for (size_t row = 0; row < rows.size(); ++row)
            if (uint64_t id = 0; toNumber(rows[row], &id) && id != ZR_DEVICE_ID_NONE && !look.isPresent(id))
                goneMembers.push_back({numberAt(array, "ref"), row, id});
    }
    std::vector<uint64_t> goneSpares;
    for (const auto& [id, away] : look.spares)
        if (!away && !look.isPresent(id))
            goneSpares.push_back(id);
    std::sort(goneSpares.begin(), goneSpares.end());
    // Any other drive the firmware saw that is gone; a member's and a
    // spare's departure are their rules' to take.
    std::vector<uint64_t> goneOthers;
    if (remembers)
        for (const json& entry : listAt(controller, "knownDrives")) {
            uint64_t id = idOf(entry);
            if (!flagSet(entry, "left") && !look.isPresent(id) && !look.ownRows.count(id) &&
                !look.spares.count(id))
                goneOthers.push_back(id);
        }
    std::vector<FileDrive> drives;
    std::vector<json*> moved;
    std::vector<json*> predicting;
    auto list = controller.find("drives");
    if (list != controller.end() && list->is_array())
        for (json& drive : *list) {
            uint64_t id = idOf(drive);
            const RememberedDrive* entry = remembered(id);
            auto spare = look.spares.find(id);
            Seen seen = Seen::Staying;
            if (look.leftMembers.count(id) && !look.ownRows.count(id) && spare == look.spares.end())
                seen = Seen::BackMember;
            else if (spare != look.spares.end() && spare->second)
                seen = Seen::BackSpare;
            else if (remembers && (!entry || entry->left))
                seen = Seen::Arriving;
            if (entry && !entry->left && !samePlace(*entry, drive)) {
                // Moved while the firmware was not looking: it left one slot
                // and came into another.
                moved.push_back(&drive);
                if (seen == Seen::Staying)
                    seen = Seen::Arriving;
            }
            drives.push_back({&drive, id, seen, entry ? entry->state : std::nullopt});
            // The predictive-failure flag the firmware finds on: a new drive's
            // too, not at its first look.
            if (remembers && predictiveFailureOn(drive) && (!entry || !entry->predictiveFailure))
                predicting.push_back(&drive);
        }
    // Enclosures it lost or found again.
    std::unordered_set<uint64_t> enclosures;
    for (const json& enclosure : listAt(controller, "enclosures"))
        enclosures.insert(idOf(enclosure));
    std::vector<uint64_t> lostEnclosures;
    std::vector<uint64_t> foundEnclosures;
    for (const auto& [id, away] : knownEnclosures(controller))
        if (!away && !enclosures.count(id))
            lostEnclosures.push_back(id);
        else if (away && enclosures.count(id))
            foundEnclosures.push_back(id);
    // The drives that stayed and may show another state: where the memory saw
    // another; before the first look, a failure (or a hot spare without its
    // entry), which the log or the drive's role tells.
    std::vector<const FileDrive*> candidates;
    for (const FileDrive& d : drives) {
        if (d.seen != Seen::Staying)
            continue;
        DriveState state = driveState(*d.drive);
        bool member = look.ownRows.count(d.id) != 0;
        bool foreignMember = !member && look.foreignRows.count(d.id) != 0;
        bool lost =
            failedOrBad(state) || state == DriveState::Offline ||
            (state == DriveState::HotSpare && !look.listedSpare(d.id)) ||
            (!member && !foreignMember && (state == DriveState::Online || state == DriveState::Rebuild));
        bool other = remembers ? d.remembered != state : lost && !foreignMember;
        // A failed or offline drive in no row, a hot spare without its entry
        // and a spare in another state are never ones the firmware holds.
        bool listed = look.listedSpare(d.id);
        // (A foreign configuration's spare shows as its configuration has it.)
        bool held = !member &&
                    ((state == DriveState::HotSpare && !listed && (foreignMember || !isForeign(*d.drive))) ||
                     (!foreignMember &&
                      (state == DriveState::Failed || state == DriveState::Offline ||
                       (listed && state != DriveState::HotSpare && state != DriveState::Copyback))));
        if (other || held)
            candidates.push_back(&d);
    }
    bool backAny =
        std::any_of(drives.begin(), drives.end(), [](const FileDrive& d) { return d.seen != Seen::Staying; });
    if (goneMembers.empty() && goneSpares.empty() && goneOthers.empty() && candidates.empty() && !backAny &&
        predicting.empty() && lostEnclosures.empty() && foundEnclosures.empty())
        return false;

    // How the firmware last saw them: as it last logged them, one look at the
    // log for all; else as it remembers them; else by the drive's role.
    std::set<uint64_t> asked;
    for (const FileDrive* d : candidates)
        asked.insert(d->id);
    for (const Departure& d : goneMembers)
        asked.insert(d.deviceId);
    for (const FileDrive& d : drives)
        if (d.seen == Seen::BackMember || d.seen == Seen::BackSpare)
            asked.insert(d.id);
    std::map<uint64_t, DriveState> logged = loggedDriveStates(controller, asked);
    const json newest = newestEvent(controller);
    auto lastSeen = [&](uint64_t id, const json* drive) {
        if (auto was = logged.find(id); was != logged.end())
            return was->second;
        if (const RememberedDrive* entry = remembered(id); entry && entry->state)
            return *entry->state;
        return drive ? roleState(look, *drive) : DriveState::Online;
    };

    // ---- Departures. A copyback or a rebuild onto a drive that left ends as
    // when the drive fails; the firmware remembers the drive as the end left
    // it, a spare a hot spare again, any other unconfigured good.
    for (uint64_t id : lostEnclosures)
        logEnclosureLink(controller, {{"deviceId", id}}, true);
    std::vector<std::pair<uint64_t, uint64_t>> copiesEnded;
    auto leaves = [&](uint64_t id, bool spare) {
        const RememberedDrive* entry = remembered(id);
        if (!entry || entry->state != DriveState::Copyback || !entry->copyBackSource)
            return driveLeft(controller, id);
        copiesEnded.push_back({id, *entry->copyBackSource});
        driveLeft(controller, id, spare ? DriveState::HotSpare : DriveState::UnconfiguredGood);
    };
    if (!goneSpares.empty())
        for (json& spare : entryList(controller, "spares"))
            if (std::binary_search(goneSpares.begin(), goneSpares.end(), idOf(spare)) &&
                !flagSet(spare, "left")) {
                spare["left"] = true;
                leaves(idOf(spare), true);
            }
    for (uint64_t id : goneOthers)
        leaves(id, false);
    for (json* drive : moved)
        driveLeft(controller, idOf(*drive));
    std::vector<DriveState> goneSeen;
    std::vector<bool> rebuilding;
    for (const Departure& d : goneMembers) {
        const RememberedDrive* entry = remembered(d.deviceId);
        rebuilding.push_back(entry && entry->state == DriveState::Rebuild);
        goneSeen.push_back(rebuilding.back() ? DriveState::Rebuild : lastSeen(d.deviceId, nullptr));
        driveLeft(controller, d.deviceId,
                  rebuilding.back() ? std::optional(DriveState::UnconfiguredGood) : std::nullopt);
    }

    // ---- Arrivals.
    for (uint64_t id : foundEnclosures)
        if (const json* enclosure = findEnclosure(controller, id))
            logEnclosureLink(controller, *enclosure, false);
    bool foreignCame = false;
    for (const FileDrive& d : drives)
        if (d.seen != Seen::Staying) {
            driveCame(controller, *d.drive);
            foreignCame = foreignCame || isForeign(*d.drive);
        }

    // ---- Changes of state.
    // The virtual drives' states as the last run left them: the members that
    // left and those shown in another state as last seen.
    std::map<uint64_t, DriveState> shown;
    std::map<uint64_t, DriveState> seenOf;
    for (const FileDrive* d : candidates)
        seenOf[d->id] = lastSeen(d->id, d->drive);
    for (const auto& [id, state] : seenOf)
        if (look.ownRows.count(id))
            shown[id] = state;
    for (const FileDrive& d : drives)
        if (d.seen == Seen::Arriving && look.ownRows.count(d.id))
            shown[d.id] = d.remembered.value_or(DriveState::Online);
    VdStates before;
    if (shown.empty() && goneMembers.empty()) {
        before = vdStates(controller);
    } else {
        json view = controller;
        for (size_t i = 0; i < goneMembers.size(); ++i) {
            entryList(view, "drives").push_back(json{{"deviceId", goneMembers[i].deviceId}});
            shown[goneMembers[i].deviceId] = goneSeen[i];
        }
        before = vdStates(StateChanges::shownWith(std::move(view), shown));
    }
    StateChanges changes(controller, before);
    // What the drives that came carry, and what the firmware found of the
    // drives' own health.
    if (foreignCame)
        logForeignFound(controller);
    for (const json* drive : predicting)
        logPredictiveFailure(controller, *drive);
    for (const auto& [target, source] : copiesEnded)
        logCopybackAborted(controller, namedDrive(controller, target), namedDrive(controller, source), false);
    for (size_t i = 0; i < goneMembers.size(); ++i)
        if (rebuilding[i])
            logRebuild(controller, namedDrive(controller, goneMembers[i].deviceId),
                       RebuildEvent::TargetFailed);
    // Spares back, a spare again or none.
    bool spareBack = std::any_of(drives.begin(), drives.end(),
                                 [](const FileDrive& d) { return d.seen == Seen::BackSpare; });
    if (spareBack) {
        json kept = json::array();
        for (json& spare : entryList(controller, "spares")) {
            auto d = std::find_if(drives.begin(), drives.end(), [&](const FileDrive& f) {
                return f.seen == Seen::BackSpare && f.id == idOf(spare);
            });
            if (d == drives.end()) {
                kept.push_back(spare);
                continue;
            }
            dropDriveOperations(*d->drive);
            std::optional<DriveState> seen = d->remembered;
            if (!seen)
                seen = lastSeen(d->id, d->drive);
            if (spareComesBack(changes, spare, *d->drive, seen))
                kept.push_back(spare);
        }
        controller["spares"] = kept;
    }
    for (const FileDrive& d : drives)
        if (d.seen == Seen::Arriving)
            arrivalFound(changes, look, *d.drive, d.remembered);
    for (const FileDrive* d : candidates) {
        DriveState seen = seenOf.at(d->id);
        if (look.ownRows.count(d->id))
            memberFound(changes, *d->drive, seen);
        else if (look.foreignRows.count(d->id))
            foreignFound(changes, *d->drive, seen);
        else
            loneFound(changes, look, *d->drive, seen);
    }
    // Members that left: their rows missing, remembered for their return.
    json leftMembers = json::array();
    std::vector<json> back;
    for (const json& record : listAt(controller, "leftMembers")) {
        uint64_t id = idOf(record);
        if (!look.isPresent(id))
            leftMembers.push_back(record);
        else if (!look.ownRows.count(id) && !look.spares.count(id))
            back.push_back(record);
    }
    for (size_t i = 0; i < goneMembers.size(); ++i) {
        const Departure& d = goneMembers[i];
        // The check holds every array to a reference of its own.
        if (json* array = findArray(controller, d.ref))
            (*array)["drives"][d.row] = ZR_DEVICE_ID_NONE;
        changes.rowsChanged();
        // A drive that rebuilt the row held no member's data yet.
        if (rebuilding[i])
            continue;
        // A drive away that a row names again left from there: the firmware
        // keeps one record a drive.
        for (auto it = leftMembers.begin(); it != leftMembers.end();)
            it = idOf(*it) == d.deviceId ? leftMembers.erase(it) : it + 1;
        leftMembers.push_back(
            {{"deviceId", d.deviceId}, {"array", d.ref}, {"row", d.row}, {"ranWithout", false}});
    }
    // Members back: decided for all before any returns, the members first,
    // so that a drive no member rebuilds when they lift its virtual drive.
    std::vector<bool> rejoins;
    for (const json& record : back)
        rejoins.push_back(rejoinsItsRow(controller, record));
    for (bool rejoin : {true, false})
        for (size_t i = 0; i < back.size(); ++i)
            if (rejoins[i] == rejoin) {
                uint64_t id = idOf(back[i]);
                memberComesBack(changes, back[i], rejoin, lastSeen(id, look.present.at(id)));
            }
    bool recorded = leftMembers != listAt(controller, "leftMembers");
    if (leftMembers.empty())
        controller.erase("leftMembers");
    else
        controller["leftMembers"] = leftMembers;
    changes.settle();
    // New drives under the controller's auto-configuration: not a member
    // back, a foreign drive, or one the firmware last saw bad.
    std::vector<json*> inserted;
    for (const FileDrive& d : drives)
        if ((d.seen == Seen::Arriving || d.seen == Seen::BackSpare) &&
            d.remembered != DriveState::UnconfiguredBad && isFreeDrive(controller, *d.drive))
            inserted.push_back(d.drive);
    configureInserted(controller, inserted);
    // A drive the file shows as the firmware would hold it, though its memory
    // saw it otherwise, changes nothing.
    return recorded || changes.changed() || newestEvent(controller) != newest;
}

}  // namespace

bool noticeDriveChanges(json& controller) { return noticeOn(controller); }

void findChangesAtBoot(json& controller)
{
    noticeOn(controller);
    noticeModuleChange(controller);
    takeOverNeededRows(controller);
    copyBackPredictedMembers(controller);
}

}  // namespace sim

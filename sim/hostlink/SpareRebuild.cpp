/*
 * Puts hot spares to work without a host request: a spare takes a row whose drive is missing,
 * offline or failed, and a member that newly predicts its failure is copied onto one. Both passes
 * look for a spare dedicated to the array first, then for another, and make their changes through
 * StateChanges on the controller's JSON. Library::firmwareActs runs the rebuild pass before the
 * copy pass, so lost rows get the first pick of the spares. A true result means the state changed
 * and has to be saved.
 */
#include "sim/hostlink/SpareRebuild.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "records/mfi/ZrCtlrProp.h"
#include "records/mfi/ZrField.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/hostlink/BackgroundOperations.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/DriveMemory.h"
#include "sim/hostlink/FirmwareEvents.h"
#include "sim/hostlink/PropertyRecords.h"
#include "sim/hostlink/RowFit.h"
#include "sim/hostlink/StateChanges.h"
#include "sim/hostlink/TopologyNames.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

bool isDedicatedTo(const json& spare, uint64_t ref)
{
    if (spareType(spare) != SpareType::Dedicated)
        return false;
    for (const json& r : listAt(spare, "arrays"))
        if (uint64_t n = 0; toNumber(r, &n) && n == ref)
            return true;
    return false;
}

// The first spare of the list that can take the row: dedicated to the
// array, else (dedicated false) global, and fitting the row.
json* spareFor(json& controller, const json& array, bool dedicated)
{
    uint64_t ref = numberAt(array, "ref");
    for (const json& spare : listAt(controller, "spares")) {
        // With dedicated false, every spare of another type than Dedicated passes, whatever arrays
        // it lists.
        if (dedicated ? !isDedicatedTo(spare, ref) : spareType(spare) == SpareType::Dedicated)
            continue;
        json* drive = findDrive(controller, numberAt(spare, "deviceId", ZR_DEVICE_ID_NONE));
        // An entry in the spares list is not enough: the drive itself must still be in the
        // HotSpare state, which rules out one already rebuilding or receiving a copy.
        if (!drive || driveState(*drive) != DriveState::HotSpare || isForeign(*drive) ||
            drive->value("preparedForRemoval", false) || !fitsRow(controller, *drive, array))
            continue;
        return drive;
    }
    return nullptr;
}

// Whether the array's rows are kept for a broken mirror's join.
bool keptForJoin(const json& controller, uint64_t ref)
{
    return anyVdOn(controller, ref, [](const json& vd) { return vd.contains("brokenMirror"); });
}

// Returns false with nothing changed when the row is still held, may not be rebuilt or finds no
// spare; all of these checks come before the first write.
bool takeRow(StateChanges& changes, json& array, size_t row)
{
    json& controller = changes.controller;
    uint64_t ref = numberAt(array, "ref");
    json& members = array["drives"];
    if (!members.is_array() || row >= members.size())
        return false;
    // A row that names no drive is a missing member.
    uint64_t id = ZR_DEVICE_ID_NONE;
    json* lost = toNumber(members[row], &id) ? findDrive(controller, id) : nullptr;
    // A drive in any other state holds its row. That includes one in Rebuild, so later passes
    // don't start its rebuild over.
    if (lost && driveState(*lost) != DriveState::Offline && driveState(*lost) != DriveState::Failed)
        return false;
    if (!rebuildable(controller, ref) || keptForJoin(controller, ref))
        return false;
    // The whole list is searched for a dedicated spare before a global one is considered: with a
    // global spare listed first and a dedicated one second, the second is taken.
    json* spare = spareFor(controller, array, true);
    if (!spare)
        spare = spareFor(controller, array, false);
    if (!spare)
        return false;

    if (lost) {
        // The row is missing while the lost drive leaves it.
        members[row] = ZR_DEVICE_ID_NONE;
        dropStateBefore(*lost, Interrupted::Rebuild);
        // Out of the array, a Failed drive becomes UnconfiguredBad and an Offline one
        // UnconfiguredGood.
        changes.setDrive(*lost, driveState(*lost) == DriveState::Failed ? DriveState::UnconfiguredBad
                                                                        : DriveState::UnconfiguredGood);
    }
    uint64_t spareId = numberAt(*spare, "deviceId", ZR_DEVICE_ID_NONE);
    // What it goes back to, should the rebuild fail.
    keepStateBefore(*spare, Interrupted::Rebuild, DriveState::HotSpare);
    // The spare's entry is copied into the drive before dropSpare takes it off the list;
    // afterwards there would be nothing left to copy.
    if (const json* entry = spareOf(controller, spareId))
        (*spare)["spareBeforeRebuild"] = *entry;
    members[row] = spareId;
    changes.rowsChanged();
    dropSpare(controller, spareId);
    (*spare)["progress"] = startedOperation(controller);
    changes.setDrive(*spare, DriveState::Rebuild);
    logRebuild(controller, *spare, RebuildEvent::AutoStarted);
    return true;
}

// The member copied onto the first usable spare of its row.
bool copyBackOntoSpare(StateChanges& changes, json& member)
{
    json& controller = changes.controller;
    uint64_t id = numberAt(member, "deviceId", ZR_DEVICE_ID_NONE);
    for (json& array : entryList(controller, "arrays")) {
        const json& rows = listAt(array, "drives");
        if (std::none_of(rows.begin(), rows.end(),
                         [&](const json& row) { return numberOf(row, "drives") == id; }))
            continue;
        json* spare = spareFor(controller, array, true);
        if (!spare)
            spare = spareFor(controller, array, false);
        // Only the first array that names the member is tried; without a spare for it the search
        // ends here.
        if (!spare)
            return false;
        // Unlike a rebuild, the copy leaves the row naming the member and the spare in the spares
        // list. The Copyback state is what keeps the spare from being chosen again.
        keepStateBefore(*spare, Interrupted::Copyback, DriveState::HotSpare);
        (*spare)["copyBackSource"] = id;
        (*spare)["progress"] = startedOperation(controller);
        changes.setDrive(*spare, DriveState::Copyback);
        logCopybackAutoStarted(controller, *spare, member);
        return true;
    }
    return false;
}

}  // namespace

bool autoRebuildOn(const json& controller)
{
    ZR_CTLR_PROP_EXT record;
    buildProperties(controller, &record);
    // The property says "disabled".
    return record.base.autoRbld == 0;
}

// The caller chooses the row and the drive, and nothing is checked here. The row must exist, since
// indexing a JSON array past its end would lengthen it with nulls. The state kept for the drive is
// UnconfiguredGood, not HotSpare as for a spare.
void rebuildInRow(StateChanges& changes, json& array, size_t row, json& drive, RebuildEvent started)
{
    array["drives"][row] = numberAt(drive, "deviceId", ZR_DEVICE_ID_NONE);
    changes.rowsChanged();
    keepStateBefore(drive, Interrupted::Rebuild, DriveState::UnconfiguredGood);
    drive["progress"] = startedOperation(changes.controller);
    changes.setDrive(drive, DriveState::Rebuild);
    logRebuild(changes.controller, drive, started);
}

bool takeOverNeededRows(json& controller)
{
    if (!autoRebuildOn(controller) || !controller.contains("arrays") || !controller["arrays"].is_array())
        return false;
    // Most changes leave no spare to take a row: nothing to match then.
    const json& spares = listAt(controller, "spares");
    if (std::none_of(spares.begin(), spares.end(), [&](const json& spare) {
            const json* drive = findDrive(controller, numberAt(spare, "deviceId", ZR_DEVICE_ID_NONE));
            return drive && driveState(*drive) == DriveState::HotSpare;
        }))
        return false;
    StateChanges changes(controller);
    bool took = false;
    for (json& array : controller["arrays"]) {
        size_t rows = listAt(array, "drives").size();
        // takeRow stands left of the || so that it runs for every row, even after one was taken;
        // one pass can fill several rows while spares last.
        for (size_t row = 0; row < rows; ++row)
            took = takeRow(changes, array, row) || took;
    }
    return took;
}

bool copyBackPredictedMembers(json& controller)
{
    const json& drives = listAt(controller, "drives");
    if (std::none_of(drives.begin(), drives.end(), [](const json& d) { return predictiveFailureOn(d); }))
        return false;
    // Without a memory of the drives a new prediction can't be told from an old one, so no copy
    // starts.
    std::optional<std::unordered_map<uint64_t, RememberedDrive>> memory = memoryById(controller);
    if (!memory || !controller.contains("drives") || !controller["drives"].is_array())
        return false;
    ZR_CTLR_PROP_EXT properties;
    buildProperties(controller, &properties);
    // The property says copyback disabled.
    if (readZrField(&properties.base, zr_ctlr_prop::copyBack) != 0)
        return false;
    StateChanges changes(controller);
    bool started = false;
    for (json& member : controller["drives"]) {
        uint64_t id = numberAt(member, "deviceId", ZR_DEVICE_ID_NONE);
        auto seen = memory->find(id);
        // Only the change to predicting counts: remembered false and now true starts a copy,
        // remembered true does not. A drive the memory lacks counts as new. Library::serve updates
        // the memory after this pass, so the comparison still sees the values from before the
        // request.
        bool turnedOn =
            predictiveFailureOn(member) && (seen == memory->end() || !seen->second.predictiveFailure);
        // SSDs and other drives each have their own setting for this copy.
        bool smart = readZrField(&properties.base, driveFacts(controller, member).ssd
                                                       ? zr_ctlr_prop::ssdSmartCopyBack
                                                       : zr_ctlr_prop::smartCopyBack) != 0;
        if (turnedOn && smart && copyableSource(controller, id))
            started = copyBackOntoSpare(changes, member) || started;
    }
    return started;
}

}  // namespace sim

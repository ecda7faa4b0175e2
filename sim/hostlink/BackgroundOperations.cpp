/*
 * Moves the long-running operations of the simulated controllers on by one step a call and applies
 * what their ends leave behind. advanceOperations visits each controller that is not shut down,
 * taking its drives first, then its virtual drives, the patrol read and the learn cycle. Each
 * operation has a progress entry in the JSON state, in the form startedOperation makes; step
 * advances it, and at its end a finishing function logs the completion and rewrites the state
 * around it. Drive states and array rows change through one StateChanges per controller, settled
 * before, during and after the walk. The failing and stopping functions put a drive back to the
 * state remembered from before its operation.
 */
#include "sim/hostlink/BackgroundOperations.h"

#include <algorithm>
#include <string>
#include <vector>

#include "records/mfi/ZrCtlrProp.h"
#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrField.h"
#include "records/mfi/ZrStatus.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/ControllerClock.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/DriveMemory.h"
#include "sim/hostlink/FirmwareEvents.h"
#include "sim/hostlink/PropertyRecords.h"
#include "sim/hostlink/SpareRebuild.h"
#include "sim/hostlink/StateChanges.h"
#include "sim/hostlink/TopologyNames.h"
#include "sim/shared/JsonValues.h"
#include "sim/shared/Topology.h"

namespace sim {

namespace {

// Progress is kept as a fraction of 0xFFFF, not as a percentage: 0 is the start and 65535 the end
// that step tests for.
constexpr uint64_t kComplete = 0xFFFF;
// The step an operation takes when the controller has no usable "operationRate": 25 % further and
// 60 seconds older on each run.
constexpr uint64_t kDefaultPercent = 25;
constexpr uint64_t kDefaultSeconds = 60;
// Patrol read states: 2 is stepped by advancePatrolRead, 3 holds its progress but still counts as
// running, and the end of a read writes 0.
constexpr uint64_t kPrActive = 2;
constexpr uint64_t kPrPaused = 3;

// The reconstruction has no abort and the initialisation and erase no pause.
constexpr VdOperationEvents kVdOperationEvents[] = {
    {"cc", ZR_EVT_CODE_LD_CC_STARTED, ZR_EVT_CODE_LD_CC_DONE, ZR_EVT_CODE_LD_CC_ABORTED,
     ZR_EVT_CODE_LD_CC_SUSPENDED, ZR_EVT_CODE_LD_CC_RESUMED},
    {"bgi", ZR_EVT_CODE_LD_BGI_STARTED, ZR_EVT_CODE_LD_BGI_COMPLETE, ZR_EVT_CODE_LD_BGI_ABORTED,
     ZR_EVT_CODE_LD_BGI_SUSPENDED, ZR_EVT_CODE_LD_BGI_RESUMED},
    {"init", ZR_EVT_CODE_LD_FULL_INIT_STARTED, ZR_EVT_CODE_LD_INIT_COMPLETE, ZR_EVT_CODE_LD_INIT_ABORTED, 0,
     0},
    {"recon", ZR_EVT_CODE_LD_RECON_STARTED, ZR_EVT_CODE_LD_RECON_COMPLETE, 0, ZR_EVT_CODE_LD_RECON_SUSPENDED,
     ZR_EVT_CODE_LD_RECON_RESUMED},
    {"erase", ZR_EVT_CODE_LD_ERASE_STARTED, ZR_EVT_CODE_LD_ERASE_COMPLETE, ZR_EVT_CODE_LD_ERASE_ABORTED, 0,
     0},
};

// Flags may be written as booleans or as numbers, so true and 1 both count as set; an absent key
// or a value that is no number counts as not set.
bool isTrue(const json& object, const char* key)
{
    auto it = object.find(key);
    if (it == object.end())
        return false;
    if (it->is_boolean())
        return it->get<bool>();
    uint64_t n = 0;
    return toNumber(*it, &n) && n != 0;
}

// Moves the entry on by its rate; true when it has reached its end. An
// entry without a rate, or with a rate of 0, holds still.
bool step(json& entry, bool* changed)
{
    if (!entry.is_object() || !entry.contains("rate"))
        return false;
    // The rate is a reference into the entry, so its percentage and seconds are both read before
    // the entry is modified below.
    const json& rate = entry["rate"];
    uint64_t percent = numberAt(rate, "percent");
    if (percent == 0)
        return false;
    // Rounded up, so that four steps of 25 % read 25, 50, 75 and 100.
    uint64_t fraction =
        std::min<uint64_t>(operationFraction(entry) + (percent * kComplete + 99) / 100, kComplete);
    // For 25 % the increment is (25 * 65535 + 99) / 100 = 16384, and the fourth step is capped
    // from 65536 to 65535. Rounded down it would be 16383, four steps would give 65532, and a
    // fifth would be needed to end.
    uint64_t seconds = numberAt(entry, "seconds") + numberAt(rate, "seconds");
    // An entry may start out with "percent" instead of "progress". operationFraction has already
    // converted it, so it goes, and the entry keeps one figure for its progress.
    entry.erase("percent");
    entry["progress"] = fraction;
    entry["seconds"] = seconds;
    *changed = true;
    return fraction >= kComplete;
}

// ---- Drives: one operation at a time, its entry at "progress".

void endDriveOperation(json& drive)
{
    // The pause goes with the progress: advanceDrive skips a paused drive, so a flag left behind
    // would hold the drive's next operation still.
    drive.erase("progress");
    drive.erase("paused");
}

bool copybackRuns(const json& controller, const json& target)
{
    // A target that names no source asks for ZR_DEVICE_ID_NONE, so that a missing key is not taken
    // for device id 0.
    return copyableSource(controller, numberAt(target, "copyBackSource", ZR_DEVICE_ID_NONE));
}

// Each row that names the drive is missing again.
void leaveRows(StateChanges& changes, uint64_t deviceId)
{
    json& controller = changes.controller;
    if (!controller.contains("arrays") || !controller["arrays"].is_array())
        return;
    for (json& array : controller["arrays"])
        if (array.contains("drives") && array["drives"].is_array())
            for (json& member : array["drives"])
                if (uint64_t id = 0; toNumber(member, &id) && id == deviceId) {
                    // The row is kept and marked as empty rather than erased, so the array keeps
                    // its number of rows and the other drives keep their positions. The search
                    // goes on after a match, as the drive may have rows in several arrays.
                    member = ZR_DEVICE_ID_NONE;
                    changes.rowsChanged();
                }
}

void finishRebuild(StateChanges& changes, json& drive)
{
    uint64_t id = numberAt(drive, "deviceId", ZR_DEVICE_ID_NONE);
    // Checked again at the very end, since an array may have lost what the rebuild reads from
    // after the last settle. The rebuild then fails instead of bringing the drive online.
    if (!memberRebuildable(changes.controller, id))
        return failRebuild(changes, drive);
    dropStateBefore(drive, Interrupted::Rebuild);
    drive.erase("spareBeforeRebuild");
    endDriveOperation(drive);
    // This runs while the drive is still in the Rebuild state; the completion is logged next, and
    // the change to Online comes last.
    changes.deriveVdStates(id);
    logRebuild(changes.controller, drive, RebuildEvent::Complete);
    changes.setDrive(drive, DriveState::Online);
}

// The target takes the source's row in its array; the source is free.
void finishCopyback(StateChanges& changes, json& target)
{
    json& controller = changes.controller;
    // A source that was lost or went offline during the copy turns the end into an abort that is
    // not put down to the user.
    if (!copybackRuns(controller, target))
        return stopCopyback(changes, target, false);
    uint64_t targetId = numberAt(target, "deviceId", ZR_DEVICE_ID_NONE);
    uint64_t sourceId = numberAt(target, "copyBackSource", ZR_DEVICE_ID_NONE);
    // With source 4 and target 9, an array of drives 3, 4, 5 becomes 3, 9, 5: the target takes the
    // very position of the source, so the row order is unchanged.
    for (json& array : controller["arrays"])
        if (array.contains("drives") && array["drives"].is_array())
            for (json& member : array["drives"]) {
                uint64_t id = 0;
                if (toNumber(member, &id) && id == sourceId)
                    member = targetId;
            }
    changes.rowsChanged();
    // Logged while the target still has its copyback state; the source id was read above because
    // "copyBackSource" is erased next.
    logDrivePair(controller, ZR_EVT_CODE_PD_COPYBACK_COMPLETE, target, namedDrive(controller, sourceId));
    // The target may have been a hot spare, whose entry stays in "spares" during the copy. As a
    // member it must not be offered as a spare too.
    dropSpare(controller, targetId);
    target.erase("copyBackSource");
    dropStateBefore(target, Interrupted::Copyback);
    endDriveOperation(target);
    changes.setDrive(target, DriveState::Online);
    // The source is released only after its row has gone to the target, so it is never set to
    // unconfigured good while an array still names it.
    if (json* source = findDrive(controller, sourceId))
        changes.setDrive(*source, DriveState::UnconfiguredGood);
}

// Clear, erase and sanitize leave nothing of what the drive held.
void finishWipe(json& controller, json& drive, const char* flag, uint32_t completed)
{
    logDriveEvent(controller, completed, drive);
    drive.erase(flag);
    drive.erase("sectors");
    endDriveOperation(drive);
}

void finishSanitize(StateChanges& changes, json& drive)
{
    // The remembered state has to be read before dropStateBefore removes it. A drive with none
    // remembered becomes unconfigured good.
    DriveState before = stateBefore(drive, Interrupted::Sanitize).value_or(DriveState::UnconfiguredGood);
    dropStateBefore(drive, Interrupted::Sanitize);
    finishWipe(changes.controller, drive, "sanitizing", ZR_EVT_CODE_PD_SANITIZE_COMPLETED);
    changes.setDrive(drive, before);
}

void advanceDrive(StateChanges& changes, json& drive, bool* changed)
{
    // Both tests come before step, so a paused operation gains neither progress nor seconds.
    if (!drive.contains("progress") || isTrue(drive, "paused"))
        return;
    DriveState state = driveState(drive);
    // Another controller's rebuild or copyback runs there, not here.
    if (isForeign(drive) && (state == DriveState::Rebuild || state == DriveState::Copyback))
        return;
    // A progress entry alone does not run: the drive's state or a flag must say which operation it
    // belongs to. Clear, erase and sanitize also run on foreign drives, which the test above lets
    // through.
    bool running = state == DriveState::Rebuild || state == DriveState::Copyback ||
                   state == DriveState::Sanitize || isTrue(drive, "clearing") || isTrue(drive, "erasing");
    if (!running || !step(drive["progress"], changed))
        return;
    // The state is tested before the flags, in case a drive carries both: a rebuilding drive with
    // "clearing" set ends its rebuild here.
    if (state == DriveState::Rebuild)
        finishRebuild(changes, drive);
    else if (state == DriveState::Copyback)
        finishCopyback(changes, drive);
    else if (state == DriveState::Sanitize)
        finishSanitize(changes, drive);
    else if (isTrue(drive, "clearing"))
        finishWipe(changes.controller, drive, "clearing", ZR_EVT_CODE_PD_CLEAR_COMPLETED);
    else
        finishWipe(changes.controller, drive, "erasing", ZR_EVT_CODE_PD_ERASE_COMPLETED);
    // Each end with what it did to the virtual drives.
    changes.settle();
}

// ---- Virtual drives: "progress" {name: entry, "paused": [names]}.

json* arrayOf(json& controller, uint64_t ref)
{
    if (!controller.contains("arrays") || !controller["arrays"].is_array())
        return nullptr;
    for (json& array : controller["arrays"])
        if (numberAt(array, "ref") == ref)
            return &array;
    return nullptr;
}

// The level of the topology for a primary level over the drive's spans.
uint64_t spannedLevel(uint64_t level, size_t spans)
{
    // Level 5 over two spans becomes 50, but over one span stays 5. Level 0 and levels that are
    // already spanned pass through unchanged.
    if (spans > 1 && (level == 1 || level == 5 || level == 6))
        return level * 10;
    return level;
}

// The layout a reconstruction started for: the new level with the drives
// added or removed (removed ones unconfigured) over the same blocks of each
// drive, or, growing, each span larger by its percentage of the space after
// it.
void finishRecon(StateChanges& changes, json& vd)
{
    json& controller = changes.controller;
    // A reconstruction a fixture wrote without its layout just ends.
    if (!vd.contains("reconTarget"))
        return;
    // A copy, not a reference, because "reconTarget" is erased from the virtual drive before the
    // values are used.
    json target = vd["reconTarget"];
    uint64_t kind = numberAt(target, "kind");
    uint64_t level = numberAt(target, "raidLevel");
    // The spans are taken before anything moves, so they describe the old layout that the new one
    // is built from.
    std::vector<SpanPlace> spans = vdSpans(controller, vd);
    vd.erase("reconTarget");
    if (spans.empty())
        return;
    // Kind 1 adds drives and kind 2 removes them, in the array of the first span. Other kinds
    // leave the members alone and either grow the spans or change the level.
    if (kind == 1 || kind == 2) {
        json* array = arrayOf(controller, spans.front().arrayRef);
        if (!array)
            return;
        json& members = (*array)["drives"];
        // Added drives joined the array at the start (after its "rows"); a
        // layout written without its rows adds them now.
        bool joined = target.contains("rows");
        for (const json& id : listAt(target, "drives")) {
            // Looking each drive up first makes a repeated id harmless: a drive already present is
            // not added twice, and one already gone is not removed again.
            auto at = std::find(members.begin(), members.end(), id);
            if (kind == 1 && !joined && at == members.end()) {
                members.push_back(id);
                changes.rowsChanged();
                if (json* drive = findDrive(controller, numberOf(id, "drives")))
                    changes.setDrive(*drive, DriveState::Online);
            }
            if (kind == 2 && at != members.end()) {
                // Here the row itself goes, unlike in leaveRows: the array becomes narrower
                // instead of having a missing member.
                members.erase(at);
                changes.rowsChanged();
                if (json* drive = findDrive(controller, numberOf(id, "drives")))
                    changes.setDrive(*drive, DriveState::UnconfiguredGood);
            }
        }
        // The rest of the drives stays free space.
        pinSpans(vd, spans);
    } else {
        uint64_t current = numberAt(vd, "raidLevel");
        // The target holds a primary level and the virtual drive a spanned one, so 50 is compared
        // as 5. A target of 5 on a RAID 50 drive is therefore growth, while a target of 6 is a
        // change of level.
        uint64_t primary = current == 10 ? 1 : current == 50 ? 5 : current == 60 ? 6 : current;
        if (level == primary) {
            json grown = json::array();
            for (const SpanPlace& span : spans) {
                // The growth of each span is computed against the old layout; the new spans are
                // stored only once the loop has covered them all.
                uint64_t growth = expansionBlocks(controller, vd, span, numberAt(target, "percentage"));
                grown.push_back({{"startBlock", span.startBlock}, {"blocks", span.blocks + growth}});
            }
            vd["spans"] = grown;
            return;
        }
    }
    // Reached after drives were added or removed and after a plain change of level; growth has
    // returned above. A target of 5 over two spans is written as 50.
    vd["raidLevel"] = spannedLevel(level, spans.size());
}

// What the end of each operation leaves, after its completion is logged.
bool finishVdOperation(StateChanges& changes, json& vd, const std::string& name)
{
    // An operation without a row in the event table ends without an event, which is why the
    // pointer is tested.
    if (const VdOperationEvents* events = vdOperationEvents(name))
        logVdEvent(changes.controller, events->completed, numberAt(vd, "targetId"));
    if (name == "recon") {
        finishRecon(changes, vd);
        return true;
    }
    if (name == "cc" || name == "bgi") {
        vd["consistent"] = true;
    } else if (name == "init") {
        // An initialisation leaves blank sectors that also agree with each other. An erase blanks
        // them too but leaves "consistent" as it was.
        vd["image"] = nameOf(SectorImage::Blank);
        vd["consistent"] = true;
    } else if (name == "erase") {
        vd["image"] = nameOf(SectorImage::Blank);
    } else {
        // An unknown name returns false, and advanceVd then keeps its entry instead of erasing it.
        return false;
    }
    return true;
}

// An offline drive can be neither read nor written: its operations hold
// until its members come back. A reconstruction rewrites every stripe over
// all the members, so it holds while one of them is lost or rebuilds.
void advanceVd(StateChanges& changes, json& vd, bool* changed)
{
    if (!vd.contains("progress") || !vd["progress"].is_object())
        return;
    VdState state = vdState(changes.controller, vd);
    if (state == VdState::Offline)
        return;
    // This reference outlives the changes the finishing functions make to other keys of the
    // virtual drive, because the objects of nlohmann::json are std::map by default and inserting
    // or erasing other keys does not move it.
    json& progress = vd["progress"];
    // Ended operations are collected first and finished after the loop, since erasing from the
    // object while iterating over it would invalidate the iterator.
    std::vector<std::string> done;
    for (auto it = progress.begin(); it != progress.end(); ++it) {
        // "paused" sits beside the operations but is the list of the names on hold, so it must not
        // be stepped as an entry.
        if (it.key() == "paused" || vdOperationPaused(vd, it.key()) ||
            (it.key() == "recon" && state != VdState::Optimal))
            continue;
        if (step(it.value(), changed))
            done.push_back(it.key());
    }
    for (const std::string& name : done)
        if (finishVdOperation(changes, vd, name))
            progress.erase(name);
    // An object that still holds a "paused" list is not empty and stays.
    if (progress.empty())
        vd.erase("progress");
}

// ---- Patrol read: "patrolRead" {"state", "progress", "iterations"}.

void advancePatrolRead(json& controller, bool* changed)
{
    if (!controller.contains("patrolRead") || !controller["patrolRead"].is_object())
        return;
    json& pr = controller["patrolRead"];
    // The order of the tests matters: the state keeps a paused read from being stepped, and
    // contains keeps operator[] from inserting an empty "progress".
    if (numberAt(pr, "state") != kPrActive || !pr.contains("progress") || !step(pr["progress"], changed))
        return;
    logControllerEvent(controller, ZR_EVT_CODE_PR_COMPLETE);
    pr["state"] = 0;
    pr["iterations"] = numberAt(pr, "iterations") + 1;
    pr.erase("progress");
}

// ---- Learn cycle: the module's "learning"; at its end the learn
// properties keep the time of the last successful learn.

void advanceLearn(json& controller, bool* changed)
{
    auto module = controller.find("cacheProtection");
    if (module == controller.end() || !module->is_object() || !module->contains("learning") ||
        !step((*module)["learning"], changed))
        return;
    logControllerEvent(controller, ZR_EVT_CODE_BBU_LEARN_COMPLETED);
    // Without the entry the next run does not log the completion again. The assignment below
    // creates "learn" when the module has none.
    module->erase("learning");
    (*module)["learn"]["lastSuccessfulLearn"] = secondsSince2000(controllerClock(controller));
}

}  // namespace

// The result points into a constant table and stays valid. It is null for a name that is not in
// the table, and an event code of 0 in a row means the operation has no such event.
const VdOperationEvents* vdOperationEvents(const std::string& name)
{
    for (const VdOperationEvents& events : kVdOperationEvents)
        if (name == events.name)
            return &events;
    return nullptr;
}

json startedOperation(const json& controller)
{
    uint64_t percent = kDefaultPercent;
    uint64_t seconds = kDefaultSeconds;
    // "operationRate" is either a bare number, the percentage with the default seconds, or an
    // object with "percent" and "seconds", each with its own default. By default an operation
    // reads 16384, 32768, 49152 and 65535 over four runs and ends with 240 seconds.
    auto it = controller.find("operationRate");
    if (it != controller.end()) {
        uint64_t n = 0;
        if (toNumber(*it, &n)) {
            percent = n;
        } else if (it->is_object()) {
            percent = numberAt(*it, "percent", kDefaultPercent);
            seconds = numberAt(*it, "seconds", kDefaultSeconds);
        }
    }
    json entry = {{"progress", 0}, {"seconds", 0}};
    // A percentage of 0 leaves the rate out, and step never moves such an entry. This gives an
    // operation that stays where it started.
    if (percent != 0)
        entry["rate"] = {{"percent", percent}, {"seconds", seconds}};
    return entry;
}

// Reads the three forms of an entry: an object with "progress" already in 65535ths, an object with
// "percent", or a bare percentage. 50 % gives 32767. Percentages are capped at 100 before they are
// multiplied, and the final cap makes the cast to 16 bits lossless.
uint16_t operationFraction(const json& entry)
{
    uint64_t fraction = 0;
    if (entry.is_object()) {
        if (entry.contains("progress"))
            fraction = numberAt(entry, "progress");
        else
            fraction = std::min<uint64_t>(numberAt(entry, "percent"), 100) * kComplete / 100;
    } else {
        uint64_t percent = 0;
        toNumber(entry, &percent);
        fraction = std::min<uint64_t>(percent, 100) * kComplete / 100;
    }
    return static_cast<uint16_t>(std::min(fraction, kComplete));
}

uint16_t operationSeconds(const json& entry)
{
    // Long times stop at 65535 instead of wrapping: 70000 seconds would otherwise read as 4464. A
    // bare percentage carries no time and gives 0.
    return entry.is_object() ? static_cast<uint16_t>(std::min<uint64_t>(numberAt(entry, "seconds"), 0xFFFF))
                             : 0;
}

bool patrolReadRunning(const json& controller)
{
    uint64_t state = numberAt(controller.value("patrolRead", json::object()), "state");
    return state == kPrActive || state == kPrPaused;
}

// Decides in three stages: the drive must be in an array, its virtual drives must not all be
// excluded, and an SSD must in addition be admitted by the controller's properties and the patrol
// read flags.
bool patrolReadReads(const json& controller, uint64_t deviceId)
{
    const json* drive = findDrive(controller, deviceId);
    if (!drive)
        return false;
    std::vector<const json*> arrays;
    std::vector<uint64_t> refs;
    for (const json& array : listAt(controller, "arrays"))
        for (const json& member : listAt(array, "drives"))
            if (uint64_t id = 0; toNumber(member, &id) && id == deviceId) {
                arrays.push_back(&array);
                // An array without a reference gets an all-ones one, so it is not matched to the
                // virtual drives of array 0.
                refs.push_back(numberAt(array, "ref", ~uint64_t{0}));
            }
    if (arrays.empty())
        return false;
    // value returns a copy; binding it to a name keeps it alive to the end of the function, for
    // the exclusion list and the "ssdFlags" test below.
    const json& pr = controller.value("patrolRead", json::object());
    const json& excluded = listAt(pr, "excluded");
    bool anyVd = false;
    bool anyRead = false;
    for (const json& vd : listAt(controller, "virtualDrives")) {
        bool on = false;
        for (const json& r : listAt(vd, "arrays"))
            if (uint64_t n = 0; toNumber(r, &n) && std::find(refs.begin(), refs.end(), n) != refs.end())
                on = true;
        if (!on)
            continue;
        anyVd = true;
        // One virtual drive that is not excluded is enough. With drives 0 and 1 on the array,
        // excluding 0 still reads the disk, and excluding both does not.
        anyRead = anyRead || !holds(excluded, numberAt(vd, "targetId"));
    }
    // A member of an array that carries no virtual drive is still read, as nothing there could be
    // excluded.
    if (anyVd && !anyRead)
        return false;
    if (!driveFacts(controller, *drive).ssd)
        return true;
    ZR_CTLR_PROP_EXT properties;
    buildProperties(controller, &properties);
    // The property can rule SSDs out altogether. When it does not, bit 0 of "ssdFlags" admits each
    // of them, and without that bit a hard disk must share an array with the SSD.
    if (readZrField(&properties.base, zr_ctlr_prop::ssdPatrolRead) == 0)
        return false;
    if (numberAt(pr, "ssdFlags") & 0x01)
        return true;
    // Only mixed: an SSD of an array that holds hard disks too.
    for (const json* array : arrays)
        for (const json& member : listAt(*array, "drives"))
            if (uint64_t id = 0; toNumber(member, &id))
                if (const json* other = findDrive(controller, id);
                    other && !driveFacts(controller, *other).ssd)
                    return true;
    return false;
}

bool advanceOperations(json& state)
{
    bool changed = false;
    for (json* controller : controllersOfKind(state, kKindMfi)) {
        // A controller shut down runs nothing until its boot.
        if (flagSet(*controller, "shutDown"))
            continue;
        // Made anew for each controller, so that changes are settled and counted for that one
        // alone.
        StateChanges changes(*controller);
        // What the topology or another run left that cannot run stops first.
        changes.settle();
        // Drives go first, so that the virtual drive states advanceVd reads already reflect the
        // rebuilds and copybacks that ended in this run.
        if (controller->contains("drives") && (*controller)["drives"].is_array())
            for (json& drive : (*controller)["drives"])
                advanceDrive(changes, drive, &changed);
        if (controller->contains("virtualDrives") && (*controller)["virtualDrives"].is_array())
            for (json& vd : (*controller)["virtualDrives"])
                advanceVd(changes, vd, &changed);
        advancePatrolRead(*controller, &changed);
        advanceLearn(*controller, &changed);
        // The virtual drives' ends may have moved rows and drives as well, and nothing has settled
        // those yet.
        changes.settle();
        // States can change without any step, for example when settling stops an operation, so
        // both sources count towards the result.
        if (changes.changed())
            changed = true;
    }
    return changed;
}

void dropDriveOperations(json& drive)
{
    // Silent clean-up: nothing is logged and the drive's state is not changed, so both remain the
    // caller's task.
    for (const char* key :
         {"progress", "paused", "spareBeforeRebuild", "copyBackSource", "clearing", "erasing"})
        drive.erase(key);
    for (Interrupted operation : {Interrupted::Rebuild, Interrupted::Copyback, Interrupted::Sanitize})
        dropStateBefore(drive, operation);
}

void failDriveOperations(json& controller, json& drive)
{
    // The failures are logged first, because dropDriveOperations removes the flags and remembered
    // states that tell which operations were running. A sanitize is recognised by its remembered
    // state, not by a flag.
    if (isTrue(drive, "clearing"))
        logDriveError(controller, ZR_EVT_CODE_PD_CLEAR_FAILED, drive, ZR_STATUS_DEVICE_ERROR);
    if (isTrue(drive, "erasing"))
        logDriveError(controller, ZR_EVT_CODE_PD_ERASE_FAILED, drive, ZR_STATUS_DEVICE_ERROR);
    if (stateBefore(drive, Interrupted::Sanitize))
        logDriveError(controller, ZR_EVT_CODE_PD_SANITIZE_FAILED, drive, ZR_STATUS_DEVICE_ERROR);
    dropDriveOperations(drive);
}

bool copyableSource(const json& controller, uint64_t sourceId)
{
    const json* source = findDrive(controller, sourceId);
    // A source must be online, sit in at least one array, and have each array that names it
    // readable; a single unreadable one refuses it at once.
    if (!source || driveState(*source) != DriveState::Online)
        return false;
    bool member = false;
    for (const json& array : listAt(controller, "arrays"))
        for (const json& row : listAt(array, "drives"))
            if (uint64_t id = 0; toNumber(row, &id) && id == sourceId) {
                if (!readableArray(controller, numberAt(array, "ref", ~uint64_t{0})))
                    return false;
                member = true;
            }
    return member;
}

void failRebuild(StateChanges& changes, json& drive)
{
    json& controller = changes.controller;
    uint64_t id = numberAt(drive, "deviceId", ZR_DEVICE_ID_NONE);
    // The earlier state and the spare entry are read before they are erased below. Without a
    // remembered state the drive counts as having been offline.
    DriveState before = stateBefore(drive, Interrupted::Rebuild).value_or(DriveState::Offline);
    json spare = drive.value("spareBeforeRebuild", json::object());
    dropStateBefore(drive, Interrupted::Rebuild);
    drive.erase("spareBeforeRebuild");
    endDriveOperation(drive);
    logRebuild(controller, drive, RebuildEvent::Failed);
    // A drive that was an offline or failed member simply returns to that state and keeps its row.
    // In the other cases it leaves its rows and becomes a spare again or unconfigured good.
    if ((before == DriveState::Offline || before == DriveState::Failed) && inArray(controller, id))
        return changes.setDrive(drive, before);
    leaveRows(changes, id);
    if (!spare.is_object() || spare.empty())
        spare = {{"type", nameOf(SpareType::Global)}, {"arrays", json::array()}};
    // A dedicated spare serves only the arrays still there; one whose
    // arrays all went meanwhile is a spare no more.
    json arrays = json::array();
    // A dedicated spare of arrays 1 and 2 goes back to serving 1 when 2 was deleted during the
    // rebuild.
    for (const json& ref : listAt(spare, "arrays"))
        if (uint64_t r = 0; toNumber(ref, &r) && findArray(controller, r))
            arrays.push_back(ref);
    // A spare that is not dedicated needs no array list to be of use, so an empty one disqualifies
    // only the dedicated kind.
    bool served = spareType(spare) != SpareType::Dedicated || !arrays.empty();
    if (before != DriveState::HotSpare || !served)
        return changes.setDrive(drive, DriveState::UnconfiguredGood);
    spare["arrays"] = arrays;
    spare["deviceId"] = id;
    // The entry is put back before the state changes, so the drive is not a hot spare without an
    // entry in "spares".
    entryList(controller, "spares").push_back(spare);
    changes.setDrive(drive, DriveState::HotSpare);
}

void stopCopyback(StateChanges& changes, json& target, bool byUser)
{
    json& controller = changes.controller;
    uint64_t targetId = numberAt(target, "deviceId", ZR_DEVICE_ID_NONE);
    uint64_t sourceId = numberAt(target, "copyBackSource", ZR_DEVICE_ID_NONE);
    // Logged before "copyBackSource" and the remembered state are erased, with the source id
    // already read.
    logCopybackAborted(controller, target, namedDrive(controller, sourceId), byUser);
    DriveState before = stateBefore(target, Interrupted::Copyback).value_or(DriveState::UnconfiguredGood);
    // A spare whose arrays went meanwhile is a spare no more.
    if (before == DriveState::HotSpare && !spareOf(controller, targetId))
        before = DriveState::UnconfiguredGood;
    // The target needs no new spare entry, unlike in failRebuild: its entry in "spares" is dropped
    // only when a copyback completes.
    dropStateBefore(target, Interrupted::Copyback);
    target.erase("copyBackSource");
    endDriveOperation(target);
    changes.setDrive(target, before);
}

bool stopWhatCannotRun(StateChanges& changes)
{
    json& controller = changes.controller;
    if (!controller.contains("drives") || !controller["drives"].is_array())
        return false;
    bool any = false;
    // A single pass: a drive already visited is not looked at again when a later one stops, and
    // the result tells the caller that something was stopped.
    for (json& drive : controller["drives"]) {
        DriveState state = driveState(drive);
        // A foreign configuration's member keeps the state it came in.
        if (isForeign(drive))
            continue;
        if (state == DriveState::Rebuild &&
            !memberRebuildable(controller, numberAt(drive, "deviceId", ZR_DEVICE_ID_NONE))) {
            failRebuild(changes, drive);
            any = true;
        } else if (state == DriveState::Copyback && !copybackRuns(controller, drive)) {
            stopCopyback(changes, drive, false);
            any = true;
        }
    }
    return any;
}

bool dropPreparedDownloads(json& state)
{
    bool dropped = false;
    auto controllers = state.find("controllers");
    if (controllers == state.end() || !controllers->is_array())
        return false;
    // Covers the controllers of every kind. The object test comes first because erasing by key
    // throws on other JSON types, and the erase returns how many entries it removed, so the result
    // is true only if a download was really dropped.
    for (json& controller : *controllers)
        if (controller.is_object() && controller.erase("fwDownload") > 0)
            dropped = true;
    return dropped;
}

}  // namespace sim

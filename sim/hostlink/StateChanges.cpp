/*
 * Holds, for one scope over a controller's entry, the virtual drives' states and each array's rows
 * as they stood at its start, and compares them with what is there later. The setters write and
 * log a drive's own change at once but only raise `touched` for what follows from it. settle()
 * does the rest in order: sizes, security, then rounds of logging and stopping. The destructor
 * runs it when `touched` is set.
 */
#include "sim/hostlink/StateChanges.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "sim/devices/DeviceFacts.h"
#include "sim/hostlink/BackgroundOperations.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/DriveMemory.h"
#include "sim/hostlink/LeftMembers.h"
#include "sim/hostlink/VdSecurity.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

// Stopping one operation can stop no other for long: a stopped rebuild
// leaves its row as lost as it was. A few rounds settle any state the
// firmware makes; one that takes more is a fault.
constexpr int kSettleRounds = 8;

}  // namespace

std::map<uint64_t, json> StateChanges::arrayRows(const json& controller)
{
    // An array without a ref is filed under ~0, the same key reshaped() looks it up with.
    std::map<uint64_t, json> rows;
    for (const json& array : listAt(controller, "arrays"))
        rows[numberAt(array, "ref", ~uint64_t{0})] = listAt(array, "drives");
    return rows;
}

StateChanges::StateChanges(json& controller) : StateChanges(controller, vdStates(controller)) {}

StateChanges::StateChanges(json& controller, VdStates before)
    : controller(controller), vds(std::move(before)), arrays(arrayRows(controller)),
      unwinding(std::uncaught_exceptions())
{
    // Sizes are fixed before any row changes (the state's first read has
    // fixed them already), so that a member that goes leaves its size.
    touched = fixArraySizes(controller);
}

StateChanges::~StateChanges() noexcept(false)
{
    // The count is compared with the one at the start, not with zero: a scope opened while an
    // exception is already unwinding (1 then, 1 now) still settles, one left by a new exception (1
    // then, 2 now) does not.
    if (touched && std::uncaught_exceptions() == unwinding)
        settle();
}

void StateChanges::setDrive(json& drive, DriveState state, ChangedBy by)
{
    DriveState from = driveState(drive);
    if (from == state)
        return;
    StateKeys::setDrive(drive, state);
    touched = true;
    logDriveState(controller, drive, from, state, by == ChangedBy::User);
    driveChanged(controller, drive);
}

void StateChanges::found(json& drive, DriveState from, std::optional<DriveState> holds)
{
    // A member last seen online that reads unconfigured bad and is held as failed is written as
    // failed, and the log shows online to failed. If `from` already equals the held state, the
    // write stays but nothing is logged.
    if (holds && *holds != driveState(drive)) {
        StateKeys::setDrive(drive, *holds);
        touched = true;
        driveChanged(controller, drive);
    }
    DriveState state = driveState(drive);
    if (from == state)
        return;
    touched = true;
    logDriveState(controller, drive, from, state);
}

bool StateChanges::reshaped(const json& array) const
{
    auto rows = arrays.find(numberAt(array, "ref", ~uint64_t{0}));
    return rows == arrays.end() || rows->second != listAt(array, "drives");
}

void StateChanges::rowsChanged() { touched = true; }

void StateChanges::deriveVdStates(uint64_t deviceId)
{
    std::vector<uint64_t> refs;
    for (const json& array : listAt(controller, "arrays"))
        for (const json& member : listAt(array, "drives"))
            if (uint64_t id = 0; toNumber(member, &id) && id == deviceId)
                refs.push_back(numberAt(array, "ref", ~uint64_t{0}));
    // The contains() test must come first, since operator[] on a non-const object would add the
    // missing key.
    if (!controller.contains("virtualDrives") || !controller["virtualDrives"].is_array())
        return;
    for (json& vd : controller["virtualDrives"]) {
        std::optional<VdState> given = givenVdState(vd);
        if (given != VdState::Degraded && given != VdState::PartiallyDegraded)
            continue;
        for (const json& ref : listAt(vd, "arrays"))
            if (uint64_t r = 0; toNumber(ref, &r) && std::find(refs.begin(), refs.end(), r) != refs.end()) {
                StateKeys::dropGivenVdState(vd);
                touched = true;
                break;
            }
    }
}

void StateChanges::secureJoined()
{
    auto list = controller.find("arrays");
    if (list == controller.end() || !list->is_array())
        return;
    // Rows are compared with those at the scope's start, not at the last settle, so a second
    // settle looks at the same arrays again.
    for (const json& array : *list)
        if (reshaped(array) && secureMembersOf(controller, array))
            touched = true;
}

void StateChanges::settle()
{
    // An array made in this scope without its size (an EPD volume's).
    if (fixArraySizes(controller))
        touched = true;
    secureJoined();
    for (int stopping = 0;; ++stopping) {
        if (logVdStateChanges(controller, vds))
            touched = true;
        // The new baseline is taken before anything is stopped, so the next round logs just what
        // the stops moved.
        vds = vdStates(controller);
        if (!stopWhatCannotRun(*this))
            break;
        // With a limit of 8 the throw comes when the ninth pass still finds something to stop.
        if (stopping == kSettleRounds)
            throw FirmwareFault("the drives' states did not settle in " + std::to_string(kSettleRounds) +
                                " rounds");
    }
    if (noteRunningVds(controller))
        touched = true;
}

// Works on its own copy and bypasses setDrive(), so nothing is logged; ids without a drive are
// skipped.
json StateChanges::shownWith(json view, const std::map<uint64_t, DriveState>& states)
{
    for (const auto& [deviceId, state] : states)
        if (json* drive = findDrive(view, deviceId))
            StateKeys::setDrive(*drive, state);
    return view;
}

}  // namespace sim

#include "sim/hostlink/LeftMembers.h"

#include <optional>

#include "sim/devices/DeviceFacts.h"
#include "sim/hostlink/BackgroundOperations.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/RowFit.h"
#include "sim/hostlink/SpareRebuild.h"
#include "sim/hostlink/StateChanges.h"
#include "sim/shared/JsonValues.h"
#include "sim/shared/Topology.h"

namespace sim {

namespace {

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

}  // namespace

void memberComesBack(StateChanges& changes, const json& record, bool rejoin, DriveState seen)
{
    json& controller = changes.controller;
    json* drive = findDrive(controller, numberAt(record, "deviceId", ZR_DEVICE_ID_NONE));
    json* array = findArray(controller, numberAt(record, "array", ~uint64_t{0}));
    size_t row = numberAt(record, "row");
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
    changes.found(*drive, seen, bad ? DriveState::UnconfiguredBad : DriveState::UnconfiguredGood);
    if (!bad && rowMissing(array, row) && autoRebuildOn(controller) &&
        rebuildable(controller, numberAt(*array, "ref")) && fitsRow(controller, *drive, *array))
        rebuildInRow(changes, *array, row, *drive, RebuildEvent::AutoStarted);
}

bool rejoinsItsRow(const json& controller, const json& record)
{
    uint64_t ref = numberAt(record, "array", ~uint64_t{0});
    return rowMissing(findArray(controller, ref), numberAt(record, "row")) &&
           !flagSet(record, "ranWithout") && noVdRuns(controller, ref);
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

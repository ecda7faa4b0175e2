#include "sim/hostlink/SpareRebuild.h"

#include "sim/devices/DeviceFacts.h"
#include "sim/hostlink/BackgroundOperations.h"
#include "sim/hostlink/ConfigModel.h"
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
        if (dedicated ? !isDedicatedTo(spare, ref) : spareType(spare) == SpareType::Dedicated)
            continue;
        json* drive = findDrive(controller, numberAt(spare, "deviceId", ZR_DEVICE_ID_NONE));
        if (!drive || driveState(*drive) != DriveState::HotSpare || isForeign(*drive) ||
            drive->value("preparedForRemoval", false) || !fitsRow(controller, *drive, array))
            continue;
        return drive;
    }
    return nullptr;
}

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
    if (lost && driveState(*lost) != DriveState::Offline && driveState(*lost) != DriveState::Failed)
        return false;
    if (!autoRebuildOn(controller) || !rebuildable(controller, ref))
        return false;
    json* spare = spareFor(controller, array, true);
    if (!spare)
        spare = spareFor(controller, array, false);
    if (!spare)
        return false;

    if (lost) {
        // The row is missing while the lost drive leaves it.
        members[row] = ZR_DEVICE_ID_NONE;
        dropStateBefore(*lost, Interrupted::Rebuild);
        changes.setDrive(*lost, driveState(*lost) == DriveState::Failed ? DriveState::UnconfiguredBad
                                                                        : DriveState::UnconfiguredGood);
    }
    uint64_t spareId = numberAt(*spare, "deviceId", ZR_DEVICE_ID_NONE);
    // What it goes back to, should the rebuild fail.
    keepStateBefore(*spare, Interrupted::Rebuild, DriveState::HotSpare);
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

}  // namespace

bool autoRebuildOn(const json& controller)
{
    ZR_CTLR_PROP_EXT record;
    buildProperties(controller, &record);
    // The property says "disabled".
    return record.base.autoRbld == 0;
}

void rebuildOntoSpare(StateChanges& changes, uint64_t arrayRef, size_t row)
{
    if (json* array = findArray(changes.controller, arrayRef))
        takeRow(changes, *array, row);
}

void rebuildInRow(StateChanges& changes, json& array, size_t row, json& drive, RebuildEvent started)
{
    array["drives"][row] = numberAt(drive, "deviceId", ZR_DEVICE_ID_NONE);
    changes.rowsChanged();
    keepStateBefore(drive, Interrupted::Rebuild, DriveState::UnconfiguredGood);
    drive["progress"] = startedOperation(changes.controller);
    changes.setDrive(drive, DriveState::Rebuild);
    logRebuild(changes.controller, drive, started);
}

void rebuildFailedMembers(StateChanges& changes)
{
    json& controller = changes.controller;
    if (!controller.contains("arrays") || !controller["arrays"].is_array())
        return;
    for (json& array : controller["arrays"]) {
        const json& members = listAt(array, "drives");
        for (size_t row = 0; row < members.size(); ++row) {
            uint64_t id = 0;
            const json* drive = toNumber(members[row], &id) ? findDrive(controller, id) : nullptr;
            if (drive && driveState(*drive) == DriveState::Failed)
                takeRow(changes, array, row);
        }
    }
}

}  // namespace sim

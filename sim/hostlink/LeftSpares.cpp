#include "sim/hostlink/LeftSpares.h"

#include <vector>

#include "sim/devices/DeviceFacts.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/DriveMemory.h"
#include "sim/hostlink/PropertyRecords.h"
#include "sim/hostlink/RowFit.h"
#include "sim/hostlink/StateChanges.h"
#include "sim/hostlink/TopologyNames.h"
#include "sim/shared/JsonValues.h"
#include "sim/shared/Topology.h"

namespace sim {

namespace {

bool restoresSpares(const json& controller)
{
    ZR_CTLR_PROP_EXT record;
    buildProperties(controller, &record);
    return record.base.restoreHotSpareOnInsert != 0;
}

bool badDrive(const json& drive)
{
    DriveState state = driveState(drive);
    return state == DriveState::UnconfiguredBad || state == DriveState::Failed;
}

// The arrays of a dedicated spare that its drive, back, still fits.
json servedArrays(const json& controller, const json& spare, const json& drive)
{
    json arrays = json::array();
    for (const json& ref : listAt(spare, "arrays"))
        if (uint64_t r = 0; toNumber(ref, &r))
            if (const json* array = findArray(controller, r); array && fitsRow(controller, drive, *array))
                arrays.push_back(ref);
    return arrays;
}

// A spare's drive is back: a spare again, or no spare at all.
bool comeBack(StateChanges& changes, json& spare, json& drive)
{
    json& controller = changes.controller;
    driveCame(controller, drive);
    bool restore = restoresSpares(controller) && !badDrive(drive) && !isForeign(drive);
    if (restore && spareType(spare) == SpareType::Dedicated) {
        json arrays = servedArrays(controller, spare, drive);
        restore = !arrays.empty();
        spare["arrays"] = arrays;
    }
    if (restore) {
        spare.erase("left");
        changes.setDrive(drive, DriveState::HotSpare);
        return true;
    }
    changes.setDrive(drive, badDrive(drive) ? DriveState::UnconfiguredBad : DriveState::UnconfiguredGood);
    return false;
}

bool noticeOn(json& controller)
{
    auto list = controller.find("spares");
    bool any = false;
    bool back = false;
    if (list != controller.end() && list->is_array())
        for (json& spare : *list) {
            bool present = findDrive(controller, numberAt(spare, "deviceId", ZR_DEVICE_ID_NONE)) != nullptr;
            bool left = flagSet(spare, "left");
            if (!present && !left) {
                spare["left"] = true;
                driveLeft(controller, numberAt(spare, "deviceId", ZR_DEVICE_ID_NONE));
                any = true;
            }
            back = back || (present && left);
        }
    // A hot spare without its entry, which went while the drive was away.
    std::vector<json*> unlisted;
    auto drives = controller.find("drives");
    if (drives != controller.end() && drives->is_array())
        for (json& drive : *drives)
            if (driveState(drive) == DriveState::HotSpare && !isForeign(drive) &&
                !spareOf(controller, numberAt(drive, "deviceId", ZR_DEVICE_ID_NONE)))
                unlisted.push_back(&drive);
    if (!back && unlisted.empty())
        return any;

    StateChanges changes(controller);
    for (json* drive : unlisted)
        changes.setDrive(*drive, DriveState::UnconfiguredGood);
    if (back) {
        json kept = json::array();
        for (json& spare : *list) {
            json* drive = findDrive(controller, numberAt(spare, "deviceId", ZR_DEVICE_ID_NONE));
            if (!drive || !flagSet(spare, "left") || comeBack(changes, spare, *drive))
                kept.push_back(spare);
        }
        *list = kept;
    }
    return true;
}

}  // namespace

bool noticeLeftSpares(json& state)
{
    bool changed = false;
    for (json* controller : controllersOfKind(state, kKindMfi))
        if (noticeOn(*controller))
            changed = true;
    return changed;
}

}  // namespace sim

/*
 * Decides what the drive of a returning hot spare becomes, from the controller's properties, the
 * drive's own condition and the arrays its entry names. The entry is edited in place; removing it
 * is left to the caller, told by a false result.
 */
#include "sim/hostlink/LeftSpares.h"

#include "sim/devices/DeviceFacts.h"
#include "sim/hostlink/ConfigModel.h"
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
    // A reference that is no number or whose array is gone drops out too: of arrays 1, 2 and 3,
    // with 2 deleted and 3 not fitting, only 1 stays.
    for (const json& ref : listAt(spare, "arrays"))
        if (uint64_t r = 0; toNumber(ref, &r))
            if (const json* array = findArray(controller, r); array && fitsRow(controller, drive, *array))
                arrays.push_back(ref);
    return arrays;
}

}  // namespace

bool spareComesBack(StateChanges& changes, json& spare, json& drive, std::optional<DriveState> seen)
{
    json& controller = changes.controller;
    bool restore = restoresSpares(controller) && !badDrive(drive) && !isForeign(drive);
    // Spares of other types skip the fit test and keep their entry's arrays untouched.
    if (restore && spareType(spare) == SpareType::Dedicated) {
        json arrays = servedArrays(controller, spare, drive);
        restore = !arrays.empty();
        spare["arrays"] = arrays;
    }
    // A foreign drive that is not bad ends here as unconfigured good.
    DriveState now = restore           ? DriveState::HotSpare
                     : badDrive(drive) ? DriveState::UnconfiguredBad
                                       : DriveState::UnconfiguredGood;
    if (restore)
        spare.erase("left");
    // With no state seen before, old and new are the same.
    changes.found(drive, seen.value_or(now), now);
    return restore;
}

}  // namespace sim

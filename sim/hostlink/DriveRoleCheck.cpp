/*
 * Compares the state of each drive in a controller's JSON with the array rows that list it, and
 * throws at the first contradiction. checkDriveRoles first collects the rows by device id and the
 * ids excused from having one, then walks the drives in file order. The controller's JSON is only
 * read.
 */
#include "sim/hostlink/DriveRoleCheck.h"

#include <map>
#include <unordered_set>

#include "records/mfi/ZrPdInfo.h"
#include "sim/hostlink/DriveMemory.h"
#include "sim/hostlink/StateRefusal.h"
#include "sim/shared/DeviceStates.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

// States no member of the controller's arrays holds; copying back, only
// a drive that copies a member holds.
bool noMembers(const json& drive, DriveState state)
{
    // States not listed here, such as failed or offline, may stand in a row.
    return state == DriveState::UnconfiguredGood || state == DriveState::UnconfiguredShielded ||
           state == DriveState::Jbod || state == DriveState::HotSpare ||
           state == DriveState::HotSpareShielded || state == DriveState::Sanitize ||
           (state == DriveState::Copyback && !drive.contains("copyBackSource"));
}

// The rows of a configuration's arrays by device id, each the row's place.
void addRows(const json& config, const std::string& at, std::map<uint64_t, std::string>* rows)
{
    const json& arrays = listAt(config, "arrays");
    for (size_t a = 0; a < arrays.size(); ++a) {
        const json& members = listAt(arrays[a], "drives");
        // Missing rows hold ZR_DEVICE_ID_NONE and are skipped. If an id occurs twice, emplace
        // keeps the first place, such as "/arrays/0/drives/2" after the prefix.
        for (size_t r = 0; r < members.size(); ++r)
            if (uint64_t id = 0; toNumber(members[r], &id) && id != ZR_DEVICE_ID_NONE)
                rows->emplace(id, at + "/arrays/" + std::to_string(a) + "/drives/" + std::to_string(r));
    }
}

[[noreturn]] void refuseState(const json& drive, DriveState state, const std::string& why,
                              const std::string& where)
{
    // A drive without a state has nothing to quote, so the message explains the default that
    // driveState gave it.
    if (!drive.contains("state"))
        refuseMissing("state", why + ", and a drive without one is " + nameOf(state), where + "/state");
    refuseKey("state", nameOf(state), why, where + "/state");
}

}  // namespace

void checkDriveRoles(const json& controller, const std::string& at)
{
    std::map<uint64_t, std::string> own;
    addRows(controller, at, &own);
    // Two maps, because the checks differ in scope: standing in a wrong state is judged by the
    // controller's own rows, having no row by the foreign configurations' rows as well.
    std::map<uint64_t, std::string> any = own;
    const json& foreign = listAt(controller, "foreignConfigs");
    for (size_t i = 0; i < foreign.size(); ++i)
        addRows(foreign[i], at + "/foreignConfigs/" + std::to_string(i), &any);
    // Online in no row, as the firmware leaves them, and drives that come at
    // the next start, which reads them unconfigured good.
    std::unordered_set<uint64_t> rowless = comingDrives(controller);
    for (const json& left : listAt(controller, "leftMembers"))
        rowless.insert(numberAt(left, "deviceId", ZR_DEVICE_ID_NONE));
    for (const json& vd : listAt(controller, "virtualDrives"))
        if (auto target = vd.find("reconTarget"); target != vd.end() && target->is_object())
            for (const json& id : listAt(*target, "drives"))
                rowless.insert(numberOf(id, "drives"));

    const json& drives = listAt(controller, "drives");
    for (size_t i = 0; i < drives.size(); ++i) {
        const json& drive = drives[i];
        uint64_t id = numberAt(drive, "deviceId", ZR_DEVICE_ID_NONE);
        DriveState state = driveState(drive);
        std::string where = at + "/drives/" + std::to_string(i);
        // A foreign member in state unconfigured good passes, as its row is not in this map.
        if (auto row = own.find(id); row != own.end() && noMembers(drive, state))
            refuseState(drive, state,
                        "the drive stands in the row at " + row->second + ", which no " + nameOf(state) +
                            " drive holds",
                        where);
        // Other states need no row, so a failed or offline drive outside the arrays is accepted.
        if ((state == DriveState::Online || state == DriveState::Rebuild) && !any.count(id) &&
            !rowless.count(id))
            refuseState(drive, state, "the drive stands in no row of an array", where);
    }
}

}  // namespace sim

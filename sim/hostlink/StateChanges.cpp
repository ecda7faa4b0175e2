#include "sim/hostlink/StateChanges.h"

#include <algorithm>
#include <vector>

#include "sim/devices/DeviceFacts.h"
#include "sim/hostlink/BackgroundOperations.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/LeftMembers.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

// Stopping one operation can stop no other for long: a stopped rebuild
// leaves its row as lost as it was. A few rounds settle any state.
constexpr int kSettleRounds = 8;

std::map<uint64_t, std::pair<json, uint64_t>> arrayShapes(const json& controller)
{
    std::map<uint64_t, std::pair<json, uint64_t>> shapes;
    for (const json& array : listAt(controller, "arrays"))
        shapes[numberAt(array, "ref", ~uint64_t{0})] = {listAt(array, "drives"),
                                                        arrayBlocks(controller, array)};
    return shapes;
}

}  // namespace

StateChanges::StateChanges(json& controller)
    : controller(controller), vds(vdStates(controller)), arrays(arrayShapes(controller))
{
}

StateChanges::StateChanges(json& controller, VdStates before)
    : controller(controller), vds(std::move(before)), arrays(arrayShapes(controller))
{
}

StateChanges::~StateChanges()
{
    if (touched)
        settle();
}

void StateChanges::setDrive(json& drive, const std::string& state, ChangedBy by)
{
    std::string from = textAt(drive, "state", "UGood");
    if (from == state)
        return;
    drive["state"] = state;
    touched = true;
    logDriveState(controller, drive, driveStateCode(from), driveStateCode(state), by == ChangedBy::User);
}

void StateChanges::rowsChanged()
{
    touched = true;
    keepArraySizes();
}

void StateChanges::keepArraySizes()
{
    auto list = controller.find("arrays");
    if (list == controller.end() || !list->is_array())
        return;
    for (json& array : *list) {
        if (!array.is_object() || array.contains("sizeBlocks"))
            continue;
        auto was = arrays.find(numberAt(array, "ref", ~uint64_t{0}));
        // A member that goes leaves its row's size behind: the array's size
        // is the one its members gave before.
        uint64_t blocks = was == arrays.end()                            ? arrayBlocks(controller, array)
                          : was->second.first != listAt(array, "drives") ? was->second.second
                                                                         : 0;
        if (blocks != 0) {
            array["sizeBlocks"] = blocks;
            touched = true;
        }
    }
}

void StateChanges::deriveVdStates(uint64_t deviceId)
{
    std::vector<uint64_t> refs;
    for (const json& array : listAt(controller, "arrays"))
        for (const json& member : listAt(array, "drives"))
            if (uint64_t id = 0; toNumber(member, &id) && id == deviceId)
                refs.push_back(numberAt(array, "ref", ~uint64_t{0}));
    if (!controller.contains("virtualDrives") || !controller["virtualDrives"].is_array())
        return;
    for (json& vd : controller["virtualDrives"]) {
        std::string state = textAt(vd, "state");
        if (state != "Dgrd" && state != "Pdgd")
            continue;
        for (const json& ref : listAt(vd, "arrays"))
            if (uint64_t r = 0; toNumber(ref, &r) && std::find(refs.begin(), refs.end(), r) != refs.end()) {
                vd.erase("state");
                touched = true;
                break;
            }
    }
}

void StateChanges::settle()
{
    keepArraySizes();
    for (int round = 0; round < kSettleRounds; ++round) {
        if (logVdStateChanges(controller, vds))
            touched = true;
        vds = vdStates(controller);
        if (!stopWhatCannotRun(*this))
            break;
    }
    if (noteRunningVds(controller))
        touched = true;
}

void showDriveAs(json& drive, const char* state) { drive["state"] = state; }

}  // namespace sim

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

}  // namespace

StateChanges::StateChanges(json& controller) : controller(controller), vds(vdStates(controller)) {}

StateChanges::StateChanges(json& controller, VdStates before) : controller(controller), vds(std::move(before))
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

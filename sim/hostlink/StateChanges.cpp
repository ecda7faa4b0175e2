#include "sim/hostlink/StateChanges.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "sim/devices/DeviceFacts.h"
#include "sim/hostlink/BackgroundOperations.h"
#include "sim/hostlink/ConfigModel.h"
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

std::map<uint64_t, StateChanges::ArrayShape> StateChanges::arrayShapes(const json& controller)
{
    std::map<uint64_t, ArrayShape> shapes;
    for (const json& array : listAt(controller, "arrays"))
        shapes[numberAt(array, "ref", ~uint64_t{0})] = {
            listAt(array, "drives"), arrayBlocks(controller, array), arrayBlockSize(controller, array)};
    return shapes;
}

StateChanges::StateChanges(json& controller)
    : controller(controller), vds(vdStates(controller)), arrays(arrayShapes(controller)),
      unwinding(std::uncaught_exceptions())
{
}

StateChanges::StateChanges(json& controller, VdStates before)
    : controller(controller), vds(std::move(before)), arrays(arrayShapes(controller)),
      unwinding(std::uncaught_exceptions())
{
}

StateChanges::~StateChanges() noexcept(false)
{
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
}

void StateChanges::found(json& drive, DriveState from, std::optional<DriveState> holds)
{
    if (holds)
        StateKeys::setDrive(drive, *holds);
    DriveState state = driveState(drive);
    if (from == state)
        return;
    touched = true;
    logDriveState(controller, drive, from, state);
}

bool StateChanges::reshaped(const json& array, const ArrayShape** was) const
{
    auto shape = arrays.find(numberAt(array, "ref", ~uint64_t{0}));
    if (shape == arrays.end())
        return true;
    if (was)
        *was = &shape->second;
    return shape->second.rows != listAt(array, "drives");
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
        if (!array.is_object() || (array.contains("sizeBlocks") && array.contains("blockSize")))
            continue;
        const ArrayShape* was = nullptr;
        if (!reshaped(array, &was))
            continue;
        // A member that goes leaves its row's size behind: the array's size
        // is the one its members gave before, in their block size (else in
        // that of the member that came to tell it).
        uint64_t blocks = was ? was->blocks : arrayBlocks(controller, array);
        std::optional<uint64_t> blockSize = was ? was->blockSize : std::nullopt;
        if (!blockSize)
            blockSize = arrayBlockSize(controller, array);
        if (!array.contains("sizeBlocks") && blocks != 0) {
            storeArraySize(array, blocks, blockSize);
            touched = true;
        } else if (array.contains("sizeBlocks") && !array.contains("blockSize")) {
            storeArrayBlockSize(array, blockSize);
            touched = touched || array.contains("blockSize");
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
    for (const json& array : *list)
        if (reshaped(array) && secureMembersOf(controller, array))
            touched = true;
}

void StateChanges::settle()
{
    keepArraySizes();
    secureJoined();
    for (int stopping = 0;; ++stopping) {
        if (logVdStateChanges(controller, vds))
            touched = true;
        vds = vdStates(controller);
        if (!stopWhatCannotRun(*this))
            break;
        if (stopping == kSettleRounds)
            throw FirmwareFault("the drives' states did not settle in " + std::to_string(kSettleRounds) +
                                " rounds");
    }
    if (noteRunningVds(controller))
        touched = true;
}

json StateChanges::shownWith(json view, const std::map<uint64_t, DriveState>& states)
{
    for (const auto& [deviceId, state] : states)
        if (json* drive = findDrive(view, deviceId))
            StateKeys::setDrive(*drive, state);
    return view;
}

}  // namespace sim

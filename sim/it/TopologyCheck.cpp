#include "sim/it/TopologyCheck.h"

#include <map>
#include <unordered_map>
#include <utility>

#include "sim/it/ItAdapter.h"
#include "sim/it/ItDevices.h"
#include "sim/it/PlatformNames.h"
#include "sim/shared/JsonValues.h"
#include "sim/shared/StateCheck.h"
#include "sim/shared/Topology.h"

namespace sim::it {

namespace {

// The handles a device takes (0 and 0xFFFF name none) and the width of a PHY.
constexpr uint64_t kFirstHandle = 1, kLastHandle = 0xFFFE, k8 = 0xFF;

// "the topology key "handle" holds 9: WHY (at PATH)" for a number given,
// "the device at PATH takes handle 9 (HOW): WHY (at PATH)" for one derived.
std::string referenceMessage(const std::string& entry, const char* key, uint64_t value,
                             const char* derivation, const std::string& why)
{
    std::string text = derivation ? "the device at " + entry + " takes " + key + " " + std::to_string(value) +
                                        " (" + derivation + "): " + why
                                  : badValueMessage(key, value, why);
    return text + " (at " + entry + "/" + key + ")";
}

// No two enclosures share a handle (the schema has each give its own).
bool checkEnclosureHandles(const nlohmann::json& controller, const std::string& at, std::string* error)
{
    std::unordered_map<uint64_t, std::string> enclosures;
    const nlohmann::json& list = listAt(controller, "enclosures");
    for (size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& entry = list[i];
        std::string place = at + "/enclosures/" + std::to_string(i);
        if (!entry.is_object())
            continue;
        if (auto [other, fresh] = enclosures.emplace(numberAt(entry, "handle"), place); !fresh) {
            *error = badValueMessage("handle", entry["handle"],
                                     "the handle of the enclosure at " + other->second + " as well") +
                     " (at " + place + "/handle)";
            return false;
        }
    }
    return true;
}

// Each device of the controller has a handle of its own, given or derived,
// that fits its field, and a SAS drive's PHY fits its field.
bool checkController(const nlohmann::json& controller, const std::string& at, std::string* error)
{
    if (!checkEnclosureHandles(controller, at, error))
        return false;
    std::unordered_map<uint64_t, std::string> taken;
    for (const DeviceHandle& d : deviceHandles(controller)) {
        std::string entry = at + d.entry;
        std::string why;
        if (d.handle < kFirstHandle || d.handle > kLastHandle)
            why = "beyond " + rangeText(kFirstHandle, kLastHandle);
        else if (auto [other, fresh] = taken.emplace(d.handle, entry); !fresh)
            why = "the handle of the device at " + other->second + " as well";
        if (!why.empty()) {
            *error = referenceMessage(entry, "handle", d.handle, d.derivation, why);
            return false;
        }
    }
    // One drive to an enclosure slot.
    std::map<std::pair<uint64_t, uint64_t>, size_t> slots;
    for (const DriveSlot& d : driveSlots(controller)) {
        auto [other, fresh] = slots.emplace(std::pair{d.logicalId, d.slot}, d.drive);
        if (fresh)
            continue;
        std::string entry = at + "/drives/" + std::to_string(d.drive);
        *error = referenceMessage(entry, "slot", d.slot, d.derivation,
                                  "the slot of the drive at " + at + "/drives/" +
                                      std::to_string(other->second) + " in the enclosure of handle " +
                                      std::to_string(d.enclosureHandle) + " as well");
        return false;
    }
    auto drives = controller.find("drives");
    for (size_t i = 0; drives != controller.end() && drives->is_array() && i < drives->size(); ++i) {
        const nlohmann::json& drive = (*drives)[i];
        std::optional<uint64_t> phy = drive.is_object() ? drivePhyOf(drive) : std::nullopt;
        if (phy && *phy > k8) {
            // A PHY given is checked with the numbers above.
            *error = referenceMessage(at + "/drives/" + std::to_string(i), "phy", *phy, "its deviceId",
                                      "beyond " + rangeText(0, k8));
            return false;
        }
    }
    return true;
}

bool checkReferences(const nlohmann::json& state, const CheckScope& scope, std::string* error)
{
    auto controllers = state.find("controllers");
    for (size_t i = 0; controllers != state.end() && controllers->is_array() && i < controllers->size();
         ++i) {
        const nlohmann::json& controller = (*controllers)[i];
        if (scope.controller(i) && controller.is_object() && textAt(controller, "kind") == kKindIt &&
            !checkController(controller, "/controllers/" + std::to_string(i), error))
            return false;
    }
    return true;
}

// A platform fault names a call the simulator serves: another name would
// never fire.
bool checkPlatformFaults(const nlohmann::json& state, std::string* error)
{
    const nlohmann::json& faults = listAt(state, "faults");
    for (size_t i = 0; i < faults.size(); ++i) {
        const nlohmann::json& fault = faults[i];
        if (!fault.is_object() || textAt(fault, "request") != "platform")
            continue;
        std::string at = "/faults/" + std::to_string(i);
        auto call = fault.find("call");
        if (call != fault.end() && !call->is_null() &&
            !(call->is_string() && platformCallNamed(call->get<std::string>()))) {
            *error =
                badValueMessage("call", *call, "not one of " + platformCallNames()) + " (at " + at + "/call)";
            return false;
        }
    }
    return true;
}

}  // namespace

bool checkItTopology(const nlohmann::json& state, const CheckScope& scope, std::string* error)
{
    return checkReferences(state, scope, error) && (!scope.rest || checkPlatformFaults(state, error));
}

// The whole state's check runs this once the schema took the state.
const KindCheckAdded kItCheck(checkItTopology);

}  // namespace sim::it

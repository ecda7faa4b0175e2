#include "sim/it/TopologyCheck.h"

#include <unordered_map>

#include "sim/it/ItAdapter.h"
#include "sim/it/ItDevices.h"
#include "sim/it/PlatformNames.h"
#include "sim/shared/JsonValues.h"
#include "sim/shared/Topology.h"
#include "sim/shared/TopologyCheck.h"

namespace sim::it {

namespace {

using namespace key_ranges;

// The names of the IT side's enumerated keys.
constexpr const char* kFirmwareLayouts[] = {"generic", "mpi2"};
constexpr const char* kOemrdStates[] = {"valid", "collecting"};
constexpr const char* kDeviceBuses[] = {"pcie", "sas"};

// The numbers the IT side reads into narrow fields and the names it takes,
// by where they stand.
constexpr KeyRange kItKeys[] = {
    nameOrNumber("phys.location", namesOf<kPhyLocationNames>(), 0, k8),
    namesOnly("firmware.layout", namesOf<kFirmwareLayouts>()),
    namesOnly("enclosures.oemrdState", namesOf<kOemrdStates>()),
    namesOnly("drives.bus", namesOf<kDeviceBuses>()),
    {"id", 0, k32},
    {"adapter.probe", 0, k32},
    {"adapter.type", 0, k32},
    {"adapter.port", 0, k32},
    {"adapter.iocNumber", 0, k32},
    {"adapter.hostNumber", 0, k32},
    {"adapter.scsiId", 0, k8},
    {"pci.vendorId", 0, k16},
    {"pci.deviceId", 0, k16},
    {"pci.subVendorId", 0, k16},
    {"pci.subDeviceId", 0, k16},
    {"pci.revisionId", 0, k8},
    {"portType", 0, k8},
    {"sasAddress", 0, k64},
    {"phys.receptacle", 0, k8},
    {"phys.rate", 0, k8},
    {"phys.portFlags", 0, k8},
    {"temperatures.roc", 0, k16},
    {"temperatures.board", 0, k16},
    {"temperatures.rocUnits", 0, k8},
    {"temperatures.boardUnits", 0, k8},
    {"temperatures.pcieSpeed", 0, k8},
    {"spinup.drives", 0, k8},
    {"spinup.delay", 0, k8},
    {"secureBoot.keySlots", 0, k8},
    {"secureBoot.flags", 0, k32},
    {"sasControlFlags", 0, k16},
    {"missingDelays.report", 0, k8},
    {"missingDelays.io", 0, k8},
    {"mfg9Capabilities", 0, k16},
    {"securityFlags", 0, k32},
    {"ekmFlags", 0, k8},
    {"mfg30Flags", 0, k32},
    {"pcieControlFlags", 0, k16},
    {"laneSettings.linkFlags", 0, k8},
    {"pages.type", 0, k8},
    {"pages.ext", 0, k8},
    {"pages.number", 0, k8},
    {"pages.address", 0, k32},
    {"pages.attribute", 0, k8},
    {"enclosures.handle", 0, k16},
    {"enclosures.method", 0, k16},
    {"enclosures.slots", 0, k16},
    {"enclosures.startSlot", 0, k16},
    {"enclosures.chassisSlot", 0, k8},
    {"enclosures.level", 0, k8},
    {"enclosures.oemrd", 0, k8},
    {"enclosures.flags", 0, k16},
    {"sep.handle", 0, k16},
    {"sep.slot", 0, k16},
    {"sep.phy", 0, k8},
    {"sep.port", 0, k8},
    {"sep.parentHandle", 0, k16},
    {"sep.accessStatus", 0, k8},
    {"sep.deviceInfo", 0, k32},
    {"switch.handle", 0, k16},
    {"switch.lane", 0, k8},
    {"switch.width", 0, k8},
    {"drives.handle", 0, k16},
    {"drives.enclosureHandle", 0, k16},
    {"drives.slot", 0, k16},
    {"drives.parentHandle", 0, k16},
    {"drives.phy", 0, k8},
    {"drives.port", 0, k8},
    {"drives.deviceInfo", 0, k32},
    {"drives.accessStatus", 0, k8},
    {"drives.linkRate", 0, k8},
    {"drives.lane", 0, k8},
    {"drives.width", 0, k8},
    {"drives.supportedRates", 0, k8},
    {"drives.enclosureLevel", 0, k8},
    {"drives.attachedPhy", 0, k8},
    {"secondPath.handle", 0, k16},
    {"secondPath.parentHandle", 0, k16},
    {"secondPath.enclosureHandle", 0, k16},
    {"secondPath.phy", 0, k8},
    {"secondPath.port", 0, k8},
    {"host.channel", 0, k32},
    {"host.target", 0, k32},
    {"host.lun", 0, k32},
    {"expanders.handle", 0, k16},
    {"expanders.phys", 0, k8},
    {"expanders.phy", 0, k8},
    {"expanders.port", 0, k8},
    {"expanders.parentHandle", 0, k16},
    {"expanders.enclosureHandle", 0, k16},
    {"expanders.smpSasStatus", 0, k8},
    {"expanders.width", 0, k8},
    {"expanders.attachedPhy", 0, k8},
    {"expanders.reportGeneralResult", 0, k8},
    {"expanders.deviceInfo", 0, k32},
    {"platformSecurity.slotGroups", 0, k8},
    {"platformSecurity.slotsPerGroup", 0, k8},
    {"groups.baseMask", 0, k32},
    {"groups.hashMask", 0, k32},
    {"eventQuery.depth", 0, k16},
    {"eventQuery.enabledDepth", 0, k16},
    {"eventQuery.masks", 0, k32},
    {"driverEvents.type", 0, k32},
    {"driverEvents.seq", 0, k32},
    {"events.seq", 0, k16},
    {"events.code", 0, k32},
    {"events.time", 0, k64},
    {"bootDevices.requested.form", 0, k8},
    {"bootDevices.requested.id", 0, k64},
    {"bootDevices.requested.slot", 0, k16},
    {"bootDevices.alternate.form", 0, k8},
    {"bootDevices.alternate.id", 0, k64},
    {"bootDevices.alternate.slot", 0, k16},
    {"bootDevices.current.form", 0, k8},
    {"bootDevices.current.id", 0, k64},
    {"bootDevices.current.slot", 0, k16},
    {"sasEventCounters", 0, k32},
    {"pcieEventCounters", 0, k32},
    {"phyErrors.invalidDword", 0, k32},
    {"phyErrors.disparity", 0, k32},
    {"phyErrors.lossOfSync", 0, k32},
    {"phyErrors.phyReset", 0, k32},
    {"psoc", 0, k8},
    {"psocBoot.siliconRevision", 0, k8},
    {"psocBoot.applications.version", 0, k8},
    {"oob.mode", 0, 3},
    {"oob.maxPayloadSize", 0, k16},
    {"oob.maxPacketSize", 0, k16},
};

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

// An enclosure, its SEP and an expander give their handles, which no other
// entry's coming or going may change; the enclosures' are their own.
bool checkGivenHandles(const nlohmann::json& controller, const std::string& at, std::string* error)
{
    auto missing = [&](const nlohmann::json& entry, const std::string& place) {
        if (entry.contains("handle"))
            return false;
        *error =
            "the topology key \"handle\" is missing: an enclosure, its SEP and an expander give their "
            "own (at " +
            at + place + "/handle)";
        return true;
    };
    std::unordered_map<uint64_t, std::string> enclosures;
    const nlohmann::json& list = listAt(controller, "enclosures");
    for (size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& entry = list[i];
        std::string place = "/enclosures/" + std::to_string(i);
        if (!entry.is_object())
            continue;
        if (missing(entry, place) || (entry.contains("sep") && missing(entry["sep"], place + "/sep")))
            return false;
        uint64_t handle = numberAt(entry, "handle");
        if (auto [other, fresh] = enclosures.emplace(handle, at + place); !fresh) {
            *error = badValueMessage("handle", entry["handle"],
                                     "the handle of the enclosure at " + other->second + " as well") +
                     " (at " + at + place + "/handle)";
            return false;
        }
    }
    const nlohmann::json& expanders = listAt(controller, "expanders");
    for (size_t i = 0; i < expanders.size(); ++i)
        if (expanders[i].is_object() && missing(expanders[i], "/expanders/" + std::to_string(i)))
            return false;
    return true;
}

// Each device of the controller has a handle of its own, given or derived,
// that fits its field, and a SAS drive's PHY fits its field.
bool checkController(const nlohmann::json& controller, const std::string& at, std::string* error)
{
    if (!checkGivenHandles(controller, at, error))
        return false;
    std::unordered_map<uint64_t, std::string> taken;
    for (const DeviceHandle& d : deviceHandles(controller)) {
        std::string entry = at + d.entry;
        std::string why;
        if (d.handle > k16)
            why = "beyond " + rangeText(0, k16);
        else if (auto [other, fresh] = taken.emplace(d.handle, entry); !fresh)
            why = "the handle of the device at " + other->second + " as well";
        if (!why.empty()) {
            *error = referenceMessage(entry, "handle", d.handle, d.derivation, why);
            return false;
        }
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

bool checkReferences(const nlohmann::json& state, std::string* error)
{
    auto controllers = state.find("controllers");
    for (size_t i = 0; controllers != state.end() && controllers->is_array() && i < controllers->size();
         ++i) {
        const nlohmann::json& controller = (*controllers)[i];
        if (controller.is_object() && textAt(controller, "kind") == kKindIt &&
            !checkController(controller, "/controllers/" + std::to_string(i), error))
            return false;
    }
    return true;
}

constexpr KeyRange kErrnoKey = nameOrNumber("errno", namesOf<kErrnoNames>(), kErrnoMin, kErrnoMax);

// A platform fault names a call the simulator serves and an errno it knows:
// another name would never fire, or answer another error.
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
        auto code = fault.find("errno");
        if (code != fault.end() && !valueFits(*code, kErrnoKey, error)) {
            *error += " (at " + at + "/errno)";
            return false;
        }
    }
    return true;
}

// The control device is there (true), is not (false) or cannot be opened.
bool checkHost(const nlohmann::json& state, std::string* error)
{
    auto host = state.find("host");
    if (host == state.end() || !host->is_object())
        return true;
    auto device = host->find("controlDevice");
    if (device == host->end() || device->is_null() || device->is_boolean() || *device == "unopenable")
        return true;
    *error = badValueMessage("controlDevice", *device, "not one of true, false, unopenable") +
             " (at /host/controlDevice)";
    return false;
}

}  // namespace

bool checkItTopology(const nlohmann::json& state, std::string* error)
{
    return checkControllers(state, kKindIt, kItKeys, error) && checkReferences(state, error) &&
           checkPlatformFaults(state, error) && checkHost(state, error);
}

}  // namespace sim::it

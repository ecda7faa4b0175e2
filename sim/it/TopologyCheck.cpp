#include "sim/it/TopologyCheck.h"

#include "sim/shared/Topology.h"
#include "sim/shared/TopologyCheck.h"

namespace sim::it {

namespace {

using namespace key_ranges;

// The numbers the IT side reads into narrow fields, by where they stand.
constexpr KeyRange kItKeys[] = {
    {"id", 0, k32},
    {"adapter.probe", 0, k32}, {"adapter.type", 0, k32}, {"adapter.port", 0, k32},
    {"adapter.iocNumber", 0, k32}, {"adapter.hostNumber", 0, k32}, {"adapter.scsiId", 0, k8},
    {"pci.vendorId", 0, k16}, {"pci.deviceId", 0, k16}, {"pci.subVendorId", 0, k16},
    {"pci.subDeviceId", 0, k16}, {"pci.revisionId", 0, k8},
    {"portType", 0, k8}, {"sasAddress", 0, k64},
    {"phys.location", 0, k8, true}, {"phys.receptacle", 0, k8}, {"phys.rate", 0, k8}, {"phys.portFlags", 0, k8},
    {"temperatures.roc", 0, k16}, {"temperatures.board", 0, k16}, {"temperatures.rocUnits", 0, k8},
    {"temperatures.boardUnits", 0, k8}, {"temperatures.pcieSpeed", 0, k8},
    {"spinup.drives", 0, k8}, {"spinup.delay", 0, k8}, {"secureBoot.keySlots", 0, k8},
    {"secureBoot.flags", 0, k32}, {"sasControlFlags", 0, k16}, {"missingDelays.report", 0, k8},
    {"missingDelays.io", 0, k8}, {"mfg9Capabilities", 0, k16}, {"securityFlags", 0, k32},
    {"ekmFlags", 0, k8}, {"mfg30Flags", 0, k32}, {"pcieControlFlags", 0, k16},
    {"laneSettings.linkFlags", 0, k8},
    {"pages.type", 0, k8}, {"pages.ext", 0, k8}, {"pages.number", 0, k8}, {"pages.address", 0, k32},
    {"pages.attribute", 0, k8},
    {"enclosures.handle", 0, k16}, {"enclosures.method", 0, k16}, {"enclosures.slots", 0, k16},
    {"enclosures.startSlot", 0, k16}, {"enclosures.chassisSlot", 0, k8}, {"enclosures.level", 0, k8},
    {"enclosures.oemrd", 0, k8}, {"enclosures.flags", 0, k16},
    {"sep.handle", 0, k16}, {"sep.slot", 0, k16}, {"sep.phy", 0, k8}, {"sep.port", 0, k8},
    {"sep.parentHandle", 0, k16}, {"sep.accessStatus", 0, k8}, {"sep.deviceInfo", 0, k32},
    {"switch.handle", 0, k16}, {"switch.lane", 0, k8}, {"switch.width", 0, k8},
    {"drives.handle", 0, k16}, {"drives.enclosureHandle", 0, k16}, {"drives.slot", 0, k16},
    {"drives.parentHandle", 0, k16}, {"drives.phy", 0, k8}, {"drives.port", 0, k8},
    {"drives.deviceInfo", 0, k32}, {"drives.accessStatus", 0, k8}, {"drives.linkRate", 0, k8},
    {"drives.lane", 0, k8}, {"drives.width", 0, k8}, {"drives.supportedRates", 0, k8},
    {"drives.enclosureLevel", 0, k8}, {"drives.attachedPhy", 0, k8},
    {"secondPath.handle", 0, k16}, {"secondPath.parentHandle", 0, k16},
    {"secondPath.enclosureHandle", 0, k16}, {"secondPath.phy", 0, k8}, {"secondPath.port", 0, k8},
    {"host.channel", 0, k32}, {"host.target", 0, k32}, {"host.lun", 0, k32},
    {"expanders.handle", 0, k16}, {"expanders.phys", 0, k8}, {"expanders.phy", 0, k8},
    {"expanders.port", 0, k8}, {"expanders.parentHandle", 0, k16}, {"expanders.enclosureHandle", 0, k16},
    {"expanders.smpSasStatus", 0, k8}, {"expanders.width", 0, k8}, {"expanders.attachedPhy", 0, k8},
    {"expanders.reportGeneralResult", 0, k8}, {"expanders.deviceInfo", 0, k32},
    {"platformSecurity.slotGroups", 0, k8}, {"platformSecurity.slotsPerGroup", 0, k8},
    {"groups.baseMask", 0, k32}, {"groups.hashMask", 0, k32},
    {"eventQuery.depth", 0, k16}, {"eventQuery.enabledDepth", 0, k16}, {"eventQuery.masks", 0, k32},
    {"driverEvents.type", 0, k32}, {"driverEvents.seq", 0, k32},
    {"events.seq", 0, k16}, {"events.code", 0, k32}, {"events.time", 0, k64},
    {"bootDevices.requested.form", 0, k8}, {"bootDevices.requested.id", 0, k64},
    {"bootDevices.requested.slot", 0, k16}, {"sasEventCounters", 0, k32}, {"pcieEventCounters", 0, k32},
    {"phyErrors.invalidDword", 0, k32}, {"phyErrors.disparity", 0, k32}, {"phyErrors.lossOfSync", 0, k32},
    {"phyErrors.phyReset", 0, k32}, {"psoc", 0, k8},
    {"oob.mode", 0, 3}, {"oob.maxPayloadSize", 0, k16}, {"oob.maxPacketSize", 0, k16},
};

}  // namespace

bool checkItTopology(const nlohmann::json& state, std::string* error)
{
    return checkControllers(state, kKindIt, kItKeys, error);
}

}  // namespace sim::it

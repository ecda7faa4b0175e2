#include "sim/hostlink/TopologyCheck.h"

#include <cstdint>
#include <vector>

#include "records/mfi/ZrBbu.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrPdInfo.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/CtrlInfoBuilder.h"
#include "sim/hostlink/DriveRecord.h"
#include "sim/hostlink/PropertyRecords.h"
#include "sim/hostlink/ReferenceCheck.h"
#include "sim/hostlink/TopologyNames.h"
#include "sim/shared/DeviceNames.h"
#include "sim/shared/DeviceStates.h"
#include "sim/shared/JsonValues.h"
#include "sim/shared/Topology.h"
#include "sim/shared/TopologyCheck.h"

namespace sim {

namespace {

using namespace key_ranges;

// The numbers the RAID side reads into narrow fields, by where they stand.
constexpr KeyRange kRaidKeys[] = {
    namesOnly("/flags", namesOf<zr_ctrl_info::kFlags>()),
    namesOnly("drives.stateBeforeRebuild", namesOf<kDriveStateNames>()),
    namesOnly("drives.stateBeforeCopyback", namesOf<kDriveStateNames>()),
    namesOnly("drives.stateBeforeSanitize", namesOf<kDriveStateNames>()),
    namesOnly("virtualDrives.state", namesOf<kVdStateNames>()),
    namesOnly("virtualDrives.image", namesOf<kSectorImageNames>()),
    namesOnly("virtualDrives.progress.paused", namesOf<kVdOperationNames>()),
    namesOnly("cache.write", namesOf<kWritePolicyNames>()),
    namesOnly("cache.currentWrite", namesOf<kWritePolicyNames>()),
    namesOnly("cache.read", namesOf<kReadPolicyNames>()),
    namesOnly("cache.io", namesOf<kIoPolicyNames>()),
    namesOnly("cache.disk", namesOf<kDiskCacheNames>()),
    nameOrNumber("virtualDrives.access", namesOf<kAccessNames>(), 0, k8),
    nameOrNumber("virtualDrives.accessBefore", namesOf<kAccessNames>(), 0, k8),
    namesOnly("spares.type", namesOf<kSpareTypeNames>()),
    namesOnly("spareBeforeRebuild.type", namesOf<kSpareTypeNames>()),
    namesOnly("cacheProtection.type", namesOf<kModuleTypeNames>()),
    namesOnly("cacheProtection.state", namesOf<kModuleStateNames>()),
    nameOrNumber("cacheProtection.fwStatus", namesOf<kZrBbuStatusBits>(), 0, k32),
    nameOrNumber("events.locale", namesOf<kEventLocaleNames>(), 0, k16),
    nameOrNumber("events.class", namesOf<kEventClassNames>(), INT8_MIN, INT8_MAX),
    namesOnly("events.fields.unit", namesOf<kCapacityUnitNames>()),
    nameOrNumber("patrolRead.mode", namesOf<kPatrolModeNames>(), 0, k8),
    nameOrNumber("ccSchedule.mode", namesOf<kCcModeNames>(), 0, k8),
    nameOrNumber("connectors.location", namesOf<kConnectorLocationNames>(), 0, k8),
    nameOrNumber("phys.device", namesOf<kPhyDeviceNames>(), 0, k8),
    nameOrNumber("lanes.clock", namesOf<kLaneClockNames>(), 0, k8),
    nameOrNumber("lanes.device", namesOf<kLaneDeviceNames>(), 0, k8),
    nameOrNumber("enclosures.type", namesOf<kEnclosureTypeNames>(), 0, k8),
    namesOnly("platformSecurity.protocols", namesOf<kSecurityProtocolNames>()),
    {"id", 0, k32},
    {"pci.vendorId", 0, k16},
    {"pci.deviceId", 0, k16},
    {"pci.subVendorId", 0, k16},
    {"pci.subDeviceId", 0, k16},
    {"pci.bus", 0, k32},
    {"pci.device", 0, k8},
    {"pci.function", 0, k8},
    {"pci.domain", 0, k32},
    {"pci.slot", 0, k8},
    {"pci.linkWidth", 0, 0x3F},
    {"oem", 0, k8},
    {"alarm", 0, k8},
    {"maintenanceMode", 0, 3},
    {"haMode", 0, k8},
    {"powerMilliwatts", 0, k16},
    {"cacheFlushes", 0, k64},
    {"restarts", 0, k64},
    {"factoryDefaultsStatus", 0, k32},
    {"drives.seqNum", 0, k16},
    {"drives.enclosure", 0, k16},
    {"drives.slot", 0, k8},
    {"drives.physicalBlockSize", 0, k32},
    {"drives.linkSpeed", 0, k8},
    {"drives.piType", 0, 7},
    {"drives.copyBackPartner", 0, k16},
    {"drives.lifeUsed", 0, k8},
    {"drives.lifeRemainingDays", 0, k16},
    {"drives.connector", 0, k8},
    {"drives.port", 0, k8},
    {"smart.predictiveFailure", 0, k32},
    {"drives.errors.media", 0, k32},
    {"drives.errors.other", 0, k32},
    {"paths.connector", 0, k8},
    {"paths.port", 0, k8},
    {"security.fdeType", 0, 7},
    {"nvmeWidth.max", 0, 0x0F},
    {"nvmeWidth.link", 0, 0x0F},
    {"errorCounters.drive", 0, k16},
    {"errorCounters.slot", 0, k16},
    {"dff.nandType", 0, k8},
    {"dff.tempWarn", 0, k8},
    {"dff.tempError", 0, k8},
    {"dff.lifeCurve", 0, k8},
    {"dff.lifeLeft", 0, k8},
    {"dff.lifeWarn", 0, k8},
    {"dff.lifeError", 0, k8},
    {"dff.lifeFraction", 0, k8},
    {"carrier.pciRevisionId", 0, k16},
    {"carrier.pciSubsystemId", 0, k16},
    {"carrier.pciSubsystemVendorId", 0, k16},
    {"carrier.backplaneId", 0, k16},
    {"carrier.powerOnMinutes", 0, k32},
    {"carrier.controllerFirmware", 0, k8},
    {"carrier.nvdata", 0, k8},
    {"carrier.failureTime", 0, k8},
    {"enclosures.deviceId", 0, k16},
    {"enclosures.slots", 0, k16},
    {"enclosures.connector", 0, k8},
    {"enclosures.partner", 0, k16},
    {"enclosures.position", 0, k8},
    {"enclosures.subType", 0, k8},
    {"enclosures.further", 0, k8},
    {"enclosures.bays", 0, k8},
    {"enclosures.phys", 0, k8},
    {"enclosures.temperature", 0, k8},
    {"enclosures.powerSupplies", 0, k8},
    {"enclosures.fans", 0, k8},
    {"enclosures.temperatureSensors", 0, k8},
    {"enclosures.alarms", 0, k8},
    {"enclosures.sims", 0, k8},
    {"virtualDrives.targetId", 0, k8},
    {"virtualDrives.seqNum", 0, k16},
    {"virtualDrives.raidLevel", 0, k8},
    {"virtualDrives.arrays", 0, k16},
    {"virtualDrives.startBlock", 0, k64},
    {"virtualDrives.spanBlocks", 0, k64},
    {"virtualDrives.stripSizeKB", 0, k32},
    {"virtualDrives.initState", 0, k8},
    {"virtualDrives.encryption", 0, k8},
    {"virtualDrives.cacheDriveType", 0, k8},
    {"virtualDrives.protectionInfo", 0, k8},
    {"virtualDrives.powerPolicy", 0, k8},
    {"virtualDrives.cacheBypass", 0, k8},
    {"virtualDrives.propertyFlags", 0, k8},
    {"virtualDrives.infoFlags", 0, k8},
    {"virtualDrives.rlq", 0, k8},
    {"virtualDrives.srl", 0, k8},
    {"virtualDrives.allowedOps", 0, k32},
    {"virtualDrives.allowedOpsExt", 0, k32},
    {"virtualDrives.created", 0, k32, true},
    {"arrays.ref", 0, k16},
    {"arrays.drives", 0, k16},
    {"arrays.sizeBlocks", 0, k64},
    {"arrays.blockSize", 0, k16},
    {"spares.deviceId", 0, k16},
    {"spares.arrays", 0, k16},
    {"pdsPerLevel", 0, k16},
    {"pinnedTargetIds", 0, k8},
    {"peerTargetIds", 0, k8},
    {"phys.connector", 0, k8},
    {"phys.port", 0, k8},
    {"phys.attachedPhy", 0, k8},
    {"phys.maxLinkSpeed", 0, k8},
    {"phys.linkSpeed", 0, k8},
    {"phys.enclosure", 0, k16},
    {"lanes.connector", 0, k8},
    {"lanes.laneId", 0, k16},
    {"lanes.port", 0, 0x3F},
    {"lanes.speeds", 0, k8},
    {"lanes.maxSpeed", 0, k8},
    {"lanes.speed", 0, k8},
    {"linkConfig.kind", 0, k8},
    {"linkConfig.count", 0, k8},
    {"linkConfig.current", 0, k8},
    {"linkConfig.pending", 0, k8},
    {"linkConfig.entries.index", 0, k8},
    {"linkConfig.entries.firstLane", 0, k8},
    {"linkConfig.entries.widths", 0, k8},
    {"events.seq", 0, k32},
    {"events.code", 0, k32},
    {"events.time", 0, k32, true},
    {"events.sinceBoot", 0, k32},
    {"events.argType", 0, k8},
    {"pd.deviceId", 0, k16},
    {"pd.enclIndex", 0, k8},
    {"pd.slot", 0, k8},
    {"eventLog.clearSeq", 0, k32},
    {"eventLog.shutdownSeq", 0, k32},
    {"eventLog.bootSeq", 0, k32},
    {"eventLog.simulatedFrom", 0, k32},
    {"personality.current", 0, k8},
    {"personality.requested", 0, k8},
    {"mux.count", 0, k8},
    {"mux.modes", 0, k8},
    {"nvCache.blockSize", 0, k8},
    {"nvmeInitErrors.enclosure", 0, k16},
    {"nvmeInitErrors.slot", 0, k16},
    {"nvmeInitErrors.flags", 0, k8},
    {"nvmeInitErrors.reason", 0, k8},
    {"nvmeInitErrors.connector", 0, k8},
    {"snapdump.dumps.id", 0, k8},
    {"snapdump.dumps.type", 0, k8},
    {"snapdump.dumps.size", 0, k32},
    {"snapdump.dumps.headerType", 0, k8},
    {"snapdump.dumps.time", 0, k32, true},
    {"snapdump.onDemandSize", 0, k32},
    {"snapdump.dumps.pieceLimit", 0, k32},
    {"snapdump.dumps.failAt", 0, k32},
    {"cacheProtection.modes.mode", 0, k8},
    {"cacheProtection.modes.retention", 0, k8},
    {"cacheProtection.modes.serviceLife", 0, k8},
    {"cacheProtection.subType", 0, k8},
    {"moduleData.page1.serial", 0, k16},
    {"moduleData.page2.serial", 0, k16},
    {"diagnostics.selfTests.type", 0, k8},
    {"diagnostics.selfTests.status", 0, k8},
    {"loopback.linkRate", 0, k16},
    {"loopback.invalidDword", 0, k32},
    {"loopback.disparity", 0, k32},
    {"loopback.lossOfSync", 0, k32},
    {"loopback.resetProblem", 0, k32},
    {"platformSecurity.slots.group", 0, k8},
    {"platformSecurity.slots.slot", 0, k8},
    {"platformSecurity.versions", 0, k8},
    {"platformSecurity.slotGroups", 0, k8},
    {"platformSecurity.slotsPerGroup", 0, k8},
    {"platformSecurity.groups.baseMask", 0, k32},
    {"platformSecurity.groups.hashMask", 0, k32},
    {"dpm.state", 0, k8},
    {"dpm.longCommandCount", 0, k16},
    {"dpm.ticksPerSecond", 0, k32},
    {"drives.dpm.longCommands.time", 0, k32},
    {"aec.state", 0, k32},
    {"aec.value", 0, k32},
    {"aec.captureMode", 0, k32},
    {"autoConfig.allowed", 0, k16},
    {"configPages.type", 0, k8},
    {"configPages.ext", 0, k8},
    {"configPages.number", 0, k8},
    {"configPages.address", 0, k32},
    {"patrolRead.start", 0, k32},
    {"patrolRead.frequency", 0, k32},
    {"patrolRead.iterations", 0, k32},
    {"patrolRead.state", 0, k8},
    {"patrolRead.done", 0, k8},
    {"patrolRead.excluded", 0, k16},
    {"ccSchedule.start", 0, k32},
    {"ccSchedule.frequency", 0, k32},
    {"ccSchedule.iterations", 0, k32},
    {"ccSchedule.state", 0, k8},
    {"ccSchedule.done", 0, k8},
    {"ccSchedule.excluded", 0, k16},
    {"ssc.forceFlushes", 0, k32},
    {"ssc.dirtyWindows", 0, k32},
};

// Builds the records the show commands read first, through the reads that
// refuse a bad value.
void buildRecords(const nlohmann::json& controller)
{
    ZR_CTRL_INFO info{};
    buildCtrlInfo(controller, &info);
    ZR_CTLR_PROP_EXT properties{};
    buildProperties(controller, &properties);
    ZR_BIOS_DATA bios{};
    buildBiosData(controller, &bios);
    for (const nlohmann::json& drive : listAt(controller, "drives")) {
        _ZR_PD_INFO pd{};
        buildPdInfo(controller, numberAt<uint16_t>(drive, "deviceId"), &pd);
    }
    for (const nlohmann::json& vd : listAt(controller, "virtualDrives")) {
        ZR_LD_PROPERTIES ld{};
        fillLdProperties(vd, &ld);
        ZR_LD_PARAMETERS parameters{};
        fillLdParameters(controller, vd, &parameters);
    }
    buildConfigRecord(controller);
}

}  // namespace

bool checkRaidTopology(const nlohmann::json& state, std::string* error)
{
    if (!checkControllers(state, kKindMfi, kRaidKeys, error))
        return false;
    auto controllers = state.find("controllers");
    if (controllers == state.end() || !controllers->is_array())
        return true;
    try {
        for (size_t i = 0; i < controllers->size(); ++i) {
            const nlohmann::json& controller = (*controllers)[i];
            if (!controller.is_object() || textAt(controller, "kind") != kKindMfi)
                continue;
            checkReferences(controller, "/controllers/" + std::to_string(i));
            buildRecords(controller);
        }
    } catch (const std::exception& e) {
        *error = e.what();
        return false;
    }
    return true;
}

}  // namespace sim

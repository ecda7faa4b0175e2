// The events the simulated firmware logs itself, appended to the controller's
// "events" as a topology writes them: the next sequence number, the
// controller's clock moved on a step (ControllerClock.h), the code, and the
// locale, class and argument type its row of the event table gives, the
// arguments and the description the firmware writes, the row's text filled
// in (drives as "PD 05(e0xfc/s5)", virtual drives as "VD 00/0", states as
// "ONLINE(18)"). Every event goes through here, and every kind of event has
// its helper below, so that each is logged alike wherever it happens.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "records/mfi/ZrConfig.h"
#include "sim/shared/DeviceStates.h"

namespace sim {

using nlohmann::json;

// ---- Events by their argument type: code is one of the rows below
// (FirmwareEvents.cpp); another is the simulator's own fault.

// No arguments: the row's text ("Configuration cleared").
void logControllerEvent(json& controller, uint32_t code);
// A virtual drive ("Created VD 01/1").
void logVdEvent(json& controller, uint32_t code, uint64_t targetId);
// A drive, as it sits or, when it is away, as the firmware remembers it
// ("Clear started on PD 06(e0xfc/s6)").
void logDriveEvent(json& controller, uint32_t code, const json& drive);
// A drive and an error code ("Erase failed on PD 06(e0xfc/s6) (Error 02)").
void logDriveError(json& controller, uint32_t code, const json& drive, uint32_t error);
// A copyback's target, then its source ("CopyBack started on ... from ...").
void logDrivePair(json& controller, uint32_t code, const json& target, const json& source);
// A hot spare: its drive and its `spares` entry ("Global Hot Spare created
// on PD 05(e0xfc/s5) (global)").
void logSpareEvent(json& controller, uint32_t code, const json& drive, const json& spare);
// A hot spare made (135 global, 132 dedicated) or taken away (136, 133).
void logSpareMade(json& controller, const json& drive, const json& spare);
void logSpareRemoved(json& controller, const json& drive, const json& spare);
// A rate of the controller's properties ("Rebuild rate changed to 40%").
void logRateEvent(json& controller, uint32_t code, uint32_t rate);
// A text ("Flashing image: APP", "Firmware version 5.300.02-4010").
void logTextEvent(json& controller, uint32_t code, const std::string& text);
// A number the description carries ("Controller personality changed to
// (0x2) mode"); its argument type has no layout of its own.
void logModeEvent(json& controller, uint32_t code, uint32_t mode);
// Virtual drives by target id ("Controller cache discarded by user for
// VDs: 0,2"); its argument type has no layout of its own.
void logVdListEvent(json& controller, uint32_t code, const std::vector<uint64_t>& targetIds);
// A virtual drive's properties written by the user, before and after: 54
// when its cache policy changed ("Policy change on VD 00/0 to WT from
// WB"; a read or IO policy named where the write policy stayed), 73 when
// any other property did ("VD 00/0 Properties updated to access RO"),
// nothing when none did.
void logLdPropertiesChange(json& controller, const ZR_LD_PROPERTIES& before, const ZR_LD_PROPERTIES& after);

// ---- Events of the drives and virtual drives the firmware changes.

// A drive's state went from one to another; byUser for a change a request
// asked for.
void logDriveState(json& controller, const json& drive, DriveState from, DriveState to, bool byUser = false);
// "Rebuild automatically started", "Rebuild started", "Rebuild complete"
// and "Rebuild failed ... due to source drive error" (or "target drive
// error": the drive rebuilt failed) on a drive.
enum class RebuildEvent { AutoStarted, Started, Complete, Failed, TargetFailed };
void logRebuild(json& controller, const json& drive, RebuildEvent event);
// A copyback onto the target stopped before its end: by the user's abort
// (293) or by the firmware (277).
void logCopybackAborted(json& controller, const json& target, const json& source, bool byUser);
// A copyback the firmware started on its own (281): a member whose
// predictive failure it found copied onto a hot spare.
void logCopybackAutoStarted(json& controller, const json& target, const json& source);
// A drive's predictive-failure flag found on (96).
void logPredictiveFailure(json& controller, const json& drive);
// The firmware lost an enclosure (166) or found it again (167).
void logEnclosureLink(json& controller, const json& enclosure, bool lost);
// Foreign drives found at a start (218).
void logForeignFound(json& controller);
// A drive came ("Inserted", 91) or went ("Removed", 112).
void logInserted(json& controller, const json& drive);
void logRemoved(json& controller, const json& drive);
// The host's shutdown command (42); the log information's shutdown number
// names it.
void logShutdown(json& controller);
// The firmware's start: initialization started (0, with the controller's PCI
// ids), the firmware version it runs (1, its package), both stamped in
// seconds since the boot, then the time established (44); the log
// information's reboot number names the first.
void logBoot(json& controller);
// The cache-protection module failed (150), went (161) or is there again
// (141), and charges (147); write back put out of force for want of it
// (195), or back in force (194).
enum class ModuleEvent { Failed, Removed, Present, Charging, WriteBackOff, WriteBackOn };
void logModule(json& controller, ModuleEvent event);
// The virtual drive's cache policy in force went from one byte to another.
void logPolicyChange(json& controller, const json& vd, uint8_t from, uint8_t to);
// A drive the controller no longer has, as the events name it: by its
// device id, in no enclosure and slot the controller knows.
json absentDrive(uint64_t deviceId);

// An event's fields, and the device id of the drive they name (0xFFFF for
// none).
const json& eventFields(const json& event);
uint64_t eventDrive(const json& event);
// The state the simulated firmware last logged each of the drives in (114
// and 115 since `eventLog` `simulatedFrom`: the topology's own events tell
// no state it saw) since it came (91); a drive it never logged so has no
// entry. One pass from the
// newest event back, ending once every drive is found.
std::map<uint64_t, DriveState> loggedDriveStates(const json& controller, const std::set<uint64_t>& drives);

// The state code of each virtual drive (0 offline ... 3 optimal), by target
// id, to log what a change did to them.
using VdStates = std::map<uint64_t, uint8_t>;
VdStates vdStates(const json& controller);
// One state-change event for each virtual drive whose state is not the one
// it had; true when there was any.
bool logVdStateChanges(json& controller, const VdStates& before);

}  // namespace sim

// The long operations the simulated firmware runs on its own: drive rebuild,
// copyback, clear, erase and sanitize, patrol read, and the virtual drives'
// initialisation, consistency check, background initialisation, erase and
// reconstruction. An operation a request starts keeps its progress, its
// seconds and the controller's rate; at each start of the library every
// running, unpaused one moves on by its rate and, at its end, makes the
// change the firmware makes then. An operation without a rate (one a
// topology writes, say) holds still.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace sim {

using nlohmann::json;

class StateChanges;

// The events of a virtual drive's operation, by its name in `progress`
// ("cc", "bgi", "init", "recon", "erase"): 0 for an event it has none of
// (a reconstruction is never aborted, an initialisation or erase never
// paused; "init" starts as a full initialisation: a fast one is done at
// once).
struct VdOperationEvents {
    const char* name;
    uint32_t started;
    uint32_t completed;
    uint32_t aborted;
    uint32_t suspended;
    uint32_t resumed;
};
// Null for another name.
const VdOperationEvents* vdOperationEvents(const std::string& name);

// The entry of an operation a request starts: no progress yet, no time,
// and the controller's "operationRate" (25 % and 60 s a step by default; 0
// holds it).
json startedOperation(const json& controller);

// An entry's progress as a fraction of 65535 and the seconds it has run. An
// entry is a percent, or {"progress": the fraction, or "percent",
// "seconds", "rate"}.
uint16_t operationFraction(const json& entry);
uint16_t operationSeconds(const json& entry);

// Whether the controller's patrol read runs, paused or not.
bool patrolReadRunning(const json& controller);
// Whether a patrol read reads the drive: a member of an array, unless every
// virtual drive on its arrays is excluded or it is an SSD that the
// controller's SSD patrol read leaves out (off, or on only for arrays that
// mix SSDs with hard disks).
bool patrolReadReads(const json& controller, uint64_t deviceId);

// One step of every running operation of the RAID controllers of the state;
// true when anything changed.
bool advanceOperations(json& state);

// Whether a copyback can copy from the drive: an online member of an array
// whose virtual drives are not offline.
bool copyableSource(const json& controller, uint64_t sourceId);
// A rebuild that stops before its end: the drive goes back to what it was
// before it (a member rebuilt in its own row to its state then, in the row;
// a hot spare out of the row, a hot spare of its kind again; a drive that
// came by an insert or by returning out of the row, unconfigured good), and
// the firmware logs the failed rebuild.
void failRebuild(StateChanges& changes, json& drive);
// A copyback that stops before its end, by the user's abort or because its
// source can no longer be copied: the target goes back to what it was
// before it, and the abort is logged.
void stopCopyback(StateChanges& changes, json& target, bool byUser);
// Stops each rebuild whose arrays hold no virtual drive it can save and each
// copyback whose source can no longer be copied (copyableSource); true when
// it stopped any.
bool stopWhatCannotRun(StateChanges& changes);

// Whatever the drive runs stops without its end and without a trace: a
// drive that failed, left or came takes up nothing it ran before.
void dropDriveOperations(json& drive);
// The same for a drive that failed under it: a clear, erase or sanitize it
// ran logs its failure first (83, 421, 594, with the device error).
void failDriveOperations(json& controller, json& drive);

// Ends the firmware downloads the last run prepared; true when any was.
bool dropPreparedDownloads(json& state);

}  // namespace sim

// The one way the simulated firmware changes the state of a drive or of a
// virtual drive, so that each change logs the event the firmware logs for
// it: 115 ("State change by user on ...") for the drive a state-set or
// mark-missing request names, 114 ("State change on ...") for any other
// drive, and 81 for each virtual drive whose state it moved. A virtual
// drive's state follows its members, its rows and its own `state` key;
// whatever moves them (a drive's change, a row that is taken or goes
// missing) is logged when the changes settle: at settle() and at the end of
// the scope. Settling also stops what can no longer run: a rebuild whose
// array holds no virtual drive it can rebuild, a copyback whose source is no
// longer an online member. Every array's size is fixed as the scope
// begins (ConfigModel.h fixArraySizes), and one made here keeps the size
// it was made with, whatever becomes of its members later. Only this class
// can
// set a drive's or a virtual drive's state (sim/shared/DeviceStates.h
// StateKeys); tests/state_changes.py checks that no code writes the key by
// hand. States that do not settle within a few rounds are the firmware's
// own fault: the request fails and drops what it half changed.
// Settling also secures each drive that took a row of an array holding a
// secured virtual drive (sim/hostlink/VdSecurity.h).
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "sim/hostlink/FirmwareEvents.h"
#include "sim/shared/DeviceStates.h"

namespace sim {

using nlohmann::json;

// Who a drive's change is for: the drive a state-set or mark-missing
// request names (User), or any other drive (Firmware).
enum class ChangedBy { Firmware, User };

class StateChanges {
public:
    // The virtual drives' states now are the ones a change moves them from;
    // `before` gives them where the controller's entry no longer tells them
    // (members that left the state file between two runs).
    explicit StateChanges(json& controller);
    StateChanges(json& controller, VdStates before);
    // Settles what changed, unless an exception leaves the scope (the
    // request then fails and its changes are dropped).
    ~StateChanges() noexcept(false);
    StateChanges(const StateChanges&) = delete;
    StateChanges& operator=(const StateChanges&) = delete;

    // The drive takes the state and its event is logged; the same state
    // changes nothing.
    void setDrive(json& drive, DriveState state, ChangedBy by = ChangedBy::Firmware);
    // The drive is found in a state the firmware never saw it in (it failed
    // on its own, or the file changed it): its change from the state last
    // seen is logged. A state the firmware holds otherwise (a member that
    // reads unconfigured bad is failed, a drive that comes in a member's
    // state in no row unconfigured good) is the one it takes and logs.
    void found(json& drive, DriveState from, std::optional<DriveState> holds = std::nullopt);
    // The virtual drives on the drive's arrays drop a state their own key
    // gives (a degraded one a topology wrote): they take it from their
    // members again.
    void deriveVdStates(uint64_t deviceId);
    // Logs the virtual drives' state changes since the last settle, then
    // stops what can no longer run, until nothing more changes; throws
    // FirmwareFault when that takes more rounds than any state needs.
    void settle();
    // A row of an array changed (taken, made missing): the next settle
    // looks at what it did.
    void rowsChanged();

    // Whether anything changed: a drive, a row, an event.
    bool changed() const { return touched; }
    json& controller;

    // A copy of a controller's entry, taken whole, in which the drives of
    // those device ids show states that no change made (the previews of
    // foreign configurations and of members that left).
    static json shownWith(json view, const std::map<uint64_t, DriveState>& states);

private:
    // Secures the drives that took a row of an array holding a secured
    // virtual drive since the scope began (VdSecurity.h).
    void secureJoined();

    VdStates vds;
    // Each array's rows as the scope began, by reference.
    std::map<uint64_t, json> arrays;
    static std::map<uint64_t, json> arrayRows(const json& controller);
    // Whether the array was made, or one of its rows changed, since the
    // scope began.
    bool reshaped(const json& array) const;
    bool touched = false;
    // The exceptions under way as the scope began.
    int unwinding;
};

}  // namespace sim

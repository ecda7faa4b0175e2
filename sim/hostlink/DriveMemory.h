// What the firmware remembers of every drive it has had: where it sat
// (enclosure and slot) and the state it last saw it in, in the controller's
// `knownDrives`. A drive that leaves keeps its entry, marked `left`, so that
// its removal and every later event that names it (a copyback's source, a
// rebuild's) name the place it left from; a drive that comes, under an id
// the firmware has not seen or back from away, is logged as inserted. A
// state without the list is one no run has seen: its first look takes the
// drives as they are and logs none of them.
#pragma once

#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "sim/shared/DeviceStates.h"

namespace sim {

using nlohmann::json;

// The drive as the events name it: its own entry while it is there, else
// its remembered place, else its id alone.
json namedDrive(const json& controller, uint64_t deviceId);
// The state the firmware last saw the drive in; none for a drive it does
// not remember.
std::optional<DriveState> rememberedState(const json& controller, uint64_t deviceId);

// The drive left: "Removed" names its place, and the memory keeps it.
void driveLeft(json& controller, uint64_t deviceId);
// The drive came (back, or under a new id): "Inserted" names its place.
void driveCame(json& controller, const json& drive);

// For every RAID controller the firmware remembers drives of: each drive
// that left or came that no member's or spare's rule takes (those call the
// two above); one that comes in no row in a state only a member has is
// unconfigured good. True when anything changed.
bool noticeHotPlugs(json& state);
// Remembers the drives as they are now (their places and states, and those
// away that something still names), at each change the firmware saves, or
// only where it has no memory yet (its first look at the state); true when
// the memory changed.
enum class Remember { Changed, FirstLook };
bool rememberDrives(json& state, Remember when = Remember::Changed);

}  // namespace sim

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
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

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

// The drive left: "Removed" names its place, and the memory keeps it, as
// the state an operation that its departure ended left it in where one did.
void driveLeft(json& controller, uint64_t deviceId, std::optional<DriveState> leftAs = std::nullopt);
// The drive came (back, or under a new id): "Inserted" names its place.
void driveCame(json& controller, const json& drive);
// The firmware changed the drive's state (or the copyback it runs): what it
// saw of a drive it remembers there, also while it is shut down.
void driveChanged(json& controller, const json& drive);

// The memory as one pass over the drives reads it, by device id (none for
// a controller the firmware has had no first look at): where it saw each
// drive, the state it saw it in and whether the drive is away.
struct RememberedDrive {
    uint64_t enclosure;
    uint64_t slot;
    std::optional<DriveState> state;
    bool left;
    bool predictiveFailure;
    // The member it copied back, for a drive seen copying back.
    std::optional<uint64_t> copyBackSource;
};
std::optional<std::unordered_map<uint64_t, RememberedDrive>> memoryById(const json& controller);
// Whether the drive sits where the memory saw it.
bool samePlace(const RememberedDrive& remembered, const json& drive);
// The drives that come at the controller's next start: under an id the
// memory does not hold, back from away, or in another slot (none before
// the first look).
std::unordered_set<uint64_t> comingDrives(const json& controller);
// The enclosures the firmware saw (`knownEnclosures`), each with whether it
// is away; none before the first look.
std::vector<std::pair<uint64_t, bool>> knownEnclosures(const json& controller);
// Whether the drive's predictive-failure flag is on.
bool predictiveFailureOn(const json& drive);
// Remembers the drives as they are now (their places, states,
// predictive-failure flags and copybacks, and those away that something
// still names) and the enclosures, at each change the firmware saves, or
// only where it has no memory yet (its first look at the state, which
// writes an empty list for a controller without drives too); a controller
// shut down keeps what it saw until its boot. True when the memory changed.
enum class Remember { Changed, FirstLook };
bool rememberDrives(json& state, Remember when = Remember::Changed);

}  // namespace sim

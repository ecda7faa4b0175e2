// The controller's event log as its requests read it: the events in sequence
// order, built once per document and kept up to date as the firmware logs,
// so that a request costs what it returns and not a sort of the whole log;
// and the ring the firmware keeps, whose oldest events go past its capacity.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

namespace sim {

using nlohmann::json;

// The events the firmware's log holds at most.
inline constexpr size_t kEventLogCapacity = 32768;

struct LoggedEvent {
    uint32_t seq;
    // The event's place in the controller's "events".
    size_t at;
};

// The controller's events (the objects of its "events") by sequence number,
// events of one number in the order of the list.
const std::vector<LoggedEvent>& loggedEvents(const json& controller);

// Appends the event after the newest with the next sequence number, which
// it returns, and drops the oldest events past the capacity (a topology's
// longer log loses them here); a clear, shutdown or boot sequence number of
// the log information that named a dropped event moves to the oldest kept.
uint64_t appendEvent(json& controller, json event);

}  // namespace sim

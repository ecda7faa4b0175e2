// The controller's event log as its requests read it: the events in sequence
// order, built once per document and kept up to date as the firmware logs,
// so that a request costs what it returns and not a walk of the whole log;
// and the ring the firmware keeps, whose oldest events go past its capacity.
// Sequence numbers are the firmware's 32-bit counter: they wrap at 2^32 and
// compare in serial-number order, by their distance from the oldest event.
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

// The controller's events (the objects of its "events") in sequence order,
// which is the list's: the check at each read refuses a list whose numbers
// do not increase along it.
const std::vector<LoggedEvent>& loggedEvents(const json& controller);

// Where a sequence number stands in the log: its distance from the oldest
// event's, negative for one before it, so that numbers compare across the
// wrap. The events of a log lie within 2^31 of each other, so each number
// has one place.
int64_t logPlace(const std::vector<LoggedEvent>& log, uint32_t seq);

// The events of the log from the sequence number on.
std::vector<LoggedEvent>::const_iterator eventsFrom(const std::vector<LoggedEvent>& log, uint32_t seq);

// Appends the event after the newest with the next sequence number (the
// newest's + 1 modulo 2^32), which it returns, and drops the oldest events
// past the capacity (a topology's longer log loses them here); a clear,
// shutdown or boot sequence number of the log information that named a
// dropped event moves to the oldest kept.
uint32_t appendEvent(json& controller, json event);

}  // namespace sim

#include "sim/hostlink/EventCheck.h"

#include <algorithm>
#include <cstdint>

#include "sim/hostlink/EventLog.h"
#include "sim/hostlink/StateRefusal.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

constexpr uint32_t kHalfCounter = uint32_t{1} << 31;

[[noreturn]] void refuse(uint32_t seq, const std::string& why, const std::string& where)
{
    refuseKey(
        "seq", seq,
        why +
            ": a log's sequence numbers increase along the list, wrapping at 2^32 at most once, within the " +
            std::to_string(kEventLogCapacity) +
            " its ring holds (or as many as the list has events, where more)",
        where);
}

// Consecutive numbers but for a wrap: the ring's capacity bounds how far
// apart a firmware's oldest and newest events lie, so the walks that page
// through the log by sequence number stay short.
void checkSequence(const json& events, const std::string& at)
{
    const uint64_t reach = std::max<uint64_t>(kEventLogCapacity, events.size());
    bool first = true;
    uint32_t oldest = 0;
    uint32_t previous = 0;
    uint64_t wraps = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        if (!events[i].is_object())
            continue;
        uint32_t seq = numberAt<uint32_t>(events[i], "seq");
        std::string where = at + "/events/" + std::to_string(i) + "/seq";
        if (first) {
            oldest = seq;
            first = false;
        } else if (seq == previous) {
            refuse(seq, "the event before it carries it too", where);
        } else {
            // A step back, not the counter's wrap from near 2^32 to near 0.
            if (seq < previous && previous - seq < kHalfCounter)
                refuse(seq, "below the " + std::to_string(previous) + " of the event before it", where);
            wraps += seq < previous;
            uint64_t span = (wraps << 32) + seq - oldest;
            if (span >= reach)
                refuse(seq, std::to_string(span) + " after the oldest event's " + std::to_string(oldest),
                       where);
        }
        previous = seq;
    }
}

}  // namespace

void checkEvents(const json& controller, const std::string& at)
{
    checkSequence(listAt(controller, "events"), at);
}

}  // namespace sim

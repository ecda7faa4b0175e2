#include "sim/hostlink/EventLog.h"

#include <algorithm>

#include "sim/hostlink/DcmdCall.h"
#include "sim/shared/JsonValues.h"
#include "sim/shared/ListCache.h"

namespace sim {

namespace {

// The events of one list in its order. Only appendEvent adds to or removes
// from a list, and it keeps the index with it; any other change of the list
// comes with a new document (a reread, a dropped request).
using EventIndex = ListCacheEntry<std::vector<LoggedEvent>>;

EventIndex& indexOf(const json& list)
{
    return cachedFor<std::vector<LoggedEvent>>(list, [](const json& entries) {
        std::vector<LoggedEvent> events;
        events.reserve(entries.size());
        for (size_t at = 0; at < entries.size(); ++at)
            if (entries[at].is_object())
                events.push_back({numberAt<uint32_t>(entries[at], "seq"), at});
        return events;
    });
}

// Drops the oldest events past the capacity from the list and the index.
void dropOldest(json& controller, json& list, EventIndex& index)
{
    size_t drop = index.value.size() - kEventLogCapacity;
    std::vector<bool> gone(list.size(), false);
    for (size_t i = 0; i < drop; ++i)
        gone[index.value[i].at] = true;
    // Each kept entry's new place: its old one less the dropped before it.
    std::vector<size_t> moved(list.size());
    json kept = json::array();
    for (size_t at = 0; at < list.size(); ++at) {
        moved[at] = kept.size();
        if (!gone[at])
            kept.push_back(std::move(list[at]));
    }
    list = std::move(kept);
    index.value.erase(index.value.begin(), index.value.begin() + static_cast<std::ptrdiff_t>(drop));
    for (LoggedEvent& event : index.value)
        event.at = moved[event.at];
    index.size = list.size();
    uint32_t oldest = index.value.front().seq;
    auto log = controller.find("eventLog");
    if (log == controller.end() || !log->is_object())
        return;
    for (const char* key : {"clearSeq", "shutdownSeq", "bootSeq"})
        if (log->contains(key) && logPlace(index.value, numberAt<uint32_t>(*log, key)) < 0)
            (*log)[key] = oldest;
}

}  // namespace

const std::vector<LoggedEvent>& loggedEvents(const json& controller)
{
    return indexOf(listAt(controller, "events")).value;
}

int64_t logPlace(const std::vector<LoggedEvent>& log, uint32_t seq)
{
    uint32_t oldest = log.empty() ? 0 : log.front().seq;
    return static_cast<int32_t>(seq - oldest);
}

std::vector<LoggedEvent>::const_iterator eventsFrom(const std::vector<LoggedEvent>& log, uint32_t seq)
{
    int64_t place = logPlace(log, seq);
    return std::lower_bound(log.begin(), log.end(), place, [&](const LoggedEvent& event, int64_t wanted) {
        return logPlace(log, event.seq) < wanted;
    });
}

uint32_t appendEvent(json& controller, json event)
{
    json& list = entryList(controller, "events");
    EventIndex& index = indexOf(list);
    // The firmware's counter wraps: the event after 4294967295 is 0.
    uint32_t seq = index.value.empty() ? 1 : index.value.back().seq + 1;
    event["seq"] = seq;
    list.push_back(std::move(event));
    index.value.push_back({seq, list.size() - 1});
    index.size = list.size();
    if (index.value.size() > kEventLogCapacity)
        dropOldest(controller, list, index);
    return seq;
}

}  // namespace sim

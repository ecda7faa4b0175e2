#include "sim/hostlink/EventLog.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "sim/hostlink/DcmdCall.h"
#include "sim/shared/JsonValues.h"
#include "sim/shared/StateFile.h"

namespace sim {

namespace {

// The sorted events of one list of one document. Only appendEvent adds to
// or removes from a list, and it keeps the index with it; any other change
// of the list comes with a new document (a reread, a dropped request), so
// the index holds while the document and the list's length do.
struct EventIndex {
    const json* list = nullptr;
    uint64_t generation = 0;
    size_t size = 0;
    std::vector<LoggedEvent> events;
};

EventIndex& indexOf(const json& list)
{
    thread_local EventIndex indexes[8];
    thread_local size_t next = 0;
    uint64_t generation = stateGeneration();
    for (EventIndex& index : indexes)
        if (index.list == &list && index.generation == generation && index.size == list.size())
            return index;
    // Built whole before it is kept: a bad sequence number throws here.
    std::vector<LoggedEvent> events;
    events.reserve(list.size());
    for (size_t at = 0; at < list.size(); ++at)
        if (list[at].is_object())
            events.push_back({numberAt<uint32_t>(list[at], "seq"), at});
    std::stable_sort(events.begin(), events.end(),
                     [](const LoggedEvent& a, const LoggedEvent& b) { return a.seq < b.seq; });
    EventIndex& index = indexes[next++ % std::size(indexes)];
    index = EventIndex{&list, generation, list.size(), std::move(events)};
    return index;
}

// Drops the oldest events past the capacity from the list and the index.
void dropOldest(json& controller, json& list, EventIndex& index)
{
    size_t drop = index.events.size() - kEventLogCapacity;
    std::vector<bool> gone(list.size(), false);
    for (size_t i = 0; i < drop; ++i)
        gone[index.events[i].at] = true;
    // Each kept entry's new place: its old one less the dropped before it.
    std::vector<size_t> moved(list.size());
    json kept = json::array();
    for (size_t at = 0; at < list.size(); ++at) {
        moved[at] = kept.size();
        if (!gone[at])
            kept.push_back(std::move(list[at]));
    }
    list = std::move(kept);
    index.events.erase(index.events.begin(), index.events.begin() + static_cast<std::ptrdiff_t>(drop));
    for (LoggedEvent& event : index.events)
        event.at = moved[event.at];
    index.size = list.size();
    uint32_t oldest = index.events.front().seq;
    auto log = controller.find("eventLog");
    if (log == controller.end() || !log->is_object())
        return;
    for (const char* key : {"clearSeq", "shutdownSeq", "bootSeq"})
        if (log->contains(key) && numberAt<uint32_t>(*log, key) < oldest)
            (*log)[key] = oldest;
}

}  // namespace

const std::vector<LoggedEvent>& loggedEvents(const json& controller)
{
    return indexOf(listAt(controller, "events")).events;
}

uint64_t appendEvent(json& controller, json event)
{
    json& list = entryList(controller, "events");
    EventIndex& index = indexOf(list);
    uint64_t seq = (index.events.empty() ? 0 : uint64_t{index.events.back().seq}) + 1;
    event["seq"] = seq;
    list.push_back(std::move(event));
    if (seq > std::numeric_limits<uint32_t>::max()) {
        // No record can carry it: the next read of the log refuses it.
        index.list = nullptr;
        return seq;
    }
    index.events.push_back({static_cast<uint32_t>(seq), list.size() - 1});
    index.size = list.size();
    if (index.events.size() > kEventLogCapacity)
        dropOldest(controller, list, index);
    return seq;
}

}  // namespace sim

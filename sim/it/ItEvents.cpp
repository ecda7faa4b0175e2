/*
 * Keeps two separate event lists in the adapter's topology: the driver's queue in "driverEvents"
 * and the firmware's log in "events". eventRequest serves the driver side: the masks, the depth
 * and the page that addDriverEvents fills. logPage0 and storeLogPage0 turn the firmware log into
 * page bytes and back, and logInitialization appends to it. Only the enable request marks the
 * state file dirty here; the functions that change the topology without taking a StateFile leave
 * that to their callers.
 */
#include "sim/it/ItEvents.h"

#include <algorithm>
#include <cstring>

#include "records/mpi/ItDriverRecords.h"
#include "records/mpi/MpiPages.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/it/ConfigPages.h"
#include "sim/shared/JsonValues.h"

namespace sim::it {

namespace {

using nlohmann::json;

// For writers: the reference leads into the topology, and a missing or malformed entry is created
// first. Readers use value() instead, which gives a copy and so leaves the state alone.
json& queryOf(const Adapter& adapter)
{
    json& topology = adapter.topology();
    if (!topology.contains("eventQuery") || !topology["eventQuery"].is_object())
        topology["eventQuery"] = json::object();
    return topology["eventQuery"];
}

// Data shorter than the room leaves the rest of out untouched, and an entry without usable data
// leaves all of it, so callers pass a zeroed record.
void putData(const json& entry, uint8_t* out, size_t room)
{
    std::vector<uint8_t> data;
    if (hexAt(entry, "data", &data))
        std::memcpy(out, data.data(), std::min(room, data.size()));
}

constexpr uint32_t kInitializationStarted = 1;
// Seconds since power-on of the entry a restart writes.
constexpr uint64_t kInitializationTime = 1;

json& listIn(const Adapter& adapter, const char* key)
{
    json& topology = adapter.topology();
    if (!topology.contains(key) || !topology[key].is_array())
        topology[key] = json::array();
    return topology[key];
}

// The firmware's counter, which a clear of the log leaves as it is: the
// kept one, else the one after the newest entry's (16 bits, as the entries
// carry it), else 1.
uint16_t nextSequence(const Adapter& adapter)
{
    const json& topology = adapter.topology();
    const json& kept = topology.value("eventLog", json::object());
    if (kept.is_object() && kept.contains("nextSeq"))
        return numberAt<uint16_t>(kept, "nextSeq", 1);
    const json& log = topology.value("events", json::array());
    // A last entry numbered 65535 is followed by 0, since the cast drops the carry.
    return log.empty() ? 1 : static_cast<uint16_t>(numberAt<uint16_t>(log.back(), "seq", 0) + 1);
}

void keepSequence(const Adapter& adapter, uint16_t next)
{
    json& topology = adapter.topology();
    if (!topology.contains("eventLog") || !topology["eventLog"].is_object())
        topology["eventLog"] = json::object();
    topology["eventLog"]["nextSeq"] = next;
}

}  // namespace

bool isEventRequest(uint32_t code)
{
    return code == IT_CB_EVENT_QUERY || code == IT_CB_EVENT_ENABLE || code == IT_CB_EVENT_PAGE;
}

int eventRequest(const Adapter& adapter, StateFile& state, uint32_t code, uint8_t* buffer, uint64_t bound)
{
    uint8_t* body = buffer + sizeof(ItDriverHeader);
    uint64_t room = bound - sizeof(ItDriverHeader);
    switch (code) {
    case IT_CB_EVENT_QUERY: {
        if (room < sizeof(ItEventQuery))
            return EINVAL;
        const json& q = adapter.topology().value("eventQuery", json::object());
        ItEventQuery answer{};
        answer.depth = numberAt<uint16_t>(q, "depth", 0);
        const json& masks = q.value("masks", json::array());
        // numberAt reads a value by its key, so each mask is wrapped in an object of one key to go
        // through the same conversion. Masks the list lacks stay 0.
        for (size_t i = 0; i < 2 && i < masks.size(); ++i)
            answer.eventTypes[i] = numberAt<uint32_t>(json::object({{"m", masks[i]}}), "m", 0);
        std::memcpy(body, &answer, sizeof answer);
        return 0;
    }
    case IT_CB_EVENT_ENABLE: {
        if (room < sizeof(ItEventEnable))
            return EINVAL;
        ItEventEnable wanted;
        std::memcpy(&wanted, body, sizeof wanted);
        json& q = queryOf(adapter);
        // The new masks replace the old ones and are not merged with them. A depth already set is
        // kept; only a depth of 0 is raised to "enabledDepth", and stays 0 without one.
        q["masks"] = json::array({wanted.eventTypes[0], wanted.eventTypes[1]});
        // The driver keeps a queue once events are enabled.
        if (numberAt(q, "depth", 0) == 0)
            q["depth"] = numberAt(q, "enabledDepth", 0);
        state.markDirty();
        return 0;
    }
    case IT_CB_EVENT_PAGE: {
        // Clears the whole body first, so that slots without an event read as zeros and nothing of
        // the caller's bytes remains.
        std::memset(body, 0, room);
        const json& list = adapter.topology().value("driverEvents", json::array());
        size_t slots = room / IT_DRIVER_EVENT_SIZE;
        for (size_t i = 0; i < list.size() && i < slots; ++i) {
            ItDriverEvent e{};
            e.type = numberAt<uint32_t>(list[i], "type", 0);
            // An entry without a number takes its place in the list, the same count
            // addDriverEvents goes on from.
            e.sequence = numberAt<uint32_t>(list[i], "seq", i);
            putData(list[i], e.data, sizeof e.data);
            std::memcpy(body + i * IT_DRIVER_EVENT_SIZE, &e, sizeof e);
        }
        return 0;
    }
    default:
        return EINVAL;
    }
}

std::vector<uint8_t> logPage0(const Adapter& adapter)
{
    const json& events = adapter.topology().value("events", json::array());
    MpiLogPage0 head{};
    head.numLogEntries = static_cast<uint16_t>(std::min<size_t>(events.size(), 0xFFFF));
    std::vector<uint8_t> page = bytesOf(head);
    for (const json& e : events) {
        MpiLogEntry entry{};
        entry.timeStamp = numberAt(e, "time", 0);
        entry.logSequence = numberAt<uint16_t>(e, "seq", 0);
        entry.logEntryQualifier = numberAt<uint32_t>(e, "code", 0);
        putData(e, entry.logData, sizeof entry.logData);
        std::vector<uint8_t> bytes = bytesOf(entry);
        page.insert(page.end(), bytes.begin(), bytes.end());
    }
    return page;
}

void storeLogPage0(const Adapter& adapter, const std::vector<uint8_t>& page)
{
    json events = json::array();
    MpiLogPage0 head{};
    std::memcpy(&head, page.data(), std::min(page.size(), sizeof head));
    for (size_t i = 0; i < head.numLogEntries; ++i) {
        size_t at = sizeof head + i * sizeof(MpiLogEntry);
        // A page that claims more entries than it holds is read up to its last whole entry.
        if (at + sizeof(MpiLogEntry) > page.size())
            break;
        MpiLogEntry entry;
        std::memcpy(&entry, page.data() + at, sizeof entry);
        events.push_back({{"time", entry.timeStamp},
                          {"seq", entry.logSequence},
                          {"code", entry.logEntryQualifier},
                          {"data", toHex({entry.logData, entry.logData + sizeof entry.logData})}});
    }
    // Has to come before the events are replaced, because nextSequence may take its number from
    // the old log. If that ends at 41 and an empty page is written, 42 is kept; in the other order
    // the count would start again at 1.
    keepSequence(adapter, nextSequence(adapter));
    adapter.topology()["events"] = events;
}

void logInitialization(const Adapter& adapter)
{
    // Taken before the push, since without a kept number it comes from the log's last entry, which
    // would then be the new one.
    uint16_t seq = nextSequence(adapter);
    json& log = listIn(adapter, "events");
    uint16_t ids[4] = {static_cast<uint16_t>(adapter.pci("vendorId", 0x1000)),
                       static_cast<uint16_t>(adapter.pci("deviceId")),
                       static_cast<uint16_t>(adapter.pci("subVendorId")),
                       static_cast<uint16_t>(adapter.pci("subDeviceId"))};
    std::vector<uint8_t> data(sizeof ids);
    std::memcpy(data.data(), ids, sizeof ids);
    log.push_back({{"seq", seq},
                   {"time", kInitializationTime},
                   {"code", kInitializationStarted},
                   {"data", toHex(data)}});
    keepSequence(adapter, static_cast<uint16_t>(seq + 1));
    // New entries go to the back, so the surplus leaves from the front: 257 entries lose the
    // oldest one. The log reference outlives keepSequence because adding a key to a JSON object of
    // the default kind moves no other value.
    if (log.size() > kFirmwareLogEntries)
        log.erase(log.begin(), log.begin() + static_cast<long>(log.size() - kFirmwareLogEntries));
}

void addDriverEvents(const Adapter& adapter,
                     const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& events)
{
    json& page = listIn(adapter, "driverEvents");
    // After the newest, the last in queue order: its number wraps at 2^32,
    // so the largest number need not be the newest.
    uint32_t next = 1;
    // If the last of three entries has no number it counts as 2, its place in the list, and the
    // next event gets 3. An empty page starts at 1.
    if (!page.empty())
        next = numberAt<uint32_t>(page.back(), "seq", static_cast<uint32_t>(page.size() - 1)) + 1;
    for (const auto& [type, data] : events)
        page.push_back({{"type", type}, {"seq", next++}, {"data", toHex(data)}});
    // Trimmed once after all are added, so a batch larger than the page keeps its own last events.
    if (page.size() > IT_DRIVER_EVENT_SLOTS)
        page.erase(page.begin(), page.begin() + static_cast<long>(page.size() - IT_DRIVER_EVENT_SLOTS));
}

}  // namespace sim::it

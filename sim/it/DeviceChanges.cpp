/*
 * Compares the controller's current SAS topology with the one the driver last heard of and turns
 * the differences into driver events. report() loads the remembered snapshot, changesOf() groups
 * the differences by the PHYs' owner, and listsOf() packs each group into change lists, which go
 * out between a discovery start and its completion. The new snapshot waits in the map unsaved,
 * where later reports find it, until keepReported() writes it beside the state or dropReported()
 * discards it. The remaining functions pass a hard reset to the devices directly on a PHY and
 * delete side files that no controller entry names.
 */
#include "sim/it/DeviceChanges.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "records/mpi/ItDriverRecords.h"
#include "records/mpi/MpiDevicePages.h"
#include "records/mpi/MpiEvents.h"
#include "records/mpi/MpiPages.h"
#include "sim/devices/DeviceFirmware.h"
#include "sim/it/ConfigPages.h"
#include "sim/it/ItDevices.h"
#include "sim/it/ItEvents.h"
#include "sim/shared/JsonValues.h"
#include "sim/shared/SideFile.h"
#include "sim/shared/WholeIo.h"

namespace sim::it {

namespace {

using Events = std::vector<std::pair<uint32_t, std::vector<uint8_t>>>;

constexpr size_t kListHead = sizeof(MpiEventDataSasTopologyChangeList);
constexpr size_t kPhyEntry = sizeof(MpiSasTopologyPhyEntry);
// As many PHY entries as an event of the driver's page holds.
constexpr size_t kMaxPhyEntries = (IT_DRIVER_EVENT_SIZE - 8 - kListHead) / kPhyEntry;
// Ends the climb in depth() when the parents of owners read from a side file form a loop.
constexpr int kMaxLevels = 128;
// A file of what the driver heard that is larger is none.
constexpr off_t kMaxReported = 64 << 20;

// A PHY of the controller or of an expander, and the device attached there.
struct Link {
    uint16_t parent;
    uint8_t phy;
    uint16_t handle;
    uint8_t rate;
    uint8_t port;
};

// What a topology change list says of the PHYs' owner.
struct Owner {
    uint8_t phys = 0;
    uint16_t enclosure = 0;
    uint16_t parent = 0;
};

// The owner sits above the PHY's eight bits, so that keys sort by owner and then by PHY: owner
// 0x0011 with PHY 3 gives 0x1103. changesOf() takes the key apart again the same way.
uint32_t keyOf(uint16_t parent, uint8_t phy) { return uint32_t{parent} << 8 | phy; }

// The SAS topology as the driver hears of it: every link to a device the
// controller reaches, the owners of PHYs, and the controller's disabled
// PHYs.
struct Topology {
    std::vector<Link> links;
    std::map<uint16_t, Owner> owners;
    std::set<uint8_t> off;
    // By owner and PHY, in that order.
    std::map<uint32_t, std::vector<Link>> byPhy;
    // The handles with at least one link, by which holds() tells a device that moved to another
    // PHY from one that left.
    std::set<uint16_t> handles;

    // Has to run once, after links is complete: at() and holds() see only what it built, and a
    // second run would enter each link twice in byPhy.
    void index()
    {
        for (const Link& l : links) {
            byPhy[keyOf(l.parent, l.phy)].push_back(l);
            handles.insert(l.handle);
        }
    }
    const std::vector<Link>& at(uint32_t key) const
    {
        static const std::vector<Link> none;
        auto it = byPhy.find(key);
        return it != byPhy.end() ? it->second : none;
    }
    bool holds(uint16_t handle) const { return handles.count(handle) != 0; }
    // A PHY's rate without a link.
    uint8_t idleRate(uint16_t parent, uint8_t phy) const
    {
        return parent == kControllerHandle && off.count(phy) ? MPI_SAS_RATE_PHY_DISABLED
                                                             : MPI_SAS_RATE_UNKNOWN;
    }
    // Climbs from owner to owner up to the controller: the controller itself is at 0, an expander
    // on it at 1, an expander below that one at 2. An owner that is not in the map also counts as
    // 0.
    int depth(uint16_t owner) const
    {
        int levels = 0;
        for (auto it = owners.find(owner);
             it != owners.end() && owner != kControllerHandle && levels < kMaxLevels;
             it = owners.find(owner)) {
            owner = it->second.parent;
            ++levels;
        }
        return levels;
    }

    // Fields go out by position, and fromJson() reads them in the same order. report() compares
    // the dumped text, so equal topologies have to give equal text; the map and the set supply
    // owners and off already sorted.
    json toJson() const
    {
        json out = {{"links", json::array()}, {"owners", json::array()}, {"off", json::array()}};
        for (const Link& l : links)
            out["links"].push_back({l.parent, l.phy, l.handle, l.rate, l.port});
        for (const auto& [handle, o] : owners)
            out["owners"].push_back({handle, o.phys, o.enclosure, o.parent});
        for (uint8_t phy : off)
            out["off"].push_back(phy);
        return out;
    }
    // Gives nothing if an array is absent or an element has the wrong type; report() then has no
    // earlier topology to compare with.
    static std::optional<Topology> fromJson(const json& in)
    {
        Topology t;
        try {
            for (const json& l : in.at("links"))
                t.links.push_back({l.at(0).get<uint16_t>(), l.at(1).get<uint8_t>(), l.at(2).get<uint16_t>(),
                                   l.at(3).get<uint8_t>(), l.at(4).get<uint8_t>()});
            for (const json& o : in.at("owners"))
                t.owners[o.at(0).get<uint16_t>()] = {o.at(1).get<uint8_t>(), o.at(2).get<uint16_t>(),
                                                     o.at(3).get<uint16_t>()};
            for (const json& phy : in.at("off"))
                t.off.insert(phy.get<uint8_t>());
        } catch (const json::exception&) {
            return std::nullopt;
        }
        t.index();
        return t;
    }
};

Topology current(const Adapter& adapter)
{
    Topology t;
    auto phys = static_cast<uint8_t>(adapter.phys().size());
    t.owners[kControllerHandle] = {phys, 0, 0};
    for (uint8_t n = 0; n < phys; ++n)
        if (phyDisabled(adapter, n))
            t.off.insert(n);
    for (const ItDevice& d : sasDevicesOf(adapter)) {
        if (d.kind == DeviceKind::Expander)
            t.owners[d.handle] = {expanderPhys(d), d.enclosureHandle, d.parentHandle};
        // A device on a wide port gets one link for each PHY: at PHY 4 with a width of 4 it has
        // links at 4, 5, 6 and 7.
        for (uint8_t w = 0; w < wideWidth(d); ++w) {
            auto phy = static_cast<uint8_t>(d.phy + w);
            // A disabled PHY of the controller carries no link, while the other PHYs of the same
            // wide port keep theirs. If all PHYs of a device are off, its handle is in no link,
            // and a driver that knew it hears that it stopped responding.
            if (d.parentHandle != kControllerHandle || !t.off.count(phy))
                t.links.push_back({d.parentHandle, phy, d.handle, d.linkRate, d.port});
        }
    }
    t.index();
    return t;
}

// What the driver heard, as the state's calls left it: written once the
// state that holds the events is saved.
std::map<std::string, std::string> unsaved;

// The side file's suffix of what the driver heard of the controller.
std::string reportedSuffix(const Adapter& adapter)
{
    return "it" + std::to_string(adapter.name()) + ".reported";
}

std::string reportedPath(const Adapter& adapter, const StateFile& state)
{
    return state.location() + "." + reportedSuffix(adapter);
}

std::optional<std::string> readReported(const std::string& path)
{
    // Text not yet written comes first: a second report before the save has to compare with the
    // first one's result, or it would announce the same changes again.
    if (auto it = unsaved.find(path); it != unsaved.end())
        return it->second;
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    std::string text;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size < kMaxReported;
    if (ok) {
        text.resize(static_cast<size_t>(st.st_size));
        ok = readAllAt(fd, 0, reinterpret_cast<uint8_t*>(text.data()), text.size());
    }
    ::close(fd);
    return ok ? std::optional(text) : std::nullopt;
}

void writeReported(const std::string& path, const std::string& text)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return;
    // A file cut short is none: the next look takes the topology as heard.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        writeAll(fd, text);
    ::close(fd);
}

// One PHY entry of a change, with the port its list names.
struct Change {
    uint8_t phy;
    MpiSasTopologyPhyEntry entry;
    uint8_t port;
};

// The current rate goes in the high four bits and the earlier one in the low four: now 0xB and
// before 0x9 give 0xB9.
uint8_t rates(uint8_t now, uint8_t before)
{
    return static_cast<uint8_t>((now & 0x0F) << 4 | (before & 0x0F));
}

// The changes of one owner's PHYs: departures (links gone down, devices
// no longer responding) or arrivals (links come up or changed, devices
// added, links reset).
struct Group {
    uint16_t owner;
    bool departures;
    std::vector<Change> changes;
};

// Goes through every PHY that has a link in either topology and matches its links by handle. A
// device that moved to another PHY yields a departure at the old one and an arrival at the new
// one, both with the reason PHY_CHANGED, because both topologies hold its handle.
std::vector<Group> changesOf(const Topology& before, const Topology& now, const std::vector<uint8_t>& reset)
{
    std::map<std::pair<bool, uint16_t>, Group> groups;
    auto add = [&](bool departure, uint16_t owner, uint8_t phy, uint16_t handle, uint8_t rate, uint8_t status,
                   uint8_t port) {
        // A group comes into being with its first change, so none is empty, and report() may take
        // the front change of each.
        Group& g = groups.try_emplace({!departure, owner}, Group{owner, departure, {}}).first->second;
        g.changes.push_back({phy, {handle, rate, status}, port});
    };
    std::set<uint32_t> keys;
    for (const auto& [key, links] : before.byPhy)
        keys.insert(key);
    for (const auto& [key, links] : now.byPhy)
        keys.insert(key);
    for (uint32_t key : keys) {
        auto owner = static_cast<uint16_t>(key >> 8);
        auto phy = static_cast<uint8_t>(key & 0xFF);
        const std::vector<Link>& was = before.at(key);
        const std::vector<Link>& is = now.at(key);
        auto find = [](const std::vector<Link>& list, uint16_t handle) {
            auto it =
                std::find_if(list.begin(), list.end(), [&](const Link& l) { return l.handle == handle; });
            return it != list.end() ? &*it : nullptr;
        };
        // The vacant flag is set only when no link is left on the PHY; a device replaced by
        // another on the same PHY departs without it.
        uint8_t vacant = is.empty() ? MPI_EVENT_SAS_TOPO_PHYSTATUS_VACANT : 0;
        for (const Link& l : was)
            if (!find(is, l.handle))
                add(true, owner, phy, l.handle, rates(now.idleRate(owner, phy), l.rate),
                    static_cast<uint8_t>((now.holds(l.handle) ? MPI_EVENT_SAS_TOPO_RC_PHY_CHANGED
                                                              : MPI_EVENT_SAS_TOPO_RC_TARG_NOT_RESPONDING) |
                                         vacant),
                    l.port);
        // A link with the same device and rate is passed over unless its PHY was reset; a reset
        // link at rate 0xB is then reported with the rates 0xBB.
        for (const Link& l : is) {
            const Link* old = find(was, l.handle);
            bool resetHere = owner == kControllerHandle && std::count(reset.begin(), reset.end(), phy) > 0;
            if (!old)
                add(false, owner, phy, l.handle, rates(l.rate, before.idleRate(owner, phy)),
                    before.holds(l.handle) ? MPI_EVENT_SAS_TOPO_RC_PHY_CHANGED
                                           : MPI_EVENT_SAS_TOPO_RC_TARG_ADDED,
                    l.port);
            else if (old->rate != l.rate || resetHere)
                add(false, owner, phy, l.handle, rates(l.rate, old->rate), MPI_EVENT_SAS_TOPO_RC_PHY_CHANGED,
                    l.port);
        }
    }
    std::vector<Group> list;
    for (auto& [key, group] : groups)
        list.push_back(std::move(group));
    // Departures first, deepest owners first: what hangs on an expander
    // goes before the expander; arrivals the other way round.
    std::stable_sort(list.begin(), list.end(), [&](const Group& a, const Group& b) {
        if (a.departures != b.departures)
            return a.departures;
        // Depth comes from the earlier topology for departures and from the current one for
        // arrivals, as an expander that left or came is an owner in only one of them.
        return a.departures ? before.depth(a.owner) > before.depth(b.owner)
                            : now.depth(a.owner) < now.depth(b.owner);
    });
    return list;
}

// The topology change lists of one owner's changes: each names the PHYs
// from its first change to its last, those between unchanged.
std::vector<std::vector<uint8_t>> listsOf(const Group& g, const Topology& before, const Topology& now)
{
    // A departed expander is no longer in now, so departures take the owner's PHY count and
    // enclosure from before. An owner not found there leaves zeros.
    const Topology& side = g.departures ? before : now;
    auto found = side.owners.find(g.owner);
    Owner owner = found != side.owners.end() ? found->second : Owner{};
    uint8_t status = MPI_EVENT_SAS_TOPO_ES_NO_EXPANDER;
    // For an expander the status compares the two topologies: gone from now is NOT_RESPONDING, new
    // since before is ADDED, and present in both is RESPONDING.
    if (g.owner != kControllerHandle)
        status = g.departures ? (now.owners.count(g.owner) ? MPI_EVENT_SAS_TOPO_ES_RESPONDING
                                                           : MPI_EVENT_SAS_TOPO_ES_NOT_RESPONDING)
                              : (before.owners.count(g.owner) ? MPI_EVENT_SAS_TOPO_ES_RESPONDING
                                                              : MPI_EVENT_SAS_TOPO_ES_ADDED);
    // Two changes of one PHY (two devices on it) go in lists of their own.
    std::vector<Change> changes = g.changes;
    // Sorting by PHY lets the search below look at the last change of each layer alone. PHYs 2, 2
    // and 3 become the layers {2, 3} and {2}.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const Change& a, const Change& b) { return a.phy < b.phy; });
    std::vector<std::vector<Change>> layers;
    for (const Change& c : changes) {
        auto layer = std::find_if(layers.begin(), layers.end(),
                                  [&](const std::vector<Change>& l) { return l.back().phy != c.phy; });
        if (layer == layers.end())
            layers.emplace_back(1, c);
        else
            layer->push_back(c);
    }
    std::vector<std::vector<uint8_t>> lists;
    for (const std::vector<Change>& layer : layers)
        for (size_t first = 0; first < layer.size();) {
            size_t last = first;
            // The limit is on the span of PHY numbers, not on the number of changes, because the
            // PHYs in between take entries too: changes at PHYs 0 and 5 need six. A change beyond
            // the limit starts the next list.
            while (last + 1 < layer.size() && size_t{layer[last + 1].phy} - layer[first].phy < kMaxPhyEntries)
                ++last;
            uint8_t start = layer[first].phy;
            size_t count = layer[last].phy - start + 1u;
            MpiEventDataSasTopologyChangeList head{};
            head.enclosureHandle = owner.enclosure;
            head.expanderDevHandle = g.owner == kControllerHandle ? 0 : g.owner;
            head.numPhys = owner.phys;
            head.numEntries = static_cast<uint8_t>(count);
            head.startPhyNum = start;
            head.expStatus = status;
            head.physicalPort = layer[first].port;
            std::vector<uint8_t> data = bytesOf(head);
            data.resize(kListHead + count * kPhyEntry);
            // An entry has no PHY number, its place gives it, so each PHY from start on needs one.
            // PHYs without a change in this layer are filled from now, also in a list of
            // departures, with the current rate as both rates.
            for (size_t n = 0; n < count; ++n) {
                auto phy = static_cast<uint8_t>(start + n);
                MpiSasTopologyPhyEntry entry{};
                auto change = std::find_if(layer.begin() + static_cast<long>(first),
                                           layer.begin() + static_cast<long>(last) + 1,
                                           [&](const Change& c) { return c.phy == phy; });
                if (change != layer.begin() + static_cast<long>(last) + 1) {
                    entry = change->entry;
                } else if (const std::vector<Link>& is = now.at(keyOf(g.owner, phy)); !is.empty()) {
                    entry = {is.front().handle, rates(is.front().rate, is.front().rate),
                             MPI_EVENT_SAS_TOPO_RC_NO_CHANGE};
                } else {
                    uint8_t idle = now.idleRate(g.owner, phy);
                    entry = {0, rates(idle, idle),
                             MPI_EVENT_SAS_TOPO_RC_NO_CHANGE | MPI_EVENT_SAS_TOPO_PHYSTATUS_VACANT};
                }
                std::memcpy(data.data() + kListHead + n * kPhyEntry, &entry, sizeof entry);
            }
            lists.push_back(std::move(data));
            first = last + 1;
        }
    return lists;
}

std::vector<uint8_t> discovery(uint8_t reason, bool deviceChange, uint8_t port)
{
    MpiEventDataSasDiscovery d{};
    d.reasonCode = reason;
    d.flags =
        static_cast<uint8_t>((reason == MPI_EVENT_SAS_DISC_RC_STARTED ? MPI_EVENT_SAS_DISC_IN_PROGRESS : 0) |
                             (deviceChange ? MPI_EVENT_SAS_DISC_DEVICE_CHANGE : 0));
    d.physicalPort = port;
    return bytesOf(d);
}

// Stores the current topology as heard unless nothing changed, then sends events if there was an
// earlier one to compare with. Without events there are no counts, no announcement and no dirty
// state.
void report(const Adapter& adapter, StateFile& state, const Topology& now,
            const std::vector<uint8_t>& resetPhys)
{
    std::string path = reportedPath(adapter, state);
    std::string text = now.toJson().dump();
    std::optional<std::string> heard = readReported(path);
    // Equal text means an equal topology. Resets still have to be reported then, since they leave
    // the rates as they were.
    if (heard && *heard == text && resetPhys.empty())
        return;
    std::optional<Topology> before;
    if (heard) {
        json parsed = json::parse(*heard, nullptr, false);
        if (!parsed.is_discarded())
            before = Topology::fromJson(parsed);
    }
    unsaved[path] = text;
    if (!before)
        return;
    Events events;
    bool deviceChange = false;
    uint8_t port = 0;
    uint32_t lists = 0;
    for (const Group& g : changesOf(*before, now, resetPhys)) {
        if (events.empty())
            port = g.changes.front().port;
        for (const Change& c : g.changes) {
            uint8_t reason = c.entry.phyStatus & MPI_EVENT_SAS_TOPO_RC_MASK;
            deviceChange = deviceChange || reason == MPI_EVENT_SAS_TOPO_RC_TARG_ADDED ||
                           reason == MPI_EVENT_SAS_TOPO_RC_TARG_NOT_RESPONDING;
        }
        for (std::vector<uint8_t>& list : listsOf(g, *before, now)) {
            events.emplace_back(MPI_EVENT_SAS_TOPOLOGY_CHANGE_LIST, std::move(list));
            ++lists;
        }
    }
    if (events.empty())
        return;
    // The start goes in front afterwards, since its port and device-change flag are known only
    // when every group has been seen.
    events.insert(events.begin(),
                  {MPI_EVENT_SAS_DISCOVERY, discovery(MPI_EVENT_SAS_DISC_RC_STARTED, deviceChange, port)});
    events.emplace_back(MPI_EVENT_SAS_DISCOVERY,
                        discovery(MPI_EVENT_SAS_DISC_RC_COMPLETED, deviceChange, port));
    addDriverEvents(adapter, events);
    countEvents(adapter, kSasEventCounters, MPI_SAS_COUNTER_DISCOVERY, 2);
    countEvents(adapter, kSasEventCounters, MPI_SAS_COUNTER_TOPOLOGY_CHANGE_LIST, lists);
    // Announced as a hot plug is, once for what one change brought.
    adapter.topology()["announce"] = numberAt(adapter.topology(), "announce", 0) + 1;
    state.markDirty();
}

}  // namespace

void reportTopology(const Adapter& adapter, StateFile& state, const std::vector<uint8_t>& resetPhys)
{
    report(adapter, state, current(adapter), resetPhys);
}

void reportRestart(const Adapter& adapter, StateFile& state)
{
    Topology now = current(adapter);
    // Each controller PHY that has a link now counts as reset. A link that is new since the last
    // report is still an arrival, as changesOf() looks at resets only for links it knew before.
    std::vector<uint8_t> linked;
    for (const Link& l : now.links)
        if (l.parent == kControllerHandle)
            linked.push_back(l.phy);
    report(adapter, state, now, linked);
}

void keepReported()
{
    for (const auto& [path, text] : unsaved)
        writeReported(path, text);
    unsaved.clear();
}

void dropReported() { unsaved.clear(); }

void hardResetPhy(const Adapter& adapter, StateFile& state, uint8_t phy)
{
    // A wide port is hit through any of its PHYs: a drive at PHY 4 with a width of 4 matches PHYs
    // 4 to 7. The microcode call comes last in the condition, so it runs for matching devices
    // alone, and its result decides whether the state is marked dirty.
    for (const ItDevice& d : sasDevicesOf(adapter))
        if (d.kind != DeviceKind::Expander && d.parentHandle == kControllerHandle && phy >= d.phy &&
            phy < d.phy + wideWidth(d) && resetMicrocode(*d.entry, d.kind == DeviceKind::Sep))
            state.markDirty();
}

namespace {

// Every side file name an entry of the controller names.
void namedFiles(const json& value, std::set<std::string>* named)
{
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            if (it.key() == "file" && it->is_string())
                named->insert(it->get<std::string>());
            else
                namedFiles(*it, named);
    } else if (value.is_array()) {
        for (const json& element : value)
            namedFiles(element, named);
    }
}

}  // namespace

void removeLeftFiles(StateFile& state)
{
    std::vector<Adapter> list = adapters(state.state());
    std::set<std::string> controllers;
    for (const Adapter& adapter : list)
        controllers.insert(reportedSuffix(adapter));
    std::vector<std::string> others;
    for (std::string& suffix : SideFile::suffixesBeside(state, "it"))
        if (!controllers.count(suffix))
            others.push_back(std::move(suffix));
    // Usually only what the drivers heard is there: the entries are walked
    // only for another.
    if (others.empty())
        return;
    std::set<std::string> named;
    // The names from all controllers are gathered before anything is removed, so that a file named
    // by one is not deleted while another is looked at.
    for (const Adapter& adapter : list)
        namedFiles(adapter.topology(), &named);
    std::string own = SideFile::namePrefix(state);
    for (const std::string& suffix : others)
        if (!named.count(own + suffix))
            SideFile(state, suffix).remove();
}

}  // namespace sim::it

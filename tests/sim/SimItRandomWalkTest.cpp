// Seeded random walks over the simulated HBAs: PHYs disabled and enabled at
// once and in their NVRAM copies, link and hard resets of PHYs, restarts, a
// setting that acts at once and one that waits for the restart, drives and
// expanders that leave the state and come back (on another PHY too),
// drives' states set by hand wherever they sit,
// firmware and option-ROM flashes with and without the restart, uploads,
// diagnostic buffers registered, released and read, clears of the firmware
// log, and requests the firmware refuses; on two HBAs, one with a wide port to an expander, an
// expander behind it, an enclosure processor and a drive of two paths, the
// other with a log near its ring's bound and its numbers' wrap.
// After every step the walk checks what an HBA keeps:
//   devices    the device table (the walks of SAS Device Page 0 and PCIe
//              Device Page 0) holds exactly the devices reached through
//              enabled PHYs and present parents, each with its own handle,
//              PHY, parent and target id; a request to a drive that is not
//              reached finds none;
//   settings   a setting that acts at once shows at once, and every one made
//              before a restart shows after it;
//   uploads    an upload equals the image last written;
//   refusal    a refused request changes nothing;
//   isolation  a step on one HBA changes no other;
//   sequence   event sequence numbers only grow;
//   events     each change of the SAS topology (a device that came or went,
//              a link gone down or up, a PHY reset, a restart) is logged in
//              the driver's event page, a discovery around topology change
//              lists that name each device it concerns, and counted in SAS IO
//              Unit Page 250; a step without one logs none;
//   log        the firmware log (Log Page 0) is a ring of at most 256
//              entries of consecutive 16-bit numbers; a restart alone adds
//              one, numbered after the newest ever logged, so that no number
//              comes again after a clear; a clear alone empties it.
// Each step is a line of text naming what it does (Walk::apply reads it), so
// a failing walk prints the steps that replay it.
//
// Beyond the fixed seeds, as the RAID walk's options:
//   ARCADM_SIM_IT_WALK_SEEDS=1-200   walks those seeds (SimItRandomWalk.ChosenSeeds)
//   ARCADM_SIM_IT_WALK_STEPS=400     steps of each (else the fixed walks' count)
//   ARCADM_SIM_IT_WALK_SHRINK=1      a failing walk is cut down to its fewest steps
//   ARCADM_SIM_IT_WALK_REPLAY='phy 0 4 off; restart 0'   replays those steps
//                                    (SimItRandomWalk.Replay)
//   ARCADM_SIM_IT_WALK_ONLY=devices,events   stop only at those invariants
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "HostlinkLibrary.h"
#include "ItSimLibrary.h"
#include "RandomWalk.h"
#include "records/mpi/ItDiagRecords.h"
#include "records/mpi/ItDriverRecords.h"
#include "records/mpi/MpiDeviceMessages.h"
#include "records/mpi/MpiDevicePages.h"
#include "records/mpi/MpiEvents.h"
#include "records/mpi/MpiFlash.h"
#include "records/mpi/MpiMessages.h"
#include "records/mpi/MpiPages.h"

namespace {

using nlohmann::json;
using namespace random_walk;

// Length of each walk of the fixed seeds, and the length handed to walkChosenSeeds for the seeds
// picked through the environment.
constexpr int kFixedSteps = 120;
// The handle that stands for the controller itself as a parent. A state entry without a
// parentHandle is taken to hang on it, and the walk up the parents in reachedIn ends when it meets
// this value.
constexpr uint16_t kController = 1;
// Bytes per download request. The flash steps draw sizes of one to three pieces plus up to 499
// bytes, so that an image usually ends in a short piece: 16484 bytes go out as 16384 and then 100.
constexpr uint32_t kPiece = 0x4000;
constexpr size_t kHbas = 2;
// Steps name expanders by handle in decimal, so this one appears as 96 in a printed walk and the
// cascaded one as 97. Replayed steps may use hex too, as apply reads its numbers with base 0.
constexpr uint16_t kWideExpander = 0x60;
constexpr uint16_t kCascadedExpander = 0x61;
constexpr size_t kLogRing = 256;

// ---- The walk's topology.

json drive(uint64_t id, const char* interface, json extra)
{
    // The defaults carry neither handle, PHY nor parent. Where the extra fields leave them out,
    // reachedIn fills them in: handle 9 + id, PHY equal to the id, and the controller as parent,
    // so drive 2 has handle 11 on PHY 2.
    json d = {{"deviceId", id},
              {"interface", interface},
              {"media", std::string(interface) == "SATA" ? "SSD" : "HDD"},
              {"sizeBlocks", 1000000},
              {"blockSize", 512},
              {"state", "JBOD"},
              {"model", std::string("ZW-") + interface},
              {"serial", "ZW" + std::to_string(id)}};
    // A merge patch puts the extra fields over the defaults: a key given twice takes the value
    // from extra, nested objects are merged, and a null would remove the key.
    d.merge_patch(extra);
    return d;
}

json hba(uint32_t index)
{
    // The two HBAs differ in id and PCI bus here; walkState then replaces or adds what sets them
    // apart. The null among the counters stands for one that holds no value, which the event check
    // passes over.
    return {{"id", index},
            {"kind", "it"},
            {"pci",
             {{"vendorId", "0x1000"},
              {"deviceId", "0x00E6"},
              {"subVendorId", "0x1000"},
              {"subDeviceId", "0x4050"},
              {"bus", 5 + index},
              {"device", 0},
              {"function", 0}}},
            {"firmware",
             {{"package", "30.00.00.00"},
              {"bios", "10.10.00.00"},
              {"components", {{{"name", "APP "}, {"version", "30.00.00.00"}}}}}},
            {"sasEventCounters", {3, 1, 2, 0, nullptr, 5, 1, 12, 0}},
            {"events", {{{"seq", 1}, {"time", 12}, {"code", 1}, {"data", "0010E60000105040"}}}}};
}

// HBA 0: four drives on PHYs 0-3 (the last with a second path behind the
// expander), an expander on the wide port of PHYs 4-7 holding four drives,
// the enclosure processor and another expander with two drives, and an NVMe
// drive on the lanes. HBA 1: three drives on PHYs 0-2 of an SGPIO backplane,
// and a log two entries short of its ring whose numbers wrap in three.
json walkState()
{
    json first = hba(0);
    // The processor of enclosure 1 sits on PHY 11 of the wide expander, so it is reached and lost
    // together with that expander. freePhys keeps drives off that PHY.
    first["enclosures"] = {{{"handle", 1},
                            {"method", 1},
                            {"slots", 12},
                            {"sep", {{"handle", 0x40}, {"phy", 11}, {"parentHandle", kWideExpander}}}},
                           {{"handle", 2}, {"method", 2}, {"slots", 8}}};
    // The first expander has no parentHandle and so hangs on the controller, on PHYs 4 to 7; it
    // stays reached until all four are disabled. The second has no width and counts as one PHY
    // wide. Pulling the first puts everything behind both out of reach.
    first["expanders"] = {
        {{"handle", kWideExpander}, {"phy", 4}, {"width", 4}, {"phys", 12}, {"enclosureHandle", 1}},
        {{"handle", kCascadedExpander},
         {"phy", 8},
         {"parentHandle", kWideExpander},
         {"phys", 8},
         {"enclosureHandle", 1}}};
    // Drive 3 is one drive with two handles: 12 on the controller's PHY 3, and 12 + 0x100 = 268 on
    // PHY 7 of the expander. Either path can be lost while the other stays, so the checks treat
    // the paths as two devices.
    first["drives"] = {
        drive(0, "SAS", {{"slot", 0}, {"enclosureHandle", 2}}),
        drive(1, "SAS", {{"slot", 1}, {"enclosureHandle", 2}}),
        drive(2, "SATA", {{"slot", 2}, {"enclosureHandle", 2}}),
        drive(3, "SAS",
              {{"slot", 3},
               {"enclosureHandle", 2},
               {"secondPath", {{"parentHandle", kWideExpander}, {"phy", 7}, {"enclosureHandle", 1}}}}),
        drive(4, "SAS", {{"slot", 0}, {"enclosureHandle", 1}, {"parentHandle", kWideExpander}, {"phy", 0}}),
        drive(5, "SATA", {{"slot", 1}, {"enclosureHandle", 1}, {"parentHandle", kWideExpander}, {"phy", 1}}),
        drive(6, "SAS", {{"slot", 2}, {"enclosureHandle", 1}, {"parentHandle", kWideExpander}, {"phy", 2}}),
        drive(7, "SAS", {{"slot", 3}, {"enclosureHandle", 1}, {"parentHandle", kWideExpander}, {"phy", 3}}),
        drive(8, "SAS",
              {{"slot", 4}, {"enclosureHandle", 1}, {"parentHandle", kCascadedExpander}, {"phy", 0}}),
        drive(9, "SATA",
              {{"slot", 5}, {"enclosureHandle", 1}, {"parentHandle", kCascadedExpander}, {"phy", 1}}),
        drive(10, "NVMe", {{"slot", 4}, {"enclosureHandle", 2}})};
    json second = hba(1);
    second["sasEventCounters"] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    second["enclosures"] = {{{"handle", 1}, {"method", 2}, {"slots", 8}}};
    second["drives"] = {drive(0, "SAS", {{"slot", 0}}), drive(1, "SATA", {{"slot", 1}}),
                        drive(2, "SAS", {{"slot", 2}})};
    json log = json::array();
    // Gives 254 entries, numbered 0xFF00 to 0xFFFD. The first two restarts should add 0xFFFE and
    // 0xFFFF and fill the ring; the third should add 0, which tests the wrap and the dropping of
    // the oldest entry in one step.
    for (size_t k = 0; k + 2 < kLogRing; ++k)
        log.push_back(
            {{"seq", (0xFF00 + k) & 0xFFFF}, {"time", 12}, {"code", 1}, {"data", "0010E60000105040"}});
    second["events"] = log;
    return {{"schema", 1}, {"faults", json::array()}, {"controllers", {first, second}}};
}

// ---- Reading the state as the topology writes it.

uint64_t num(const json& object, const char* key, uint64_t fallback = 0)
{
    // State files may hold a number as a JSON number or as text such as "0x60"; base 0 reads hex,
    // decimal and, after a leading zero, octal. A missing or null key, or a value of another type,
    // gives the fallback, which is how the defaults for handle, PHY and parent come in.
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return fallback;
    if (it->is_number())
        return it->get<uint64_t>();
    if (it->is_string())
        return std::strtoull(it->get<std::string>().c_str(), nullptr, 0);
    return fallback;
}

// Returns a reference, so that callers can loop without a copy. It points into the object passed,
// which must outlive the loop; a missing key or one that is no array yields the shared empty array
// instead.
const json& listOf(const json& object, const char* key)
{
    static const json empty = json::array();
    auto it = object.find(key);
    return it != object.end() && it->is_array() ? *it : empty;
}

std::string hexOf(uint64_t n)
{
    // The longest text is "0x", 16 digits and the closing zero, 19 bytes in all.
    char out[24];
    std::snprintf(out, sizeof out, "0x%llx", static_cast<unsigned long long>(n));
    return out;
}

// ---- What the controller should reach, worked out from the state alone.

struct Expected {
    uint16_t handle;
    uint16_t parent;
    // The first PHY on the parent: a controller PHY where the parent is the controller, an
    // expander's PHY otherwise, and for an NVMe drive the first lane.
    uint8_t phy;
    // How many PHYs in a row the link takes, from phy on. Phy 4 with width 4 covers PHYs 4, 5, 6
    // and 7.
    uint8_t width;
    bool pcie;
    // The drive's device id; none for an expander or enclosure processor.
    std::optional<uint64_t> drive;
};

// The devices reached at one moment, keyed by handle. The event check builds one from the state
// before the step and one from the state after it, and takes the difference as what the driver
// must have been told.
struct Reached {
    std::map<uint16_t, Expected> devices;
    // The SAS devices attached to each enabled PHY of the controller.
    std::map<uint8_t, std::set<uint16_t>> onPhy;

    // NVMe drives are left out because the topology change lists checked here concern SAS devices.
    // An NVMe drive that leaves must therefore show in the device table but is not expected in a
    // list.
    std::set<uint16_t> sasHandles() const
    {
        std::set<uint16_t> out;
        for (const auto& [handle, d] : devices)
            if (!d.pcie)
                out.insert(handle);
        return out;
    }
};

// Works in two passes: it gathers every device the state describes, reached or not, with the
// defaults filled in, and then keeps those whose chain of parents ends at a controller PHY that is
// not disabled. It asks the HBA nothing, which makes it an independent measure for the device
// pages and the events.
Reached reachedIn(const json& controller)
{
    // A PHY's number is its place in the "phys" list. PHYs beyond the list, or a state without
    // one, count as enabled.
    std::set<uint8_t> off;
    const json& phys = listOf(controller, "phys");
    for (size_t n = 0; n < phys.size(); ++n)
        if (phys[n].is_object() && phys[n].value("disabled", false))
            off.insert(static_cast<uint8_t>(n));
    std::vector<Expected> all;
    for (const json& d : listOf(controller, "drives")) {
        uint64_t id = num(d, "deviceId");
        bool pcie = d.value("interface", "SAS") == "NVMe";
        // Handle 9 + id is the rule that the target id check and the requests to absent drives
        // rely on as well; a change here has to be made there too.
        auto own = static_cast<uint16_t>(num(d, "handle", 9 + id));
        auto phy = static_cast<uint8_t>(num(d, pcie ? "lane" : "phy", pcie ? 4 : id));
        auto parent = static_cast<uint16_t>(num(d, "parentHandle", kController));
        all.push_back({own, parent, phy, static_cast<uint8_t>(pcie ? num(d, "width", 4) : 1), pcie, id});
        // The second path becomes a device of its own with the same drive id. Without its own
        // fields it gets the handle 0x100 above the first, the same parent, and the PHY four
        // further on.
        if (d.contains("secondPath")) {
            const json& p = d["secondPath"];
            all.push_back({static_cast<uint16_t>(num(p, "handle", own + 0x100u)),
                           static_cast<uint16_t>(num(p, "parentHandle", parent)),
                           static_cast<uint8_t>(num(p, "phy", phy + 4u)), 1, false, id});
        }
    }
    for (const json& e : listOf(controller, "enclosures"))
        if (e.contains("sep"))
            all.push_back({static_cast<uint16_t>(num(e["sep"], "handle")),
                           static_cast<uint16_t>(num(e["sep"], "parentHandle", kController)),
                           static_cast<uint8_t>(num(e["sep"], "phy")), 1, false, std::nullopt});
    std::map<uint16_t, const Expected*> expanders;
    std::vector<Expected> list;
    for (const json& x : listOf(controller, "expanders"))
        list.push_back({static_cast<uint16_t>(num(x, "handle")),
                        static_cast<uint16_t>(num(x, "parentHandle", kController)),
                        static_cast<uint8_t>(num(x, "phy")), static_cast<uint8_t>(num(x, "width", 1)), false,
                        std::nullopt});
    // The map points into list, so list has to be complete before this loop and must not grow
    // afterwards, or the pointers would dangle. That is why the expanders are collected first and
    // then copied into all.
    for (const Expected& x : list)
        expanders[x.handle] = &x;
    all.insert(all.end(), list.begin(), list.end());
    // Climbs from a device to its parent until it meets the controller. A parent that is not among
    // the expanders, such as one that was pulled, makes the device unreached; this is how drives
    // whose entries are still in the state drop out with their expander.
    std::function<bool(const Expected&, int)> reached = [&](const Expected& d, int depth) {
        // Stops the climb if a state names expanders as each other's parents. The walk's own
        // topology is at most two expanders deep.
        if (depth > 16)
            return false;
        // Disabled flags belong to the controller's PHYs, so they count at this last link alone.
        // One enabled PHY of a wide port is enough: with 4, 5 and 6 off, an expander on 4 to 7 is
        // still reached through 7. NVMe lanes have no such flag.
        if (d.parent == kController) {
            for (uint8_t n = d.phy; n < d.phy + d.width; ++n)
                if (d.pcie || !off.count(n))
                    return true;
            return false;
        }
        auto parent = expanders.find(d.parent);
        return parent != expanders.end() && reached(*parent->second, depth + 1);
    };
    Reached out;
    for (const Expected& d : all) {
        if (!reached(d, 0))
            continue;
        // A device directly on the controller is also noted on each of its enabled PHYs, so a wide
        // expander appears up to four times. Devices behind an expander are not noted, so a change
        // of a PHY that leaves the port up concerns the expander and not its drives.
        out.devices[d.handle] = d;
        if (d.parent == kController && !d.pcie)
            for (uint8_t n = d.phy; n < d.phy + d.width; ++n)
                if (!off.count(n))
                    out.onPhy[n].insert(d.handle);
    }
    return out;
}

// ---- The driver's event page, read back.

struct PhyChange {
    // One entry of a topology change list: the handle attached to the PHY, and the reason code cut
    // out of the PHY status by its mask.
    uint16_t handle;
    uint8_t reason;
};

// The events a step added, in the order the state holds them. They are not sorted, because the
// sequence check has to see any number out of place.
struct NewEvents {
    size_t discoveries = 0;
    size_t lists = 0;
    std::vector<PhyChange> changes;
    std::vector<uint64_t> sequences;
};

// Decodes the driver events numbered above the given one. Discovery events are counted; topology
// change lists are counted and their entries gathered into one vector, since a step's changes may
// be spread over several lists.
NewEvents eventsAfter(const json& controller, uint64_t after)
{
    NewEvents out;
    for (const json& e : listOf(controller, "driverEvents")) {
        uint64_t seq = num(e, "seq");
        if (seq <= after)
            continue;
        out.sequences.push_back(seq);
        std::vector<uint8_t> data;
        std::string text = e.value("data", "");
        // The event data is text with two hex digits per byte. An odd digit at the end is dropped.
        for (size_t i = 0; i + 1 < text.size(); i += 2)
            data.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
        uint64_t type = num(e, "type");
        if (type == MPI_EVENT_SAS_DISCOVERY) {
            ++out.discoveries;
        } else if (type == MPI_EVENT_SAS_TOPOLOGY_CHANGE_LIST &&
                   data.size() >= sizeof(MpiEventDataSasTopologyChangeList)) {
            ++out.lists;
            MpiEventDataSasTopologyChangeList head;
            std::memcpy(&head, data.data(), sizeof head);
            // The count comes from the event itself, so each entry is checked against the bytes
            // present before it is copied. The copy also avoids reading a structure at an offset
            // that may not be aligned.
            for (size_t n = 0; n < head.numEntries; ++n) {
                size_t at = sizeof head + n * sizeof(MpiSasTopologyPhyEntry);
                if (at + sizeof(MpiSasTopologyPhyEntry) > data.size())
                    break;
                MpiSasTopologyPhyEntry entry;
                std::memcpy(&entry, data.data() + at, sizeof entry);
                out.changes.push_back({entry.attachedDevHandle,
                                       static_cast<uint8_t>(entry.phyStatus & MPI_EVENT_SAS_TOPO_RC_MASK)});
            }
        }
    }
    return out;
}

// The highest number rather than the last in the list, so that the answer does not depend on the
// list's order; 0 when there are no events.
uint64_t newestSequence(const json& controller)
{
    uint64_t newest = 0;
    for (const json& e : listOf(controller, "driverEvents"))
        newest = std::max(newest, num(e, "seq"));
    return newest;
}

// ---- One walk.

// What a step did, for the checks.
struct Outcome {
    // The HBA the step acted on. The checks allow this one to change and hold every other to its
    // earlier state.
    int hba = -1;
    // Whether the model says the request must be refused, not whether it was. A request wrongly
    // taken is thus reported both by the step and, if it changed the state file, by the refusal
    // check.
    bool refused = false;
    bool restart = false;
    bool cleared = false;
    // PHYs reset by the step without a restart. Their devices stay attached, so the states before
    // and after look alike and the event check needs this list to know that it must expect events.
    std::vector<uint8_t> reset;
    // The step had nothing to act on or could not be read, and no check runs. This lets a shrunk
    // walk keep a step such as "back 0 3" after the matching "leave" was cut.
    bool skipped = false;
    std::vector<Violation> found;
};

// What the walk set and wrote on one HBA.
struct Model {
    // The management handle from lib.init, which every request to this HBA carries.
    int64_t mgmt = -1;
    // Disabled PHYs as the current copy and the NVRAM copy should show them. Both start empty,
    // since the state begins without a "phys" list.
    std::set<uint8_t> offNow, offNvram;
    uint8_t delayNow = 0, delayNvram = 0;
    // Images by type: written (in the flash, not yet running) and running.
    std::map<uint8_t, std::vector<uint8_t>> written, running;
    // The id of the trace buffer registered last. No step clears it, not even a release or a
    // restart, so from the first registration on, the walk expects the buffer to be known and a
    // second one to be refused.
    std::optional<uint32_t> diagId;
    uint32_t diagSize = 0;
    bool diagReleased = false;
    // The whole entries of what was pulled, by device id or by handle, so that a "back" step can
    // restore each with all its fields.
    std::map<uint64_t, json> pulledDrives, pulledExpanders;
    // The newest firmware log number read, which a clear does not forget.
    std::optional<uint16_t> logNewest;
};

// A firmware log entry as Log Page 0 carries it.
struct LogEntry {
    // 16 bits wide, so the number after 65535 is 0; comparisons of neighbours have to wrap in the
    // same way.
    uint16_t seq;
    uint32_t code;
};

// Drives one walk. begin() sets up a fresh state and model, next() draws a step as text, and
// take() carries it out and returns the broken invariants. All chance lies in next(): take()
// depends on the text and on the steps before it, which is what makes a printed walk replayable
// and open to shrinking.
class Walk {
public:
    Walk(StateDir& dir, ItSimLibrary& lib) : dir(dir), lib(lib) {}

    // Puts the library, the files and the model back to the start, so that walks run one after
    // another on the same objects do not affect each other. It returns nothing because ASSERT_GE
    // needs a void function to leave from.
    void begin()
    {
        lib.restart();
        // Side files beside the state, named after it with a further suffix, would otherwise carry
        // over from the walk before. They go before the new state is written and the HBAs are
        // opened.
        for (const auto& entry : std::filesystem::directory_iterator(dir.directory))
            if (entry.path().filename().string().rfind("state.json.", 0) == 0)
                std::filesystem::remove(entry.path());
        dir.write(walkState());
        for (size_t a = 0; a < kHbas; ++a) {
            hbas[a] = Model{};
            hbas[a].mgmt = lib.init(static_cast<uint32_t>(a));
            ASSERT_GE(hbas[a].mgmt, 0);
            // The newest number at the start is the base for the numbers expected of later
            // restarts: 0xFFFD on HBA 1. An HBA with an empty log would keep none, and its first
            // entry would be expected to be 1.
            std::vector<LogEntry> log = firmwareLog(a);
            if (!log.empty())
                hbas[a].logNewest = log.back().seq;
        }
        // The serials start over so that the same steps give the same images and buffer ids on
        // each replay.
        flashSerial = 0;
        diagSerial = 0;
    }

    std::string next(Rng& rng);

    std::vector<Violation> take(const std::string& step);

private:
    class Checks;

    // The raw text of the file and not the parsed state, so that the refusal check can tell
    // whether the file is the same to the byte.
    std::string fileText() const
    {
        std::ifstream in(dir.statePath);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    json& controllerIn(json& state, size_t a) { return state["controllers"][a]; }

    // ---- Requests.

    ItPlatformCall mpi(size_t a, const void* frame, uint32_t frameSize, void* reply, uint32_t replySize,
                       void* dataRead = nullptr, uint32_t readSize = 0, const void* dataWrite = nullptr,
                       uint32_t writeSize = 0)
    {
        return lib.mpi(hbas[a].mgmt, frame, frameSize, reply, replySize, dataRead, readSize, dataWrite,
                       writeSize);
    }

    uint16_t config(size_t a, uint8_t action, uint8_t extType, uint8_t number, uint32_t address,
                    std::vector<uint8_t>* page, const std::vector<uint8_t>* write = nullptr)
    {
        return lib.config(hbas[a].mgmt, action, MPI_PAGE_TYPE_EXTENDED, number, extType, address, page, write)
            .iocStatus;
    }

    // Reads the page with room for the flags of eight PHYs. The setting steps change one byte of
    // it and write the whole page back, so the other settings go back as they were read.
    std::vector<uint8_t> sasIoUnitPage1(size_t a, uint8_t action)
    {
        std::vector<uint8_t> page(sizeof(MpiSasIoUnitPage1) + MPI_SAS_IO_UNIT1_PHY_SIZE * 8, 0);
        config(a, action, MPI_EXT_PAGE_SAS_IO_UNIT, 1, 0, &page);
        return page;
    }

    // The per-PHY records follow the fixed head of the page. The PHY has to be below 8, as
    // sasIoUnitPage1 makes room for no more.
    static size_t phyFlagsAt(uint8_t phy)
    {
        return sizeof(MpiSasIoUnitPage1) + MPI_SAS_IO_UNIT1_PHY_SIZE * phy + MPI_SAS_IO_UNIT1_PHY_FLAGS;
    }

    uint16_t ioUnitControl(size_t a, uint8_t operation, uint8_t phy)
    {
        return lib.ioUnitControl(hbas[a].mgmt, operation, phy);
    }

    // The hard reset: the NVRAM copies and the images written run from now.
    void restart(size_t a)
    {
        ItDriverHeader reset{};
        lib.invoke(hbas[a].mgmt, IT_CB_HARD_RESET, &reset, sizeof reset);
        Model& m = hbas[a];
        // The move goes one way, from NVRAM to current, and a setting made at once but not in
        // NVRAM is lost. After "phy 0 4 off; restart 0" PHY 4 is expected to be enabled again,
        // while "nvram 0 4 off; restart 0" leaves it disabled.
        m.offNow = m.offNvram;
        m.delayNow = m.delayNvram;
        for (auto& [type, image] : m.written)
            m.running[type] = image;
        // Once running, an image no longer waits in written, so later uploads are compared with
        // running until the next flash. An image type not written since the last restart keeps the
        // one it had.
        m.written.clear();
    }

    // Room for more entries than the ring holds, so that a longer log shows.
    std::vector<LogEntry> firmwareLog(size_t a)
    {
        std::vector<uint8_t> page(sizeof(MpiLogPage0) + sizeof(MpiLogEntry) * 2 * kLogRing, 0);
        config(a, MPI_CONFIG_ACTION_READ_CURRENT, MPI_EXT_PAGE_LOG, 0, 0, &page);
        MpiLogPage0 head;
        std::memcpy(&head, page.data(), sizeof head);
        std::vector<LogEntry> log;
        // Takes the number of entries from the page's head but stops at the end of the buffer, so
        // a log of more than 512 entries is cut there and still breaks the bound of 256.
        for (size_t n = 0; n < head.numLogEntries; ++n) {
            size_t at = sizeof head + n * sizeof(MpiLogEntry);
            if (at + sizeof(MpiLogEntry) > page.size())
                break;
            MpiLogEntry entry;
            std::memcpy(&entry, page.data() + at, sizeof entry);
            log.push_back({entry.logSequence, entry.logEntryQualifier});
        }
        return log;
    }

    // As the HBA library clears it: the page written back with no entries.
    uint16_t clearLog(size_t a)
    {
        // The page is read first so that the fields ahead of reserved8 are written back as the
        // firmware gave them, and everything from reserved8 on is zeroed.
        std::vector<uint8_t> page(sizeof(MpiLogPage0), 0);
        config(a, MPI_CONFIG_ACTION_READ_CURRENT, MPI_EXT_PAGE_LOG, 0, 0, &page);
        std::fill(page.begin() + offsetof(MpiLogPage0, reserved8), page.end(), 0);
        return config(a, MPI_CONFIG_ACTION_WRITE_CURRENT, MPI_EXT_PAGE_LOG, 0, 0, nullptr, &page);
    }

    // Any answer: the state read afresh and the driver told of changes.
    void touch(size_t a)
    {
        MpiFactsRequest frame{};
        frame.function = MPI_FUNCTION_IOC_FACTS;
        MpiIocFactsReply reply{};
        mpi(a, &frame, sizeof frame, &reply, sizeof reply);
    }

    // Sends the image in pieces in ascending order and stops at the first status that is not 0,
    // which it returns. An empty image sends no request and returns 0.
    uint16_t download(size_t a, uint8_t type, const std::vector<uint8_t>& image)
    {
        uint16_t status = 0;
        for (uint32_t at = 0; at < image.size() && status == 0; at += kPiece) {
            uint32_t size = std::min<uint32_t>(kPiece, static_cast<uint32_t>(image.size()) - at);
            MpiFwDownloadRequest frame{};
            frame.imageType = type;
            frame.function = MPI_FUNCTION_FW_DOWNLOAD;
            frame.totalImageSize = static_cast<uint32_t>(image.size());
            frame.imageOffset = at;
            frame.imageSize = size;
            // The flag goes on the piece that reaches the image's end and on no other. For 32868
            // bytes the offsets are 0, 16384 and 32768, and the third request, of 100 bytes,
            // carries it.
            frame.msgFlags = at + size == image.size() ? MPI_FW_DOWNLOAD_LAST : 0;
            MpiDefaultReply reply{};
            mpi(a, &frame, sizeof frame, &reply, sizeof reply, nullptr, 0, image.data() + at, size);
            status = reply.iocStatus;
        }
        return status;
    }

    // The size is not known beforehand: each reply gives the whole image's size, and the loop runs
    // until that many bytes are gathered. No value means a request was refused, which differs from
    // an empty image.
    std::optional<std::vector<uint8_t>> upload(size_t a, uint8_t type)
    {
        std::vector<uint8_t> image;
        for (uint32_t at = 0;;) {
            std::vector<uint8_t> piece(MPI_FW_UPLOAD_PIECE, 0);
            MpiFwUploadRequest frame{};
            frame.imageType = type;
            frame.function = MPI_FUNCTION_FW_UPLOAD;
            frame.imageOffset = at;
            frame.imageSize = MPI_FW_UPLOAD_PIECE;
            MpiFwUploadReply reply{};
            mpi(a, &frame, sizeof frame, &reply, sizeof reply, piece.data(), MPI_FW_UPLOAD_PIECE);
            if (reply.iocStatus != 0)
                return std::nullopt;
            // Each request asks for a full piece, so near the end just the bytes that belong to
            // the image are taken and the rest of the piece is dropped.
            uint32_t n = std::min<uint32_t>(MPI_FW_UPLOAD_PIECE, reply.actualImageSize - at);
            image.insert(image.end(), piece.begin(), piece.begin() + n);
            at += n;
            if (at >= reply.actualImageSize || n == 0)
                return image;
        }
    }

    // A diagnostic-buffer callback: true when the driver did it.
    template <typename Payload>
    bool diag(size_t a, uint32_t callback, Payload* payload)
    {
        // The payload travels behind a driver header in one buffer, which the descriptor names by
        // address and size. The buffer therefore has to stay alive, and keep its size, until the
        // call is over.
        std::vector<uint8_t> request(sizeof(ItDriverHeader) + sizeof *payload, 0);
        std::memcpy(request.data() + sizeof(ItDriverHeader), payload, sizeof *payload);
        ItDiagDescriptor descriptor{request.size(), reinterpret_cast<uintptr_t>(request.data())};
        // Starts at 1 so that a call that leaves the status unwritten counts as not done.
        uint64_t driverStatus = 1;
        ItPlatformCall record{};
        record.kind = ItCallKind::MgmtInvoke;
        record.handle = hbas[a].mgmt;
        record.id = callback;
        record.paramCount = 2;
        record.params[0] = &descriptor;
        record.params[1] = &driverStatus;
        record.paramSizes[0] = sizeof descriptor;
        record.paramSizes[1] = sizeof driverStatus;
        lib.call(record);
        // The driver answers in the same buffer. Copying the payload back gives the caller the
        // fields filled in there, such as releasedCondition for the query in diagBuffer.
        std::memcpy(payload, request.data() + sizeof(ItDriverHeader), sizeof *payload);
        return driverStatus == 0;
    }

    Outcome apply(const std::string& step);

    // ---- Choices.

    size_t pickHba(Rng& rng) { return rng.chance(75) ? 0 : 1; }

    StateDir& dir;
    ItSimLibrary& lib;
    Model hbas[kHbas];
    // Raised for each flash on either HBA, so that no two neighbouring images are alike and an
    // upload of an older one shows.
    uint32_t flashSerial = 0;
    uint32_t diagSerial = 0;
};

// An image of a size and a byte pattern of its own.
std::vector<uint8_t> imageOf(uint32_t serial, uint32_t size)
{
    // A byte depends on its offset and the serial. The last term shifts the pattern every 256
    // bytes, where k * 31 alone would repeat: with serial 1, byte 0 is 7, byte 256 is 8 and byte
    // 16384 is 71. The largest drawn image is below 65536 bytes, so pieces swapped or written at
    // the wrong offset show up.
    std::vector<uint8_t> image(size);
    for (uint32_t k = 0; k < size; ++k)
        image[k] = static_cast<uint8_t>(k * 31 + serial * 7 + (k >> 8));
    return image;
}

// Reads one line, makes the requests it names and moves the model to what must hold afterwards.
// Differences in the answers themselves are reported here as they occur; what the HBA keeps after
// the step is left to Checks, which compares it with the model and the state.
Outcome Walk::apply(const std::string& step)
{
    std::vector<std::string> w = words(step);
    Outcome o;
    auto fail = [&](const std::string& what) { o.found.push_back({"step", step + ": " + what}); };
    if (w.size() < 2) {
        o.skipped = true;
        fail("not a step");
        return o;
    }
    // The remainder keeps any number in a replayed step within the two HBAs.
    size_t a = std::strtoul(w[1].c_str(), nullptr, 10) % kHbas;
    o.hba = static_cast<int>(a);
    Model& m = hbas[a];
    // A missing word reads as 0, so short steps stay usable: "delay 0" sets the delay to 0.
    auto arg = [&](size_t i) { return i < w.size() ? std::strtoul(w[i].c_str(), nullptr, 0) : 0ul; };
    const std::string& kind = w[0];
    if (kind == "phy" || kind == "nvram") {
        // PHY N on or off: at once (the current copy) or from the restart.
        auto phy = static_cast<uint8_t>(arg(2));
        bool off = w.size() > 3 && w[3] == "off";
        bool now = kind == "phy";
        // The page is read from the same copy it is written to. Mixing them would carry the
        // settings of one copy into the other.
        std::vector<uint8_t> page =
            sasIoUnitPage1(a, now ? MPI_CONFIG_ACTION_READ_CURRENT : MPI_CONFIG_ACTION_READ_NVRAM);
        uint8_t& flags = page[phyFlagsAt(phy)];
        flags = static_cast<uint8_t>(off ? flags | MPI_PHYFLAGS_PHY_DISABLED
                                         : flags & ~MPI_PHYFLAGS_PHY_DISABLED);
        if (config(a, now ? MPI_CONFIG_ACTION_WRITE_CURRENT : MPI_CONFIG_ACTION_WRITE_NVRAM,
                   MPI_EXT_PAGE_SAS_IO_UNIT, 1, 0, nullptr, &page) != 0)
            fail("the page write was refused");
        // The model moves even if the write was refused; the settings check then reports the PHY
        // on this and later steps as well.
        std::set<uint8_t>& set = now ? m.offNow : m.offNvram;
        if (off)
            set.insert(phy);
        else
            set.erase(phy);
    } else if (kind == "delay" || kind == "nvdelay") {
        auto value = static_cast<uint8_t>(arg(2));
        bool now = kind == "delay";
        std::vector<uint8_t> page =
            sasIoUnitPage1(a, now ? MPI_CONFIG_ACTION_READ_CURRENT : MPI_CONFIG_ACTION_READ_NVRAM);
        page[offsetof(MpiSasIoUnitPage1, reportDeviceMissingDelay)] = value;
        if (config(a, now ? MPI_CONFIG_ACTION_WRITE_CURRENT : MPI_CONFIG_ACTION_WRITE_NVRAM,
                   MPI_EXT_PAGE_SAS_IO_UNIT, 1, 0, nullptr, &page) != 0)
            fail("the page write was refused");
        (now ? m.delayNow : m.delayNvram) = value;
    } else if (kind == "reset") {
        auto phy = static_cast<uint8_t>(arg(2));
        bool hard = w.size() > 3 && w[3] == "hard";
        // Resets must be refused for a PHY the controller does not have and for one disabled at
        // this moment. The NVRAM copy plays no part until a restart.
        bool refusedByModel = phy >= 8 || m.offNow.count(phy);
        uint16_t status = ioUnitControl(a, hard ? MPI_SAS_OP_PHY_HARD_RESET : MPI_SAS_OP_PHY_LINK_RESET, phy);
        // Reports both mistakes: a refusal where the reset should work, and success where it
        // should be refused.
        if ((status != 0) != refusedByModel)
            fail("IOCStatus " + hexOf(status));
        o.refused = refusedByModel;
        if (!refusedByModel)
            o.reset = {phy};
    } else if (kind == "restart") {
        restart(a);
        o.restart = true;
    } else if (kind == "clear") {
        if (uint16_t status = clearLog(a))
            fail("the log's write answered " + hexOf(status));
        o.cleared = true;
    } else if (kind == "leave" || kind == "back" || kind == "xleave" || kind == "xback") {
        // A drive (by device id) or an expander (by handle) leaves the state,
        // or one that left comes back, on another PHY of its parent if named.
        bool drive = kind == "leave" || kind == "back";
        bool leaves = kind == "leave" || kind == "xleave";
        std::map<uint64_t, json>& pulled = drive ? m.pulledDrives : m.pulledExpanders;
        // Hot plugging is played by editing the state file behind the HBA's back. An expander
        // pulled this way leaves the entries of its drives in place; they are merely out of reach
        // until it returns.
        json state = dir.read();
        json& list = controllerIn(state, a)[drive ? "drives" : "expanders"];
        uint64_t id = arg(2);
        if (leaves) {
            auto it = std::find_if(list.begin(), list.end(), [&](const json& e) {
                return num(e, drive ? "deviceId" : "handle") == id;
            });
            if (it == list.end()) {
                o.skipped = true;
                return o;
            }
            // The entry is copied before the erase, which would invalidate the iterator.
            pulled[id] = *it;
            list.erase(it);
        } else {
            auto it = pulled.find(id);
            if (it == pulled.end()) {
                o.skipped = true;
                return o;
            }
            json entry = it->second;
            // A named PHY replaces the old one while parent and identity stay. "back 0 0 2"
            // returns drive 0 to PHY 2, still with handle 9, since the default handle comes from
            // the device id.
            if (w.size() > 3)
                entry["phy"] = arg(3);
            list.push_back(entry);
            pulled.erase(it);
        }
        // The file has to be written before the request that makes the HBA read it again. Without
        // that request the events would come only with a later step and be charged to it.
        dir.write(state);
        touch(a);
    } else if (kind == "state") {
        // A drive's state set by hand, wherever it sits (on a PHY, behind an
        // expander, on two paths, on the lanes): the HBA takes any, which
        // tells only its slot's status, and it reaches the same devices.
        json state = dir.read();
        json& list = controllerIn(state, a)["drives"];
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const json& e) { return num(e, "deviceId") == arg(2); });
        if (it == list.end() || w.size() < 4) {
            o.skipped = true;
            return o;
        }
        (*it)["state"] = w[3];
        dir.write(state);
        MpiFactsRequest frame{};
        frame.function = MPI_FUNCTION_IOC_FACTS;
        MpiIocFactsReply reply{};
        // The same request as touch() makes, but with its result kept, because a state the HBA
        // cannot load would show here first.
        ItPlatformCall call = mpi(a, &frame, sizeof frame, &reply, sizeof reply);
        if (call.result != 0 || reply.iocStatus != 0)
            fail("the HBA no longer answers: the state is refused");
    } else if (kind == "flash") {
        // flash A fw|rom SIZE reset|noreset
        uint8_t type = w.size() > 2 && w[2] == "rom" ? MPI_FW_IMAGE_OPTION_ROM : MPI_FW_IMAGE_FIRMWARE;
        std::vector<uint8_t> image = imageOf(++flashSerial, static_cast<uint32_t>(arg(3)));
        if (uint16_t status = download(a, type, image))
            fail("the download answered " + hexOf(status));
        // Kept as written even without a reset: the flash holds it from now on, while the firmware
        // that runs stays the earlier one until some restart.
        m.written[type] = image;
        if (w.size() > 4 && w[4] == "reset") {
            restart(a);
            o.restart = true;
        }
    } else if (kind == "upload") {
        // The firmware that runs; the flash's firmware and option ROM: the
        // image last written, else the one that runs.
        auto type = static_cast<uint8_t>(arg(2));
        uint8_t of = type == MPI_FW_IMAGE_RUNNING ? MPI_FW_IMAGE_FIRMWARE : type;
        // Stays null while the walk has flashed no image of the kind; then the upload merely has
        // to succeed. After image A with a reset and image B without, the running firmware must
        // read as A and the flash's as B.
        const std::vector<uint8_t>* expected = nullptr;
        if (type != MPI_FW_IMAGE_RUNNING && m.written.count(of))
            expected = &m.written[of];
        else if (m.running.count(of))
            expected = &m.running[of];
        std::optional<std::vector<uint8_t>> got = upload(a, type);
        if (!got)
            o.found.push_back({"uploads", step + ": refused"});
        else if (expected && *got != *expected)
            o.found.push_back({"uploads", step + ": " + std::to_string(got->size()) + " bytes, not the " +
                                              std::to_string(expected->size()) + " last written"});
    } else if (kind == "diag") {
        // diag A register|release|read [N]
        const std::string& what = w.size() > 2 ? w[2] : "";
        if (what == "register") {
            ItDiagRegister r{};
            r.bufferType = IT_DIAG_TRACE;
            r.requestedSize = static_cast<uint32_t>(arg(3));
            // The ids run from 0x1001, shared by both HBAs, and a refused registration uses one up
            // too.
            r.uniqueId = 0x1000 + ++diagSerial;
            // A buffer that was released still counts as registered, so another of its type must
            // be refused.
            bool refusedByModel = m.diagId.has_value();
            bool done = diag(a, IT_CB_DIAG_REGISTER, &r);
            if (done == refusedByModel)
                fail(done ? "a second buffer of the type was taken" : "the registration was refused");
            o.refused = refusedByModel;
            if (done) {
                m.diagId = r.uniqueId;
                m.diagSize = r.requestedSize;
                m.diagReleased = false;
            }
        } else if (what == "release") {
            // With nothing registered, 0x7777 serves as an unknown id; registrations count up from
            // 0x1001 and would need more than 26000 steps to reach it.
            uint32_t id = m.diagId.value_or(0x7777);
            bool done = diag(a, IT_CB_DIAG_RELEASE, &id);
            if (done != m.diagId.has_value())
                fail(done ? "an unknown buffer was released" : "the release was refused");
            o.refused = !m.diagId;
            // Once released, the buffer stays so in the model; releasing it again is expected to
            // succeed and changes nothing.
            m.diagReleased = m.diagReleased || done;
        } else {
            uint32_t offset = static_cast<uint32_t>(arg(3));
            uint32_t length = static_cast<uint32_t>(arg(4));
            // One byte more than is asked for, set to 0xEE, stands behind the data to show a read
            // that writes too far.
            std::vector<uint8_t> bytes(length + 1, 0xEE);
            ItDiagRead r{};
            r.startingOffset = offset;
            r.bytesToRead = length;
            r.uniqueId = m.diagId.value_or(0x7777);
            r.bufferLow = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(bytes.data()));
            r.bufferHigh = static_cast<uint32_t>(uint64_t{reinterpret_cast<uintptr_t>(bytes.data())} >> 32);
            // The sum is made in 64 bits so that a large offset from a replayed step cannot wrap
            // and seem to fit. A released buffer may still be read, hence no look at diagReleased.
            bool fits = m.diagId && uint64_t{offset} + length <= m.diagSize && length <= IT_DIAG_READ_CHUNK;
            bool done = diag(a, IT_CB_DIAG_READ, &r);
            if (done != fits)
                fail(done ? "a read past the buffer was taken" : "the read was refused");
            o.refused = !fits;
            for (uint32_t k = 0; done && k < length; ++k)
                if (bytes[k] != static_cast<uint8_t>(offset + k + (offset + k) / 256)) {
                    o.found.push_back({"diag", step + ": byte " + std::to_string(offset + k) + " reads " +
                                                   hexOf(bytes[k])});
                    break;
                }
            if (done && bytes[length] != 0xEE)
                o.found.push_back({"diag", step + ": the read wrote past its length"});
        }
    } else {
        o.skipped = true;
        fail("no such step");
    }
    return o;
}

// ---- The checks of one step.

class Walk::Checks {
public:
    Checks(Walk& walk, const json& before, const json& after, const std::string& beforeText, Outcome& o)
        : walk(walk), before(before), after(after), beforeText(beforeText), o(o)
    {
    }

    void run()
    {
        // Comes first because it reads the state file as it stands; the checks below send requests
        // of their own, and anything those did to the file would be put down to the step.
        refusal();
        isolation();
        for (size_t a = 0; a < kHbas; ++a) {
            events(a);
            devices(a);
            settings(a);
        }
        diagBuffer();
    }

private:
    void add(const char* invariant, const std::string& what) { o.found.push_back({invariant, what}); }
    std::string hbaName(size_t a) const { return "HBA " + std::to_string(a) + ": "; }

    void refusal()
    {
        // The text decides, and the parsed states merely serve to name the fields that differ.
        if (o.refused && walk.fileText() != beforeText) {
            std::vector<std::string> diff;
            differences(before, after, "", &diff);
            std::string text;
            for (const std::string& d : diff)
                text += " " + d;
            add("refusal",
                "the refused request changed the state:" + (text.empty() ? " its side files" : text));
        }
    }

    void isolation()
    {
        // Compares the whole controller object, its events and counters included, so even an event
        // logged on the wrong HBA counts as a change.
        for (size_t a = 0; a < kHbas; ++a) {
            if (static_cast<int>(a) == o.hba)
                continue;
            const json& was = before["controllers"][a];
            const json& is = after["controllers"][a];
            if (was != is) {
                std::vector<std::string> diff;
                differences(was, is, "", &diff);
                add("isolation", hbaName(a) + "a step on HBA " + std::to_string(o.hba) + " changed" +
                                     (diff.empty() ? std::string() : " " + diff.front()));
            }
        }
    }

    void events(size_t a)
    {
        const json& was = before["controllers"][a];
        const json& is = after["controllers"][a];
        // Events up to this number were there before the step; those above it are the step's own.
        uint64_t newest = newestSequence(was);
        NewEvents fresh = eventsAfter(is, newest);
        uint64_t last = newest;
        for (uint64_t seq : fresh.sequences) {
            // Numbers must rise strictly in the order stored, so a repeated one is reported as
            // well.
            if (seq <= last)
                add("sequence",
                    hbaName(a) + "event " + std::to_string(seq) + " after " + std::to_string(last));
            last = seq;
        }
        if (newestSequence(is) < newest)
            add("sequence", hbaName(a) + "the newest event went back from " + std::to_string(newest));
        firmwareLog(a);
        // What the driver must hear of.
        Reached then = reachedIn(was);
        Reached now = reachedIn(is);
        std::set<uint16_t> thenSas = then.sasHandles();
        std::set<uint16_t> nowSas = now.sasHandles();
        // Each handle gets one reason. Coming and going are entered first, and try_emplace below
        // does not replace them, so a drive that left is expected as not responding and not as a
        // mere change of its PHY.
        std::map<uint16_t, std::string> named;
        for (uint16_t h : thenSas)
            if (!nowSas.count(h))
                named[h] = "not responding";
        for (uint16_t h : nowSas)
            if (!thenSas.count(h))
                named[h] = "added";
        // Links that went down or came up, and those reset.
        auto attached = [](const Reached& r, uint8_t phy) {
            auto it = r.onPhy.find(phy);
            return it != r.onPhy.end() ? it->second : std::set<uint16_t>();
        };
        std::set<uint8_t> phys;
        for (const Reached* side : {&then, &now})
            for (const auto& [phy, handles] : side->onPhy)
                phys.insert(phy);
        // A restart takes down every link of its HBA, so every device directly on the controller
        // is to be named, even where nothing else changed.
        bool restarted = o.restart && static_cast<int>(a) == o.hba;
        for (uint8_t phy : phys) {
            std::set<uint16_t> was = attached(then, phy);
            std::set<uint16_t> is = attached(now, phy);
            bool reset = static_cast<int>(a) == o.hba &&
                         (restarted || std::count(o.reset.begin(), o.reset.end(), phy) > 0);
            // Covers a device that stays reached while one of its links changes. With "phy 0 4
            // off" the wide expander is still there through PHYs 5 to 7, but it is gone from PHY 4
            // and so must be named.
            for (uint16_t h : was)
                if (!is.count(h) || reset)
                    named.try_emplace(h, "on PHY " + std::to_string(phy));
            for (uint16_t h : is)
                if (!was.count(h))
                    named.try_emplace(h, "on PHY " + std::to_string(phy));
        }
        bool expected = !named.empty();
        if (!expected && (fresh.lists || fresh.discoveries)) {
            add("events",
                hbaName(a) + std::to_string(fresh.lists) + " topology change lists without a change");
            return;
        }
        if (!expected)
            return;
        // One pair of discovery events, start and end, has to enclose all the lists of a step,
        // however many there are.
        if (fresh.discoveries != 2 || fresh.lists == 0)
            add("events", hbaName(a) + std::to_string(fresh.discoveries) + " discovery events around " +
                              std::to_string(fresh.lists) + " topology change lists");
        for (const auto& [handle, why] : named) {
            auto seen = std::find_if(fresh.changes.begin(), fresh.changes.end(), [&](const PhyChange& c) {
                return c.handle == handle && c.reason != MPI_EVENT_SAS_TOPO_RC_NO_CHANGE;
            });
            // The reason text chosen above decides which code the list has to carry.
            uint8_t wanted = why == "added"            ? MPI_EVENT_SAS_TOPO_RC_TARG_ADDED
                             : why == "not responding" ? MPI_EVENT_SAS_TOPO_RC_TARG_NOT_RESPONDING
                                                       : MPI_EVENT_SAS_TOPO_RC_PHY_CHANGED;
            bool right = seen != fresh.changes.end() &&
                         std::any_of(fresh.changes.begin(), fresh.changes.end(), [&](const PhyChange& c) {
                             return c.handle == handle && c.reason == wanted;
                         });
            // A device on a PHY that changed may also have come or gone.
            if (seen == fresh.changes.end() || (!right && wanted != MPI_EVENT_SAS_TOPO_RC_PHY_CHANGED))
                add("events",
                    hbaName(a) + "device " + hexOf(handle) + " (" + why + ") is in no topology change list");
        }
        // Each event is counted where its counter holds a value.
        const json& counted = listOf(is, "sasEventCounters");
        const json& counters = listOf(was, "sasEventCounters");
        for (auto [n, added] : {std::pair<size_t, size_t>{MPI_SAS_COUNTER_DISCOVERY, fresh.discoveries},
                                {MPI_SAS_COUNTER_TOPOLOGY_CHANGE_LIST, fresh.lists}}) {
            if (n >= counters.size() || counters[n].is_null())
                continue;
            // num takes an object and a key, so each value is wrapped in a small object to get the
            // same reading of numbers and text. The counter must have grown by exactly the events
            // seen, neither more nor less.
            if (num(json{{"v", counted[n]}}, "v") != num(json{{"v", counters[n]}}, "v") + added)
                add("events", hbaName(a) + "counter " + std::to_string(n) + " went from " +
                                  counters[n].dump() + " to " + counted[n].dump() + " for " +
                                  std::to_string(added) + " events");
        }
    }

    // The device table the walks of the device pages give, against the
    // devices the state says the controller reaches.
    void devices(size_t a)
    {
        Reached expected = reachedIn(after["controllers"][a]);
        std::map<uint16_t, Expected> found;
        // SAS and PCIe devices are listed by different pages, so there are two walks. Each asks
        // for the device after a given handle, starting from the special first value, until the
        // HBA answers with an error status.
        for (bool pcie : {false, true}) {
            uint16_t handle = MPI_HANDLE_START;
            // The limit ends a walk that would not end by itself; the topology has far fewer
            // devices.
            for (int n = 0; n < 64; ++n) {
                // One buffer large enough for either page.
                std::vector<uint8_t> page(std::max(sizeof(MpiSasDevicePage0), sizeof(MpiPcieDevicePage0)), 0);
                uint16_t status = walk.config(a, MPI_CONFIG_ACTION_READ_CURRENT,
                                              pcie ? MPI_EXT_PAGE_PCIE_DEVICE : MPI_EXT_PAGE_SAS_DEVICE, 0,
                                              MPI_PGAD_FORM_GET_NEXT_HANDLE | handle, &page);
                if (status != 0)
                    break;
                Expected d{};
                d.pcie = pcie;
                if (pcie) {
                    MpiPcieDevicePage0 p;
                    std::memcpy(&p, page.data(), sizeof p);
                    d.handle = p.devHandle;
                    d.parent = p.parentDevHandle;
                } else {
                    MpiSasDevicePage0 p;
                    std::memcpy(&p, page.data(), sizeof p);
                    d.handle = p.devHandle;
                    d.parent = p.parentDevHandle;
                    // The PCIe branch leaves the PHY at 0, which is why the comparison below skips
                    // the PHY for those devices.
                    d.phy = p.phyNum;
                }
                // Handles must rise from one answer to the next. One that repeats or goes back
                // could keep the walk circling, so it is reported and the walk ends.
                if (d.handle <= handle && handle != MPI_HANDLE_START) {
                    add("devices", hbaName(a) + "the walk went back to " + hexOf(d.handle));
                    break;
                }
                found[d.handle] = d;
                handle = d.handle;
            }
        }
        for (const auto& [handle, d] : expected.devices) {
            auto it = found.find(handle);
            if (it == found.end()) {
                add("devices", hbaName(a) + "device " + hexOf(handle) + " is reached but not in the table");
                continue;
            }
            if (it->second.parent != d.parent || (!d.pcie && it->second.phy != d.phy))
                add("devices", hbaName(a) + "device " + hexOf(handle) + " on parent " +
                                   hexOf(it->second.parent) + " PHY " + std::to_string(it->second.phy) +
                                   ", not " + hexOf(d.parent) + " PHY " + std::to_string(d.phy));
            // The target id is asked for on a drive's first handle, and it must equal the device
            // id. Drive 3 is asked through handle 12; its second path, 268, is left out.
            if (d.drive && d.handle == 9 + *d.drive) {
                ItDeviceMappingRequest mapping{};
                mapping.header.totalSize = sizeof mapping;
                mapping.mapping.devHandle = handle;
                // Starts at -1, as a 0 left unfilled would pass for the right answer of drive 0.
                mapping.mapping.targetId = -1;
                walk.lib.invoke(walk.hbas[a].mgmt, IT_CB_DEVICE_MAPPING, &mapping, sizeof mapping);
                if (mapping.mapping.targetId != static_cast<int32_t>(*d.drive))
                    add("devices", hbaName(a) + "drive " + std::to_string(*d.drive) + " has target id " +
                                       std::to_string(mapping.mapping.targetId));
            }
        }
        // The opposite direction: devices that should be gone, for instance drives still listed
        // behind a pulled expander.
        for (const auto& [handle, d] : found)
            if (!expected.devices.count(handle))
                add("devices", hbaName(a) + "device " + hexOf(handle) + " is in the table but not reached");
        // A drive that left, or that is out of reach, answers as none.
        std::set<uint64_t> absent;
        for (const auto& [id, entry] : walk.hbas[a].pulledDrives)
            absent.insert(id);
        // Besides the pulled drives, those still in the state but behind a disabled PHY or a
        // missing expander have to answer as absent too.
        for (const json& d : listOf(after["controllers"][a], "drives"))
            if (!expected.devices.count(static_cast<uint16_t>(9 + num(d, "deviceId"))))
                absent.insert(num(d, "deviceId"));
        for (uint64_t id : absent) {
            // A plain INQUIRY for 36 bytes, which a drive that is present would answer without a
            // change to its state.
            const uint8_t inquiry[6] = {0x12, 0, 0, 0, 36, 0};
            MpiScsiIoRequest frame =
                ItSimLibrary::scsiFrame(static_cast<uint16_t>(9 + id), inquiry, MPI_SCSIIO_CONTROL_READ, 36);
            MpiScsiIoReply reply{};
            std::vector<uint8_t> data(36, 0);
            walk.mpi(a, &frame, sizeof frame, &reply, sizeof reply, data.data(), 36);
            if (!expected.devices.count(frame.devHandle) &&
                reply.iocStatus != MPI_IOCSTATUS_SCSI_DEVICE_NOT_THERE)
                add("devices", hbaName(a) + "drive " + std::to_string(id) + " left, but its handle answers " +
                                   hexOf(reply.iocStatus));
        }
    }

    // The walk's newest number moves on with what it reads here.
    void firmwareLog(size_t a)
    {
        // Runs after each step for both HBAs, and the number remembered from last time tells
        // whether an entry was added. The order of the branches matters: a restart must add one, a
        // clear must leave none, and anything else must leave the newest number alone.
        Model& m = walk.hbas[a];
        bool ours = static_cast<int>(a) == o.hba;
        std::vector<LogEntry> log = walk.firmwareLog(a);
        if (log.size() > kLogRing)
            add("log", hbaName(a) + std::to_string(log.size()) + " firmware log entries");
        for (size_t k = 1; k < log.size(); ++k)
            if (log[k].seq != static_cast<uint16_t>(log[k - 1].seq + 1)) {
                add("log", hbaName(a) + "entry " + std::to_string(log[k].seq) + " after " +
                               std::to_string(log[k - 1].seq));
                break;
            }
        std::optional<uint16_t> newest = log.empty() ? std::nullopt : std::optional<uint16_t>(log.back().seq);
        if (ours && o.restart) {
            // Counts on from the newest number ever read, not from what the log holds. If a clear
            // empties a log that ended at 7, the next restart must still write 8.
            uint16_t expected = m.logNewest ? static_cast<uint16_t>(*m.logNewest + 1) : 1;
            // An empty log has no newest number, which differs from any expected one, and so it is
            // reported as missing.
            if (newest != expected)
                add("log", hbaName(a) + "the restart's entry is " +
                               (newest ? std::to_string(*newest) : std::string("missing")) + ", not " +
                               std::to_string(expected));
            else if (log.back().code != 1)
                add("log", hbaName(a) + "the restart logged code " + std::to_string(log.back().code));
        } else if (ours && o.cleared) {
            if (!log.empty())
                add("log", hbaName(a) + "the clear left " + std::to_string(log.size()) + " entries");
        } else if (newest && newest != m.logNewest) {
            add("log", hbaName(a) + "entry " + std::to_string(*newest) + " logged without a restart");
        }
        // An empty log leaves the remembered number as it is, which carries the numbering across a
        // clear.
        if (newest)
            m.logNewest = newest;
    }

    void settings(size_t a)
    {
        // Both copies are read after every step, not just after one that set something, so a
        // setting that leaks from one copy to the other, or is lost in a flash or a reset, shows
        // at the step that did it.
        const Model& m = walk.hbas[a];
        for (bool now : {true, false}) {
            std::vector<uint8_t> page =
                walk.sasIoUnitPage1(a, now ? MPI_CONFIG_ACTION_READ_CURRENT : MPI_CONFIG_ACTION_READ_NVRAM);
            const std::set<uint8_t>& off = now ? m.offNow : m.offNvram;
            for (uint8_t phy = 0; phy < 8; ++phy) {
                bool disabled = (page[phyFlagsAt(phy)] & MPI_PHYFLAGS_PHY_DISABLED) != 0;
                if (disabled != (off.count(phy) != 0))
                    add("settings", hbaName(a) + "PHY " + std::to_string(phy) + " reads " +
                                        (disabled ? "disabled" : "enabled") + " in the " +
                                        (now ? "current" : "NVRAM") + " copy");
            }
            uint8_t delay = page[offsetof(MpiSasIoUnitPage1, reportDeviceMissingDelay)];
            if (delay != (now ? m.delayNow : m.delayNvram))
                add("settings", hbaName(a) + "the missing delay reads " + std::to_string(delay) + " in the " +
                                    (now ? "current" : "NVRAM") + " copy");
        }
    }

    void diagBuffer()
    {
        for (size_t a = 0; a < kHbas; ++a) {
            const Model& m = walk.hbas[a];
            // There is nothing to ask about until a first buffer is registered. From then on, the
            // buffer has to survive every step, restarts included.
            if (!m.diagId)
                continue;
            ItDiagExtQuery q{};
            q.uniqueId = *m.diagId;
            if (!walk.diag(a, IT_CB_DIAG_EXT_QUERY, &q)) {
                add("diag", hbaName(a) + "buffer " + hexOf(*m.diagId) + " is gone");
                continue;
            }
            // The user's release is one bit of the condition; other bits are ignored.
            bool released = (q.releasedCondition & IT_DIAG_RELEASED_BY_USER) != 0;
            if (released != m.diagReleased)
                add("diag",
                    hbaName(a) + "buffer " + hexOf(*m.diagId) + (released ? " released" : " not released"));
        }
    }

    Walk& walk;
    const json& before;
    const json& after;
    const std::string& beforeText;
    Outcome& o;
};

// Takes the state before and after and runs the checks on these two copies, so that requests made
// by the checks do not blur the comparison.
std::vector<Violation> Walk::take(const std::string& step)
{
    // Announcements ride on the next answers: made beforehand, they
    // change no state a step is judged by.
    for (size_t a = 0; a < kHbas; ++a)
        for (int n = 0; n < 16 && num(dir.read()["controllers"][a], "announce") > 0; ++n)
            touch(a);
    json before = dir.read();
    std::string beforeText = fileText();
    Outcome o = apply(step);
    // A step that found nothing to act on returns an empty list and passes; one that could not be
    // read returns its complaint.
    if (o.skipped)
        return o.found;
    json after = dir.read();
    Checks(*this, before, after, beforeText, o).run();
    return o.found;
}

// ---- The next step.

// The PHYs of a parent (the controller's 0-3 and 8 on HBA 0, whose 4-7 are
// the wide port) that nothing sits on.
std::vector<uint8_t> freePhys(const json& controller, uint16_t parent, size_t a)
{
    // Built from the state as it is now, so pulled devices occupy nothing: the old PHY of a pulled
    // drive counts as free, for itself and for others.
    std::set<uint64_t> used;
    auto take = [&](const json& d, uint64_t fallback) {
        if (num(d, "parentHandle", kController) == parent)
            used.insert(num(d, "phy", fallback));
    };
    for (const json& d : listOf(controller, "drives")) {
        // NVMe drives sit on lanes, and their ids must not block a PHY of the same number.
        if (d.value("interface", "SAS") != "NVMe")
            take(d, num(d, "deviceId"));
        // The fallback 0xFF lies above every PHY offered below, so a second path without a PHY
        // blocks none.
        if (d.contains("secondPath"))
            take(d["secondPath"], 0xFF);
    }
    for (const json& x : listOf(controller, "expanders"))
        for (uint64_t w = 0; w < num(x, "width", 1); ++w)
            if (num(x, "parentHandle", kController) == parent)
                used.insert(num(x, "phy") + w);
    for (const json& e : listOf(controller, "enclosures"))
        if (e.contains("sep"))
            take(e["sep"], 0);
    // Counts 11 for the wide expander though it has 12 PHYs, which keeps the last one for the
    // enclosure processor.
    uint8_t phys = parent == kController ? 8 : parent == kWideExpander ? 11 : 8;
    std::vector<uint8_t> out;
    // On HBA 0 the controller's PHYs 4 to 7 are held back even while the wide expander is out, so
    // that it can return to them.
    for (uint8_t n = 0; n < phys; ++n)
        if (!used.count(n) && !(a == 0 && parent == kController && n >= 4))
            out.push_back(n);
    return out;
}

// Draws a step from the current state and model, so that most steps have something to act on. One
// draw below 100 picks the kind, and the width of each range is its share in percent. Adding,
// removing or reordering draws gives each seed a different walk, and a seed noted earlier then no
// longer stands for the same steps.
std::string Walk::next(Rng& rng)
{
    size_t a = pickHba(rng);
    Model& m = hbas[a];
    json state = dir.read();
    const json& controller = state["controllers"][a];
    std::string h = std::to_string(a);
    // HBA 1 draws from PHYs 0 to 3, its three drives and one empty PHY next to them.
    auto phy = [&] { return std::to_string(rng.below(a == 0 ? 8 : 4)); };
    // Somewhere else on the same parent, now and then.
    auto elsewhere = [&](const json& entry) {
        std::vector<uint8_t> free =
            freePhys(controller, static_cast<uint16_t>(num(entry, "parentHandle", kController)), a);
        // Three times in ten names a free PHY, which may happen to be the old one; otherwise no
        // PHY is given and the entry returns where it was.
        return free.empty() || !rng.chance(30) ? std::string() : " " + std::to_string(rng.pick(free));
    };
    size_t kind = rng.below(100);
    if (kind < 14)
        return "phy " + h + " " + phy() + (rng.chance(50) ? " off" : " on");
    if (kind < 20)
        return "nvram " + h + " " + phy() + (rng.chance(50) ? " off" : " on");
    if (kind < 24)
        return "delay " + h + " " + std::to_string(rng.below(16));
    if (kind < 27)
        return "nvdelay " + h + " " + std::to_string(rng.below(16));
    // One reset in ten goes to PHY 9, which does not exist, to draw a refusal.
    if (kind < 35)
        return "reset " + h + " " + (rng.chance(10) ? std::string("9") : phy()) +
               (rng.chance(50) ? " hard" : " link");
    if (kind < 40)
        return "restart " + h;
    if (kind < 45) {
        static const char* const kStates[] = {"UGood", "UBad", "HotSpare", "Offln", "Failed",
                                              "Rbld",  "Onln", "Cpybck",   "JBOD",  "Sntze"};
        const json& drives = listOf(controller, "drives");
        if (drives.empty())
            return "restart " + h;
        return "state " + h + " " + std::to_string(num(drives[rng.below(drives.size())], "deviceId")) + " " +
               kStates[rng.below(std::size(kStates))];
    }
    if (kind < 52) {
        // A drive leaves, or one that left comes back.
        const json& drives = listOf(controller, "drives");
        // With no drives left, one has to come back; otherwise returning is slightly likelier than
        // leaving, which keeps the HBA from running empty.
        if (!m.pulledDrives.empty() && (drives.empty() || rng.chance(55))) {
            std::vector<uint64_t> ids;
            for (const auto& [id, entry] : m.pulledDrives)
                ids.push_back(id);
            uint64_t id = rng.pick(ids);
            const json& entry = m.pulledDrives[id];
            // An NVMe drive's place is given by its lane, so a new PHY would mean nothing to it.
            return "back " + h + " " + std::to_string(id) +
                   (entry.value("interface", "SAS") == "NVMe" ? std::string() : elsewhere(entry));
        }
        if (drives.empty())
            return "restart " + h;
        return "leave " + h + " " + std::to_string(num(drives[rng.below(drives.size())], "deviceId"));
    }
    // HBA 1 has no expanders, and its draws in this range fall through to the flash step, which
    // makes flashes more frequent there.
    if (kind < 60 && a == 0) {
        if (!m.pulledExpanders.empty() && rng.chance(60)) {
            auto x = m.pulledExpanders.begin();
            // Just the cascaded expander may move. At the start the wide one's PHYs 4, 5, 6, 9 and
            // 10 are free for it besides its own 8. The wide expander goes back to its four PHYs.
            return "xback 0 " + std::to_string(x->first) +
                   (x->first == kCascadedExpander ? elsewhere(x->second) : "");
        }
        const json& expanders = listOf(controller, "expanders");
        if (expanders.empty())
            return "restart 0";
        return "xleave 0 " + std::to_string(num(expanders[rng.below(expanders.size())], "handle"));
    }
    if (kind < 72)
        return "flash " + h + (rng.chance(70) ? " fw " : " rom ") +
               std::to_string(kPiece * (1 + rng.below(3)) + rng.below(500)) +
               (rng.chance(50) ? " reset" : " noreset");
    if (kind < 82)
        return "upload " + h + " " + std::to_string(rng.pick(std::vector<int>{0, 1, 2}));
    // Sizes from 4096 to 16384 bytes. Registrations are drawn often enough that many meet a buffer
    // already there and test the refusal.
    if (kind < 88)
        return "diag " + h + " register " + std::to_string(4096 * (1 + rng.below(4)));
    if (kind < 92)
        return "diag " + h + " release";
    if (kind < 95)
        return "clear " + h;
    // Offsets reach up to 19999, past the largest buffer of 16384 bytes, so some reads must be
    // refused; so must every read before the first registration.
    return "diag " + h + " read " + std::to_string(rng.below(20000)) + " " +
           std::to_string(1 + rng.below(3000));
}

// ---- The walks of the tests.

const Options kOptions{"ARCADM_SIM_IT_WALK", "SimItRandomWalk.Replay"};

class SimItRandomWalk : public testing::Test {
protected:
    // The order of these members matters: the walk holds references to the directory and the
    // library, so it is made last and destroyed first.
    StateDir dir;
    ItSimLibrary lib;
    Walk walk{dir, lib};
};

class SimItRandomWalkSeed : public SimItRandomWalk, public testing::WithParamInterface<uint64_t> {};

// The fixed walks of the default run.
TEST_P(SimItRandomWalkSeed, KeepsEveryInvariant)
{
    // A failure is added rather than asserted, with the seed and the steps to replay in its text;
    // each seed is a test of its own and the others still run.
    if (std::optional<Failure> failure = walkSeed(walk, GetParam(), kFixedSteps, {}))
        ADD_FAILURE() << "seed " << GetParam() << ": " << report(*failure, kOptions);
}

INSTANTIATE_TEST_SUITE_P(Fixed, SimItRandomWalkSeed, testing::Values(1, 2, 3, 4, 5, 6));

TEST_F(SimItRandomWalk, ChosenSeeds) { walkChosenSeeds(walk, kOptions, kFixedSteps); }

TEST_F(SimItRandomWalk, Replay) { replayChosen(walk, kOptions); }

}  // namespace

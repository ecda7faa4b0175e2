// Seeded random walks over the simulated RAID firmware's requests: virtual
// drives of every level the controller offers made (spanned ones too, and on
// the free space of existing arrays), deleted and cleared, hot spares global
// and dedicated, drives taken offline, online, missing and good, missing rows
// replaced, rebuilds, copybacks, reconstructions, foreign configurations
// that arrive and are imported, restarts, the runs between commands that
// move the background operations on, drives that leave the state and come
// back (hot spares among them), the restore-hot-spare-on-insert property
// switched, the configuration saved, cleared and sent back (a save during a
// reconstruction among them), and cache pinned for a virtual drive and
// discarded; secured virtual drives on self-encrypting drives beside drives
// that are not, drives that fail or go offline on their own (a state set in
// the file), members and not (hot spares, free drives, JBODs, rebuild and
// copyback targets), drives that leave and come back (failed, or under a new
// device id), drives of every role shown in any state by hand (an edit the
// start cannot take refused, the file left as written), and failures in
// several spans of one virtual drive; shutdowns
// and restarts, firmware flashed for the next restart, the cache-protection
// module failing, going and coming back well. After every step the walk
// reads the drives' states as the program does (the drive information) and
// checks what any firmware keeps:
//   vd-state     each virtual drive's state is its worst span's by its
//                members' states and its level's tolerance (offline past
//                it, degraded at it, partially degraded below it);
//   rebuild      no rebuild or copyback runs on, or finishes after, an
//                offline virtual drive, and a copyback copies an online member;
//   membership   an online, offline, rebuilding or copyback drive belongs to
//                exactly one row (a foreign member to its configuration's), a
//                hot spare to none, a row's drive is a member;
//   row-fit      every drive in a row fits it (block size, coerced size, the
//                controller's media and interface mix rules), and so does a
//                dedicated spare for the arrays it serves;
//   shrink       no virtual drive ever becomes smaller;
//   size         a virtual drive's size follows its level, its spans' drive
//                counts and blocks, each span inside its array (an array
//                its smallest member holds: row-fit), no two overlapping;
//   ids          target ids (and array references) are unique, and each drive
//                answers its information with a state code of a state;
//   refusal      a refused request changes nothing;
//   events       every drive state change has its event (115 for the drive a
//                state set or missing mark names, 114 for the others), every
//                virtual drive state change its 81, and sequence numbers only
//                grow;
//   failure      no request fails (0x8003: states that do not settle, say);
//   secured      each member of a secured virtual drive can be secured
//                (security.fde) and is secured;
//   reload       the state file the step left passes the simulator's check
//                when it is read again;
//   absent       no drive that left the state is in a spare list or a row
//                of the configuration read;
//   spare-list   a hot spare is in the spare list, and a listed spare is a
//                hot spare (or the target of a copyback onto it);
//   size-kept    a virtual drive whose layout stays keeps its size in bytes
//                (its blocks, read in the block size READ(10) answers in),
//                also while its members are away;
//   pinned-cache the controller information's preserved-cache bit is set
//                exactly while the preserved-cache map names a target id;
//   hot-plug     every drive that left is logged removed (112) and every
//                drive that came inserted (91), and every event the step
//                logged names each drive where it sits, or sat last when
//                it is away (the event log read through the wire);
//   way-out      no drive is where no request leads out: a failed drive
//                holds a row (a mark missing takes it out) or a foreign
//                configuration's (its import or clear does), and no failed
//                or unconfigured bad drive is a listed spare;
//   boot         after a restart the log information's reboot number names
//                a new boot (0, 1, then 44) and after a shutdown its shutdown
//                number a new 42; each moves only so, and a restart without
//                a shutdown logs no 42;
//   policy       the write policy in force is write through on a write-back
//                virtual drive while the module (its status through the
//                wire) is not well, and else the drive's own; each change of
//                it is logged once (54), after the module's 195 or 194;
//   restore      a configuration sent back after a clear as it was read
//                reads back as it was saved, or is refused (and changes
//                nothing);
//   event-rows   every event the step logged reads as its code's row of
//                the event table (locale, class, argument type, text), each
//                stamped a clock step after the one before, the clock at the
//                last;
//   step-events  each kind of request step the firmware took logs the
//                events of its operation once each, in order (the table
//                kStepEvents), and one it refused logs none.
// Each step is a line of text that names what it does with the ids it uses
// (Walk::apply reads them), so a failing walk prints the steps that replay it.
//
// The walks run on named topologies: "default" (below), and "spares", with
// more hot spares and the restore property on, whose walks take the options
// below under the prefix ARCADM_SIM_WALK_SPARES (SimRandomWalkSpares.*).
//
// Beyond the fixed seeds:
//   ARCADM_SIM_WALK_SEEDS=1-200,377   walks those seeds (SimRandomWalk.ChosenSeeds)
//   ARCADM_SIM_WALK_STEPS=400         steps of each (else the fixed walks' count)
//   ARCADM_SIM_WALK_SHRINK=1          a failing walk is cut down to the fewest
//                                     steps that still break the same invariant
//   ARCADM_SIM_WALK_REPLAY='add r1 6,8 pct=100; state 6 Offln; run'
//                                     replays those steps (SimRandomWalk.Replay)
//   ARCADM_SIM_WALK_ONLY=rebuild,size   both stop only at a step that breaks
//                                     one of those invariants
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "EventRows.h"
#include "HostlinkLibrary.h"
#include "RandomWalk.h"
#include "records/mfi/ZrAutoConfig.h"
#include "records/mfi/ZrBbu.h"
#include "records/mfi/ZrBiosData.h"
#include "records/mfi/ZrCacheData.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrCtlrProp.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrFlashImage.h"
#include "records/mfi/ZrLdRequests.h"
#include "records/mfi/ZrLists.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mfi/ZrPdRequests.h"
#include "records/mfi/ZrStatus.h"
#include "tests/FirmwareImageBuilder.h"

namespace {

using nlohmann::json;
using namespace random_walk;

constexpr uint32_t kCtrl = 0;
constexpr uint16_t kMissing = 0xFFFF;
constexpr uint8_t kPrlRaid1E = 0x11;
constexpr uint64_t kReservedBlocks = 262144;
constexpr uint64_t kCoercionBlocks = 2048;
constexpr uint32_t kVdStateChange = 81;
constexpr uint32_t kPdStateChange = 114;
constexpr uint32_t kPdStateChangeByUser = 115;
constexpr uint32_t kPdInserted = 91;
constexpr uint32_t kPdRemoved = 112;
constexpr uint32_t kPolicyChange = ZR_EVT_CODE_LD_POLICY_CHANGE;
// The boot's "Firmware version" event, between its 0 and 44.
constexpr uint32_t kFirmwareVersion = 1;
constexpr uint32_t kFailure = 0x8003;
constexpr uint8_t kRead10 = 0x28;
constexpr uint32_t kLargestBlock = 4096;
// The fixed walks' length: a few seconds of the default run; under the
// sanitizers, which take each step some twenty times longer, fewer steps.
#if defined(__SANITIZE_ADDRESS__)
#define ARCADM_WALK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ARCADM_WALK_SANITIZED 1
#endif
#endif
#ifdef ARCADM_WALK_SANITIZED
constexpr int kFixedSteps = 40;
#else
constexpr int kFixedSteps = 200;
#endif

// ---- The walk's topology: the default one (RAID 5 VD 0 on drives 0-2,
// RAID 1 VD 1 on 3 and 4, global spare 5, free drives 6 and 7) with more
// drives of every kind the rules tell apart, on a larger enclosure, and
// RAID 1E among the levels.

struct DriveKind {
    const char* name;
    const char* interface;
    const char* media;
    uint64_t sizeBlocks;
    uint32_t blockSize;
};

constexpr DriveKind kKinds[] = {
    {"hdd", "SAS", "HDD", 3907029168, 512},   {"sata", "SATA", "HDD", 3907029168, 512},
    {"big", "SAS", "HDD", 7814037168, 512},   {"ssd", "SAS", "SSD", 1875385008, 512},
    {"hdd4k", "SAS", "HDD", 488378646, 4096}, {"ssd4k", "SATA", "SSD", 234423126, 4096},
};

const DriveKind* kindNamed(const std::string& name)
{
    for (const DriveKind& kind : kKinds)
        if (name == kind.name)
            return &kind;
    return nullptr;
}

json driveEntry(uint64_t id, uint64_t slot, const DriveKind& kind)
{
    return {{"deviceId", id},
            {"seqNum", 1},
            {"enclosure", 252},
            {"slot", slot},
            {"interface", kind.interface},
            {"media", kind.media},
            {"sizeBlocks", kind.sizeBlocks},
            {"blockSize", kind.blockSize},
            {"state", "UGood"}};
}

// Self-encrypting drives beside drives of the same kinds that are not, and
// a key to secure them with: secured virtual drives, and drives that can
// and cannot take their rows.
void securableDrives(json& c)
{
    c["security"] = {
        {"binding", 1},
        {"key",
         {{"salt", "00"}, {"digest", "ef16c602f2e16540a249dcc3ff191a7d80375a0f2117d663f42e3f1a55086023"}}}};
    const std::set<uint64_t> fde = {1, 2, 8, 9, 10, 14, 16, 17, 18};
    for (json& d : c["drives"])
        if (fde.count(d.value("deviceId", uint64_t{0})) != 0)
            d["security"] = {{"fde", true}, {"enabled", true}};
}

// Drives 8-20 in slots 8-20; foreign drives that arrive take slots from 24.
// The firmware sees it for the first time.
void walkTopology(json& c)
{
    c.erase("knownDrives");
    c["enclosures"][0]["slots"] = 64;
    c["flags"].push_back("raid1e");
    // Operations end in two runs, so that walks see many ends.
    c["operationRate"] = 50;
    const char* added[] = {"hdd", "hdd", "hdd", "hdd",   "sata",  "sata", "big",
                           "big", "ssd", "ssd", "hdd4k", "hdd4k", "ssd4k"};
    uint64_t id = 8;
    for (const char* name : added) {
        c["drives"].push_back(driveEntry(id, id, *kindNamed(name)));
        ++id;
    }
    securableDrives(c);
}

// ---- Topology "spares": the walk's, with the restore-hot-spare-on-insert
// property on and more hot spares to leave and come back: drive 8 a global
// one, drive 16 (an SSD) one dedicated to the RAID 1.
void sparesTopology(json& c)
{
    walkTopology(c);
    c["properties"]["restoreHotSpareOnInsert"] = 1;
    for (json& d : c["drives"])
        if (d["deviceId"] == 8 || d["deviceId"] == 16)
            d["state"] = "HotSpare";
    c["spares"].push_back({{"deviceId", 8}, {"type", "global"}});
    c["spares"].push_back({{"deviceId", 16}, {"type", "dedicated"}, {"arrays", {1}}});
}

struct NamedTopology {
    const char* name;
    void (*build)(json& controller);
};

constexpr NamedTopology kTopologies[] = {{"default", walkTopology}, {"spares", sparesTopology}};

// The state file of a named topology; null for a name none has.
const json* walkState(const std::string& name = "default")
{
    static std::map<std::string, json> built;
    for (const NamedTopology& topology : kTopologies) {
        if (name != topology.name)
            continue;
        auto it = built.find(name);
        if (it == built.end()) {
            json s = json::parse(std::ifstream(SIM_DEFAULT_TOPOLOGY));
            topology.build(s["controllers"][0]);
            it = built.emplace(name, std::move(s)).first;
        }
        return &it->second;
    }
    return nullptr;
}

// ---- Reading numbers the way the topology writes them.

uint64_t num(const json& object, const char* key, uint64_t fallback = 0)
{
    auto it = object.find(key);
    if (it == object.end())
        return fallback;
    if (it->is_number_unsigned() || it->is_number_integer())
        return it->get<uint64_t>();
    if (it->is_boolean())
        return it->get<bool>() ? 1 : 0;
    if (it->is_string())
        return std::strtoull(it->get<std::string>().c_str(), nullptr, 0);
    return fallback;
}

std::string text(const json& object, const char* key, const char* fallback = "")
{
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

const json& listOf(const json& object, const char* key)
{
    static const json empty = json::array();
    auto it = object.find(key);
    return it != object.end() && it->is_array() ? *it : empty;
}

// A flag of a drive's `security` in the state file: fde, secured.
bool securityFlag(const json& controller, uint16_t id, const char* key)
{
    for (const json& d : listOf(controller, "drives"))
        if (num(d, "deviceId", kMissing) == id)
            return num(d.value("security", json::object()), key) != 0;
    return false;
}

std::string joined(const std::vector<uint16_t>& ids, const char* separator = ",")
{
    std::string out;
    for (uint16_t id : ids)
        out += (out.empty() ? "" : separator) + std::to_string(id);
    return out;
}

// ---- Drive states and levels.

struct StateName {
    const char* name;
    uint16_t code;
};

constexpr StateName kStates[] = {
    {"UGood", ZR_PD_STATE_UNCONFIGURED_GOOD},
    {"UBad", ZR_PD_STATE_UNCONFIGURED_BAD},
    {"HotSpare", ZR_PD_STATE_HOT_SPARE},
    {"Sntze", ZR_PD_STATE_SANITIZE},
    {"Offln", ZR_PD_STATE_OFFLINE},
    {"Failed", ZR_PD_STATE_FAILED},
    {"Rbld", ZR_PD_STATE_REBUILD},
    {"Onln", ZR_PD_STATE_ONLINE},
    {"Cpybck", ZR_PD_STATE_COPYBACK},
    {"JBOD", ZR_PD_STATE_SYSTEM},
    {"UGShld", ZR_PD_STATE_UNCONFIGURED_SHIELDED},
    {"HSPShld", ZR_PD_STATE_HOT_SPARE_SHIELDED},
    {"CFShld", ZR_PD_STATE_CONFIGURED_SHIELDED},
};

std::optional<uint16_t> stateCode(const std::string& name)
{
    for (const StateName& s : kStates)
        if (name == s.name)
            return s.code;
    return std::nullopt;
}

const char* stateNamed(uint16_t code)
{
    for (const StateName& s : kStates)
        if (code == s.code)
            return s.name;
    return nullptr;
}

constexpr const char* kVdStateNames[] = {"OfLn", "Pdgd", "Dgrd", "Optl"};

std::string vdStateName(uint8_t code) { return code < 4 ? kVdStateNames[code] : std::to_string(code); }

// How far a state code is from optimal: offline, degraded, partially
// degraded, optimal (the codes run 0, 2, 1, 3).
int vdStateRank(uint8_t code) { return code == 0 ? 3 : code == 2 ? 2 : code == 1 ? 1 : 0; }

// Members a span may lose and keep its data.
uint32_t tolerance(uint8_t prl) { return prl == 6 ? 2 : prl == 1 || prl == 5 || prl == kPrlRaid1E ? 1 : 0; }

// Blocks of data a span of n drives holds at so many blocks each.
uint64_t dataBlocks(uint8_t prl, uint64_t n, uint64_t blocks)
{
    switch (prl) {
    case 0:
        return n * blocks;
    case 1:
    case kPrlRaid1E:
        return n * blocks / 2;
    case 5:
        return n > 1 ? (n - 1) * blocks : 0;
    case 6:
        return n > 2 ? (n - 2) * blocks : 0;
    default:
        return 0;
    }
}

struct LevelName {
    const char* name;
    uint8_t prl;
};

constexpr LevelName kLevels[] = {{"r0", 0}, {"r1", 1}, {"r5", 5}, {"r6", 6}, {"r1e", kPrlRaid1E}};

std::optional<uint8_t> prlNamed(const std::string& name)
{
    for (const LevelName& l : kLevels)
        if (name == l.name)
            return l.prl;
    return std::nullopt;
}

std::string levelName(uint8_t prl)
{
    for (const LevelName& l : kLevels)
        if (l.prl == prl)
            return l.name;
    return "prl" + std::to_string(prl);
}

// ---- What the controller offers, from its information record.

struct Offer {
    uint8_t prl;
    bool spanned;
    unsigned minPerSpan;
    unsigned maxPerSpan;
};

struct ControllerFacts {
    std::vector<Offer> offers;
    bool mixHddSasSata = false;
    bool mixSsdSasSata = false;
    bool mixHddSsd = false;
};

ControllerFacts factsOf(const ZR_CTRL_INFO& info)
{
    using namespace zr_ctrl_info;
    ControllerFacts facts;
    facts.mixHddSasSata = testFlag(info, allowMixInLd);
    facts.mixSsdSasSata = testFlag(info, allowSsdMixInLd);
    facts.mixHddSsd = testFlag(info, allowHddSsdMix);
    // The drive-count entries in the record's order: RAID 0, 1, 5, 1E, 6,
    // 10, 50, 60; a spanned level's entry counts two spans.
    auto counts = [&info](unsigned entry, bool spanned) {
        unsigned minimum = info.pdsPerLevel[entry] & 0x0Fu;
        unsigned maximum = info.pdsPerLevel[entry] >> 4;
        if (spanned)
            return std::pair<unsigned, unsigned>{minimum / 2,
                                                 info.maxDrivesPerSpan ? info.maxDrivesPerSpan : 32};
        return std::pair<unsigned, unsigned>{minimum, maximum};
    };
    struct Row {
        uint8_t prl;
        bool spanned;
        bool offered;
        unsigned entry;
    };
    bool offers1e = testFlag(info, zr_ctrl_info::raid1e) || testFlag(info, enhancedRaid1e);
    const Row rows[] = {
        {0, false, testFlag(info, raid0), 0}, {0, true, !testFlag(info, noRaid00), 0},
        {1, false, testFlag(info, raid1), 1}, {1, true, testFlag(info, raid10), 5},
        {5, false, testFlag(info, raid5), 2}, {5, true, testFlag(info, raid50), 6},
        {6, false, testFlag(info, raid6), 4}, {6, true, testFlag(info, raid60), 7},
        {kPrlRaid1E, false, offers1e, 3},     {kPrlRaid1E, true, offers1e || testFlag(info, raid10), 5},
    };
    for (const Row& row : rows) {
        if (!row.offered)
            continue;
        // RAID 00 takes RAID 0's entry, which counts one span.
        auto [minimum, maximum] = counts(row.entry, row.spanned && row.prl != 0);
        facts.offers.push_back({row.prl, row.spanned, std::max(minimum, 1u), maximum});
    }
    return facts;
}

// ---- What the firmware shows after a step: the drive information for the
// drives' states, the state file for the rest of the drives, events and
// background operations, the configuration read for arrays, virtual drives
// and spares, the LD list for the states and sizes.

// Where a drive sits as the drive information tells it: its enclosure's
// index and its slot.
using Place = std::pair<uint8_t, uint8_t>;

struct DriveView {
    std::string state;
    Place place;
    uint16_t seqNum;
    uint64_t coerced;
    uint64_t blockSize;
    bool ssd;
    bool sas;
    bool foreign;
    uint64_t copyBackSource;
};

struct ArrayView {
    uint64_t size;
    std::vector<uint16_t> rows;
};

struct VdView {
    uint16_t seqNum;
    uint8_t prl;
    uint8_t recordState;
    uint8_t state;
    uint64_t size;
    std::vector<ZR_SPAN> spans;
    // Rows of the first span's array that a reconstruction under way adds.
    uint32_t joining;
    bool reconstructing;
    // The bytes of a block READ(10) answers with; 0 where it answers none.
    uint32_t blockSize;
    // The cache policy set and the one in force, as the configuration reads.
    uint8_t setPolicy;
    uint8_t inForce;
};

struct Snapshot {
    std::string text;
    // The controller's entry of the state file; shared by the snapshots of
    // steps that leave the file as it was.
    std::shared_ptr<const json> document;
    std::map<uint16_t, DriveView> drives;
    std::map<uint16_t, ArrayView> arrays;
    std::map<uint8_t, VdView> vds;
    std::vector<ZR_SPARE> spares;
    // The controller information's preserved-cache bit, and whether the
    // preserved-cache map names a target id.
    bool preservedBit = false;
    bool pinnedAny = false;
    // The log information, the codes of the records its reboot number
    // starts (three) and its shutdown number names (one).
    ZR_EVT_LOG_INFO log{};
    std::vector<uint32_t> bootCodes;
    std::vector<uint32_t> shutdownCodes;
    // The module's status bits; none without a module.
    std::optional<uint32_t> module;
    // The controller's clock, and the virtual drive the BIOS boots (none:
    // 0xFFFF).
    uint32_t clock = 0;
    uint16_t bootVd = kMissing;
    // What reading the records found wrong (an id twice, a list disagreeing,
    // a state code that is no state).
    std::vector<std::string> idProblems;
    // The events logged since the snapshot before, read through the wire,
    // and the newest sequence number.
    std::vector<ZR_EVT_RECORD> newEvents;
    uint32_t newestSeq = 0;
    // Where each drive the walk has seen sits, or sat last.
    std::map<uint16_t, Place> places;

    const DriveView* drive(uint64_t id) const
    {
        if (id > 0xFFFF)
            return nullptr;
        auto it = drives.find(static_cast<uint16_t>(id));
        return it != drives.end() ? &it->second : nullptr;
    }
    bool isSpare(uint16_t id) const
    {
        return std::any_of(spares.begin(), spares.end(),
                           [id](const ZR_SPARE& s) { return s.deviceId == id; });
    }
    // Rows held by each drive, over every array.
    std::map<uint16_t, unsigned> rowsHeld() const
    {
        std::map<uint16_t, unsigned> held;
        for (const auto& [ref, array] : arrays)
            for (uint16_t id : array.rows)
                if (id != kMissing)
                    ++held[id];
        return held;
    }
    std::vector<uint16_t> arraysHolding(uint16_t id) const
    {
        std::vector<uint16_t> refs;
        for (const auto& [ref, array] : arrays)
            if (std::find(array.rows.begin(), array.rows.end(), id) != array.rows.end())
                refs.push_back(ref);
        return refs;
    }
    std::vector<uint8_t> vdsOn(uint16_t ref) const
    {
        std::vector<uint8_t> ids;
        for (const auto& [targetId, vd] : vds)
            for (const ZR_SPAN& span : vd.spans)
                if (span.arrayRef == ref) {
                    ids.push_back(targetId);
                    break;
                }
        return ids;
    }
    const json& controller() const { return *document; }
    // The controller was shut down and has not booted since.
    bool shutDown() const { return controller().value("shutDown", false); }
    bool moduleWell() const { return module && (*module & (ZR_BBU_PACK_MISSING | ZR_BBU_REPLACE_PACK)) == 0; }
    const json& events() const { return listOf(controller(), "events"); }
    const json* vdEntry(uint8_t targetId) const
    {
        for (const json& vd : listOf(controller(), "virtualDrives"))
            if (num(vd, "targetId", 256) == targetId)
                return &vd;
        return nullptr;
    }
    // The state a virtual drive's members give it, counting those of lost
    // as lost too.
    uint8_t derivedState(const VdView& vd, const std::set<uint16_t>& lost = {}) const
    {
        uint8_t worst = 3;
        for (const ZR_SPAN& span : vd.spans) {
            auto array = arrays.find(span.arrayRef);
            if (array == arrays.end())
                return 0;
            uint32_t gone = 0;
            for (uint16_t id : array->second.rows) {
                const DriveView* d = drive(id);
                if (id == kMissing || !d || d->state != "Onln" || lost.count(id) != 0)
                    ++gone;
            }
            uint32_t allowed = tolerance(vd.prl);
            uint8_t state = gone == 0 ? 3 : gone > allowed ? 0 : gone == allowed ? 2 : 1;
            if (vdStateRank(state) > vdStateRank(worst))
                worst = state;
        }
        return worst;
    }
};

// What a step was, for the checks: a request and its status, the drive a
// state set or missing mark names; a step with nothing to act on is skipped.
struct Outcome {
    bool request = false;
    uint32_t status = 0;
    std::optional<uint16_t> named;
    bool skipped = false;
    bool restarted = false;
    bool shutDown = false;
    // The step's words, and the configuration record a restore sent back.
    std::vector<std::string> words;
    std::vector<uint8_t> sent;
    // A shutdown and the restart that ends the step: the boot's events come
    // right after the shutdown's, and whatever the boot found after them.
    bool bootFirst = false;
    // Events the step logs once each, in this order: a code and the drive
    // it names (kMissing: any).
    std::vector<std::pair<uint32_t, uint16_t>> logs;
    // What the step found beyond the checks of every step.
    std::vector<Violation> found;
};

std::string hex(uint32_t n)
{
    char out[16];
    std::snprintf(out, sizeof out, "0x%x", n);
    return out;
}

// ---- The events of the firmware's own: each reads as its code's row of the
// event table, stamped a clock step after the one before, and each kind of
// request step logs the events of its operation once each, in order (the
// state changes it makes, 114, 115 and 81, are the events check's).

// A drive's or virtual drive's change for the worse is a warning, whatever
// its row's class.
bool raisedToWarning(const ZR_EVT_RECORD& e)
{
    return e.eventClass == ZR_EVT_CLASS_WARNING &&
           (e.code == kPdStateChange || e.code == kPdStateChangeByUser || e.code == kVdStateChange);
}

void checkEventRows(const Snapshot& before, const Snapshot& after, std::vector<Violation>& found)
{
    uint32_t stamp = before.clock;
    for (const ZR_EVT_RECORD& e : after.newEvents) {
        std::string name = "event " + std::to_string(e.seqNum) + " (" + std::to_string(e.code) + ", \"" +
                           std::string(e.description, strnlen(e.description, sizeof e.description)) + "\")";
        const HlEventRow* row = HlEventRowOf(e.code);
        if (!row || !row->text) {
            found.push_back({"event-rows", name + " has no row in the event table"});
            continue;
        }
        if (e.locale != row->locale || e.argType != row->argType ||
            (e.eventClass != row->eventClass && !raisedToWarning(e)) || !readsAsItsRow(e.code, e.description))
            found.push_back({"event-rows", name + " is not as its row gives it: locale " +
                                               std::to_string(e.locale) + ", class " +
                                               std::to_string(e.eventClass) + ", argument type " +
                                               std::to_string(e.argType)});
        if (isBootRelativeTime(e.timeStamp))
            continue;
        if (e.timeStamp != stamp + 1)
            found.push_back({"event-rows", name + " is stamped " + std::to_string(e.timeStamp) +
                                               ", not a step after " + std::to_string(stamp)});
        stamp = e.timeStamp;
    }
    if (after.clock != stamp)
        found.push_back({"event-rows", "the clock reads " + std::to_string(after.clock) +
                                           " after events stamped up to " + std::to_string(stamp)});
}

// The codes of the operations' own events that the table below follows.
const std::set<uint32_t> kOperationCodes = {
    ZR_EVT_CODE_FW_INIT_STARTED,
    ZR_EVT_CODE_FW_VERSION,
    ZR_EVT_CODE_CONFIG_CLEARED,
    ZR_EVT_CODE_FLASHING_IMAGE,
    ZR_EVT_CODE_FLASH_COMPLETE,
    ZR_EVT_CODE_SHUTDOWN_RECEIVED,
    ZR_EVT_CODE_TIME_ESTABLISHED,
    ZR_EVT_CODE_LD_RECON_STARTED,
    ZR_EVT_CODE_PD_REBUILD_ABORTED_BY_USER,
    ZR_EVT_CODE_PD_REBUILD_STARTED,
    ZR_EVT_CODE_DEDICATED_SPARE_USELESS,
    ZR_EVT_CODE_DEDICATED_SPARE_CREATED,
    ZR_EVT_CODE_DEDICATED_SPARE_DISABLED,
    ZR_EVT_CODE_GLOBAL_SPARE_CREATED,
    ZR_EVT_CODE_GLOBAL_SPARE_DISABLED,
    ZR_EVT_CODE_LD_CREATED,
    ZR_EVT_CODE_LD_DELETED,
    ZR_EVT_CODE_FOREIGN_IMPORTED,
    ZR_EVT_CODE_FOREIGN_CLEARED,
    ZR_EVT_CODE_PD_COPYBACK_STARTED,
    ZR_EVT_CODE_PD_COPYBACK_ABORTED_BY_USER,
    ZR_EVT_CODE_LD_CACHE_DISCARDED,
    ZR_EVT_CODE_CTRL_PROPERTIES_CHANGED,
    ZR_EVT_CODE_LD_SECURED,
    ZR_EVT_CODE_CACHE_DISCARDED_BY_USER,
    ZR_EVT_CODE_BOOT_DEVICE_RESET,
};

using Codes = std::vector<uint32_t>;
using Words = std::vector<std::string>;

uint16_t wordNumber(const Words& w, size_t i)
{
    return static_cast<uint16_t>(i < w.size() ? std::strtoul(w[i].c_str(), nullptr, 10) : 0);
}

bool hasWord(const Words& w, const std::string& word)
{
    return std::find(w.begin(), w.end(), word) != w.end();
}

const ZR_SPARE* spareNamed(const Snapshot& s, uint16_t id)
{
    for (const ZR_SPARE& spare : s.spares)
        if (spare.deviceId == id)
            return &spare;
    return nullptr;
}

Codes created(const Snapshot&, const Outcome& o)
{
    Codes codes = {ZR_EVT_CODE_LD_CREATED};
    if (hasWord(o.words, "sed"))
        codes.push_back(ZR_EVT_CODE_LD_SECURED);
    return codes;
}

// The virtual drive goes, its pinned cache with it if asked, the boot
// device if it was the drive, and each dedicated spare whose arrays all go.
Codes deleted(const Snapshot& s, const Outcome& o)
{
    uint16_t targetId = wordNumber(o.words, 1);
    Codes codes = {ZR_EVT_CODE_LD_DELETED};
    const json& pinned = listOf(s.controller(), "pinnedTargetIds");
    if (hasWord(o.words, "discard") && std::find(pinned.begin(), pinned.end(), targetId) != pinned.end())
        codes.push_back(ZR_EVT_CODE_LD_CACHE_DISCARDED);
    if (s.bootVd == targetId)
        codes.push_back(ZR_EVT_CODE_BOOT_DEVICE_RESET);
    std::set<uint16_t> gone;
    auto vd = s.vds.find(static_cast<uint8_t>(targetId));
    for (const ZR_SPAN& span : vd != s.vds.end() ? vd->second.spans : std::vector<ZR_SPAN>{})
        if (s.vdsOn(span.arrayRef).size() == 1)
            gone.insert(span.arrayRef);
    for (const ZR_SPARE& spare : s.spares) {
        bool all = (spare.spareType & ZR_SPARE_DEDICATED) != 0;
        for (uint8_t r = 0; all && r < spare.arrayCount; ++r)
            all = gone.count(spare.arrayRef[r]) != 0;
        if (all)
            codes.push_back(ZR_EVT_CODE_DEDICATED_SPARE_USELESS);
    }
    return codes;
}

// Its own event, each virtual drive by target id, each spare, the boot
// device.
Codes cleared(const Snapshot& s, const Outcome&)
{
    Codes codes = {ZR_EVT_CODE_CONFIG_CLEARED};
    for (size_t i = 0; i < s.vds.size(); ++i)
        codes.push_back(ZR_EVT_CODE_LD_DELETED);
    for (const ZR_SPARE& spare : s.spares)
        codes.push_back((spare.spareType & ZR_SPARE_DEDICATED) != 0 ? ZR_EVT_CODE_DEDICATED_SPARE_USELESS
                                                                    : ZR_EVT_CODE_GLOBAL_SPARE_DISABLED);
    if (s.bootVd != kMissing)
        codes.push_back(ZR_EVT_CODE_BOOT_DEVICE_RESET);
    return codes;
}

Codes spareMade(const Snapshot&, const Outcome& o)
{
    bool dedicated = false;
    for (const std::string& word : o.words)
        dedicated = dedicated || (word.rfind("for=", 0) == 0 && word.size() > 4);
    return {dedicated ? ZR_EVT_CODE_DEDICATED_SPARE_CREATED : ZR_EVT_CODE_GLOBAL_SPARE_CREATED};
}

Codes spareRemoved(const Snapshot& s, const Outcome& o)
{
    const ZR_SPARE* spare = spareNamed(s, wordNumber(o.words, 1));
    bool dedicated = spare && (spare->spareType & ZR_SPARE_DEDICATED) != 0;
    return {dedicated ? ZR_EVT_CODE_DEDICATED_SPARE_DISABLED : ZR_EVT_CODE_GLOBAL_SPARE_DISABLED};
}

// Logged when there was a foreign configuration to take or drop.
Codes foreign(const Snapshot& s, const Outcome& o, uint32_t code)
{
    size_t configs = listOf(s.controller(), "foreignConfigs").size();
    bool picked = o.words.size() > 1 ? wordNumber(o.words, 1) < configs : configs > 0;
    return picked ? Codes{code} : Codes{};
}

// The restore-hot-spare-on-insert switch, when it turns.
Codes propertySwitched(const Snapshot& s, const Outcome& o)
{
    const json& properties = s.controller().value("properties", json::object());
    bool was = num(properties, "restoreHotSpareOnInsert") != 0;
    bool on = o.words.size() > 1 && o.words[1] == "on";
    return was == on ? Codes{} : Codes{ZR_EVT_CODE_CTRL_PROPERTIES_CHANGED};
}

// The configuration sent back: each virtual drive made in the record's
// order (and secured when it was), then each spare.
Codes restored(const Snapshot&, const Outcome& o)
{
    Codes codes;
    ZR_CONFIG_DATA header{};
    std::memcpy(&header, o.sent.data(), std::min(o.sent.size(), sizeof header));
    size_t at = kZrConfigHeaderSize + size_t{header.arrayCount} * header.arraySize;
    for (uint16_t i = 0; i < header.logDrvCount && at + sizeof(ZR_LD_CONFIG) <= o.sent.size();
         ++i, at += sizeof(ZR_LD_CONFIG)) {
        ZR_LD_CONFIG ld;
        std::memcpy(&ld, o.sent.data() + at, sizeof ld);
        codes.push_back(ZR_EVT_CODE_LD_CREATED);
        if (ld.parameters.encryptionType != 0)
            codes.push_back(ZR_EVT_CODE_LD_SECURED);
    }
    for (uint16_t i = 0; i < header.sparesCount && at + sizeof(ZR_SPARE) <= o.sent.size();
         ++i, at += sizeof(ZR_SPARE)) {
        ZR_SPARE spare;
        std::memcpy(&spare, o.sent.data() + at, sizeof spare);
        codes.push_back((spare.spareType & ZR_SPARE_DEDICATED) != 0 ? ZR_EVT_CODE_DEDICATED_SPARE_CREATED
                                                                    : ZR_EVT_CODE_GLOBAL_SPARE_CREATED);
    }
    return codes;
}

template <uint32_t... kCodes>
Codes always(const Snapshot&, const Outcome&)
{
    return {kCodes...};
}

struct StepEvents {
    const char* verb;
    Codes (*codes)(const Snapshot& before, const Outcome& outcome);
};

const StepEvents kStepEvents[] = {
    {"add", created},
    {"addon", created},
    {"delete", deleted},
    {"clear", cleared},
    {"save-clear", cleared},
    {"restore-config", restored},
    {"spare", spareMade},
    {"unspare", spareRemoved},
    {"state", always<>},
    {"missing", always<>},
    {"replace", always<ZR_EVT_CODE_PD_REBUILD_STARTED>},
    {"rebuild", always<ZR_EVT_CODE_PD_REBUILD_STARTED>},
    {"stop-rebuild", always<ZR_EVT_CODE_PD_REBUILD_ABORTED_BY_USER>},
    {"copyback", always<ZR_EVT_CODE_PD_COPYBACK_STARTED>},
    {"stop-copyback", always<ZR_EVT_CODE_PD_COPYBACK_ABORTED_BY_USER>},
    {"recon", always<ZR_EVT_CODE_LD_RECON_STARTED>},
    {"import",
     [](const Snapshot& s, const Outcome& o) { return foreign(s, o, ZR_EVT_CODE_FOREIGN_IMPORTED); }},
    {"drop-foreign",
     [](const Snapshot& s, const Outcome& o) { return foreign(s, o, ZR_EVT_CODE_FOREIGN_CLEARED); }},
    {"restart", always<ZR_EVT_CODE_FW_INIT_STARTED, ZR_EVT_CODE_FW_VERSION, ZR_EVT_CODE_TIME_ESTABLISHED>},
    {"shutdown", always<ZR_EVT_CODE_SHUTDOWN_RECEIVED>},
    {"flash", always<ZR_EVT_CODE_FLASHING_IMAGE, ZR_EVT_CODE_FLASH_COMPLETE>},
    {"secure", always<ZR_EVT_CODE_LD_SECURED>},
    {"discard", always<ZR_EVT_CODE_CACHE_DISCARDED_BY_USER>},
    {"restore", propertySwitched},
};

std::string codesText(const Codes& codes)
{
    std::string text;
    for (uint32_t code : codes)
        text += (text.empty() ? "" : " ") + std::to_string(code);
    return "{" + text + "}";
}

// A request step the firmware took logs its kind's events; one it refused
// logs none.
void checkStepEvents(const Snapshot& before, const Snapshot& after, const Outcome& outcome,
                     std::vector<Violation>& found)
{
    if (!outcome.request || outcome.words.empty())
        return;
    const StepEvents* kind = nullptr;
    for (const StepEvents& row : kStepEvents)
        if (outcome.words[0] == row.verb)
            kind = &row;
    if (!kind && outcome.status == 0)
        return;
    Codes expected = outcome.status == 0 ? kind->codes(before, outcome) : Codes{};
    Codes logged;
    for (const ZR_EVT_RECORD& e : after.newEvents)
        if (kOperationCodes.count(e.code) != 0)
            logged.push_back(e.code);
    if (logged != expected)
        found.push_back({"step-events", "the step logged " + codesText(logged) + " where its kind logs " +
                                            codesText(expected)});
}

// ---- The checks of one step: from what was to what is.

class Checks {
public:
    Checks(const ControllerFacts& facts, const Snapshot& before, const Snapshot& after,
           const Outcome& outcome)
        : facts(facts), before(before), after(after), outcome(outcome)
    {
    }

    std::vector<Violation> run()
    {
        ids();
        failure();
        refusal();
        vdStates();
        rebuilds();
        membership();
        rowFit();
        sizes();
        shrink();
        events();
        secured();
        absent();
        spareList();
        sizeKept();
        pinnedCache();
        hotPlug();
        wayOut();
        boot();
        policy();
        checkEventRows(before, after, found);
        checkStepEvents(before, after, outcome, found);
        logged();
        bootOrder();
        takeover();
        return found;
    }

private:
    void add(const char* invariant, const std::string& what) { found.push_back({invariant, what}); }

    void ids()
    {
        for (const std::string& problem : after.idProblems)
            add("ids", problem);
    }

    // 0x8003 is no refusal of the firmware's: the request failed (a settle
    // that did not end, a state it could not read or write).
    void failure()
    {
        if (outcome.request && outcome.status == kFailure)
            add("failure", "the request failed with 0x8003");
    }

    void refusal()
    {
        if (!outcome.request || outcome.status == 0 || before.text == after.text)
            return;
        std::vector<std::string> diff;
        differences(before.controller(), after.controller(), "", &diff);
        std::string what = "a request refused with " + hex(outcome.status) + " changed the state:";
        for (const std::string& d : diff)
            what += " " + d + ";";
        add("refusal", what);
    }

    void vdStates()
    {
        for (const auto& [targetId, vd] : after.vds) {
            uint8_t derived = after.derivedState(vd);
            // Never better than the state its own key gives.
            const json* entry = after.vdEntry(targetId);
            for (uint8_t code = 0; entry && code < 4; ++code)
                if (text(*entry, "state") == kVdStateNames[code] && vdStateRank(code) > vdStateRank(derived))
                    derived = code;
            if (vd.state != derived)
                add("vd-state", "VD " + std::to_string(targetId) + " is " + vdStateName(vd.state) +
                                    " where its members make it " + vdStateName(derived));
            if (vd.recordState != vd.state)
                add("vd-state", "VD " + std::to_string(targetId) + " is " + vdStateName(vd.state) +
                                    " in the LD list but " + vdStateName(vd.recordState) +
                                    " in the configuration");
        }
    }

    void rebuilds()
    {
        std::map<uint16_t, unsigned> held = after.rowsHeld();
        for (const auto& [id, drive] : after.drives) {
            if (drive.state == "Rbld")
                for (uint16_t ref : after.arraysHolding(id))
                    for (uint8_t t : after.vdsOn(ref))
                        if (after.vds.at(t).state == 0)
                            add("rebuild", "drive " + std::to_string(id) + " rebuilds in offline VD " +
                                               std::to_string(t));
            // Another controller's copyback on a foreign member does not run here.
            if (drive.state == "Cpybck" && !drive.foreign) {
                const DriveView* source = after.drive(drive.copyBackSource);
                auto sourceId = static_cast<uint16_t>(drive.copyBackSource);
                if (!source || source->state != "Onln" || held[sourceId] != 1) {
                    add("rebuild", "drive " + std::to_string(id) + " copies back from drive " +
                                       std::to_string(drive.copyBackSource) + ", which is " +
                                       (source ? source->state : std::string("gone")) + " in " +
                                       std::to_string(held[sourceId]) + " rows");
                    continue;
                }
                for (uint16_t ref : after.arraysHolding(sourceId))
                    for (uint8_t t : after.vdsOn(ref))
                        if (after.vds.at(t).state == 0)
                            add("rebuild", "drive " + std::to_string(id) + " copies back in offline VD " +
                                               std::to_string(t));
            }
        }
        // A rebuild that ended here: the virtual drive it ended in, with the
        // drive still counted as rebuilding, was offline. It ended at the
        // level the drive had before the step: a reconstruction that ends in
        // the same run ends after it.
        for (const auto& [id, was] : before.drives) {
            const DriveView* now = after.drive(id);
            if (!now || now->state != "Onln" || (was.state != "Rbld" && was.state != "Cpybck"))
                continue;
            std::set<uint16_t> lost;
            if (was.state == "Rbld")
                lost.insert(id);
            for (uint16_t ref : after.arraysHolding(id))
                for (uint8_t t : after.vdsOn(ref)) {
                    VdView then = after.vds.at(t);
                    if (auto old = before.vds.find(t); old != before.vds.end())
                        then.prl = old->second.prl;
                    if (after.derivedState(then, lost) == 0)
                        add("rebuild", "drive " + std::to_string(id) + " finished its " +
                                           (was.state == "Rbld" ? "rebuild" : "copyback") +
                                           " in offline VD " + std::to_string(t));
                }
        }
    }

    void membership()
    {
        std::map<uint16_t, unsigned> held = after.rowsHeld();
        for (const auto& [id, drive] : after.drives) {
            unsigned n = held.count(id) ? held.at(id) : 0;
            std::string name = "drive " + std::to_string(id) + " (" + drive.state + ")";
            bool member = drive.state == "Onln" || drive.state == "Rbld" || drive.state == "Offln";
            bool spare = drive.state == "HotSpare" || after.isSpare(id);
            if (n > 1)
                add("membership", name + " holds " + std::to_string(n) + " rows");
            else if (member && n == 0 && !drive.foreign)
                add("membership", name + " holds no row");
            if (spare && n != 0)
                add("membership", name + ", a hot spare, holds " + std::to_string(n) + " rows");
            if (drive.state == "Cpybck" && !drive.foreign) {
                // Its row is the one of the drive it copies, until the end.
                auto source = static_cast<uint16_t>(drive.copyBackSource);
                unsigned copied = held.count(source) ? held.at(source) : 0;
                if (n != 0 || copied != 1)
                    add("membership", name + " holds " + std::to_string(n) + " rows and copies drive " +
                                          std::to_string(source) + " of " + std::to_string(copied) + " rows");
            } else if (n != 0 && !member && !spare && drive.state != "Failed") {
                add("membership", name + " holds a row");
            }
        }
    }

    // The pairs of drives that the controller's mix rules keep apart.
    std::string mixProblem(const std::vector<uint16_t>& ids) const
    {
        for (uint16_t a : ids)
            for (uint16_t b : ids) {
                const DriveView* x = after.drive(a);
                const DriveView* y = after.drive(b);
                if (!x || !y || a >= b)
                    continue;
                if (x->ssd != y->ssd && !facts.mixHddSsd)
                    return "HDD and SSD (drives " + std::to_string(a) + ", " + std::to_string(b) + ")";
                if (x->ssd == y->ssd && x->sas != y->sas &&
                    !(x->ssd ? facts.mixSsdSasSata : facts.mixHddSasSata))
                    return "SAS and SATA (drives " + std::to_string(a) + ", " + std::to_string(b) + ")";
            }
        return "";
    }

    std::vector<uint16_t> present(const ArrayView& array) const
    {
        std::vector<uint16_t> ids;
        for (uint16_t id : array.rows)
            if (id != kMissing && after.drive(id))
                ids.push_back(id);
        return ids;
    }

    void rowFit()
    {
        for (const auto& [ref, array] : after.arrays) {
            std::vector<uint16_t> ids = present(array);
            std::string where = "array " + std::to_string(ref);
            std::set<uint64_t> blockSizes;
            for (uint16_t id : ids)
                blockSizes.insert(after.drive(id)->blockSize);
            if (blockSizes.size() > 1)
                add("row-fit", where + " mixes block sizes: drives " + joined(ids));
            for (uint16_t id : ids)
                if (after.drive(id)->coerced < array.size)
                    add("row-fit", "drive " + std::to_string(id) + " of " +
                                       std::to_string(after.drive(id)->coerced) + " blocks holds a row of " +
                                       where + " of " + std::to_string(array.size));
            if (std::string mix = mixProblem(ids); !mix.empty())
                add("row-fit", where + " mixes " + mix);
        }
        for (const auto& [targetId, vd] : after.vds) {
            std::vector<uint16_t> ids;
            for (const ZR_SPAN& span : vd.spans)
                if (auto array = after.arrays.find(span.arrayRef); array != after.arrays.end())
                    for (uint16_t id : present(array->second))
                        ids.push_back(id);
            if (std::string mix = mixProblem(ids); !mix.empty())
                add("row-fit", "VD " + std::to_string(targetId) + " mixes " + mix);
        }
        for (const ZR_SPARE& spare : after.spares) {
            const DriveView* drive = after.drive(spare.deviceId);
            if (!drive || (spare.spareType & 1) == 0)
                continue;
            for (uint8_t r = 0; r < spare.arrayCount && r < kZrMaxSpareArrays; ++r) {
                auto array = after.arrays.find(spare.arrayRef[r]);
                if (array == after.arrays.end())
                    continue;
                std::vector<uint16_t> ids = present(array->second);
                std::string name = "dedicated spare " + std::to_string(spare.deviceId) + " of array " +
                                   std::to_string(spare.arrayRef[r]);
                if (drive->coerced < array->second.size)
                    add("row-fit", name + " is too small for it");
                if (!ids.empty() && after.drive(ids.front())->blockSize != drive->blockSize)
                    add("row-fit", name + " has another block size");
                ids.push_back(spare.deviceId);
                if (std::string mix = mixProblem(ids); !mix.empty())
                    add("row-fit", name + " mixes " + mix);
            }
        }
    }

    void sizes()
    {
        std::map<uint16_t, std::vector<std::pair<uint64_t, uint64_t>>> taken;
        for (const auto& [targetId, vd] : after.vds) {
            std::string name = "VD " + std::to_string(targetId);
            uint64_t expected = 0;
            for (size_t s = 0; s < vd.spans.size(); ++s) {
                const ZR_SPAN& span = vd.spans[s];
                auto array = after.arrays.find(span.arrayRef);
                if (array == after.arrays.end()) {
                    add("size", name + " has a span on array " + std::to_string(span.arrayRef) +
                                    ", which is not there");
                    continue;
                }
                uint64_t n = array->second.rows.size();
                if (s == 0)
                    n -= std::min<uint64_t>(n, vd.joining);
                expected += dataBlocks(vd.prl, n, span.numBlocks);
                if (span.startBlock + span.numBlocks > array->second.size)
                    add("size", name + " ends at block " + std::to_string(span.startBlock + span.numBlocks) +
                                    " of array " + std::to_string(span.arrayRef) + " of " +
                                    std::to_string(array->second.size));
                for (auto [start, end] : taken[span.arrayRef])
                    if (span.startBlock < end && start < span.startBlock + span.numBlocks)
                        add("size", name + " overlaps another VD on array " + std::to_string(span.arrayRef));
                taken[span.arrayRef].push_back({span.startBlock, span.startBlock + span.numBlocks});
            }
            if (expected != vd.size)
                add("size", name + " (" + levelName(vd.prl) + " over " + std::to_string(vd.spans.size()) +
                                " spans) holds " + std::to_string(vd.size) + " blocks, not " +
                                std::to_string(expected));
        }
    }

    void shrink()
    {
        for (const auto& [targetId, was] : before.vds) {
            auto now = after.vds.find(targetId);
            if (now != after.vds.end() && now->second.size < was.size)
                add("shrink", "VD " + std::to_string(targetId) + " shrank from " + std::to_string(was.size) +
                                  " to " + std::to_string(now->second.size) + " blocks" +
                                  (was.reconstructing && !now->second.reconstructing
                                       ? " at the end of its reconstruction"
                                       : ""));
        }
    }

    // The changes the new events tell, one chain per drive and virtual
    // drive: from the state before to the state after.
    void events()
    {
        const json& was = before.events();
        const json& is = after.events();
        if (is.size() < was.size()) {
            add("events", "the event log lost " + std::to_string(was.size() - is.size()) + " events");
            return;
        }
        for (size_t i = 0; i < was.size(); ++i)
            if (num(is[i], "seq") != num(was[i], "seq") || num(is[i], "code") != num(was[i], "code")) {
                add("events", "event " + std::to_string(num(was[i], "seq")) + " was rewritten");
                return;
            }
        for (size_t i = std::max<size_t>(was.size(), 1); i < is.size(); ++i)
            if (num(is[i], "seq") <= num(is[i - 1], "seq"))
                add("events", "sequence number " + std::to_string(num(is[i], "seq")) + " follows " +
                                  std::to_string(num(is[i - 1], "seq")));
        std::map<uint16_t, std::vector<const json*>> drives;
        std::map<uint64_t, std::vector<const json*>> vds;
        for (size_t i = was.size(); i < is.size(); ++i) {
            const json& event = is[i];
            uint64_t code = num(event, "code");
            const json& fields = event.value("fields", json::object());
            if (code == kPdStateChange || code == kPdStateChangeByUser) {
                auto id =
                    static_cast<uint16_t>(num(fields.value("pd", json::object()), "deviceId", kMissing));
                drives[id].push_back(&event);
                if (code == kPdStateChangeByUser && outcome.named != id)
                    add("events", "event " + std::to_string(num(event, "seq")) + " (115) names drive " +
                                      std::to_string(id) + ", which the request did not");
            } else if (code == kVdStateChange) {
                vds[num(fields, "ld", 256)].push_back(&event);
            }
        }
        for (const auto& [id, then] : before.drives) {
            const DriveView* now = after.drive(id);
            if (!now)
                continue;
            std::string name = "drive " + std::to_string(id);
            chain(name, stateCode(then.state).value_or(0xFFFF), stateCode(now->state).value_or(0xFFFF),
                  drives[id], then.state + " to " + now->state);
            const std::vector<const json*>& list = drives[id];
            if (outcome.named == id && !list.empty() && num(*list.front(), "code") != kPdStateChangeByUser)
                add("events", name + ", which the request named, changed by event " +
                                  std::to_string(num(*list.front(), "code")) + ", not 115");
        }
        for (const auto& [targetId, then] : before.vds) {
            auto now = after.vds.find(targetId);
            if (now == after.vds.end())
                continue;
            chain("VD " + std::to_string(targetId), then.state, now->second.state, vds[targetId],
                  vdStateName(then.state) + " to " + vdStateName(now->second.state));
        }
    }

    // A secured virtual drive keeps its data secured: each member present
    // is a self-encrypting drive, secured.
    void secured()
    {
        for (const auto& [targetId, vd] : after.vds) {
            const json* entry = after.vdEntry(targetId);
            if (!entry || num(*entry, "encryption") == 0)
                continue;
            for (const ZR_SPAN& span : vd.spans) {
                auto array = after.arrays.find(span.arrayRef);
                if (array == after.arrays.end())
                    continue;
                for (uint16_t id : array->second.rows) {
                    if (id == kMissing || !after.drive(id))
                        continue;
                    std::string name =
                        "drive " + std::to_string(id) + " of secured VD " + std::to_string(targetId);
                    if (!securityFlag(after.controller(), id, "fde"))
                        add("secured", name + " cannot be secured");
                    else if (!securityFlag(after.controller(), id, "secured"))
                        add("secured", name + " is not secured");
                }
            }
        }
    }

    // A drive that left is in no answer: neither a listed spare nor a row.
    void absent()
    {
        for (const ZR_SPARE& spare : after.spares)
            if (!after.drive(spare.deviceId))
                add("absent", "drive " + std::to_string(spare.deviceId) +
                                  ", which is not there, is a spare in the configuration read");
        for (const auto& [ref, array] : after.arrays)
            for (uint16_t id : array.rows)
                if (id != kMissing && !after.drive(id))
                    add("absent", "drive " + std::to_string(id) +
                                      ", which is not there, holds a row of array " + std::to_string(ref));
    }

    // No hot spare is in no spare list (a state the drive tables' legend
    // does not name), and no listed spare is another drive.
    void spareList()
    {
        for (const auto& [id, drive] : after.drives)
            if (drive.state == "HotSpare" && !after.isSpare(id))
                add("spare-list", "drive " + std::to_string(id) + " is a hot spare in no spare list");
        for (const ZR_SPARE& spare : after.spares)
            if (const DriveView* drive = after.drive(spare.deviceId);
                drive && drive->state != "HotSpare" && drive->state != "Cpybck")
                add("spare-list",
                    "drive " + std::to_string(spare.deviceId) + " is a listed spare, but " + drive->state);
    }

    // Drives that left or came are logged where they sat or sit, and so is
    // every drive a new event names.
    void hotPlug()
    {
        std::map<uint16_t, std::vector<Place>> removed;
        std::map<uint16_t, std::vector<Place>> inserted;
        auto placeText = [](const Place& p) {
            return "e" + std::to_string(p.first) + "/s" + std::to_string(p.second);
        };
        auto named = [&](const ZR_EVT_PD_ADDRESS& pd, uint32_t seq) {
            auto at = after.places.find(pd.deviceId);
            if (pd.deviceId == kMissing || at == after.places.end())
                return;
            Place said{pd.enclIndex, pd.slotNumber};
            if (said != at->second)
                add("hot-plug", "event " + std::to_string(seq) + " names drive " +
                                    std::to_string(pd.deviceId) + " at " + placeText(said) +
                                    ", which sits (or sat) at " + placeText(at->second));
        };
        for (const ZR_EVT_RECORD& e : after.newEvents) {
            if (e.argType == ZR_EVT_ARGS_PD || e.argType == ZR_EVT_ARGS_PD_STATE)
                named(e.args.pd.pd, e.seqNum);
            if (e.argType == ZR_EVT_ARGS_PD_PAIR) {
                named(e.args.pdPair.pd, e.seqNum);
                named(e.args.pdPair.source, e.seqNum);
            }
            if (e.code == kPdRemoved)
                removed[e.args.pd.pd.deviceId].push_back({e.args.pd.pd.enclIndex, e.args.pd.pd.slotNumber});
            if (e.code == kPdInserted)
                inserted[e.args.pd.pd.deviceId].push_back({e.args.pd.pd.enclIndex, e.args.pd.pd.slotNumber});
        }
        for (const auto& [id, d] : before.drives)
            if (!after.drive(id) && removed[id].empty())
                add("hot-plug", "drive " + std::to_string(id) + " left at " + placeText(d.place) +
                                    " and no removal (112) was logged");
        for (const auto& [id, d] : after.drives)
            if (!before.drive(id) && inserted[id].empty())
                add("hot-plug", "drive " + std::to_string(id) + " came at " + placeText(d.place) +
                                    " and no insertion (91) was logged");
    }

    void wayOut()
    {
        std::map<uint16_t, unsigned> held = after.rowsHeld();
        for (const auto& [id, d] : after.drives) {
            // A foreign member keeps its state: the import or the clear of its
            // configuration leads out.
            if (d.state == "Failed" && held.count(id) == 0 && !d.foreign)
                add("way-out", "drive " + std::to_string(id) + " is failed in no row");
            if ((d.state == "Failed" || d.state == "UBad") && after.isSpare(id))
                add("way-out", "drive " + std::to_string(id) + " is " + d.state + " and a listed spare");
        }
    }

    // The same layout holds the same bytes, whatever members went or came.
    void sizeKept()
    {
        for (const auto& [targetId, was] : before.vds) {
            auto now = after.vds.find(targetId);
            if (now == after.vds.end() || !was.blockSize || !now->second.blockSize)
                continue;
            const VdView& is = now->second;
            bool same = was.prl == is.prl && was.joining == is.joining && was.spans.size() == is.spans.size();
            for (size_t i = 0; same && i < was.spans.size(); ++i) {
                const ZR_SPAN& a = was.spans[i];
                const ZR_SPAN& b = is.spans[i];
                auto rowsOf = [](const Snapshot& s, uint16_t ref) {
                    auto array = s.arrays.find(ref);
                    return array != s.arrays.end() ? array->second.rows.size() : 0;
                };
                same = a.arrayRef == b.arrayRef && a.startBlock == b.startBlock &&
                       a.numBlocks == b.numBlocks && rowsOf(before, a.arrayRef) == rowsOf(after, b.arrayRef);
            }
            if (same && was.size * was.blockSize != is.size * is.blockSize)
                add("size-kept", "VD " + std::to_string(targetId) + " went from " + std::to_string(was.size) +
                                     " blocks of " + std::to_string(was.blockSize) + " bytes to " +
                                     std::to_string(is.size) + " of " + std::to_string(is.blockSize) +
                                     " in the same layout");
        }
    }

    void pinnedCache()
    {
        if (after.preservedBit != after.pinnedAny)
            add("pinned-cache",
                std::string("the preserved-cache bit is ") + (after.preservedBit ? "set" : "clear") +
                    " while the preserved-cache map names " + (after.pinnedAny ? "target ids" : "none"));
    }

    // Whether seq comes after the newest event of the log before: the
    // counter wraps, so by their distance.
    bool newSince(uint32_t seq) const { return static_cast<int32_t>(seq - before.log.newestSeqNum) > 0; }

    void boot()
    {
        bool restarted = outcome.restarted && outcome.status == 0;
        bool shutDown = outcome.shutDown && outcome.status == 0;
        if (restarted &&
            (!newSince(after.log.bootSeqNum) ||
             after.bootCodes != std::vector<uint32_t>{ZR_EVT_CODE_FW_INIT_STARTED, ZR_EVT_CODE_FW_VERSION,
                                                      ZR_EVT_CODE_TIME_ESTABLISHED}))
            add("boot", "after the restart the reboot number " + hex(after.log.bootSeqNum) +
                            " names no new boot (the newest before " + hex(before.log.newestSeqNum) + ")");
        if (!restarted && after.log.bootSeqNum != before.log.bootSeqNum)
            add("boot", "the reboot number moved from " + hex(before.log.bootSeqNum) + " to " +
                            hex(after.log.bootSeqNum) + " without a restart");
        if (shutDown && (!newSince(after.log.shutdownSeqNum) ||
                         after.shutdownCodes != std::vector<uint32_t>{ZR_EVT_CODE_SHUTDOWN_RECEIVED}))
            add("boot", "after the shutdown the shutdown number " + hex(after.log.shutdownSeqNum) +
                            " names no new shutdown event");
        if (!shutDown && after.log.shutdownSeqNum != before.log.shutdownSeqNum)
            add("boot", "the shutdown number moved without a shutdown");
        const json& was = before.events();
        const json& is = after.events();
        for (size_t i = was.size(); !shutDown && i < is.size(); ++i)
            if (num(is[i], "code") == ZR_EVT_CODE_SHUTDOWN_RECEIVED)
                add("boot",
                    "event " + std::to_string(num(is[i], "seq")) + " logs a shutdown nobody asked for");
    }

    static const char* writeName(uint8_t policy)
    {
        uint8_t bits = policy & ZR_LD_CACHE_WRITE_BITS;
        return bits == ZR_LD_CACHE_WRITE_BITS ? "AWB" : bits == ZR_LD_CACHE_WRITE_BACK ? "WB" : "WT";
    }

    void policy()
    {
        bool well = after.moduleWell();
        for (const auto& [targetId, vd] : after.vds) {
            uint8_t set = vd.setPolicy & ZR_LD_CACHE_WRITE_BITS;
            uint8_t expected = set == ZR_LD_CACHE_WRITE_BACK && !well ? 0 : set;
            if ((vd.inForce & ZR_LD_CACHE_WRITE_BITS) != expected)
                add("policy", "VD " + std::to_string(targetId) + " set " + writeName(set) + " has " +
                                  writeName(vd.inForce) + " in force while the module is " +
                                  (well ? "well" : "not well"));
        }
        const json& was = before.events();
        const json& is = after.events();
        std::map<uint64_t, unsigned> changes;
        std::vector<uint64_t> codes;
        for (size_t i = was.size(); i < is.size(); ++i) {
            codes.push_back(num(is[i], "code"));
            if (codes.back() == kPolicyChange)
                ++changes[policyTarget(is[i])];
        }
        if (before.moduleWell() != well) {
            uint64_t expected = well ? ZR_EVT_CODE_BBU_ENABLED : ZR_EVT_CODE_BBU_DISABLED;
            if (std::find(codes.begin(), codes.end(), expected) == codes.end())
                add("policy", std::string("the module became ") + (well ? "well" : "not well") + " without " +
                                  std::to_string(expected));
        }
        for (const auto& [targetId, then] : before.vds) {
            auto now = after.vds.find(targetId);
            if (now == after.vds.end())
                continue;
            bool changed =
                (then.inForce & ZR_LD_CACHE_WRITE_BITS) != (now->second.inForce & ZR_LD_CACHE_WRITE_BITS);
            unsigned logged = changes.count(targetId) ? changes[targetId] : 0;
            if (logged != (changed ? 1u : 0u))
                add("policy", "VD " + std::to_string(targetId) + "'s policy in force went from " +
                                  writeName(then.inForce) + " to " + writeName(now->second.inForce) +
                                  " with " + std::to_string(logged) + " policy change events");
        }
    }

    // The events the step was to log, once each and in order, among what it
    // logged of their codes and drives.
    void logged()
    {
        if (outcome.logs.empty() || (outcome.request && outcome.status != 0))
            return;
        auto wanted = [&](const ZR_EVT_RECORD& e) {
            for (const auto& [code, id] : outcome.logs)
                if (e.code == code && (id == kMissing || eventDrive(e) == id))
                    return true;
            return false;
        };
        std::vector<std::pair<uint32_t, uint16_t>> got;
        for (const ZR_EVT_RECORD& e : after.newEvents)
            if (wanted(e))
                got.push_back({e.code, eventDrive(e)});
        auto text = [](const std::vector<std::pair<uint32_t, uint16_t>>& list) {
            std::string out;
            for (const auto& [code, id] : list)
                out += " " + std::to_string(code) + (id == kMissing ? "" : "/" + std::to_string(id));
            return out;
        };
        std::vector<std::pair<uint32_t, uint16_t>> expected = outcome.logs;
        for (size_t i = 0; i < expected.size() && i < got.size(); ++i)
            if (expected[i].second == kMissing)
                expected[i].second = got[i].second;
        if (got != expected)
            add("logged", "the step logged" + text(got) + ", not" + text(outcome.logs));
    }

    // The drive an event names first, where its argument type names one.
    static uint16_t eventDrive(const ZR_EVT_RECORD& e)
    {
        if (e.argType == ZR_EVT_ARGS_PD || e.argType == ZR_EVT_ARGS_PD_STATE)
            return e.args.pd.pd.deviceId;
        if (e.argType == ZR_EVT_ARGS_PD_PAIR)
            return e.args.pdPair.pd.deviceId;
        return kMissing;
    }

    // After a shutdown and its restart the boot's events follow the
    // shutdown's, and what the boot found follows them.
    void bootOrder()
    {
        if (!outcome.bootFirst || outcome.status != 0)
            return;
        std::vector<uint32_t> codes;
        for (const ZR_EVT_RECORD& e : after.newEvents)
            codes.push_back(e.code);
        auto shut = std::find(codes.begin(), codes.end(), ZR_EVT_CODE_SHUTDOWN_RECEIVED);
        auto booted = std::find(shut, codes.end(), ZR_EVT_CODE_TIME_ESTABLISHED);
        if (shut != codes.begin() || booted == codes.end()) {
            add("boot-order", "the step's events do not start with a shutdown and a boot");
            return;
        }
        for (auto it = shut + 1; it != booted; ++it)
            if (*it != ZR_EVT_CODE_FW_INIT_STARTED && *it != kFirmwareVersion)
                add("boot-order", "event " + std::to_string(*it) + " between the shutdown and the boot's 44");
    }

    // Whether the hot spare may take a row of the array: of its block size,
    // no smaller than the array, of a media and interface its members
    // allow beside it, and securable where a virtual drive on it is secured.
    bool fits(uint16_t spareId, uint16_t ref, const ArrayView& array) const
    {
        const DriveView* spare = after.drive(spareId);
        std::vector<uint16_t> ids;
        for (uint16_t id : array.rows)
            if (const DriveView* d = after.drive(id);
                d && id != kMissing && (d->state == "Onln" || d->state == "Rbld"))
                ids.push_back(id);
        uint64_t blockSize = 0;
        for (const json& entry : listOf(after.controller(), "arrays"))
            if (num(entry, "ref", kMissing) == ref)
                blockSize = num(entry, "blockSize");
        if (!blockSize && !ids.empty())
            blockSize = after.drive(ids.front())->blockSize;
        if ((blockSize && spare->blockSize != blockSize) || spare->coerced < array.size)
            return false;
        for (uint8_t t : after.vdsOn(ref))
            if (const json* vd = after.vdEntry(t);
                vd && num(*vd, "encryption") != 0 && !securityFlag(after.controller(), spareId, "fde"))
                return false;
        ids.push_back(spareId);
        return mixProblem(ids).empty();
    }

    // No usable hot spare idles while a row of an array that holds a
    // redundant virtual drive that is not offline needs a drive.
    void takeover()
    {
        if (after.shutDown() || num(after.controller().value("properties", json::object()), "autoRbld") == 1)
            return;
        for (const auto& [ref, array] : after.arrays) {
            bool saved = false;
            for (uint8_t t : after.vdsOn(ref))
                saved = saved || (after.vds.at(t).prl != 0 && after.vds.at(t).state != 0);
            if (!saved)
                continue;
            for (size_t r = 0; r < array.rows.size(); ++r) {
                uint16_t id = array.rows[r];
                const DriveView* d = after.drive(id);
                if (id != kMissing && d && d->state != "Offln" && d->state != "Failed")
                    continue;
                for (const ZR_SPARE& spare : after.spares) {
                    const DriveView* drive = after.drive(spare.deviceId);
                    bool serves = (spare.spareType & 1) == 0;
                    for (uint8_t a = 0; a < spare.arrayCount && a < kZrMaxSpareArrays; ++a)
                        serves = serves || spare.arrayRef[a] == ref;
                    if (drive && drive->state == "HotSpare" && !drive->foreign && serves &&
                        fits(spare.deviceId, ref, array))
                        add("takeover", "hot spare " + std::to_string(spare.deviceId) + " idles while row " +
                                            std::to_string(r) + " of array " + std::to_string(ref) +
                                            " needs a drive");
                }
            }
        }
    }

    // The target id a policy change names in its arguments.
    static uint64_t policyTarget(const json& event)
    {
        std::string hex = event.value("args", std::string());
        return hex.size() >= 4 ? std::stoul(hex.substr(2, 2) + hex.substr(0, 2), nullptr, 16) : 0x10000;
    }

    void chain(const std::string& name, uint64_t from, uint64_t to, const std::vector<const json*>& list,
               const std::string& change)
    {
        uint64_t at = from;
        for (const json* event : list) {
            const json& fields = event->value("fields", json::object());
            if (num(fields, "previous", ~0ull) != at) {
                add("events", name + " went " + change + ", but event " + std::to_string(num(*event, "seq")) +
                                  " says from " + std::to_string(num(fields, "previous", ~0ull)) +
                                  " where it was " + std::to_string(at));
                return;
            }
            at = num(fields, "new", ~0ull);
        }
        if (at != to)
            add("events",
                name + " went " + change +
                    (list.empty() ? " without an event" : ", but its events end at " + std::to_string(at)));
    }

    const ControllerFacts& facts;
    const Snapshot& before;
    const Snapshot& after;
    const Outcome& outcome;
    std::vector<Violation> found;
};

std::vector<uint16_t> idList(const std::string& text)
{
    std::vector<uint16_t> ids;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty())
            ids.push_back(static_cast<uint16_t>(std::strtoul(item.c_str(), nullptr, 10)));
    return ids;
}

// "key=value" options after a step's words.
std::map<std::string, std::string> options(const std::vector<std::string>& w, size_t from)
{
    std::map<std::string, std::string> out;
    for (size_t i = from; i < w.size(); ++i) {
        size_t eq = w[i].find('=');
        out[w[i].substr(0, eq)] = eq == std::string::npos ? "" : w[i].substr(eq + 1);
    }
    return out;
}

unsigned percentOf(const std::map<std::string, std::string>& o)
{
    auto it = o.find("pct");
    return it != o.end() ? static_cast<unsigned>(std::strtoul(it->second.c_str(), nullptr, 10)) : 100;
}

std::vector<uint8_t> bytesOf(const void* p, size_t n)
{
    auto* b = static_cast<const uint8_t*>(p);
    return std::vector<uint8_t>(b, b + n);
}

// ---- One walk: the state, the steps taken, and what they showed.

class Walk {
public:
    Walk(StateDir& dir, HostlinkLibrary& lib) : dir(dir), lib(lib) {}
    ~Walk()
    {
        if (open)
            lib.close();
    }

    // The walk's topology afresh, and a first look at it.
    void begin()
    {
        if (open)
            lib.close();
        open = false;
        pulled.clear();
        saved.reset();
        nextForeignId = 100;
        nextSlot = 24;
        nextNewId = 40;
        nextInsertId = 91;
        now = Snapshot();
        dir.write(*topology);
        ASSERT_EQ(lib.init(), 0u);
        open = true;
        ZR_CTRL_INFO info{};
        ASSERT_EQ(lib.dcmd(kCtrl, ZR_DCMD_CTRL_GET_INFO, &info, sizeof info, HL_DIR_READ), 0u);
        facts = factsOf(info);
        flashes = 0;
        now = Snapshot();
        now = look();
    }

    // Takes one step and checks what it left, as the next run would read
    // it too.
    std::vector<Violation> take(const std::string& step)
    {
        Outcome outcome = apply(step);
        std::string refused = reload();
        Snapshot after = look();
        Snapshot before = std::move(now);
        now = std::move(after);
        if (outcome.skipped)
            return outcome.found;
        std::vector<Violation> found = Checks(facts, before, now, outcome).run();
        found.insert(found.end(), outcome.found.begin(), outcome.found.end());
        if (!refused.empty())
            found.push_back({"reload", "the state the step left is refused: " + refused});
        return found;
    }

    // The next step, chosen from what there is.
    std::string next(Rng& rng);
    // Walks from the named topology on: false for a name none has.
    bool use(const std::string& name)
    {
        const json* state = walkState(name);
        if (state)
            topology = state;
        return state != nullptr;
    }

private:
    // ---- Requests.
    uint32_t dcmd(uint32_t opcode, std::vector<uint8_t> data, uint8_t direction,
                  const std::vector<uint8_t>& mbox)
    {
        return lib.dcmd(kCtrl, opcode, data.empty() ? nullptr : data.data(),
                        static_cast<uint32_t>(data.size()), direction, mbox);
    }
    uint16_t seqOf(uint16_t id) const
    {
        const DriveView* d = now.drive(id);
        return d ? d->seqNum : 0;
    }
    std::vector<uint8_t> ref(uint16_t id) const
    {
        uint16_t seq = seqOf(id);
        return {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(seq),
                static_cast<uint8_t>(seq >> 8)};
    }
    std::vector<uint8_t> vdRef(uint8_t targetId, bool stale = false) const
    {
        auto vd = now.vds.find(targetId);
        uint16_t seq = vd != now.vds.end() ? vd->second.seqNum : 0;
        seq = static_cast<uint16_t>(seq + (stale ? 1 : 0));
        return {targetId, 0, static_cast<uint8_t>(seq), static_cast<uint8_t>(seq >> 8)};
    }
    void run()
    {
        ASSERT_EQ(lib.close(), 0u);
        open = false;
        ASSERT_EQ(lib.init(), 0u);
        open = true;
    }
    // Between two runs the world changes the state: the program is not
    // running, then the next one starts.
    void between(const std::function<void(json& controller)>& change)
    {
        ASSERT_EQ(lib.close(), 0u);
        open = false;
        json state = dir.read();
        change(state["controllers"][0]);
        dir.write(state);
        ASSERT_EQ(lib.init(), 0u);
        open = true;
    }

    // Takes the step; what it changes outside the firmware (a drive taken
    // away) goes into the snapshot before it, too.
    Outcome apply(const std::string& step);
    uint32_t addVd(uint8_t prl, const std::vector<std::vector<uint16_t>>& spans, unsigned percent,
                   std::optional<uint8_t> targetId, bool secured = false, uint8_t cache = 0);
    uint32_t addOn(const std::vector<uint16_t>& refs, uint8_t prl, unsigned percent,
                   std::optional<uint8_t> targetId);
    uint32_t addRecord(const std::vector<ZR_ARRAY>& arrays, const ZR_LD_CONFIG& ld);
    // The configuration read whole, as the host saves it.
    std::vector<uint8_t> configRecord();
    void restore(Outcome* out);
    uint8_t freeTargetId() const
    {
        uint8_t t = 0;
        while (now.vds.count(t) && t < 255)
            ++t;
        return t;
    }
    uint16_t freeRef(const std::set<uint16_t>& also) const
    {
        uint16_t r = 0;
        while (now.arrays.count(r) || also.count(r))
            ++r;
        return r;
    }

    Snapshot look();
    // The state read again and checked whole, as a new run reads it: what
    // the simulator says when it refuses it, else nothing.
    std::string reload();
    // A drive's state as the program reads it: the drive information's code;
    // its place there too.
    std::string wireState(uint16_t id, std::vector<std::string>* problems, Place* place);
    // The events after a sequence number, as the program reads them.
    std::vector<ZR_EVT_RECORD> wireEvents(uint32_t after, uint32_t* newest);
    // The codes of at most count events of the log from a sequence number.
    std::vector<uint32_t> eventCodes(uint32_t from, uint32_t count);
    // A firmware image of the next version, downloaded and flashed to wait
    // for the restart: the first refused request's status, else 0.
    uint32_t flashNext();

    // ---- Choices from what is there.
    std::vector<uint16_t> drivesWhere(const std::function<bool(uint16_t, const DriveView&)>& keep) const
    {
        std::vector<uint16_t> ids;
        for (const auto& [id, d] : now.drives)
            if (keep(id, d))
                ids.push_back(id);
        return ids;
    }
    std::vector<uint16_t> freeDrives() const
    {
        std::map<uint16_t, unsigned> held = now.rowsHeld();
        return drivesWhere([&](uint16_t id, const DriveView& d) {
            return d.state == "UGood" && !d.foreign && held.count(id) == 0 && !now.isSpare(id);
        });
    }
    std::vector<uint16_t> members() const
    {
        std::map<uint16_t, unsigned> held = now.rowsHeld();
        return drivesWhere([&](uint16_t id, const DriveView&) { return held.count(id) != 0; });
    }
    std::vector<uint16_t> inState(std::initializer_list<const char*> states) const
    {
        return drivesWhere([&](uint16_t, const DriveView& d) {
            return std::any_of(states.begin(), states.end(), [&](const char* s) { return d.state == s; });
        });
    }
    // The target ids whose cache the firmware keeps.
    std::set<uint8_t> pinnedIds() const
    {
        std::set<uint8_t> ids;
        for (const json& id : listOf(now.controller(), "pinnedTargetIds"))
            if (id.is_number_unsigned())
                ids.insert(id.get<uint8_t>());
        return ids;
    }
    std::vector<uint16_t> allDrives() const
    {
        return drivesWhere([](uint16_t, const DriveView&) { return true; });
    }
    // A drive of the list, else (or now and then) any drive at all.
    uint16_t likely(Rng& rng, const std::vector<uint16_t>& ids) const
    {
        std::vector<uint16_t> all = allDrives();
        return ids.empty() || rng.chance(12) ? rng.pick(all) : rng.pick(ids);
    }
    std::string onDrive(Rng& rng, const char* verb, const std::vector<uint16_t>& ids,
                        const char* tail = "") const
    {
        return verb + (" " + std::to_string(likely(rng, ids))) + tail;
    }
    // The free drives that fit beside the array's (or drive's) kind.
    std::vector<uint16_t> sameKind(const std::vector<uint16_t>& from, uint16_t like, uint64_t blocks) const
    {
        const DriveView* l = now.drive(like);
        std::vector<uint16_t> ids;
        for (uint16_t id : from) {
            const DriveView* d = now.drive(id);
            if (l && d->blockSize == l->blockSize && d->ssd == l->ssd && d->coerced >= blocks)
                ids.push_back(id);
        }
        return ids;
    }
    uint16_t firstPresent(const ArrayView& array) const
    {
        for (uint16_t id : array.rows)
            if (now.drive(id))
                return id;
        return kMissing;
    }

    std::string nextAdd(Rng& rng, bool secured = false);
    std::string nextAddOn(Rng& rng);
    std::string nextDedicatedSpare(Rng& rng);
    std::string nextReplace(Rng& rng);
    std::string nextCopyback(Rng& rng);
    std::string nextRecon(Rng& rng);
    std::string nextArrival(Rng& rng);
    std::string nextOwnFailure(Rng& rng);
    std::string nextLoneFailure(Rng& rng);
    std::string nextRenumber(Rng& rng);
    std::string nextSpanFailure(Rng& rng);
    std::string nextHandEdit(Rng& rng);
    std::string nextDownChange(Rng& rng);
    // The drive's state set in the file by hand between two runs. A state
    // the next start cannot take is refused, the file left as written: the
    // user puts it back, and the step changed nothing.
    void handEdit(uint16_t id, const std::string& state, Outcome* out);

    StateDir& dir;
    HostlinkLibrary& lib;
    bool open = false;
    const json* topology = walkState();
    ControllerFacts facts;
    Snapshot now;
    // Drives taken out of the state, as they were, to put back.
    std::map<uint16_t, json> pulled;
    // The configuration the last save-clear read, to send back.
    std::optional<std::vector<uint8_t>> saved;
    uint16_t nextForeignId = 100;
    uint64_t nextSlot = 24;
    // The device ids drives come back under: above the walk's own, below
    // the foreign drives'.
    uint16_t nextNewId = 40;
    // New drives inserted, under the auto-configuration.
    uint16_t nextInsertId = 91;
    unsigned flashes = 0;
};

Snapshot Walk::look()
{
    Snapshot s;
    {
        std::ifstream in(dir.statePath);
        std::stringstream buffer;
        buffer << in.rdbuf();
        s.text = buffer.str();
    }
    if (now.document && s.text == now.text) {
        s.document = now.document;
    } else {
        json state = json::parse(s.text);
        s.document = std::make_shared<const json>(std::move(state["controllers"][0]));
    }
    for (const json& d : listOf(s.controller(), "drives")) {
        uint64_t raw = num(d, "sizeBlocks");
        uint64_t nonCoerced = raw > kReservedBlocks ? raw - kReservedBlocks : 0;
        auto id = static_cast<uint16_t>(num(d, "deviceId"));
        Place place{};
        std::string state = wireState(id, &s.idProblems, &place);
        s.drives[id] = DriveView{state,
                                 place,
                                 static_cast<uint16_t>(num(d, "seqNum")),
                                 nonCoerced / kCoercionBlocks * kCoercionBlocks,
                                 num(d, "blockSize", 512),
                                 text(d, "media", "HDD") == "SSD",
                                 text(d, "interface", "SAS") == "SAS",
                                 num(d, "foreign") != 0,
                                 num(d, "copyBackSource", kMissing)};
    }

    std::vector<uint8_t> head(kZrConfigReadSize);
    EXPECT_EQ(lib.dcmd(kCtrl, ZR_DCMD_CFG_READ, head.data(), kZrConfigReadSize, HL_DIR_READ, {1}), 0u);
    ZR_CONFIG_DATA header{};
    std::memcpy(&header, head.data(), sizeof header);
    std::vector<uint8_t> record(std::max<uint32_t>(header.size, sizeof header));
    EXPECT_EQ(lib.dcmd(kCtrl, ZR_DCMD_CFG_READ, record.data(), static_cast<uint32_t>(record.size()),
                       HL_DIR_READ, {1}),
              0u);
    std::memcpy(&header, record.data(), sizeof header);
    const uint8_t* at = record.data() + kZrConfigHeaderSize;
    const uint8_t* end = record.data() + record.size();
    for (uint16_t i = 0; i < header.arrayCount && at + header.arraySize <= end; ++i, at += header.arraySize) {
        ArrayView array;
        uint16_t ref = 0;
        if (header.arraySize == sizeof(ZR_ARRAY_EXT)) {
            ZR_ARRAY_EXT a;
            std::memcpy(&a, at, sizeof a);
            ref = a.arrayRef;
            array.size = a.size;
            for (uint16_t k = 0; k < a.driveCount && k < kZrMaxArrayDrives; ++k)
                array.rows.push_back(a.drives[k].deviceId);
        } else {
            ZR_ARRAY a;
            std::memcpy(&a, at, sizeof a);
            ref = a.arrayRef;
            array.size = a.size;
            for (uint16_t k = 0; k < a.driveCount && k < kZrMaxArrayDrives; ++k)
                array.rows.push_back(a.drives[k].deviceId);
        }
        if (!s.arrays.emplace(ref, array).second)
            s.idProblems.push_back("array reference " + std::to_string(ref) + " twice in the configuration");
    }
    for (uint16_t i = 0; i < header.logDrvCount && at + sizeof(ZR_LD_CONFIG) <= end;
         ++i, at += sizeof(ZR_LD_CONFIG)) {
        ZR_LD_CONFIG ld;
        std::memcpy(&ld, at, sizeof ld);
        VdView vd{};
        vd.seqNum = ld.properties.ldRef.seqNum;
        vd.prl = ld.parameters.prl;
        vd.recordState = ld.parameters.state;
        vd.state = 0xFF;
        vd.setPolicy = ld.properties.defaultCachePolicy;
        vd.inForce = ld.properties.currentCachePolicy;
        vd.spans.assign(ld.spans, ld.spans + std::min<uint8_t>(ld.parameters.spanDepth, kZrMaxSpans));
        uint8_t targetId = ld.properties.ldRef.targetId;
        if (const json* entry = s.vdEntry(targetId)) {
            const json& target = entry->value("reconTarget", json::object());
            vd.reconstructing = entry->value("progress", json::object()).contains("recon");
            if (num(target, "kind") == 1 && target.contains("rows") && !vd.spans.empty()) {
                if (auto array = s.arrays.find(vd.spans[0].arrayRef); array != s.arrays.end()) {
                    uint64_t rows = array->second.rows.size();
                    uint64_t kept = num(target, "rows");
                    vd.joining = rows > kept ? static_cast<uint32_t>(rows - kept) : 0;
                }
            }
        }
        if (!s.vds.emplace(targetId, vd).second)
            s.idProblems.push_back("target id " + std::to_string(targetId) + " twice in the configuration");
    }
    for (uint16_t i = 0; i < header.sparesCount && at + sizeof(ZR_SPARE) <= end;
         ++i, at += sizeof(ZR_SPARE)) {
        ZR_SPARE spare;
        std::memcpy(&spare, at, sizeof spare);
        s.spares.push_back(spare);
    }

    ZR_LD_LIST list{};
    EXPECT_EQ(lib.dcmd(kCtrl, ZR_DCMD_LD_GET_LIST, &list, sizeof list, HL_DIR_READ), 0u);
    std::set<uint8_t> listed;
    for (uint32_t i = 0; i < list.count && i < std::size(list.entries); ++i) {
        const ZR_LD_LIST_ENTRY& e = list.entries[i];
        if (!listed.insert(e.targetId).second)
            s.idProblems.push_back("target id " + std::to_string(e.targetId) + " twice in the LD list");
        auto vd = s.vds.find(e.targetId);
        if (vd == s.vds.end()) {
            s.idProblems.push_back("target id " + std::to_string(e.targetId) +
                                   " in the LD list but not in the configuration");
            continue;
        }
        vd->second.state = e.state;
        vd->second.size = e.size;
        // One block, into room for the largest: the answer's length is the
        // block size.
        if (e.size != 0) {
            ScsiAnswer read = lib.scsi(kCtrl, e.targetId, {kRead10, 0, 0, 0, 0, 0, 0, 0, 1, 0}, kLargestBlock,
                                       HL_DIR_READ, false);
            vd->second.blockSize = read.status == 0 ? read.returned : 0;
        }
    }
    ZR_CTRL_INFO info{};
    EXPECT_EQ(lib.dcmd(kCtrl, ZR_DCMD_CTRL_GET_INFO, &info, sizeof info, HL_DIR_READ), 0u);
    s.preservedBit = testFlag(info, zr_ctrl_info::preservedCache);
    s.clock = info.currentFwTime;
    ZR_BIOS_DATA bios{};
    EXPECT_EQ(lib.dcmd(kCtrl, ZR_DCMD_CTRL_BIOS_DATA_GET, &bios, sizeof bios, HL_DIR_READ), 0u);
    if (bios.bootDeviceKind == ZR_BOOT_KIND_VD)
        s.bootVd = bios.bootDevice;
    uint8_t pinned[ZR_PRESERVED_CACHE_BITS_EXT_SIZE] = {};
    EXPECT_EQ(lib.dcmd(kCtrl, ZR_DCMD_LD_GET_PRESERVED_CACHE_LIST, pinned, sizeof pinned, HL_DIR_READ), 0u);
    s.pinnedAny = std::any_of(std::begin(pinned), std::end(pinned), [](uint8_t b) { return b != 0; });
    for (const auto& [targetId, vd] : s.vds)
        if (listed.count(targetId) == 0)
            s.idProblems.push_back("target id " + std::to_string(targetId) +
                                   " in the configuration but not in the LD list");
    s.places = now.places;
    for (const auto& [id, d] : s.drives)
        s.places[id] = d.place;
    s.newEvents = wireEvents(now.newestSeq, &s.newestSeq);
    EXPECT_EQ(lib.dcmd(kCtrl, ZR_DCMD_CTRL_EVENT_GET_INFO, &s.log, sizeof s.log, HL_DIR_READ), 0u);
    // The events the numbers name stay as they were while the numbers do.
    bool known = now.document != nullptr;
    s.bootCodes =
        known && now.log.bootSeqNum == s.log.bootSeqNum ? now.bootCodes : eventCodes(s.log.bootSeqNum, 3);
    s.shutdownCodes = known && now.log.shutdownSeqNum == s.log.shutdownSeqNum
                          ? now.shutdownCodes
                          : eventCodes(s.log.shutdownSeqNum, 1);
    ZR_BBU_STATUS module{};
    if (lib.dcmd(kCtrl, ZR_DCMD_BBU_GET_STATUS, &module, sizeof module, HL_DIR_READ) == 0)
        s.module = module.fwStatus;
    return s;
}

std::vector<ZR_EVT_RECORD> Walk::wireEvents(uint32_t after, uint32_t* newest)
{
    ZR_EVT_LOG_INFO info{};
    EXPECT_EQ(lib.dcmd(kCtrl, ZR_DCMD_CTRL_EVENT_GET_INFO, &info, sizeof info, HL_DIR_READ), 0u);
    *newest = info.newestSeqNum;
    std::vector<ZR_EVT_RECORD> events;
    // A first look reads none: what the topology holds is no step's.
    if (!now.document || info.newestSeqNum == after)
        return events;
    const EventSeqOrder order(info);
    const uint32_t all = makeEventSelector(ZR_EVT_LOCALE_ALL, ZR_EVT_SELECT_LISTING);
    for (uint32_t from = after + 1;;) {
        constexpr uint32_t kBatch = 64;
        std::vector<uint8_t> buffer(eventListSize(kBatch), 0);
        uint32_t mailbox[2] = {from, all};
        std::vector<uint8_t> bytes(sizeof mailbox);
        std::memcpy(bytes.data(), mailbox, sizeof mailbox);
        uint32_t status = lib.dcmd(kCtrl, ZR_DCMD_CTRL_EVENT_GET, buffer.data(),
                                   static_cast<uint32_t>(buffer.size()), HL_DIR_READ, bytes);
        if (status != 0)
            break;
        uint32_t count = 0;
        std::memcpy(&count, buffer.data(), sizeof count);
        bool past = false;
        for (uint32_t i = 0; i < count && i < kBatch; ++i) {
            ZR_EVT_RECORD record;
            std::memcpy(&record, buffer.data() + eventListSize(i), sizeof record);
            // In the log's order: the numbers wrap.
            if (!order.precedes(after, record.seqNum) || order.afterNewest(record.seqNum)) {
                past = true;
                break;
            }
            events.push_back(record);
            from = record.seqNum + 1;
        }
        if (past || count < kBatch || from - 1 == info.newestSeqNum)
            break;
    }
    return events;
}

std::vector<uint32_t> Walk::eventCodes(uint32_t from, uint32_t count)
{
    std::vector<uint32_t> codes;
    for (const ZR_EVT_RECORD& record : lib.eventRecords(kCtrl, from, count, ZR_EVT_SELECT_LISTING))
        codes.push_back(record.code);
    return codes;
}

std::string Walk::reload()
{
    // A file of another time is another file to the simulator, which reads
    // it again at the next request.
    namespace fs = std::filesystem;
    fs::last_write_time(dir.statePath, fs::last_write_time(dir.statePath) + std::chrono::seconds(1));
    testing::internal::CaptureStderr();
    ZR_CTRL_INFO info{};
    uint32_t status = lib.dcmd(kCtrl, ZR_DCMD_CTRL_GET_INFO, &info, sizeof info, HL_DIR_READ);
    std::string said = testing::internal::GetCapturedStderr();
    return status == 0 ? "" : hex(status) + " " + said;
}

std::string Walk::wireState(uint16_t id, std::vector<std::string>* problems, Place* place)
{
    _ZR_PD_INFO info{};
    uint32_t status = lib.dcmd(kCtrl, ZR_DCMD_PD_GET_INFO, &info, sizeof info, HL_DIR_READ,
                               {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8)});
    if (status != 0) {
        problems->push_back("drive " + std::to_string(id) + " answers its information with " + hex(status));
        return "?";
    }
    *place = {info.enclIndex, info.slotNumber};
    if (const char* name = stateNamed(info.fwState))
        return name;
    problems->push_back("drive " + std::to_string(id) + " answers state code " + hex(info.fwState) +
                        ", which is no state");
    return hex(info.fwState);
}

std::vector<uint8_t> Walk::configRecord()
{
    std::vector<uint8_t> head(kZrConfigReadSize);
    lib.dcmd(kCtrl, ZR_DCMD_CFG_READ, head.data(), kZrConfigReadSize, HL_DIR_READ, {1});
    ZR_CONFIG_DATA header{};
    std::memcpy(&header, head.data(), sizeof header);
    std::vector<uint8_t> record(std::max<uint32_t>(header.size, sizeof header));
    lib.dcmd(kCtrl, ZR_DCMD_CFG_READ, record.data(), static_cast<uint32_t>(record.size()), HL_DIR_READ, {1});
    return record;
}

// What a configuration record lays out, item by item: each array's
// reference, size and rows, each LD's level, drives per span and spans,
// each spare.
std::set<std::string> layoutOf(const std::vector<uint8_t>& record)
{
    ZR_CONFIG_DATA header{};
    std::memcpy(&header, record.data(), std::min(record.size(), sizeof header));
    std::set<std::string> items;
    const uint8_t* at = record.data() + kZrConfigHeaderSize;
    const uint8_t* end = record.data() + record.size();
    auto array = [&items](const auto& a) {
        std::ostringstream out;
        out << "array " << a.arrayRef << " of " << a.size << " blocks:";
        for (uint16_t k = 0; k < a.driveCount && k < kZrMaxArrayDrives; ++k)
            out << " " << a.drives[k].deviceId;
        items.insert(out.str());
    };
    for (uint16_t i = 0; i < header.arrayCount && at + header.arraySize <= end; ++i, at += header.arraySize) {
        if (header.arraySize == sizeof(ZR_ARRAY_EXT)) {
            ZR_ARRAY_EXT a;
            std::memcpy(&a, at, sizeof a);
            array(a);
        } else {
            ZR_ARRAY a;
            std::memcpy(&a, at, sizeof a);
            array(a);
        }
    }
    for (uint16_t i = 0; i < header.logDrvCount && at + sizeof(ZR_LD_CONFIG) <= end;
         ++i, at += sizeof(ZR_LD_CONFIG)) {
        ZR_LD_CONFIG ld;
        std::memcpy(&ld, at, sizeof ld);
        std::ostringstream out;
        out << "VD " << int{ld.properties.ldRef.targetId} << " PRL " << int{ld.parameters.prl} << " of "
            << int{ld.parameters.drivesPerSpan} << " a span:";
        for (uint8_t k = 0; k < ld.parameters.spanDepth && k < kZrMaxSpans; ++k)
            out << " " << ld.spans[k].arrayRef << "@" << ld.spans[k].startBlock << "+"
                << ld.spans[k].numBlocks;
        items.insert(out.str());
    }
    for (uint16_t i = 0; i < header.sparesCount && at + sizeof(ZR_SPARE) <= end;
         ++i, at += sizeof(ZR_SPARE)) {
        ZR_SPARE spare;
        std::memcpy(&spare, at, sizeof spare);
        std::ostringstream out;
        out << "spare " << spare.deviceId << " type " << int{spare.spareType} << ":";
        for (uint8_t r = 0; r < spare.arrayCount && r < kZrMaxSpareArrays; ++r)
            out << " " << spare.arrayRef[r];
        items.insert(out.str());
    }
    return items;
}

// The configuration saved before a clear sent back as it was read (a save
// during a reconstruction among them): taken, every item of it reads back
// as saved; refused, nothing changes (the refusal check).
void Walk::restore(Outcome* out)
{
    out->status = dcmd(ZR_DCMD_CFG_ADD, *saved, HL_DIR_WRITE, {1});
    if (out->status != 0)
        return;
    std::set<std::string> back = layoutOf(configRecord());
    json controller = dir.read()["controllers"][0];
    for (const std::string& item : layoutOf(*saved)) {
        if (back.count(item))
            continue;
        // A spare back while an array is degraded takes its row at once.
        if (item.rfind("spare ", 0) == 0) {
            uint64_t id = std::stoull(item.substr(6));
            const json& drives = listOf(controller, "drives");
            if (std::any_of(drives.begin(), drives.end(), [&](const json& d) {
                    return num(d, "deviceId") == id && text(d, "state") == "Rbld";
                }))
                continue;
        }
        out->found.push_back({"restore", "the restored " + item + " does not read back"});
    }
}

uint32_t Walk::addRecord(const std::vector<ZR_ARRAY>& arrays, const ZR_LD_CONFIG& ld)
{
    ZR_CONFIG_DATA h{};
    h.arrayCount = static_cast<uint16_t>(arrays.size());
    h.arraySize = sizeof(ZR_ARRAY);
    h.logDrvCount = 1;
    h.logDrvSize = sizeof(ZR_LD_CONFIG);
    h.sparesSize = sizeof(ZR_SPARE);
    h.size = static_cast<uint32_t>(sizeof h + arrays.size() * sizeof(ZR_ARRAY) + sizeof(ZR_LD_CONFIG));
    std::vector<uint8_t> bytes = bytesOf(&h, sizeof h);
    for (const ZR_ARRAY& a : arrays) {
        std::vector<uint8_t> b = bytesOf(&a, sizeof a);
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    std::vector<uint8_t> b = bytesOf(&ld, sizeof ld);
    bytes.insert(bytes.end(), b.begin(), b.end());
    return dcmd(ZR_DCMD_CFG_ADD, bytes, HL_DIR_WRITE, {1});
}

ZR_LD_CONFIG ldRecord(uint8_t targetId, uint8_t prl, size_t spans, size_t perSpan, uint8_t cache = 0)
{
    ZR_LD_CONFIG ld{};
    ld.properties.ldRef.targetId = targetId;
    ld.properties.defaultCachePolicy = cache;
    std::strcpy(ld.properties.name, "walk");
    ld.parameters.prl = prl;
    ld.parameters.rlq = prl == 5 || prl == 6 ? 3 : 0;
    ld.parameters.srl = spans > 1 ? 3 : 0;
    ld.parameters.stripSize = 7;
    ld.parameters.drivesPerSpan = static_cast<uint8_t>(perSpan);
    ld.parameters.spanDepth = static_cast<uint8_t>(spans);
    ld.parameters.state = 3;
    return ld;
}

// Blocks a span takes of so many: a percentage, in whole MiB.
uint64_t partOf(uint64_t blocks, unsigned percent)
{
    uint64_t part = blocks / 100 * percent / kCoercionBlocks * kCoercionBlocks;
    return part != 0 ? part : blocks;
}

uint32_t Walk::addVd(uint8_t prl, const std::vector<std::vector<uint16_t>>& spans, unsigned percent,
                     std::optional<uint8_t> targetId, bool secured, uint8_t cache)
{
    std::vector<ZR_ARRAY> arrays;
    std::set<uint16_t> refs;
    uint64_t smallest = ~uint64_t{0};
    for (const std::vector<uint16_t>& ids : spans) {
        ZR_ARRAY a{};
        a.arrayRef = freeRef(refs);
        refs.insert(a.arrayRef);
        a.driveCount = static_cast<uint8_t>(std::min<size_t>(ids.size(), kZrMaxArrayDrives));
        uint64_t size = ~uint64_t{0};
        for (size_t k = 0; k < a.driveCount; ++k) {
            a.drives[k] = ZR_ARRAY_DRIVE{ids[k], seqOf(ids[k]), 0, {}};
            if (const DriveView* d = now.drive(ids[k]))
                size = std::min(size, d->coerced);
        }
        a.size = size == ~uint64_t{0} ? kCoercionBlocks : size;
        smallest = std::min(smallest, a.size);
        arrays.push_back(a);
    }
    ZR_LD_CONFIG ld =
        ldRecord(targetId.value_or(freeTargetId()), prl, spans.size(), spans.front().size(), cache);
    for (size_t s = 0; s < arrays.size() && s < kZrMaxSpans; ++s)
        ld.spans[s] = ZR_SPAN{0, partOf(smallest, percent), arrays[s].arrayRef, {}};
    // Self-encrypting drive security.
    ld.parameters.encryptionType = secured ? 1 : 0;
    return addRecord(arrays, ld);
}

// A virtual drive in the free space after the last one on an array, with
// the array repeated as it stands.
uint32_t Walk::addOn(const std::vector<uint16_t>& refs, uint8_t prl, unsigned percent,
                     std::optional<uint8_t> targetId)
{
    std::vector<ZR_ARRAY> arrays;
    std::vector<uint64_t> starts;
    uint64_t room = ~uint64_t{0};
    for (uint16_t ref : refs) {
        auto found = now.arrays.find(ref);
        ArrayView array = found != now.arrays.end() ? found->second : ArrayView{kCoercionBlocks, {0}};
        ZR_ARRAY a{};
        a.arrayRef = ref;
        a.size = array.size;
        a.driveCount = static_cast<uint8_t>(std::min<size_t>(array.rows.size(), kZrMaxArrayDrives));
        for (size_t k = 0; k < a.driveCount; ++k)
            a.drives[k] = ZR_ARRAY_DRIVE{array.rows[k], seqOf(array.rows[k]), 0, {}};
        uint64_t start = 0;
        for (const auto& [t, vd] : now.vds)
            for (const ZR_SPAN& span : vd.spans)
                if (span.arrayRef == ref)
                    start = std::max(start, span.startBlock + span.numBlocks);
        room = std::min(room, array.size > start ? array.size - start : 0);
        starts.push_back(start);
        arrays.push_back(a);
    }
    ZR_LD_CONFIG ld = ldRecord(targetId.value_or(freeTargetId()), prl, arrays.size(), arrays[0].driveCount);
    for (size_t s = 0; s < arrays.size() && s < kZrMaxSpans; ++s)
        ld.spans[s] = ZR_SPAN{starts[s], room ? partOf(room, percent) : 0, arrays[s].arrayRef, {}};
    return addRecord(arrays, ld);
}

uint32_t Walk::flashNext()
{
    std::string version = "5.400.0" + std::to_string(++flashes % 10) + "-4100";
    std::vector<uint8_t> image =
        buildFirmwareImage({flashWord("ZRC1"), 0, 0, {imageComponent("APP ", version.c_str())}});
    auto size = static_cast<uint32_t>(image.size());
    auto word = [](uint32_t n) {
        return std::vector<uint8_t>{static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                                    static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 24)};
    };
    if (uint32_t status = dcmd(ZR_DCMD_CTRL_FLASH_FW_OPEN, {}, HL_DIR_NONE, word(size)))
        return status;
    for (uint32_t at = 0; at < size; at += kZrFlashChunk) {
        uint32_t n = std::min(size - at, kZrFlashChunk);
        std::vector<uint8_t> piece(image.begin() + at, image.begin() + at + n);
        if (uint32_t status = dcmd(ZR_DCMD_CTRL_FLASH_FW_DOWNLOAD, piece, HL_DIR_WRITE, word(at)))
            return status;
    }
    return dcmd(ZR_DCMD_CTRL_FLASH_FW_FLASH, {}, HL_DIR_NONE, {0});
}

// Each step's words; the ids they name are device ids, target ids and array
// references as the firmware numbers them:
//   add LEVEL D,D,../D,..  pct=P [target=T] [sed] [cache=WB|AWB]
//                                             a virtual drive, a span per
//                                             list (secured: sed)
//   addon A,.. LEVEL pct=P [target=T]          one in the free space of arrays
//   delete T [stale] [discard] | clear        delete one, clear them all
//   save-clear | restore-config               the configuration read and
//                                             cleared, sent back as read
//   spare D [for=A,..] [revertible] | unspare D
//   state D Offln|Onln|UGood|JBOD | missing D | replace D A ROW
//   rebuild D | stop-rebuild D | copyback SOURCE TARGET | stop-copyback D
//   recon T add=D,..|remove=D,..|pct=P [level=LEVEL]
//   arrive KIND LEVEL ROWS [lost]              a foreign configuration comes in
//   import [N] | drop-foreign | restart | shutdown | run [N]
//   flash                                     an image of the next version
//                                             flashed, to run at the restart
//   module STATE                              the module's state in the file
//   pull D | return D                         a drive leaves, comes back
//   secure T                                  the virtual drive is secured
//   fail D Failed|Offln                       a drive fails or goes offline on
//                                             its own: its state in the file
//   restore on|off                            restore-hot-spare-on-insert
//   pin T | discard T                         T's cache pinned, discarded
Outcome Walk::apply(const std::string& step)
{
    std::vector<std::string> w = words(step);
    Outcome out;
    out.request = true;
    out.words = w;
    auto arg = [&w](size_t i) { return i < w.size() ? w[i] : std::string(); };
    auto number = [&](size_t i) { return static_cast<uint16_t>(std::strtoul(arg(i).c_str(), nullptr, 10)); };
    const std::string& verb = w.empty() ? std::string() : w[0];
    if (verb == "add") {
        std::map<std::string, std::string> o = options(w, 3);
        std::vector<std::vector<uint16_t>> spans;
        std::istringstream in(arg(2));
        for (std::string span; std::getline(in, span, '/');)
            spans.push_back(idList(span));
        std::optional<uint8_t> target;
        if (o.count("target"))
            target = static_cast<uint8_t>(std::stoul(o["target"]));
        uint8_t cache = o["cache"] == "WB"    ? ZR_LD_CACHE_WRITE_BACK
                        : o["cache"] == "AWB" ? ZR_LD_CACHE_WRITE_BITS
                                              : 0;
        out.status =
            addVd(prlNamed(arg(1)).value_or(0), spans, percentOf(o), target, o.count("sed") != 0, cache);
    } else if (verb == "addon") {
        std::map<std::string, std::string> o = options(w, 3);
        std::optional<uint8_t> target;
        if (o.count("target"))
            target = static_cast<uint8_t>(std::stoul(o["target"]));
        std::vector<uint16_t> refs = idList(arg(1));
        if (refs.empty()) {
            out.skipped = true;
            return out;
        }
        out.status = addOn(refs, prlNamed(arg(2)).value_or(0), percentOf(o), target);
    } else if (verb == "delete") {
        std::map<std::string, std::string> o = options(w, 2);
        std::vector<uint8_t> mbox = vdRef(static_cast<uint8_t>(number(1)), o.count("stale") != 0);
        // Byte 6: the preserved cache goes with the drive.
        if (o.count("discard"))
            mbox.insert(mbox.end(), {0, 0, 1});
        out.status = dcmd(ZR_DCMD_LD_DELETE, {}, HL_DIR_NONE, mbox);
    } else if (verb == "restore") {
        ZR_CTLR_PROP prop{};
        std::vector<uint8_t> record = bytesOf(&prop, sizeof prop);
        out.status = lib.dcmd(kCtrl, ZR_DCMD_CTRL_GET_PROPERTIES, record.data(),
                              static_cast<uint32_t>(record.size()), HL_DIR_READ);
        if (out.status == 0) {
            std::memcpy(&prop, record.data(), sizeof prop);
            prop.restoreHotSpareOnInsert = arg(1) == "on" ? 1 : 0;
            out.status = dcmd(ZR_DCMD_CTRL_SET_PROPERTIES, bytesOf(&prop, sizeof prop), HL_DIR_WRITE, {});
        }
    } else if (verb == "pin") {
        // The firmware keeps the drive's cache, as a topology says it does.
        out.request = false;
        uint8_t targetId = static_cast<uint8_t>(number(1));
        between([&](json& c) {
            json& pinned = c["pinnedTargetIds"];
            if (!pinned.is_array())
                pinned = json::array();
            if (std::find(pinned.begin(), pinned.end(), targetId) == pinned.end())
                pinned.push_back(targetId);
        });
    } else if (verb == "discard") {
        out.status = dcmd(ZR_DCMD_LD_DISCARD_PRESERVED_CACHE, {}, HL_DIR_NONE,
                          {static_cast<uint8_t>(number(1)), 1, 1});
    } else if (verb == "clear") {
        out.status = dcmd(ZR_DCMD_CFG_CLEAR, {}, HL_DIR_NONE, {1});
    } else if (verb == "save-clear") {
        std::vector<uint8_t> record = configRecord();
        out.status = dcmd(ZR_DCMD_CFG_CLEAR, {}, HL_DIR_NONE, {1});
        if (out.status == 0)
            saved = record;
    } else if (verb == "restore-config") {
        if (!saved) {
            out.skipped = true;
            return out;
        }
        out.sent = *saved;
        restore(&out);
        saved.reset();
    } else if (verb == "spare") {
        std::map<std::string, std::string> o = options(w, 2);
        ZR_SPARE spare{};
        spare.deviceId = number(1);
        spare.seqNum = seqOf(spare.deviceId);
        std::vector<uint16_t> arrays = idList(o["for"]);
        spare.spareType = static_cast<uint8_t>((arrays.empty() ? 0 : 1) | (o.count("revertible") ? 2 : 0));
        spare.arrayCount = static_cast<uint8_t>(std::min<size_t>(arrays.size(), kZrMaxSpareArrays));
        for (size_t r = 0; r < spare.arrayCount; ++r)
            spare.arrayRef[r] = arrays[r];
        out.status = dcmd(ZR_DCMD_CFG_MAKE_HOTSPARE, bytesOf(&spare, sizeof spare), HL_DIR_WRITE, {});
    } else if (verb == "unspare") {
        out.status = dcmd(ZR_DCMD_CFG_REMOVE_HOTSPARE, {}, HL_DIR_NONE, ref(number(1)));
    } else if (verb == "state") {
        std::vector<uint8_t> mbox = ref(number(1));
        uint32_t code = stateCode(arg(2)).value_or(0xFFFF);
        for (int b = 0; b < 4; ++b)
            mbox.push_back(static_cast<uint8_t>(code >> (8 * b)));
        out.named = number(1);
        out.status = dcmd(ZR_DCMD_PD_STATE_SET, {}, HL_DIR_NONE, mbox);
    } else if (verb == "missing") {
        out.named = number(1);
        out.status = dcmd(ZR_DCMD_PD_MISSING_MARK, {}, HL_DIR_NONE, ref(number(1)));
    } else if (verb == "replace") {
        std::vector<uint8_t> mbox = ref(number(1));
        uint16_t array = number(2);
        mbox.push_back(static_cast<uint8_t>(array));
        mbox.push_back(static_cast<uint8_t>(array >> 8));
        mbox.push_back(static_cast<uint8_t>(number(3)));
        out.status = dcmd(ZR_DCMD_PD_MISSING_REPLACE, {}, HL_DIR_NONE, mbox);
    } else if (verb == "rebuild") {
        out.status = dcmd(ZR_DCMD_PD_REBUILD_START, {}, HL_DIR_NONE, ref(number(1)));
    } else if (verb == "stop-rebuild") {
        out.status = dcmd(ZR_DCMD_PD_REBUILD_ABORT, {}, HL_DIR_NONE, ref(number(1)));
    } else if (verb == "copyback") {
        // Bytes 0-3 the drive that receives the copy, 4-7 its source.
        std::vector<uint8_t> mbox = ref(number(2));
        std::vector<uint8_t> source = ref(number(1));
        mbox.insert(mbox.end(), source.begin(), source.end());
        out.status = dcmd(ZR_DCMD_PD_COPYBACK_START, {}, HL_DIR_NONE, mbox);
    } else if (verb == "stop-copyback") {
        out.status = dcmd(ZR_DCMD_PD_COPYBACK_ABORT, {}, HL_DIR_NONE, ref(number(1)));
    } else if (verb == "recon") {
        auto targetId = static_cast<uint8_t>(number(1));
        std::map<std::string, std::string> o = options(w, 2);
        ZR_LD_RECON recon{};
        std::vector<uint8_t> mbox = vdRef(targetId);
        std::memcpy(&recon.ldRef, mbox.data(), sizeof recon.ldRef);
        auto vd = now.vds.find(targetId);
        uint8_t own = vd != now.vds.end() ? vd->second.prl : 0;
        recon.raidLevel = o.count("level") ? prlNamed(o["level"]).value_or(0) : own;
        std::vector<uint16_t> drives = idList(o.count("add") ? o["add"] : o["remove"]);
        recon.kind = o.count("add") ? 1 : o.count("remove") ? 2 : 0;
        recon.percentage = static_cast<uint8_t>(o.count("pct") ? percentOf(o) : 0);
        recon.driveCount = static_cast<uint8_t>(std::min<size_t>(drives.size(), kZrMaxReconDrives));
        for (size_t i = 0; i < recon.driveCount; ++i)
            recon.drives[i] = {drives[i], seqOf(drives[i])};
        out.status = dcmd(ZR_DCMD_LD_RECON_START, bytesOf(&recon, sizeof recon), HL_DIR_WRITE, mbox);
    } else if (verb == "import") {
        out.status = dcmd(ZR_DCMD_CFG_FOREIGN_IMPORT, {}, HL_DIR_NONE,
                          {static_cast<uint8_t>(w.size() > 1 ? number(1) : ZR_FOREIGN_ALL)});
    } else if (verb == "drop-foreign") {
        out.status = dcmd(ZR_DCMD_CFG_FOREIGN_CLEAR, {}, HL_DIR_NONE, {ZR_FOREIGN_ALL});
    } else if (verb == "restart") {
        out.restarted = true;
        out.status = dcmd(ZR_DCMD_CTRL_SHUTDOWN, {}, HL_DIR_NONE, {0, 1});
    } else if (verb == "shutdown") {
        out.shutDown = true;
        out.status = dcmd(ZR_DCMD_CTRL_SHUTDOWN, {}, HL_DIR_NONE, {1});
    } else if (verb == "flash") {
        out.status = flashNext();
    } else if (verb == "module") {
        // The module fails, goes or is well again, as the firmware finds it
        // when it starts.
        out.request = false;
        std::string state = arg(1);
        between([&](json& c) { c["cacheProtection"]["state"] = state; });
    } else if (verb == "run") {
        out.request = false;
        for (int i = 0, n = w.size() > 1 ? number(1) : 1; i < n; ++i)
            run();
    } else if (verb == "pull") {
        // The drive leaves as a whole: its entry goes from the state.
        out.request = false;
        uint16_t id = number(1);
        if (!now.drive(id)) {
            out.skipped = true;
            return out;
        }
        // A rebuild or copyback onto it ends as when it fails (another
        // controller's on a foreign member does not run here).
        const DriveView& was = *now.drive(id);
        out.logs = {{kPdRemoved, id}};
        if (was.state == "Rbld" && !was.foreign)
            out.logs.push_back({ZR_EVT_CODE_PD_REBUILD_FAILED_TARGET, id});
        else if (was.state == "Cpybck" && !was.foreign)
            out.logs.push_back({ZR_EVT_CODE_PD_COPYBACK_ABORTED, id});
        between([&](json& c) {
            json& drives = c["drives"];
            for (size_t i = 0; i < drives.size(); ++i)
                if (num(drives[i], "deviceId") == id) {
                    pulled[id] = drives[i];
                    drives.erase(i);
                    break;
                }
        });
        now.drives.erase(id);
    } else if (verb == "return") {
        // The drive comes back as it left, in its slot, or failed there.
        out.request = false;
        uint16_t id = number(1);
        auto entry = pulled.find(id);
        if (entry == pulled.end() || now.drive(id) || (w.size() > 2 && !stateCode(arg(2)))) {
            out.skipped = true;
            return out;
        }
        json back = entry->second;
        pulled.erase(entry);
        if (w.size() > 2)
            back["state"] = arg(2);
        between([&](json& c) { c["drives"].push_back(back); });
    } else if (verb == "renumber") {
        // The drive leaves and comes back under another device id, in its
        // slot.
        out.request = false;
        uint16_t id = number(1);
        uint16_t to = number(2);
        if (!now.drive(id) || now.drive(to) || pulled.count(to) != 0) {
            out.skipped = true;
            return out;
        }
        between([&](json& c) {
            for (json& d : c["drives"])
                if (num(d, "deviceId") == id)
                    d["deviceId"] = to;
        });
    } else if (verb == "secure") {
        out.status = dcmd(ZR_DCMD_LD_SECURE, {}, HL_DIR_NONE, vdRef(static_cast<uint8_t>(number(1))));
    } else if (verb == "down") {
        // Shut down, a drive changed while the controller is down, and the
        // restart that finds it.
        out.shutDown = out.restarted = out.bootFirst = true;
        out.status = dcmd(ZR_DCMD_CTRL_SHUTDOWN, {}, HL_DIR_NONE, {1});
        if (out.status != 0)
            return out;
        Outcome change = apply(step.substr(step.find(' ') + 1));
        out.found = change.found;
        // What the change logs waits for the boot.
        out.logs = {{ZR_EVT_CODE_SHUTDOWN_RECEIVED, kMissing},
                    {ZR_EVT_CODE_FW_INIT_STARTED, kMissing},
                    {ZR_EVT_CODE_TIME_ESTABLISHED, kMissing}};
        for (const auto& logged : change.logs)
            out.logs.push_back(logged);
        out.status = dcmd(ZR_DCMD_CTRL_SHUTDOWN, {}, HL_DIR_NONE, {0, 1});
    } else if (verb == "autoconfig") {
        // The behaviour the firmware applies to drives inserted from now on.
        ZR_AUTO_CONFIG_PARAMS record{};
        std::vector<uint8_t> bytes = bytesOf(&record, sizeof record);
        out.status =
            lib.dcmd(kCtrl, ZR_DCMD_CFG_AUTO_CONFIG, bytes.data(), static_cast<uint32_t>(bytes.size()),
                     HL_DIR_READ, {ZR_AUTO_CONFIG_READ_CURRENT, 0, 0, 0});
        if (out.status == 0) {
            std::memcpy(&record, bytes.data(), sizeof record);
            record.behaviour = static_cast<uint16_t>(number(1));
            out.status = dcmd(ZR_DCMD_CFG_AUTO_CONFIG, bytesOf(&record, sizeof record), HL_DIR_WRITE,
                              {ZR_AUTO_CONFIG_WRITE, 0, 0, 0});
        }
    } else if (verb == "insert") {
        // A new drive in a free slot, which the controller's auto-configuration
        // takes: a RAID 0 of its own (R0, 2) or a JBOD (6).
        out.request = false;
        const DriveKind* kind = kindNamed(arg(1));
        if (!kind || nextInsertId > 99 || nextSlot > 60) {
            out.skipped = true;
            return out;
        }
        uint16_t id = nextInsertId++;
        json d = driveEntry(id, nextSlot++, *kind);
        between([&](json& c) { c["drives"].push_back(d); });
        uint64_t behaviour = num(now.controller().value("autoConfig", json::object()), "behaviour");
        Snapshot seen = look();
        const DriveView* inserted = seen.drive(id);
        out.logs = {{kPdInserted, id}};
        bool configured = inserted && ((behaviour == 2 && inserted->state == "Onln") ||
                                       (behaviour == 6 && inserted->state == "JBOD"));
        if (configured)
            out.logs.push_back({kPdStateChange, id});
        else if (behaviour == 6 || (inserted && inserted->state != "UGood"))
            out.found.push_back({"insert", "drive " + std::to_string(id) + " came " +
                                               (inserted ? inserted->state : std::string("nowhere")) +
                                               " under behaviour " + std::to_string(behaviour)});
    } else if (verb == "predict") {
        // The drive's predictive-failure flag turns on.
        out.request = false;
        uint16_t id = number(1);
        if (!now.drive(id)) {
            out.skipped = true;
            return out;
        }
        bool on = false;
        between([&](json& c) {
            for (json& d : c["drives"])
                if (num(d, "deviceId") == id) {
                    on = num(d.value("smart", json::object()), "predictiveFailure") != 0;
                    d["smart"]["predictiveFailure"] = 1;
                }
        });
        if (!on)
            out.logs = {{ZR_EVT_CODE_PD_PREDICTIVE_FAILURE, id}};
    } else if (verb == "edit") {
        out.request = false;
        uint16_t id = number(1);
        if (!now.drive(id) || !stateCode(arg(2))) {
            out.skipped = true;
            return out;
        }
        handEdit(id, arg(2), &out);
    } else if (verb == "fail") {
        // The drive's own failure, which the firmware finds when it starts.
        out.request = false;
        uint16_t id = number(1);
        std::string state = arg(2);
        if (!now.drive(id) || !stateCode(state)) {
            out.skipped = true;
            return out;
        }
        between([&](json& c) {
            for (json& d : c["drives"])
                if (num(d, "deviceId") == id)
                    d["state"] = state;
        });
    } else if (verb == "arrive") {
        // Drives of another controller come in with its configuration: a
        // RAID level over them, one of its rows lost there if asked.
        out.request = false;
        const DriveKind* kind = kindNamed(arg(1));
        uint8_t prl = prlNamed(arg(2)).value_or(1);
        size_t rows = number(3);
        bool lost = arg(4) == "lost";
        if (!kind || rows == 0) {
            out.skipped = true;
            return out;
        }
        json members = json::array();
        json drives = json::array();
        for (size_t k = 0; k < rows; ++k) {
            if (lost && k == rows - 1) {
                members.push_back(kMissing);
                continue;
            }
            json d = driveEntry(nextForeignId, nextSlot++, *kind);
            d["foreign"] = true;
            members.push_back(nextForeignId++);
            drives.push_back(d);
        }
        uint64_t nonCoerced = kind->sizeBlocks - kReservedBlocks;
        json config = {{"arrays",
                        {{{"ref", 0},
                          {"drives", members},
                          {"sizeBlocks", nonCoerced / kCoercionBlocks * kCoercionBlocks}}}},
                       {"virtualDrives",
                        {{{"targetId", 0},
                          {"seqNum", 1},
                          {"name", "moved"},
                          {"raidLevel", prl},
                          {"arrays", {0}},
                          {"stripSizeKB", 64}}}},
                       {"spares", json::array()}};
        between([&](json& c) {
            for (json& d : drives)
                c["drives"].push_back(d);
            c["foreignConfigs"].push_back(config);
        });
    } else {
        ADD_FAILURE() << "no such step: " << step;
        out.skipped = true;
    }
    return out;
}

// ---- Choosing the next step from what is there.

std::string Walk::nextAdd(Rng& rng, bool secured)
{
    if (facts.offers.empty())
        return "";
    const Offer& offer = rng.pick(facts.offers);
    size_t spans = offer.spanned ? (rng.chance(25) ? 3 : 2) : 1;
    size_t perSpan = offer.minPerSpan + rng.below(2);
    if (offer.prl == 1 && perSpan % 2 != 0)
        ++perSpan;
    if (offer.prl == 1 && offer.spanned)
        perSpan = 2;
    perSpan = std::min<size_t>(std::max<size_t>(perSpan, 1), offer.maxPerSpan);
    size_t need = spans * perSpan;
    std::vector<uint16_t> free = freeDrives();
    // A secured one of self-encrypting drives, now and then of any.
    if (secured && !rng.chance(10))
        free.erase(std::remove_if(free.begin(), free.end(),
                                  [&](uint16_t id) { return !securityFlag(now.controller(), id, "fde"); }),
                   free.end());
    std::vector<uint16_t> chosen;
    if (!rng.chance(15)) {
        // Drives of one kind, as a user picks them.
        std::map<std::pair<uint64_t, bool>, std::vector<uint16_t>> kinds;
        for (uint16_t id : free)
            kinds[{now.drive(id)->blockSize, now.drive(id)->ssd}].push_back(id);
        std::vector<std::vector<uint16_t>> enough;
        for (auto& [key, ids] : kinds)
            if (ids.size() >= need)
                enough.push_back(ids);
        if (enough.empty())
            return "";
        chosen = rng.pick(enough);
    } else {
        chosen = free;
    }
    if (chosen.size() < need)
        return "";
    rng.shuffle(&chosen);
    std::string layout;
    for (size_t s = 0; s < spans; ++s) {
        std::vector<uint16_t> span(chosen.begin() + s * perSpan, chosen.begin() + (s + 1) * perSpan);
        layout += (s ? "/" : "") + joined(span);
    }
    unsigned percent = rng.chance(50) ? 100 : 10 * static_cast<unsigned>(2 + rng.below(8));
    std::string out = "add " + levelName(offer.prl) + " " + layout + " pct=" + std::to_string(percent);
    if (unsigned roll = rng.below(10); roll < 4)
        out += roll == 0 ? " cache=AWB" : " cache=WB";
    if (!now.vds.empty() && rng.chance(5))
        out += " target=" + std::to_string(now.vds.begin()->first);
    return secured ? out + " sed" : out;
}

// An online member fails or goes offline on its own.
std::string Walk::nextOwnFailure(Rng& rng)
{
    std::map<uint16_t, unsigned> held = now.rowsHeld();
    std::vector<uint16_t> online = drivesWhere(
        [&](uint16_t id, const DriveView& d) { return d.state == "Onln" && held.count(id) != 0; });
    if (online.empty())
        return "";
    return "fail " + std::to_string(rng.pick(online)) + (rng.chance(70) ? " Failed" : " Offln");
}

// A drive that is no online member fails on its own: a hot spare, a free
// drive, a JBOD, a rebuild's or a copyback's target.
std::string Walk::nextLoneFailure(Rng& rng)
{
    std::vector<uint16_t> ids = inState({"HotSpare", "UGood", "JBOD", "Rbld", "Cpybck"});
    if (ids.empty())
        return "";
    return "fail " + std::to_string(rng.pick(ids)) + (rng.chance(60) ? " Failed" : " UBad");
}

// A drive leaves and comes back under a device id the firmware has not
// had (one online is in a row: under another id it would be in none, which
// no file may hold).
std::string Walk::nextRenumber(Rng& rng)
{
    std::vector<uint16_t> ids = drivesWhere([](uint16_t, const DriveView& d) { return d.state != "Onln"; });
    if (ids.empty() || nextNewId > 90)
        return "";
    return "renumber " + std::to_string(rng.pick(ids)) + " " + std::to_string(nextNewId++);
}

// A drive pulled, put back, failed or under a new id while the controller
// is shut down.
std::string Walk::nextDownChange(Rng& rng)
{
    std::string change;
    switch (rng.below(4)) {
    case 0:
        change = pulled.size() >= 4 || members().empty() ? "" : "pull " + std::to_string(rng.pick(members()));
        break;
    case 1:
        if (!pulled.empty())
            change = "return " + std::to_string(pulled.begin()->first);
        break;
    case 2:
        change = nextOwnFailure(rng);
        break;
    default:
        change = nextRenumber(rng);
        break;
    }
    return change.empty() ? "" : "down " + change;
}

// A drive of any role (a member, a spare, a free drive, a JBOD, a foreign
// member, a rebuild's or a copyback's target) shown in any state by hand.
std::string Walk::nextHandEdit(Rng& rng)
{
    static const char* const kStates[] = {"UGood", "UBad", "HotSpare", "Offln", "Failed",
                                          "Rbld",  "Onln", "Cpybck",   "JBOD"};
    std::vector<uint16_t> ids =
        rng.chance(50) ? inState({"Rbld", "Cpybck", "HotSpare", "JBOD", "Offln", "Failed"}) : allDrives();
    if (rng.chance(20)) {
        std::vector<uint16_t> foreign = drivesWhere([](uint16_t, const DriveView& d) { return d.foreign; });
        if (!foreign.empty())
            ids = foreign;
    }
    if (ids.empty())
        return "";
    return "edit " + std::to_string(rng.pick(ids)) + " " + kStates[rng.below(std::size(kStates))];
}

void Walk::handEdit(uint16_t id, const std::string& state, Outcome* out)
{
    auto file = [&] {
        std::stringstream content;
        content << std::ifstream(dir.statePath).rdbuf();
        return content.str();
    };
    ASSERT_EQ(lib.close(), 0u);
    open = false;
    std::string kept = file();
    json document = dir.read();
    for (json& d : document["controllers"][0]["drives"])
        if (num(d, "deviceId") == id)
            d["state"] = state;
    dir.write(document);
    std::string written = file();
    testing::internal::CaptureStderr();
    uint32_t status = lib.init();
    std::string said = testing::internal::GetCapturedStderr();
    if (status == 0) {
        open = true;
        return;
    }
    out->skipped = true;
    if (said.find("is refused: ") == std::string::npos)
        out->found.push_back({"refusal", "the edit failed the start without a refusal: " + said});
    if (file() != written)
        out->found.push_back({"refusal", "the refused edit's file changed"});
    std::ofstream(dir.statePath) << kept;
    ASSERT_EQ(lib.init(), 0u);
    open = true;
}

// A member of one span of a spanned virtual drive lost, its own way or a
// request's, so that walks see several spans of one drive lose members.
std::string Walk::nextSpanFailure(Rng& rng)
{
    std::vector<const VdView*> spanned;
    for (const auto& [t, vd] : now.vds)
        if (vd.spans.size() > 1)
            spanned.push_back(&vd);
    if (spanned.empty())
        return "";
    const VdView& vd = *rng.pick(spanned);
    auto array = now.arrays.find(rng.pick(vd.spans).arrayRef);
    if (array == now.arrays.end())
        return "";
    std::vector<uint16_t> online;
    for (uint16_t id : array->second.rows)
        if (const DriveView* d = now.drive(id); d && d->state == "Onln")
            online.push_back(id);
    if (online.empty())
        return "";
    uint16_t id = rng.pick(online);
    return rng.chance(50) ? "fail " + std::to_string(id) + " Failed"
                          : "state " + std::to_string(id) + " Offln";
}

// A virtual drive in the free space of another's arrays, of its level, as
// one made on its drive group.
std::string Walk::nextAddOn(Rng& rng)
{
    std::vector<uint8_t> ids;
    for (const auto& [t, vd] : now.vds) {
        bool room = !vd.spans.empty();
        for (const ZR_SPAN& span : vd.spans) {
            auto array = now.arrays.find(span.arrayRef);
            uint64_t end = 0;
            for (const auto& [u, other] : now.vds)
                for (const ZR_SPAN& theirs : other.spans)
                    if (theirs.arrayRef == span.arrayRef)
                        end = std::max(end, theirs.startBlock + theirs.numBlocks);
            room = room && array != now.arrays.end() && end < array->second.size;
        }
        if (room || rng.chance(10))
            ids.push_back(t);
    }
    if (ids.empty())
        return "";
    const VdView& vd = now.vds.at(rng.pick(ids));
    std::vector<uint16_t> refs;
    for (const ZR_SPAN& span : vd.spans)
        refs.push_back(span.arrayRef);
    unsigned percent = rng.chance(50) ? 100 : 10 * static_cast<unsigned>(2 + rng.below(8));
    return "addon " + joined(refs) + " " + levelName(vd.prl) + " pct=" + std::to_string(percent);
}

std::string Walk::nextRecon(Rng& rng)
{
    if (now.vds.empty())
        return "";
    std::vector<uint8_t> ids;
    for (const auto& [t, vd] : now.vds)
        ids.push_back(t);
    uint8_t targetId = rng.pick(ids);
    const VdView& vd = now.vds.at(targetId);
    std::vector<uint8_t> levels;
    for (const Offer& offer : facts.offers)
        if (!offer.spanned || vd.spans.size() > 1)
            if (std::find(levels.begin(), levels.end(), offer.prl) == levels.end())
                levels.push_back(offer.prl);
    std::string level = levelName(rng.chance(50) || levels.empty() ? vd.prl : rng.pick(levels));
    std::string out = "recon " + std::to_string(targetId);
    size_t kind = rng.below(10);
    if (kind < 4) {
        std::vector<uint16_t> free = freeDrives();
        uint16_t like = vd.spans.empty() || !now.arrays.count(vd.spans[0].arrayRef)
                            ? kMissing
                            : firstPresent(now.arrays.at(vd.spans[0].arrayRef));
        std::vector<uint16_t> fitting = sameKind(free, like, 0);
        std::vector<uint16_t>& from = fitting.empty() || rng.chance(15) ? free : fitting;
        if (from.empty())
            return "";
        rng.shuffle(&from);
        from.resize(std::min<size_t>(from.size(), 1 + rng.below(2)));
        return out + " add=" + joined(from) + " level=" + level;
    }
    if (kind < 6)
        return out + " pct=" + std::to_string(10 * (1 + rng.below(10)));
    if (kind < 8)
        return out + " level=" + level;
    if (vd.spans.empty() || !now.arrays.count(vd.spans[0].arrayRef))
        return "";
    const ArrayView& array = now.arrays.at(vd.spans[0].arrayRef);
    if (array.rows.empty())
        return "";
    return out + " remove=" + std::to_string(rng.pick(array.rows)) + " level=" + level;
}

std::string Walk::nextArrival(Rng& rng)
{
    if (listOf(now.controller(), "foreignConfigs").size() >= 2 || nextSlot > 56)
        return "";
    static const char* const kinds[] = {"hdd", "hdd", "ssd", "hdd4k"};
    const char* kind = kinds[rng.below(std::size(kinds))];
    bool mirror = rng.chance(50);
    return std::string("arrive ") + kind + (mirror ? " r1 2" : " r5 3") + (rng.chance(35) ? " lost" : "");
}

std::string Walk::next(Rng& rng)
{
    using Choose = std::string (*)(Walk&, Rng&);
    // Each kind of step and how often it comes: requests most, the runs
    // between commands enough to let operations end, the world's changes
    // now and then. A kind that finds nothing to act on gives way.
    static const std::pair<unsigned, Choose> kChoices[] = {
        {10, [](Walk& w, Rng& r) { return w.nextAdd(r); }},
        {3, [](Walk& w, Rng& r) { return w.nextAddOn(r); }},
        {4,
         [](Walk& w, Rng& r) {
             std::vector<uint8_t> ids;
             for (const auto& [t, vd] : w.now.vds)
                 ids.push_back(t);
             if (ids.empty())
                 return std::string();
             uint8_t targetId = r.pick(ids);
             bool pinned = w.pinnedIds().count(targetId) != 0;
             return "delete " + std::to_string(targetId) + (r.chance(8) ? " stale" : "") +
                    (pinned && r.chance(50) ? " discard" : "");
         }},
        {1, [](Walk&, Rng&) { return std::string("clear"); }},
        // Mostly while a reconstruction runs, whose save the add refuses.
        {2,
         [](Walk& w, Rng& r) {
             bool recon = std::any_of(w.now.vds.begin(), w.now.vds.end(),
                                      [](const auto& vd) { return vd.second.reconstructing; });
             return recon || r.chance(25) ? std::string("save-clear") : std::string();
         }},
        {4, [](Walk& w, Rng&) { return w.saved ? std::string("restore-config") : std::string(); }},
        {4,
         [](Walk& w, Rng& r) {
             uint16_t drive = w.likely(r, w.freeDrives());
             return "spare " + std::to_string(drive) + (r.chance(30) ? " revertible" : "");
         }},
        {3, [](Walk& w, Rng& r) { return w.nextDedicatedSpare(r); }},
        {2, [](Walk& w, Rng& r) { return w.onDrive(r, "unspare", w.inState({"HotSpare"})); }},
        {9,
         [](Walk& w, Rng& r) {
             return w.onDrive(r, "state", w.inState({"Onln", "Rbld"}), " Offln");
         }},
        {5, [](Walk& w, Rng& r) { return w.onDrive(r, "state", w.inState({"Offln"}), " Onln"); }},
        {2,
         [](Walk& w, Rng& r) {
             return w.onDrive(r, "state", w.inState({"UBad", "JBOD"}), " UGood");
         }},
        {1, [](Walk& w, Rng& r) { return w.onDrive(r, "state", w.freeDrives(), " JBOD"); }},
        {5,
         [](Walk& w, Rng& r) {
             return w.onDrive(r, "missing", w.inState({"Offln", "Failed"}));
         }},
        {5, [](Walk& w, Rng& r) { return w.nextReplace(r); }},
        {5,
         [](Walk& w, Rng& r) {
             return w.onDrive(r, "rebuild", w.inState({"Offln", "Failed"}));
         }},
        {1, [](Walk& w, Rng& r) { return w.onDrive(r, "stop-rebuild", w.inState({"Rbld"})); }},
        {4, [](Walk& w, Rng& r) { return w.nextCopyback(r); }},
        {1, [](Walk& w, Rng& r) { return w.onDrive(r, "stop-copyback", w.inState({"Cpybck"})); }},
        {6, [](Walk& w, Rng& r) { return w.nextRecon(r); }},
        {2, [](Walk& w, Rng& r) { return w.nextArrival(r); }},
        {3,
         [](Walk& w, Rng& r) {
             bool any = !listOf(w.now.controller(), "foreignConfigs").empty();
             return any || r.chance(10) ? std::string(r.chance(70) ? "import" : "import 0") : "";
         }},
        {1,
         [](Walk& w, Rng&) {
             return listOf(w.now.controller(), "foreignConfigs").empty() ? "" : std::string("drop-foreign");
         }},
        {1, [](Walk&, Rng&) { return std::string("restart"); }},
        {1, [](Walk&, Rng&) { return std::string("shutdown"); }},
        {1, [](Walk&, Rng&) { return std::string("flash"); }},
        {2,
         [](Walk&, Rng& r) {
             static const char* const kStates[] = {"Failed", "Missing", "Optimal", "Optimal",
                                                   "Charging", "Learning", "Degraded"};
             return "module " + std::string(kStates[r.below(std::size(kStates))]);
         }},
        {4, [](Walk& w, Rng& r) { return w.nextAdd(r, true); }},
        {2,
         [](Walk& w, Rng& r) {
             std::vector<uint8_t> ids;
             for (const auto& [t, vd] : w.now.vds)
                 ids.push_back(t);
             return ids.empty() ? std::string() : "secure " + std::to_string(r.pick(ids));
         }},
        {3, [](Walk& w, Rng& r) { return w.nextOwnFailure(r); }},
        {3, [](Walk& w, Rng& r) { return w.nextLoneFailure(r); }},
        {4, [](Walk& w, Rng& r) { return w.nextHandEdit(r); }},
        // Targets of rebuilds and copybacks pulled mid-way.
        {3,
         [](Walk& w, Rng& r) {
             std::vector<uint16_t> ids = w.inState({"Rbld", "Cpybck"});
             return w.pulled.size() >= 4 || ids.empty() ? "" : "pull " + std::to_string(r.pick(ids));
         }},
        // Drives changed while the controller is shut down.
        {2, [](Walk& w, Rng& r) { return w.nextDownChange(r); }},
        {1,
         [](Walk&, Rng& r) {
             static const char* const kBehaviours[] = {"0", "2", "6"};
             return "autoconfig " + std::string(kBehaviours[r.below(3)]);
         }},
        {2,
         [](Walk&, Rng& r) {
             static const char* const kinds[] = {"hdd", "ssd", "hdd4k"};
             return "insert " + std::string(kinds[r.below(std::size(kinds))]);
         }},
        {1, [](Walk& w, Rng& r) { return "predict " + std::to_string(w.likely(r, w.members())); }},
        {1, [](Walk& w, Rng& r) { return w.nextRenumber(r); }},
        {4, [](Walk& w, Rng& r) { return w.nextSpanFailure(r); }},
        {12, [](Walk&, Rng&) { return std::string("run"); }},
        {3, [](Walk&, Rng&) { return std::string("run 2"); }},
        {4,
         [](Walk& w, Rng& r) {
             std::vector<uint16_t> ids = r.chance(30) ? w.allDrives() : w.members();
             return w.pulled.size() >= 4 || ids.empty() ? "" : "pull " + std::to_string(r.pick(ids));
         }},
        {4,
         [](Walk& w, Rng& r) {
             std::vector<uint16_t> ids;
             for (const auto& [d, entry] : w.pulled)
                 ids.push_back(d);
             if (ids.empty())
                 return std::string();
             return "return " + std::to_string(r.pick(ids)) + (r.chance(15) ? " Failed" : "");
         }},
        // Hot spares leave too, and the property says whether they come
        // back as spares.
        {2,
         [](Walk& w, Rng& r) {
             std::vector<uint16_t> ids = w.inState({"HotSpare"});
             return w.pulled.size() >= 4 || ids.empty() ? "" : "pull " + std::to_string(r.pick(ids));
         }},
        {1, [](Walk&, Rng& r) { return std::string(r.chance(50) ? "restore on" : "restore off"); }},
        {1,
         [](Walk& w, Rng& r) {
             if (w.now.vds.empty())
                 return std::string();
             std::vector<uint8_t> ids;
             for (const auto& [t, vd] : w.now.vds)
                 ids.push_back(t);
             return "pin " + std::to_string(r.pick(ids));
         }},
        {2,
         [](Walk& w, Rng& r) {
             std::set<uint8_t> pinned = w.pinnedIds();
             if (pinned.empty())
                 return std::string();
             return "discard " + std::to_string(r.pick(std::vector<uint8_t>(pinned.begin(), pinned.end())));
         }},
    };
    unsigned total = 0;
    for (const auto& [weight, choose] : kChoices)
        total += weight;
    for (;;) {
        size_t roll = rng.below(total);
        for (const auto& [weight, choose] : kChoices) {
            if (roll >= weight) {
                roll -= weight;
                continue;
            }
            std::string step = choose(*this, rng);
            // A controller shut down sees no drive change until its boot:
            // those come with their restart ("down").
            static const std::set<std::string> kWorld = {"pull",   "return", "renumber", "fail",  "edit",
                                                         "arrive", "insert", "predict",  "module"};
            if (!step.empty() && !(now.shutDown() && kWorld.count(step.substr(0, step.find(' ')))))
                return step;
            break;
        }
    }
}

std::string Walk::nextDedicatedSpare(Rng& rng)
{
    std::vector<uint16_t> refs;
    for (const auto& [ref, array] : now.arrays)
        refs.push_back(ref);
    if (refs.empty())
        return "";
    rng.shuffle(&refs);
    refs.resize(std::min<size_t>(refs.size(), 1 + rng.below(2)));
    const ArrayView& first = now.arrays.at(refs.front());
    std::vector<uint16_t> fitting = sameKind(freeDrives(), firstPresent(first), first.size);
    return "spare " + std::to_string(likely(rng, rng.chance(60) ? fitting : freeDrives())) +
           " for=" + joined(refs);
}

// A missing row and a free drive, mostly one of the array's kind.
std::string Walk::nextReplace(Rng& rng)
{
    std::vector<std::pair<uint16_t, size_t>> holes;
    for (const auto& [ref, array] : now.arrays)
        for (size_t r = 0; r < array.rows.size(); ++r)
            if (array.rows[r] == kMissing)
                holes.push_back({ref, r});
    if (holes.empty())
        return now.arrays.empty() || !rng.chance(20)
                   ? ""
                   : "replace " + std::to_string(likely(rng, freeDrives())) + " " +
                         std::to_string(now.arrays.begin()->first) + " 0";
    auto [ref, row] = rng.pick(holes);
    const ArrayView& array = now.arrays.at(ref);
    std::vector<uint16_t> fitting = sameKind(freeDrives(), firstPresent(array), array.size);
    uint16_t drive = likely(rng, fitting.empty() || rng.chance(30) ? freeDrives() : fitting);
    return "replace " + std::to_string(drive) + " " + std::to_string(ref) + " " + std::to_string(row);
}

// An online member copied onto a free drive or a hot spare.
std::string Walk::nextCopyback(Rng& rng)
{
    std::map<uint16_t, unsigned> held = now.rowsHeld();
    std::vector<uint16_t> sources;
    for (uint16_t d : inState({"Onln"}))
        if (held.count(d))
            sources.push_back(d);
    uint16_t source = likely(rng, sources);
    std::vector<uint16_t> targets = freeDrives();
    for (uint16_t d : inState({"HotSpare"}))
        targets.push_back(d);
    std::vector<uint16_t> fitting = sameKind(targets, source, 0);
    return "copyback " + std::to_string(source) + " " +
           std::to_string(likely(rng, fitting.empty() ? targets : fitting));
}

// ---- The walks of the tests.

const Options kOptions{"ARCADM_SIM_WALK", "SimRandomWalk.Replay"};
// The walks on the topology of more hot spares take options of their own.
const Options kSparesOptions{"ARCADM_SIM_WALK_SPARES", "SimRandomWalkSpares.Replay"};

class SimRandomWalk : public testing::Test {
protected:
    StateDir dir{SIM_DEFAULT_TOPOLOGY};
    HostlinkLibrary lib;
    Walk walk{dir, lib};
};

class SimRandomWalkSeed : public SimRandomWalk, public testing::WithParamInterface<uint64_t> {};

// The fixed walks of the default run.
TEST_P(SimRandomWalkSeed, KeepsEveryInvariant)
{
    if (std::optional<Failure> failure = walkSeed(walk, GetParam(), kFixedSteps, {}))
        ADD_FAILURE() << "seed " << GetParam() << ": " << report(*failure, kOptions);
}

INSTANTIATE_TEST_SUITE_P(Fixed, SimRandomWalkSeed, testing::Values(1, 2, 3, 4, 5, 6, 7, 8));

TEST_F(SimRandomWalk, ChosenSeeds) { walkChosenSeeds(walk, kOptions, kFixedSteps); }

TEST_F(SimRandomWalk, Replay) { replayChosen(walk, kOptions); }

class SimRandomWalkSpares : public SimRandomWalk {
protected:
    void SetUp() override { ASSERT_TRUE(walk.use("spares")); }
};

class SimRandomWalkSparesSeed : public SimRandomWalkSpares, public testing::WithParamInterface<uint64_t> {};

// The fixed walks on the topology of more hot spares.
TEST_P(SimRandomWalkSparesSeed, KeepsEveryInvariant)
{
    if (std::optional<Failure> failure = walkSeed(walk, GetParam(), kFixedSteps, {}))
        ADD_FAILURE() << "seed " << GetParam() << ": " << report(*failure, kSparesOptions);
}

INSTANTIATE_TEST_SUITE_P(Fixed, SimRandomWalkSparesSeed, testing::Values(1, 2, 3, 4));

TEST_F(SimRandomWalkSpares, ChosenSeeds) { walkChosenSeeds(walk, kSparesOptions, kFixedSteps); }

TEST_F(SimRandomWalkSpares, Replay) { replayChosen(walk, kSparesOptions); }

}  // namespace

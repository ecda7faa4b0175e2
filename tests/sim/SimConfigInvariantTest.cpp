// Long sequences of configuration changes on the simulated firmware:
// reconstructions that add drives, deletes, clears, imports, rebuilds and
// copybacks. After every step each drive that only an array member can be
// in (online, offline, rebuilding) is in an array, each present array
// member is in such a state or failed, no rebuild or copyback runs that
// its virtual drive or source cannot serve, and the events the step logged
// tell every state change it made.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "DefaultSimTest.h"
#include "HostlinkLibrary.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrLdInfo.h"
#include "records/mfi/ZrLdRequests.h"
#include "records/mfi/ZrLists.h"
#include "records/mfi/ZrPdRequests.h"

namespace {

using nlohmann::json;

constexpr uint32_t kCtrl = 0;
constexpr uint32_t kOk = 0;

// Drives 8-10 hold a foreign RAID 1 of drives 8 and 9 under reconstruction
// to a RAID 5 that adds drive 10, as the foreign controller left it.
void withForeignReconstruction(json& c)
{
    for (int id : {8, 9, 10}) {
        json drive = c["drives"][6];
        drive.erase("enclosure");
        drive["deviceId"] = id;
        drive["slot"] = id;
        drive["foreign"] = true;
        c["drives"].push_back(drive);
    }
    c["foreignConfigs"] = {
        {{"arrays", {{{"ref", 0}, {"drives", {8, 9, 10}}}}},
         {"virtualDrives",
          {{{"targetId", 0},
            {"seqNum", 1},
            {"raidLevel", 1},
            {"arrays", {0}},
            {"progress", {{"recon", {{"progress", 0}, {"rate", {{"percent", 25}, {"seconds", 60}}}}}}},
            {"reconTarget", {{"kind", 1}, {"raidLevel", 5}, {"drives", {10}}, {"rows", 2}}}}}},
         {"spares", json::array()}}};
}

class SimConfigInvariant : public DefaultSimTest {
protected:
    using Step = std::function<uint32_t(SimConfigInvariant&)>;

    uint32_t migrate(uint8_t targetId, uint16_t drive)
    {
        ZR_LD_RECON recon{};
        recon.ldRef = {targetId, 0, 2};
        recon.kind = 1;
        recon.raidLevel = 5;
        recon.driveCount = 1;
        recon.drives[0] = {drive, 1};
        std::vector<uint8_t> mailbox = {targetId, 0, 2, 0};
        return lib.dcmd(kCtrl, ZR_DCMD_LD_RECON_START, &recon, sizeof recon, HL_DIR_WRITE, mailbox);
    }
    uint32_t remove(uint8_t targetId)
    {
        return lib.dcmd(kCtrl, ZR_DCMD_LD_DELETE, nullptr, 0, HL_DIR_NONE, {targetId, 0, 2, 0});
    }
    // The drive taken offline: a hot spare takes its row and rebuilds.
    uint32_t offline(uint8_t id, uint8_t seqNum)
    {
        return lib.dcmd(kCtrl, ZR_DCMD_PD_STATE_SET, nullptr, 0, HL_DIR_NONE, {id, 0, seqNum, 0, 0x10});
    }
    uint32_t online(uint8_t id, uint8_t seqNum)
    {
        return lib.dcmd(kCtrl, ZR_DCMD_PD_STATE_SET, nullptr, 0, HL_DIR_NONE, {id, 0, seqNum, 0, 0x18});
    }
    // Bytes 0-3 the target, 4-7 the source.
    uint32_t copyback(uint8_t target, uint8_t targetSeq, uint8_t source, uint8_t sourceSeq)
    {
        return lib.dcmd(kCtrl, ZR_DCMD_PD_COPYBACK_START, nullptr, 0, HL_DIR_NONE,
                        {target, 0, targetSeq, 0, source, 0, sourceSeq, 0});
    }
    // The next runs of the program, which move the operations on.
    uint32_t runs(int n)
    {
        for (int i = 0; i < n; ++i) {
            if (uint32_t status = lib.close())
                return status;
            if (uint32_t status = lib.init())
                return status;
        }
        return kOk;
    }

public:
    static const std::map<std::string, Step>& steps()
    {
        static const std::map<std::string, Step> kSteps = {
            {"migrate data", [](SimConfigInvariant& t) { return t.migrate(0, 6); }},
            {"migrate boot", [](SimConfigInvariant& t) { return t.migrate(1, 7); }},
            {"delete data", [](SimConfigInvariant& t) { return t.remove(0); }},
            {"delete boot", [](SimConfigInvariant& t) { return t.remove(1); }},
            {"clear",
             [](SimConfigInvariant& t) {
                 return t.lib.dcmd(kCtrl, ZR_DCMD_CFG_CLEAR, nullptr, 0, HL_DIR_NONE, {1});
             }},
            {"import",
             [](SimConfigInvariant& t) {
                 return t.lib.dcmd(kCtrl, ZR_DCMD_CFG_FOREIGN_IMPORT, nullptr, 0, HL_DIR_NONE, {255});
             }},
            {"added drive offline", [](SimConfigInvariant& t) { return t.offline(6, 1); }},
            {"member offline", [](SimConfigInvariant& t) { return t.offline(1, 3); }},
            {"second member offline", [](SimConfigInvariant& t) { return t.offline(2, 3); }},
            {"second member online", [](SimConfigInvariant& t) { return t.online(2, 3); }},
            {"copyback onto the spare", [](SimConfigInvariant& t) { return t.copyback(5, 2, 0, 3); }},
            {"copyback source offline", [](SimConfigInvariant& t) { return t.offline(0, 3); }},
            {"run", [](SimConfigInvariant& t) { return t.runs(1); }},
            {"finish", [](SimConfigInvariant& t) { return t.runs(4); }},
        };
        return kSteps;
    }
};

constexpr std::pair<const char*, int> kStateCodes[] = {
    {"UGood", 0x00},  {"UBad", 0x01}, {"HotSpare", 0x02}, {"Sntze", 0x04},  {"Offln", 0x10},
    {"Failed", 0x11}, {"Rbld", 0x14}, {"Onln", 0x18},     {"Cpybck", 0x20}, {"JBOD", 0x40},
};

int stateCode(const std::string& name)
{
    for (const auto& [text, code] : kStateCodes)
        if (name == text)
            return code;
    return -1;
}

// A moment of the controller: its entry and its virtual drives' states as
// the LD list reports them.
struct Moment {
    json controller;
    std::map<int, int> vds;
};

// The state changes the events a step logged tell, replayed over the states
// before it, must give the states after it; each from the state it left.
std::string unlogged(const Moment& before, const Moment& after)
{
    std::map<int, int> drives;
    for (const json& d : before.controller["drives"])
        drives[d["deviceId"]] = stateCode(d.value("state", "UGood"));
    std::map<int, int> vds = before.vds;
    int newest = 0;
    for (const json& e : before.controller["events"])
        newest = std::max(newest, e["seq"].get<int>());
    std::string found;
    int last = newest;
    for (const json& e : after.controller["events"]) {
        int seq = e["seq"];
        if (seq <= newest)
            continue;
        if (seq != last + 1)
            found += " event " + std::to_string(seq) + " after " + std::to_string(last) + ";";
        last = seq;
        int code = e["code"];
        if (code != 81 && code != 114 && code != 115)
            continue;
        const json& f = e["fields"];
        std::map<int, int>& states = code == 81 ? vds : drives;
        int id = code == 81 ? f["ld"].get<int>() : f["pd"]["deviceId"].get<int>();
        auto at = states.find(id);
        if (at != states.end() && at->second != f["previous"].get<int>())
            found += " '" + e["description"].get<std::string>() + "' but it was " +
                     std::to_string(at->second) + ";";
        states[id] = f["new"];
    }
    for (const json& d : after.controller["drives"]) {
        int id = d["deviceId"];
        int now = stateCode(d.value("state", "UGood"));
        if (drives.count(id) != 0 && drives[id] != now)
            found += " drive " + std::to_string(id) + " is " + d.value("state", "UGood") + " unlogged;";
    }
    for (const auto& [id, now] : after.vds)
        if (before.vds.count(id) != 0 && vds[id] != now)
            found += " VD " + std::to_string(id) + " is " + std::to_string(now) + " unlogged;";
    return found;
}

// What is wrong with the configuration, or nothing.
std::string breaches(const json& c, const std::map<int, int>& vdStates)
{
    static const std::set<std::string> kMemberOnly = {"Onln", "Offln", "Rbld"};
    static const std::set<std::string> kMember = {"Onln", "Offln", "Rbld", "Failed"};
    std::set<int> members;
    for (const json& array : c["arrays"])
        for (const json& id : array["drives"])
            members.insert(id.get<int>());
    std::string found;
    for (const json& drive : c["drives"]) {
        int id = drive["deviceId"];
        std::string state = drive.value("state", "UGood");
        if (members.count(id) == 0 && kMemberOnly.count(state) != 0)
            found += " drive " + std::to_string(id) + " " + state + " in no array;";
        if (members.count(id) != 0 && kMember.count(state) == 0)
            found += " member " + std::to_string(id) + " " + state + ";";
        // A copyback needs an online member to copy from.
        if (state == "Cpybck") {
            int source = drive.value("copyBackSource", -1);
            bool served = members.count(source) != 0;
            for (const json& other : c["drives"])
                if (other["deviceId"] == source && other.value("state", "UGood") != "Onln")
                    served = false;
            if (!served)
                found += " copyback onto " + std::to_string(id) + " without its source;";
        }
    }
    // A rebuild needs a virtual drive on its array that is not offline.
    for (const json& array : c["arrays"]) {
        bool rebuilding = false;
        for (const json& id : array["drives"])
            for (const json& drive : c["drives"])
                rebuilding = rebuilding || (drive["deviceId"] == id && drive.value("state", "") == "Rbld");
        if (!rebuilding)
            continue;
        bool served = false;
        for (const json& vd : c["virtualDrives"])
            for (const json& ref : vd["arrays"])
                if (ref == array["ref"] && vd.value("raidLevel", 0) != 0 && vdStates.at(vd["targetId"]) != 0)
                    served = true;
        if (!served)
            found +=
                " a rebuild in array " + std::to_string(array["ref"].get<int>()) + " with no VD to serve;";
    }
    return found;
}

struct Sequence {
    const char* name;
    std::vector<const char*> steps;
};

void PrintTo(const Sequence& s, std::ostream* out) { *out << s.name; }

const Sequence kSequences[] = {
    {"MigrateThenDelete", {"migrate data", "delete data"}},
    {"MigrateThenClear", {"migrate data", "clear"}},
    {"MigrateRunThenDelete", {"migrate data", "run", "delete data"}},
    {"MigrateToTheEndThenDelete", {"migrate data", "finish", "delete data"}},
    {"TwoMigrationsThenClear", {"migrate boot", "migrate data", "run", "clear"}},
    {"AddedDriveRebuiltOntoTheSpare", {"migrate data", "added drive offline", "finish", "delete data"}},
    {"MemberRebuiltDuringTheMigration", {"migrate data", "member offline", "run", "delete data"}},
    {"ImportedReconstructionThenClear", {"import", "run", "clear"}},
    {"ImportedReconstructionToTheEnd", {"import", "finish", "migrate data", "delete data", "clear"}},
    {"ImportDuringAMigration", {"migrate boot", "import", "delete boot", "finish", "clear"}},
    {"RebuildStopsWhenTheVdGoesOffline",
     {"member offline", "second member offline", "finish", "second member online", "finish"}},
    {"RebuildStopsDuringAMigration", {"migrate data", "member offline", "second member offline", "finish"}},
    {"CopybackSourceOffline", {"copyback onto the spare", "copyback source offline", "finish"}},
    {"CopybackThenDelete", {"copyback onto the spare", "run", "delete data", "finish"}},
    {"CopybackThenClear", {"copyback onto the spare", "clear", "finish"}},
    {"CopybackThenMigrate", {"copyback onto the spare", "migrate data", "finish", "finish"}},
};

class SimConfigSequence : public SimConfigInvariant, public testing::WithParamInterface<Sequence> {
protected:
    Moment now()
    {
        Moment m{controller(), {}};
        ZR_LD_LIST list{};
        EXPECT_EQ(lib.dcmd(kCtrl, ZR_DCMD_LD_GET_LIST, &list, sizeof list, HL_DIR_READ, {}), kOk);
        for (uint32_t i = 0; i < list.count; ++i)
            m.vds[list.entries[i].targetId] = list.entries[i].state;
        return m;
    }
};

TEST_P(SimConfigSequence, NoDriveIsOnlineOutsideEveryArray)
{
    start(withForeignReconstruction);
    Moment before = now();
    for (const char* name : GetParam().steps) {
        ASSERT_EQ(steps().at(name)(*this), kOk) << name;
        Moment after = now();
        EXPECT_EQ(breaches(after.controller, after.vds), "") << "after " << name;
        EXPECT_EQ(unlogged(before, after), "") << "after " << name;
        before = after;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SimConfigSequence, testing::ValuesIn(kSequences),
                         [](const testing::TestParamInfo<Sequence>& info) { return info.param.name; });

// While it runs the added drive is a member of the array, and the drive's
// layout (drives per span, size) is the old one; at the end the new one.
TEST_F(SimConfigInvariant, TheAddedDriveIsAMemberAtOnceAndTheLayoutChangesAtTheEnd)
{
    start();
    auto info = [this](ZR_LD_INFO* record) {
        return lib.dcmd(kCtrl, ZR_DCMD_LD_GET_INFO, record, sizeof *record, HL_DIR_READ, {0});
    };
    ZR_LD_INFO before{};
    ASSERT_EQ(info(&before), kOk);
    ASSERT_EQ(migrate(0, 6), kOk);
    EXPECT_EQ(controller()["arrays"][0]["drives"], json({0, 1, 2, 6}));
    ZR_LD_INFO during{};
    ASSERT_EQ(info(&during), kOk);
    EXPECT_EQ(during.size, before.size);
    EXPECT_EQ(during.parameters.drivesPerSpan, 3);
    EXPECT_EQ(during.spans[0].numBlocks, before.spans[0].numBlocks);
    ASSERT_EQ(runs(4), kOk);
    ZR_LD_INFO after{};
    ASSERT_EQ(info(&after), kOk);
    EXPECT_EQ(controller()["arrays"][0]["drives"], json({0, 1, 2, 6}));
    EXPECT_EQ(after.parameters.drivesPerSpan, 4);
    EXPECT_EQ(after.size, before.size / 2 * 3);
}

}  // namespace

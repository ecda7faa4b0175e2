// Long sequences of configuration changes on the simulated firmware:
// reconstructions that add drives, deletes, clears, imports and rebuilds.
// After every step each drive that only an array member can be in (online,
// offline, rebuilding) is in an array, and each present array member is in
// such a state or failed.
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
            {"run", [](SimConfigInvariant& t) { return t.runs(1); }},
            {"finish", [](SimConfigInvariant& t) { return t.runs(4); }},
        };
        return kSteps;
    }
};

// What is wrong with the configuration, or nothing.
std::string breaches(const json& c)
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
};

class SimConfigSequence : public SimConfigInvariant, public testing::WithParamInterface<Sequence> {};

TEST_P(SimConfigSequence, NoDriveIsOnlineOutsideEveryArray)
{
    start(withForeignReconstruction);
    for (const char* name : GetParam().steps) {
        ASSERT_EQ(steps().at(name)(*this), kOk) << name;
        EXPECT_EQ(breaches(controller()), "") << "after " << name;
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
    EXPECT_EQ(during.spans[0].blocks, before.spans[0].blocks);
    ASSERT_EQ(runs(4), kOk);
    ZR_LD_INFO after{};
    ASSERT_EQ(info(&after), kOk);
    EXPECT_EQ(controller()["arrays"][0]["drives"], json({0, 1, 2, 6}));
    EXPECT_EQ(after.parameters.drivesPerSpan, 4);
    EXPECT_EQ(after.size, before.size / 2 * 3);
}

}  // namespace

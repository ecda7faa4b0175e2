// The operations the simulated firmware runs in the background: what starts
// them and what refuses them unchanged, how each start of the library moves
// them on, and what each leaves at its end.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "DefaultSimTest.h"
#include "HostlinkLibrary.h"
#include "records/mfi/ZrLdRequests.h"
#include "records/mfi/ZrLists.h"
#include "records/mfi/ZrPdRequests.h"
#include "records/mfi/ZrSchedules.h"

namespace {

using nlohmann::json;
using Edit = DefaultSimTest::Edit;

constexpr uint32_t kCtrl = 0;
constexpr uint32_t kOk = 0;
constexpr uint32_t kWrongState = 0x32;

class SimBackgroundOperations : public DefaultSimTest {
public:
    json vd(int targetId) const
    {
        json c = controller();
        for (const json& v : c["virtualDrives"])
            if (v["targetId"] == targetId)
                return v;
        return json();
    }
    // A drive request with the reference of the drive (its sequence number
    // from the default topology) and the bytes after it.
    uint32_t onDrive(uint32_t opcode, uint8_t id, std::vector<uint8_t> more = {})
    {
        static const uint8_t kSeq[] = {3, 3, 3, 5, 5, 2, 1, 1};
        std::vector<uint8_t> mailbox = {id, 0, kSeq[id], 0};
        mailbox.insert(mailbox.end(), more.begin(), more.end());
        return lib.dcmd(kCtrl, opcode, nullptr, 0, HL_DIR_NONE, mailbox);
    }
    uint32_t onLd(uint32_t opcode, uint8_t targetId, uint8_t flag = 0)
    {
        return lib.dcmd(kCtrl, opcode, nullptr, 0, HL_DIR_NONE, {targetId, 0, 2, 0, flag});
    }
    uint32_t command(uint32_t opcode, std::vector<uint8_t> mailbox = {})
    {
        return lib.dcmd(kCtrl, opcode, nullptr, 0, HL_DIR_NONE, mailbox);
    }
    // The drive's progress record.
    std::vector<uint8_t> progress(uint8_t id)
    {
        std::vector<uint8_t> record(32, 0);
        EXPECT_EQ(lib.dcmd(kCtrl, ZR_DCMD_PD_GET_PROGRESS, record.data(), 32, HL_DIR_READ, {id}), kOk);
        return record;
    }
    static uint16_t u16(const std::vector<uint8_t>& r, size_t at) { return uint16_t(r[at] | r[at + 1] << 8); }
};

TEST_F(SimBackgroundOperations, ARebuildRunsFourStepsAndBringsTheMemberBack)
{
    // No hot spare takes the offline member's row.
    start([](json& c) {
        c["drives"][2]["state"] = "Offln";
        c["properties"]["autoRbld"] = 1;
    });
    // Only an offline member rebuilds.
    EXPECT_EQ(onDrive(ZR_DCMD_PD_REBUILD_START, 0), kWrongState);
    EXPECT_EQ(onDrive(ZR_DCMD_PD_REBUILD_START, 6), kWrongState);
    ASSERT_EQ(onDrive(ZR_DCMD_PD_REBUILD_START, 2), kOk);
    EXPECT_EQ(drive(2)["state"], "Rbld");
    EXPECT_EQ(progress(2)[0], 0x01);
    EXPECT_EQ(u16(progress(2), 4), 0);

    const uint16_t steps[] = {16384, 32768, 49152};
    for (uint16_t expected : steps) {
        nextRun();
        std::vector<uint8_t> p = progress(2);
        EXPECT_EQ(u16(p, 4), expected);
        EXPECT_EQ(u16(p, 6), (expected / 16384) * 60);
    }
    nextRun();
    json d = drive(2);
    EXPECT_EQ(d["state"], "Onln");
    EXPECT_FALSE(d.contains("progress"));
    EXPECT_FALSE(d.contains("stateBeforeRebuild"));
    EXPECT_EQ(progress(2)[0], 0);
}

TEST_F(SimBackgroundOperations, PausedAbortedAndHeldRebuilds)
{
    start([](json& c) {
        // One lost member of each drive (the RAID 1's SSD has no hot spare
        // of its media): only the offline one can be rebuilt, for a failed
        // drive takes no operation.
        c["drives"][4]["state"] = "Failed";
        c["drives"][2]["state"] = "Offln";
        c["properties"]["autoRbld"] = 1;
        c["operationRate"] = {{"percent", 50}, {"seconds", 10}};
    });
    EXPECT_EQ(onDrive(ZR_DCMD_PD_REBUILD_START, 4), kWrongState);
    EXPECT_EQ(drive(4)["state"], "Failed");
    ASSERT_EQ(onDrive(ZR_DCMD_PD_REBUILD_START, 2), kOk);
    // Resume only what is paused, pause only what runs.
    EXPECT_EQ(onDrive(ZR_DCMD_PD_REBUILD_SUSPEND_RESUME, 2, {1}), kWrongState);
    ASSERT_EQ(onDrive(ZR_DCMD_PD_REBUILD_SUSPEND_RESUME, 2, {0}), kOk);
    EXPECT_EQ(onDrive(ZR_DCMD_PD_REBUILD_SUSPEND_RESUME, 2, {0}), kWrongState);
    nextRun();
    EXPECT_EQ(u16(progress(2), 4), 0);
    EXPECT_EQ(progress(2)[16], 0x01);
    ASSERT_EQ(onDrive(ZR_DCMD_PD_REBUILD_SUSPEND_RESUME, 2, {1}), kOk);
    nextRun();
    EXPECT_EQ(u16(progress(2), 4), 32768);
    EXPECT_EQ(u16(progress(2), 6), 10);
    ASSERT_EQ(onDrive(ZR_DCMD_PD_REBUILD_ABORT, 2), kOk);
    EXPECT_EQ(drive(2)["state"], "Offln");
    EXPECT_EQ(onDrive(ZR_DCMD_PD_REBUILD_ABORT, 2), kWrongState);

    // A rate of 0 holds what starts; what a topology wrote without a rate
    // holds too.
    json state = dir.read();
    state["controllers"][0]["operationRate"] = 0;
    dir.write(state);
    nextRun();
    ASSERT_EQ(onDrive(ZR_DCMD_PD_REBUILD_START, 2), kOk);
    nextRun();
    nextRun();
    EXPECT_EQ(u16(progress(2), 4), 0);
    EXPECT_EQ(drive(2)["state"], "Rbld");
}

TEST_F(SimBackgroundOperations, ARebuildingMemberDegradesItsDrive)
{
    start([](json& c) {
        c["drives"][2]["state"] = "Rbld";
        c["drives"][2]["progress"] = {{"percent", 40}};
    });
    uint8_t list[4104] = {};
    ASSERT_EQ(lib.dcmd(kCtrl, ZR_DCMD_LD_GET_LIST, list, sizeof list, HL_DIR_READ), kOk);
    // The first entry's state, after its target id, reserved byte and
    // sequence number.
    EXPECT_EQ(list[8 + 4], 2);
    // Without a rate it holds still.
    nextRun();
    EXPECT_EQ(u16(progress(2), 4), 40 * 65535 / 100);
    EXPECT_EQ(drive(2)["progress"], json({{"percent", 40}}));
}

TEST_F(SimBackgroundOperations, ACopybackPutsTheTargetInTheSourcesPlace)
{
    start([](json& c) {
        c["operationRate"] = 100;
        c["drives"][7]["sizeBlocks"] = 1000;
    });
    // Bytes 0-3 the target, 4-7 the source.
    auto copyback = [&](uint8_t target, uint8_t source) {
        static const uint8_t kSeq[] = {3, 3, 3, 5, 5, 2, 1, 1};
        return command(ZR_DCMD_PD_COPYBACK_START, {target, 0, kSeq[target], 0, source, 0, kSeq[source], 0});
    };
    json before = dir.read();
    EXPECT_EQ(copyback(6, 5), kWrongState);  // the source is no member
    EXPECT_EQ(copyback(1, 2), kWrongState);  // the target is one
    EXPECT_EQ(copyback(7, 2), 0x0Du);        // the target is too small
    EXPECT_EQ(dir.read(), before);
    ASSERT_EQ(copyback(6, 2), kOk);
    EXPECT_EQ(drive(6)["state"], "Cpybck");
    // Shown on both drives; stopped by either.
    EXPECT_EQ(progress(2)[0], 0x08);
    EXPECT_EQ(progress(6)[0], 0x08);
    ASSERT_EQ(onDrive(ZR_DCMD_PD_COPYBACK_SUSPEND_RESUME, 2, {0}), kOk);
    EXPECT_EQ(progress(6)[16], 0x08);
    ASSERT_EQ(onDrive(ZR_DCMD_PD_COPYBACK_SUSPEND_RESUME, 6, {1}), kOk);
    nextRun();
    json c = controller();
    EXPECT_EQ(c["arrays"][0]["drives"], json({0, 1, 6}));
    EXPECT_EQ(drive(6)["state"], "Onln");
    EXPECT_EQ(drive(2)["state"], "UGood");
    EXPECT_FALSE(drive(6).contains("copyBackSource"));

    // A spare that takes a copy stops being one; an aborted copy leaves it
    // a spare.
    ASSERT_EQ(copyback(5, 6), kOk);
    ASSERT_EQ(onDrive(ZR_DCMD_PD_COPYBACK_ABORT, 6), kOk);
    EXPECT_EQ(drive(5)["state"], "HotSpare");
    EXPECT_EQ(onDrive(ZR_DCMD_PD_COPYBACK_ABORT, 6), kWrongState);
    ASSERT_EQ(copyback(5, 6), kOk);
    nextRun();
    EXPECT_EQ(controller()["arrays"][0]["drives"], json({0, 1, 5}));
    EXPECT_TRUE(controller()["spares"].empty());
}

// What stops a copyback from drive 0 onto a target: the target is as it was
// before it, no copy is left running, and the event tells who stopped it.
struct CopybackStop {
    const char* name;
    uint8_t target;
    std::function<void(SimBackgroundOperations&)> stop;
    const char* targetState;
    int event;
};

const CopybackStop kCopybackStops[] = {
    {"AbortedByTheUser", 6,
     [](SimBackgroundOperations& t) { ASSERT_EQ(t.onDrive(ZR_DCMD_PD_COPYBACK_ABORT, 0), kOk); }, "UGood",
     293},
    {"SourceOffline", 6,
     [](SimBackgroundOperations& t) {
         ASSERT_EQ(t.onDrive(ZR_DCMD_PD_STATE_SET, 0, {0x10, 0}), kOk);
     },
     "UGood", 277},
    {"SourceFailedBetweenRuns", 6,
     [](SimBackgroundOperations& t) { t.betweenRuns([](json& c) { c["drives"][0]["state"] = "Failed"; }); },
     "UGood", 277},
    {"SourceLeftTheStateFile", 6,
     [](SimBackgroundOperations& t) { t.betweenRuns([](json& c) { c["drives"].erase(0); }); }, "UGood", 277},
    {"VdDeleted", 5, [](SimBackgroundOperations& t) { ASSERT_EQ(t.onLd(ZR_DCMD_LD_DELETE, 0), kOk); },
     "HotSpare", 277},
    {"ConfigurationCleared", 6,
     [](SimBackgroundOperations& t) { ASSERT_EQ(t.command(ZR_DCMD_CFG_CLEAR, {1}), kOk); }, "UGood", 277},
};

void PrintTo(const CopybackStop& c, std::ostream* out) { *out << c.name; }

class CopybackStops : public SimBackgroundOperations, public testing::WithParamInterface<CopybackStop> {};

TEST_P(CopybackStops, TheTargetIsAsItWasBefore)
{
    const CopybackStop& c = GetParam();
    start();
    static const uint8_t kSeq[] = {3, 3, 3, 5, 5, 2, 1, 1};
    ASSERT_EQ(command(ZR_DCMD_PD_COPYBACK_START, {c.target, 0, kSeq[c.target], 0, 0, 0, 3, 0}), kOk);
    size_t first = controller()["events"].size();
    c.stop(*this);
    json target = drive(c.target);
    EXPECT_EQ(target["state"], c.targetState);
    for (const char* key : {"copyBackSource", "stateBeforeCopyback", "progress"})
        EXPECT_FALSE(target.contains(key)) << key;
    json events = controller()["events"];
    int found = 0;
    for (size_t i = first; i < events.size(); ++i)
        if (events[i]["code"] == c.event) {
            ++found;
            EXPECT_EQ(events[i]["fields"]["pd"]["deviceId"], c.target);
            EXPECT_EQ(events[i]["fields"]["source"]["deviceId"], 0);
        }
    EXPECT_EQ(found, 1);
    // Nothing of it comes back later.
    nextRun();
    nextRun();
    EXPECT_EQ(drive(c.target)["state"], c.targetState);
    EXPECT_NE(controller()["arrays"][0]["drives"][0], c.target);
}

INSTANTIATE_TEST_SUITE_P(Table, CopybackStops, testing::ValuesIn(kCopybackStops),
                         [](const testing::TestParamInfo<CopybackStop>& info) { return info.param.name; });

// The target takes the source's row at the end, so it must fit it as a
// member would.
TEST_F(SimBackgroundOperations, ACopybackTargetFitsTheSourcesRow)
{
    start([](json& c) {
        c["drives"][6].update({{"blockSize", 4096}, {"sizeBlocks", 488378646}});
        c["drives"][7]["sizeBlocks"] = 3907029168u;
    });
    json before = dir.read();
    // Drive 6 holds the row's bytes in 4096-byte blocks; drive 7 is an SSD
    // beside hard disks, which no mix flag allows.
    EXPECT_EQ(command(ZR_DCMD_PD_COPYBACK_START, {6, 0, 1, 0, 2, 0, 3, 0}), 0x65u);
    EXPECT_EQ(command(ZR_DCMD_PD_COPYBACK_START, {7, 0, 1, 0, 2, 0, 3, 0}), 0x26u);
    EXPECT_EQ(dir.read(), before);
}

TEST_F(SimBackgroundOperations, AClearWipesTheDriveAtItsEnd)
{
    start([](json& c) {
        c["operationRate"] = {{"percent", 60}, {"seconds", 30}};
        c["drives"][6]["sectors"] = {{{"lba", 0}, {"hex", "55aa"}}};
    });
    EXPECT_EQ(onDrive(ZR_DCMD_PD_CLEAR_START, 0), kWrongState);
    EXPECT_EQ(onDrive(ZR_DCMD_PD_CLEAR_ABORT, 6), kWrongState);
    ASSERT_EQ(onDrive(ZR_DCMD_PD_CLEAR_START, 6), kOk);
    EXPECT_EQ(onDrive(ZR_DCMD_PD_CLEAR_START, 6), kWrongState);
    nextRun();
    std::vector<uint8_t> p = progress(6);
    EXPECT_EQ(p[0], 0x04);
    EXPECT_EQ(u16(p, 12), 39321);
    EXPECT_EQ(u16(p, 14), 30);
    EXPECT_TRUE(drive(6).contains("sectors"));
    nextRun();
    EXPECT_FALSE(drive(6).contains("sectors"));
    EXPECT_FALSE(drive(6).contains("clearing"));
    EXPECT_EQ(progress(6)[0], 0);
}

TEST_F(SimBackgroundOperations, OnlyDrivesOutsideArraysSpinDown)
{
    start();
    EXPECT_EQ(onDrive(ZR_DCMD_PD_REMOVAL_PREPARE, 0), kWrongState);
    EXPECT_EQ(onDrive(ZR_DCMD_PD_REMOVAL_UNDO, 6), kWrongState);
    ASSERT_EQ(onDrive(ZR_DCMD_PD_REMOVAL_PREPARE, 5), kOk);
    ASSERT_EQ(onDrive(ZR_DCMD_PD_REMOVAL_PREPARE, 6), kOk);
    EXPECT_EQ(drive(6)["spunDown"], true);
    ASSERT_EQ(onDrive(ZR_DCMD_PD_REMOVAL_UNDO, 6), kOk);
    EXPECT_FALSE(drive(6).contains("spunDown"));
    EXPECT_FALSE(drive(6).contains("preparedForRemoval"));
}

TEST_F(SimBackgroundOperations, PatrolReadReadsTheArraysDrivesAndCounts)
{
    start([](json& c) { c["operationRate"] = 50; });
    EXPECT_EQ(command(ZR_DCMD_CTRL_PR_STOP), kWrongState);
    EXPECT_EQ(command(ZR_DCMD_CTRL_PR_SUSPEND_RESUME, {0}), kWrongState);
    ASSERT_EQ(command(ZR_DCMD_CTRL_PR_START), kOk);
    EXPECT_EQ(command(ZR_DCMD_CTRL_PR_START), kWrongState);
    EXPECT_EQ(command(ZR_DCMD_CTRL_PR_SUSPEND_RESUME, {1}), kWrongState);
    nextRun();
    // On the drives of the arrays, not the spare.
    EXPECT_EQ(progress(0)[0], 0x02);
    EXPECT_EQ(u16(progress(0), 8), 32768);
    EXPECT_EQ(progress(5)[0], 0);
    ASSERT_EQ(command(ZR_DCMD_CTRL_PR_SUSPEND_RESUME, {0}), kOk);
    EXPECT_EQ(progress(1)[16], 0x02);
    nextRun();
    EXPECT_EQ(u16(progress(0), 8), 32768);
    ASSERT_EQ(command(ZR_DCMD_CTRL_PR_SUSPEND_RESUME, {1}), kOk);
    nextRun();
    json pr = controller()["patrolRead"];
    EXPECT_EQ(pr["state"], 0);
    EXPECT_EQ(pr["iterations"], 13);
    EXPECT_FALSE(pr.contains("progress"));
}

// Which drives a running patrol read reads: drive 0 of the RAID 5 (target
// 0), drive 3 of the SSD RAID 1 (target 1).
struct PrCoverage {
    const char* name;
    std::function<void(json&)> edit;
    bool hdd;
    bool ssd;
};

class PatrolReadCoverage : public SimBackgroundOperations,
                           public ::testing::WithParamInterface<PrCoverage> {};

TEST_P(PatrolReadCoverage, ReadsWhatItIsNotToldToSkip)
{
    start([](json& c) {
        c["operationRate"] = 25;
        GetParam().edit(c);
    });
    ASSERT_EQ(command(ZR_DCMD_CTRL_PR_START), kOk);
    EXPECT_EQ(progress(0)[0] == 0x02, GetParam().hdd);
    EXPECT_EQ(progress(3)[0] == 0x02, GetParam().ssd);
}

// Patrol read on SSDs is controller property byte 32 bit 6.
const json kSsdPrOn = {{"ssdPatrolRead", 1}};

INSTANTIATE_TEST_SUITE_P(
    Table, PatrolReadCoverage,
    ::testing::Values(PrCoverage{"SsdsLeftOutByDefault", [](json&) {}, true, false},
                      PrCoverage{"SsdsIncluded",
                                 [](json& c) {
                                     c["properties"] = kSsdPrOn;
                                     c["patrolRead"]["ssdFlags"] = 1;
                                 },
                                 true, true},
                      PrCoverage{"OnlyMixedLeavesAnSsdArrayOut", [](json& c) { c["properties"] = kSsdPrOn; },
                                 true, false},
                      PrCoverage{"OnlyMixedReadsAMixedArray",
                                 [](json& c) {
                                     c["properties"] = kSsdPrOn;
                                     c["arrays"][1]["drives"] = {3, 6};
                                     c["drives"][4]["state"] = "UGood";
                                     c["drives"][6]["state"] = "Onln";
                                 },
                                 true, true},
                      PrCoverage{"ExcludedVdLeftOut",
                                 [](json& c) {
                                     c["properties"] = kSsdPrOn;
                                     c["patrolRead"]["ssdFlags"] = 1;
                                     c["patrolRead"]["excluded"] = {0};
                                 },
                                 false, true},
                      // A drive is read while any virtual drive on its arrays is not excluded.
                      PrCoverage{"SharedArrayReadForTheOther",
                                 [](json& c) {
                                     c["virtualDrives"][0]["spanBlocks"] = 1048576;
                                     c["virtualDrives"].push_back(
                                         {{"targetId", 2}, {"seqNum", 1}, {"raidLevel", 5}, {"arrays", {0}}});
                                     c["patrolRead"]["excluded"] = {0};
                                 },
                                 true, false}),
    [](const ::testing::TestParamInfo<PrCoverage>& info) { return info.param.name; });

TEST_F(SimBackgroundOperations, PatrolReadNeedsAModeAndDrives)
{
    start([](json& c) { c["patrolRead"]["mode"] = "disabled"; });
    EXPECT_EQ(command(ZR_DCMD_CTRL_PR_START), 0x27u);
    json state = dir.read();
    state["controllers"][0]["patrolRead"]["mode"] = "manual";
    state["controllers"][0]["arrays"] = json::array();
    state["controllers"][0]["virtualDrives"] = json::array();
    for (json& drive : state["controllers"][0]["drives"])
        if (drive["state"] == "Onln")
            drive["state"] = "UGood";
    dir.write(state);
    nextRun();
    EXPECT_EQ(command(ZR_DCMD_CTRL_PR_START), 0x58u);
    EXPECT_EQ(controller()["patrolRead"]["state"], 0);
}

TEST_F(SimBackgroundOperations, VirtualDriveOperationsEndAsTheFirmwareEndsThem)
{
    start([](json& c) {
        c["operationRate"] = 100;
        c["virtualDrives"][0]["consistent"] = false;
        c["virtualDrives"][1]["image"] = "mbr";
        c["virtualDrives"][1]["consistent"] = false;
    });
    ASSERT_EQ(onLd(ZR_DCMD_LD_CC_START, 0), kOk);
    ASSERT_EQ(onLd(ZR_DCMD_LD_INIT_START, 1, 1), kOk);
    nextRun();
    EXPECT_EQ(vd(0)["consistent"], true);
    EXPECT_FALSE(vd(0).contains("progress"));
    EXPECT_EQ(vd(1)["image"], "blank");
    EXPECT_EQ(vd(1)["consistent"], true);

    // A fast initialisation blanks the drive at once and leaves the
    // background initialisation, which makes it consistent.
    json state = dir.read();
    state["controllers"][0]["virtualDrives"][0]["image"] = "gpt-efi";
    state["controllers"][0]["virtualDrives"][0]["consistent"] = false;
    dir.write(state);
    nextRun();
    ASSERT_EQ(onLd(ZR_DCMD_LD_INIT_START, 0), kOk);
    EXPECT_EQ(vd(0)["image"], "blank");
    EXPECT_TRUE(vd(0)["progress"].contains("bgi"));
    nextRun();
    EXPECT_EQ(vd(0)["consistent"], true);
    ASSERT_EQ(onLd(ZR_DCMD_LD_SECURE_ERASE_START, 1), kOk);
    EXPECT_EQ(onLd(ZR_DCMD_LD_SECURE_ERASE_START, 1), 0x17u);
    nextRun();
    EXPECT_FALSE(vd(1).contains("progress"));
}

TEST_F(SimBackgroundOperations, AReconstructionEndsInTheLayoutItStartedFor)
{
    start([](json& c) {
        c["operationRate"] = 100;
        c["virtualDrives"][0]["progress"] = {{"recon", {{"progress", 0}, {"rate", {{"percent", 100}}}}}};
        c["virtualDrives"][1]["progress"] = {{"recon", {{"progress", 0}, {"rate", {{"percent", 100}}}}}};
        c["virtualDrives"][1]["reconTarget"] = {{"kind", 1}, {"raidLevel", 5}, {"drives", {6}}};
    });
    nextRun();
    // Without a layout it just ends; with one the array and level follow it.
    EXPECT_FALSE(vd(0).contains("progress"));
    EXPECT_EQ(vd(0)["raidLevel"], 5);
    EXPECT_FALSE(vd(1).contains("progress"));
    EXPECT_FALSE(vd(1).contains("reconTarget"));
    EXPECT_EQ(vd(1)["raidLevel"], 5);
    EXPECT_EQ(onLd(ZR_DCMD_LD_CC_START, 0), kOk);
}

}  // namespace

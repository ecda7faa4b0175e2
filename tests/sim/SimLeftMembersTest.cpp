// Members taken out of the state file and put back, as the simulated
// firmware finds them at its start: the row marked missing, the drive that
// comes back a member again, rebuilt into its row or left to the user,
// members failed in the file, and the events of each step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DefaultSimTest.h"
#include "HostlinkLibrary.h"
#include "records/mfi/ZrLdInfo.h"
#include "records/mfi/ZrLdRequests.h"
#include "records/mfi/ZrPdRequests.h"

namespace {

using nlohmann::json;

constexpr uint32_t kCtrl = 0;

class SimLeftMembers : public DefaultSimTest {
protected:
    std::vector<std::string> eventsFrom(size_t first) const
    {
        std::vector<std::string> texts;
        json events = controller()["events"];
        for (size_t i = first; i < events.size(); ++i)
            texts.push_back(events[i]["description"]);
        return texts;
    }
    size_t eventCount() const { return controller()["events"].size(); }
    int vdState(uint8_t targetId)
    {
        ZR_LD_INFO info{};
        EXPECT_EQ(lib.dcmd(kCtrl, ZR_DCMD_LD_GET_INFO, &info, sizeof info, HL_DIR_READ, {targetId}), 0u);
        return info.parameters.state;
    }
};

TEST_F(SimLeftMembers, AMemberThatLeftIsRebuiltIntoItsRowWhenItComesBack)
{
    start([](json& c) {
        c["spares"] = json::array();
        c["drives"][5]["state"] = "UGood";
    });
    size_t first = eventCount();
    takeOut({1});
    json c = controller();
    EXPECT_EQ(c["arrays"][0]["drives"], json({0, 0xFFFF, 2}));
    EXPECT_EQ(c["leftMembers"],
              json::array({{{"deviceId", 1}, {"array", 0}, {"row", 1}, {"ranWithout", true}}}));
    EXPECT_EQ(eventsFrom(first), (std::vector<std::string>{
                                     "Removed: PD 01(e0xfc/s1)",
                                     "State change on VD 00/0 from OPTIMAL(3) to DEGRADED(2)",
                                 }));
    // A run later nothing more happens.
    first = eventCount();
    nextRun();
    EXPECT_EQ(eventCount(), first);

    putBack({1});
    EXPECT_EQ(drive(1)["state"], "Rbld");
    EXPECT_EQ(controller()["arrays"][0]["drives"], json({0, 1, 2}));
    EXPECT_FALSE(controller().contains("leftMembers"));
    EXPECT_EQ(eventsFrom(first),
              (std::vector<std::string>{
                  "Inserted: PD 01(e0xfc/s1)",
                  "State change on PD 01(e0xfc/s1) from ONLINE(18) to UNCONFIGURED_GOOD(0)",
                  "State change on PD 01(e0xfc/s1) from UNCONFIGURED_GOOD(0) to REBUILD(14)",
                  "Rebuild automatically started on PD 01(e0xfc/s1)",
              }));
    for (int run = 0; run < 3; ++run)
        nextRun();
    EXPECT_EQ(drive(1)["state"], "Onln");
    EXPECT_EQ(vdState(0), 3);
}

TEST_F(SimLeftMembers, AMemberWhoseRowASpareTookComesBackUnconfigured)
{
    start();
    takeOut({1});
    EXPECT_EQ(controller()["arrays"][0]["drives"], json({0, 5, 2}));
    EXPECT_EQ(drive(5)["state"], "Rbld");
    putBack({1});
    EXPECT_EQ(drive(1)["state"], "UGood");
    EXPECT_EQ(controller()["arrays"][0]["drives"], json({0, 5, 2}));
    EXPECT_FALSE(controller().contains("leftMembers"));
}

TEST_F(SimLeftMembers, WithoutAutoRebuildTheMemberWaitsForTheUser)
{
    start([](json& c) { c["properties"]["autoRbld"] = 1; });
    takeOut({1});
    putBack({1});
    EXPECT_EQ(drive(1)["state"], "UGood");
    EXPECT_EQ(controller()["arrays"][0]["drives"], json({0, 0xFFFF, 2}));
    EXPECT_EQ(vdState(0), 2);
    // The user puts it into its row.
    ASSERT_EQ(lib.dcmd(kCtrl, ZR_DCMD_PD_MISSING_REPLACE, nullptr, 0, HL_DIR_NONE, {1, 0, 3, 0, 0, 0, 1}),
              0u);
    EXPECT_EQ(drive(1)["state"], "Rbld");
}

TEST_F(SimLeftMembers, MembersOfAnOfflineVdReturnAsMembers)
{
    start();
    takeOut({3, 4});
    EXPECT_EQ(vdState(1), 0);
    EXPECT_EQ(controller()["arrays"][1]["drives"], json({0xFFFF, 0xFFFF}));
    // Both at once: no data was written since the VD went offline.
    putBack({3, 4});
    EXPECT_EQ(controller()["arrays"][1]["drives"], json({3, 4}));
    EXPECT_EQ(drive(3)["state"], "Onln");
    EXPECT_EQ(drive(4)["state"], "Onln");
    EXPECT_EQ(vdState(1), 3);

    // One after the other: the first lifts the VD, which then runs without
    // the second, so the second is rebuilt.
    takeOut({3, 4});
    putBack({4});
    EXPECT_EQ(vdState(1), 2);
    EXPECT_EQ(drive(4)["state"], "Onln");
    nextRun();
    putBack({3});
    EXPECT_EQ(drive(3)["state"], "Rbld");
    EXPECT_EQ(controller()["arrays"][1]["drives"], json({3, 4}));
}

// A drive that comes back changed (here to 4 KiB blocks, as many of them)
// no longer fits its row: it neither returns to it nor rebuilds into it.
TEST_F(SimLeftMembers, AMemberThatComesBackChangedTakesNoRow)
{
    start([](json& c) {
        c["spares"] = json::array();
        c["drives"][5]["state"] = "UGood";
    });
    auto to4k = [this](int id) {
        for (json& d : kept)
            if (d["deviceId"] == id)
                d["blockSize"] = 4096;
    };
    // Degraded without drive 3 of the RAID 1: the auto-rebuild passes it
    // over.
    takeOut({3});
    to4k(3);
    putBack({3});
    EXPECT_EQ(drive(3)["state"], "UGood");
    EXPECT_EQ(controller()["arrays"][1]["drives"], json({0xFFFF, 4}));
    EXPECT_EQ(vdState(1), 2);

    // Offline without drives 1 and 2 of the RAID 5: the changed one stays
    // out, the other returns to its row.
    takeOut({1, 2});
    EXPECT_EQ(vdState(0), 0);
    to4k(2);
    putBack({2});
    EXPECT_EQ(drive(2)["state"], "UGood");
    EXPECT_EQ(vdState(0), 0);
    putBack({1});
    EXPECT_EQ(controller()["arrays"][0]["drives"], json({0, 1, 0xFFFF}));
    EXPECT_EQ(drive(1)["state"], "Onln");
    EXPECT_EQ(vdState(0), 2);
}

// Both members of the RAID 1 leave at once, and drive 4 comes back with
// another block size: measured against drive 3, back first, it takes no
// row, so the array never mixes block sizes.
TEST_F(SimLeftMembers, MembersBackToAnArrayNoneOfWhoseDrivesStayedMustFitEachOther)
{
    start([](json& c) { c["spares"] = json::array(); });
    takeOut({3, 4});
    ASSERT_EQ(vdState(1), 0);
    for (json& d : kept)
        if (d["deviceId"] == 4)
            d["blockSize"] = 4096;
    putBack({3, 4});
    EXPECT_EQ(drive(3)["state"], "Onln");
    EXPECT_EQ(drive(4)["state"], "UGood");
    EXPECT_EQ(controller()["arrays"][1]["drives"], json({3, 0xFFFF}));
    EXPECT_EQ(vdState(1), 2);
}

// A RAID 1 of 4 KiB drives, written without the block size its array counts
// in: the firmware stores it with the size when a member first leaves, so
// the array keeps it when none of its members is there to tell it. Its
// virtual drive reads in 4 KiB blocks all along, and a member that comes
// back changed to 512-byte blocks takes no row of it though none of the
// array's drives is there to compare.
TEST_F(SimLeftMembers, AnArrayKeepsItsBlockSizeWhileItsMembersAreAway)
{
    start([](json& c) {
        for (int id : {6, 7})
            c["drives"][id].update({{"blockSize", 4096}, {"sizeBlocks", 488378646}, {"state", "Onln"}});
        c["arrays"].push_back({{"ref", 2}, {"drives", {6, 7}}, {"sizeBlocks", 488116224}});
        c["virtualDrives"].push_back({{"targetId", 2}, {"raidLevel", 1}, {"arrays", {2}}});
    });
    auto blockSize = [this] {
        ScsiAnswer read = lib.scsi(kCtrl, 2, {0x28, 0, 0, 0, 0, 0, 0, 0, 1, 0}, 4096, HL_DIR_READ, false);
        EXPECT_EQ(read.status, 0u);
        return read.returned;
    };
    auto vdBlocks = [this] {
        ZR_LD_INFO info{};
        EXPECT_EQ(lib.dcmd(kCtrl, ZR_DCMD_LD_GET_INFO, &info, sizeof info, HL_DIR_READ, {2}), 0u);
        return info.size;
    };
    const uint64_t blocks = vdBlocks();
    EXPECT_EQ(blockSize(), 4096u);
    takeOut({6});
    EXPECT_EQ(controller()["arrays"][2]["blockSize"], 4096);
    takeOut({7});
    ASSERT_EQ(vdState(2), 0);
    EXPECT_EQ(blockSize(), 4096u);
    EXPECT_EQ(vdBlocks(), blocks);
    for (json& d : kept)
        if (d["deviceId"] == 6)
            d.update({{"blockSize", 512}, {"sizeBlocks", 3907029168}});
    putBack({6});
    EXPECT_EQ(drive(6)["state"], "UGood");
    EXPECT_EQ(controller()["arrays"][2]["drives"], json({0xFFFF, 0xFFFF}));
    putBack({7});
    EXPECT_EQ(drive(7)["state"], "Onln");
    EXPECT_EQ(vdState(2), 2);
    EXPECT_EQ(blockSize(), 4096u);
    EXPECT_EQ(vdBlocks(), blocks);
}

// Drive 3 leaves the RAID 1, which is then deleted; a new RAID 1 takes the
// array's reference. Drive 3, back, is none of its members: it comes back
// unconfigured and rebuilds nothing, though auto-rebuild is on.
TEST_F(SimLeftMembers, AMemberWhoseArrayWasDeletedComesBackUnconfigured)
{
    start([](json& c) {
        c["spares"] = json::array();
        c["drives"][5]["state"] = "UGood";
    });
    takeOut({3});
    ASSERT_EQ(lib.dcmd(kCtrl, ZR_DCMD_LD_DELETE, nullptr, 0, HL_DIR_NONE, {1, 0, 2, 0}), 0u);
    ASSERT_EQ(controller()["leftMembers"].size(), 1u);
    EXPECT_FALSE(controller()["leftMembers"][0].contains("array"));
    betweenRuns([](json& c) {
        c["arrays"].push_back({{"ref", 1}, {"drives", {0xFFFF, 7}}});
        c["virtualDrives"].push_back({{"targetId", 1}, {"raidLevel", 1}, {"arrays", {1}}});
        for (json& d : c["drives"])
            if (d["deviceId"] == 7)
                d["state"] = "Onln";
    });
    ASSERT_EQ(vdState(1), 2);
    putBack({3});
    EXPECT_EQ(drive(3)["state"], "UGood");
    EXPECT_EQ(controller()["arrays"][1]["drives"], json({0xFFFF, 7}));
}

TEST_F(SimLeftMembers, AMemberLeavingStopsTheRebuildItsVdCannotServe)
{
    start();
    // Drive 1 offline: the spare rebuilds its row; then drive 2 leaves.
    ASSERT_EQ(lib.dcmd(kCtrl, ZR_DCMD_PD_STATE_SET, nullptr, 0, HL_DIR_NONE, {1, 0, 3, 0, 0x10, 0}), 0u);
    ASSERT_EQ(drive(5)["state"], "Rbld");
    size_t first = eventCount();
    takeOut({2});
    EXPECT_EQ(drive(5)["state"], "HotSpare");
    EXPECT_EQ(controller()["arrays"][0]["drives"], json({0, 0xFFFF, 0xFFFF}));
    EXPECT_EQ(vdState(0), 0);
    EXPECT_EQ(eventsFrom(first), (std::vector<std::string>{
                                     "Removed: PD 02(e0xfc/s2)",
                                     "State change on VD 00/0 from DEGRADED(2) to OFFLINE(0)",
                                     "Rebuild failed on PD 05(e0xfc/s5) due to source drive error",
                                     "State change on PD 05(e0xfc/s5) from REBUILD(14) to HOT SPARE(2)",
                                 }));
}

// The RAID 1's array, written without a size, keeps the one its members
// gave as they leave one run after another: the offline VD is as large as
// it was.
TEST_F(SimLeftMembers, AnArrayKeepsItsSizeAsItsMembersLeave)
{
    start();
    auto vdBlocks = [this] {
        ZR_LD_INFO info{};
        EXPECT_EQ(lib.dcmd(kCtrl, ZR_DCMD_LD_GET_INFO, &info, sizeof info, HL_DIR_READ, {1}), 0u);
        return info.size;
    };
    uint64_t blocks = vdBlocks();
    ASSERT_NE(blocks, 0u);
    takeOut({3});
    EXPECT_EQ(controller()["arrays"][1]["sizeBlocks"], 1875122176);
    takeOut({4});
    EXPECT_EQ(controller()["arrays"][1]["drives"], json({0xFFFF, 0xFFFF}));
    EXPECT_EQ(vdState(1), 0);
    EXPECT_EQ(vdBlocks(), blocks);
    // Back: drive 4 returns to its row, drive 3, which the VD ran on
    // without, rebuilds into its own; the VD is as large as ever.
    putBack({3, 4});
    EXPECT_EQ(drive(4)["state"], "Onln");
    EXPECT_EQ(drive(3)["state"], "Rbld");
    EXPECT_EQ(vdState(1), 2);
    EXPECT_EQ(vdBlocks(), blocks);
}

TEST_F(SimLeftMembers, TheVdChangesFromTheStateTheMemberWasLastLoggedIn)
{
    // Drive 1 offline, and no spare takes its row: the VD is degraded
    // already when the drive leaves, so only the removal is logged.
    start([](json& c) { c["properties"]["autoRbld"] = 1; });
    ASSERT_EQ(lib.dcmd(kCtrl, ZR_DCMD_PD_STATE_SET, nullptr, 0, HL_DIR_NONE, {1, 0, 3, 0, 0x10, 0}), 0u);
    size_t first = eventCount();
    takeOut({1});
    EXPECT_EQ(eventsFrom(first), (std::vector<std::string>{"Removed: PD 01(e0xfc/s1)"}));
    EXPECT_EQ(vdState(0), 2);
}

// Members that fail on their own are found as members that left are:
// logged from the state the firmware last logged them in, once, their
// virtual drives' changes counting both.
TEST_F(SimLeftMembers, AMemberFailedInTheFileIsLoggedFromItsLastLoggedState)
{
    start([](json& c) { c["properties"]["autoRbld"] = 1; });
    ASSERT_EQ(lib.dcmd(kCtrl, ZR_DCMD_PD_STATE_SET, nullptr, 0, HL_DIR_NONE, {1, 0, 3, 0, 0x10, 0}), 0u);
    size_t first = eventCount();
    betweenRuns([](json& c) { c["drives"][1]["state"] = "Failed"; });
    EXPECT_EQ(eventsFrom(first),
              (std::vector<std::string>{"State change on PD 01(e0xfc/s1) from OFFLINE(10) to FAILED(11)"}));
    first = eventCount();
    nextRun();
    EXPECT_EQ(eventCount(), first);
}

// The departure is logged first, then the changes of state.
TEST_F(SimLeftMembers, AFailureAndADepartureAtOnceChangeTheVdOnce)
{
    start([](json& c) { c["properties"]["autoRbld"] = 1; });
    size_t first = eventCount();
    betweenRuns([](json& c) {
        c["drives"][0]["state"] = "Failed";
        c["drives"].erase(1);
    });
    EXPECT_EQ(vdState(0), 0);
    EXPECT_EQ(eventsFrom(first), (std::vector<std::string>{
                                     "Removed: PD 01(e0xfc/s1)",
                                     "State change on PD 00(e0xfc/s0) from ONLINE(18) to FAILED(11)",
                                     "State change on VD 00/0 from OPTIMAL(3) to OFFLINE(0)",
                                 }));
}

}  // namespace

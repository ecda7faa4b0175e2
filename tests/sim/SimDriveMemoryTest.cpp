// What the simulated firmware remembers of its drives (`knownDrives`): a
// first look that takes the drives as they are, drives that fail, leave and
// come in the file, named where they sat, and what it forgets.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "DefaultSimTest.h"
#include "HostlinkLibrary.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "records/mfi/ZrPdRequests.h"

namespace {

using nlohmann::json;

class SimDriveMemory : public DefaultSimTest {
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
    static json entryOf(const json& c, int id)
    {
        for (const json& entry : c["knownDrives"])
            if (entry["deviceId"] == id)
                return entry;
        return json();
    }
};

TEST_F(SimDriveMemory, AFirstLookRemembersTheDrivesAndLogsNone)
{
    start([](json& c) {
        c.erase("knownDrives");
        c["drives"][7]["state"] = "UBad";
    });
    json c = controller();
    EXPECT_EQ(c["events"].size(), 30u);
    ASSERT_EQ(c["knownDrives"].size(), 8u);
    EXPECT_EQ(entryOf(c, 7), (json{{"deviceId", 7}, {"enclosure", 252}, {"slot", 7}, {"lastState", "UBad"}}));
    // A drive that leaves a state no run saw is named by its id alone.
    ASSERT_EQ(lib.close(), 0u);
    json state = dir.read();
    state["controllers"][0].erase("knownDrives");
    state["controllers"][0]["drives"].erase(6);
    dir.write(state);
    ASSERT_EQ(lib.init(), 0u);
    EXPECT_EQ(controller()["events"].size(), 30u);
    EXPECT_TRUE(entryOf(controller(), 6).is_null());
}

// A free SAS disk of the default's kind in an enclosure slot.
json newDrive(int id, int slot)
{
    return {{"deviceId", id}, {"enclosure", 252},          {"slot", slot},     {"interface", "SAS"},
            {"media", "HDD"}, {"sizeBlocks", 3907029168u}, {"blockSize", 512}, {"state", "UGood"}};
}

// Each row: what the file does to the drives between two runs, what the
// firmware logs for it, and what the drive reads afterwards (null: gone).
struct FileChange {
    const char* name;
    DefaultSimTest::Edit edit;
    std::vector<std::string> events;
    int drive;
    json state;
};

void PrintTo(const FileChange& c, std::ostream* out) { *out << c.name; }

const FileChange kChanges[] = {
    // A member that goes bad is failed, and the spare takes its row.
    {"MemberGoesBad",
     [](json& c) { c["drives"][1]["state"] = "UBad"; },
     {"State change on PD 01(e0xfc/s1) from ONLINE(18) to FAILED(11)",
      "State change on VD 00/0 from OPTIMAL(3) to DEGRADED(2)",
      "State change on PD 01(e0xfc/s1) from FAILED(11) to UNCONFIGURED_BAD(1)",
      "State change on PD 05(e0xfc/s5) from HOT SPARE(2) to REBUILD(14)",
      "Rebuild automatically started on PD 05(e0xfc/s5)"},
     1,
     "UBad"},
    // A JBOD that fails while it is erased reads unconfigured bad, its
    // erase failed.
    {"JbodFails",
     [](json& c) {
         c["drives"][6]["state"] = "JBOD";
         c["knownDrives"][6]["lastState"] = "JBOD";
         c["drives"][7]["state"] = "Failed";
         c["drives"][7]["erasing"] = true;
         c["drives"][7]["progress"] = 50;
         c["knownDrives"][7]["lastState"] = "JBOD";
     },
     {"State change on PD 07(e0xfc/s7) from JBOD(40) to FAILED(11)",
      "Erase failed on PD 07(e0xfc/s7) (Error 2d)",
      "State change on PD 07(e0xfc/s7) from FAILED(11) to UNCONFIGURED_BAD(1)"},
     7,
     "UBad"},
    // So does a free drive that fails while it is cleared.
    {"ClearingDriveFails",
     [](json& c) {
         c["drives"][6]["state"] = "Failed";
         c["drives"][6]["clearing"] = true;
         c["drives"][6]["progress"] = 50;
     },
     {"State change on PD 06(e0xfc/s6) from UNCONFIGURED_GOOD(0) to FAILED(11)",
      "Clear failed on PD 06(e0xfc/s6) (Error 2d)",
      "State change on PD 06(e0xfc/s6) from FAILED(11) to UNCONFIGURED_BAD(1)"},
     6,
     "UBad"},
    // A drive failed in no row reads unconfigured bad, also where the
    // memory says it was seen failed.
    {"FailedInNoRowAsRemembered",
     [](json& c) {
         c["drives"][6]["state"] = "Failed";
         c["knownDrives"][6]["lastState"] = "Failed";
     },
     {"State change on PD 06(e0xfc/s6) from FAILED(11) to UNCONFIGURED_BAD(1)"},
     6,
     "UBad"},
    // A drive comes under a new id in a member's state: the member left,
    // and the new drive is none; it reads unconfigured good as it comes.
    {"MemberUnderANewId",
     [](json& c) {
         c["properties"]["autoRbld"] = 1;
         c["drives"][3]["deviceId"] = 9;
         c["drives"][3]["state"] = "Rbld";
     },
     {"Removed: PD 03(e0xfc/s3)", "Inserted: PD 09(e0xfc/s3)",
      "State change on VD 01/1 from OPTIMAL(3) to DEGRADED(2)"},
     9,
     "UGood"},
    // A drive in no row shown offline failed on its own, a spare's entry
    // going with it.
    {"FreeDriveOffline",
     [](json& c) { c["drives"][6]["state"] = "Offln"; },
     {"State change on PD 06(e0xfc/s6) from UNCONFIGURED_GOOD(0) to FAILED(11)",
      "State change on PD 06(e0xfc/s6) from FAILED(11) to UNCONFIGURED_BAD(1)"},
     6,
     "UBad"},
    {"SpareOffline",
     [](json& c) { c["drives"][5]["state"] = "Offln"; },
     {"State change on PD 05(e0xfc/s5) from HOT SPARE(2) to FAILED(11)",
      "State change on PD 05(e0xfc/s5) from FAILED(11) to UNCONFIGURED_BAD(1)"},
     5,
     "UBad"},
    // Changes by hand that leave a state the drive's role holds are logged as
    // they are: a spare shown free is one no more, a free drive shown JBOD
    // is one.
    {"SpareShownFree",
     [](json& c) { c["drives"][5]["state"] = "UGood"; },
     {"State change on PD 05(e0xfc/s5) from HOT SPARE(2) to UNCONFIGURED_GOOD(0)"},
     5,
     "UGood"},
    {"FreeDriveShownJbod",
     [](json& c) { c["drives"][6]["state"] = "JBOD"; },
     {"State change on PD 06(e0xfc/s6) from UNCONFIGURED_GOOD(0) to JBOD(40)"},
     6,
     "JBOD"},
    // A member changed by hand in its row, also where only the memory saw
    // it failed.
    {"MemberFailedToOnlineByHand",
     [](json& c) { c["knownDrives"][1]["lastState"] = "Failed"; },
     {"State change on PD 01(e0xfc/s1) from FAILED(11) to ONLINE(18)",
      "State change on VD 00/0 from DEGRADED(2) to OPTIMAL(3)"},
     1,
     "Onln"},
    {"MemberRebuildingByHand",
     [](json& c) { c["drives"][4]["state"] = "Rbld"; },
     {"State change on PD 04(e0xfc/s4) from ONLINE(18) to REBUILD(14)",
      "State change on VD 01/1 from OPTIMAL(3) to DEGRADED(2)"},
     4,
     "Rbld"},
    // A hot spare that comes without its entry is unconfigured good.
    {"SpareUnderANewIdWithoutEntry",
     [](json& c) { c["drives"][5]["deviceId"] = 9; },
     {"Removed: PD 05(e0xfc/s5)", "Inserted: PD 09(e0xfc/s5)"},
     9,
     "UGood"},
    // A new drive under the controller's auto-configuration: a RAID 0 of
    // its own, or a JBOD.
    {"NewDriveUnderAutoConfigRaid0",
     [](json& c) {
         c["autoConfig"]["behaviour"] = 2;
         c["enclosures"][0]["slots"] = 12;
         c["drives"].push_back(newDrive(9, 8));
     },
     {"Inserted: PD 09(e0xfc/s8)", "State change on PD 09(e0xfc/s8) from UNCONFIGURED_GOOD(0) to ONLINE(18)",
      "Created VD 02/2"},
     9,
     "Onln"},
    {"NewDriveUnderAutoConfigJbod",
     [](json& c) {
         c["autoConfig"]["behaviour"] = 6;
         c["enclosures"][0]["slots"] = 12;
         c["drives"].push_back(newDrive(9, 8));
     },
     {"Inserted: PD 09(e0xfc/s8)", "State change on PD 09(e0xfc/s8) from UNCONFIGURED_GOOD(0) to JBOD(40)"},
     9,
     "JBOD"},
    // A drive back that the firmware last saw bad is none it configures.
    {"DriveBackLastSeenBadIsNotConfigured",
     [](json& c) {
         c["autoConfig"]["behaviour"] = 6;
         c["knownDrives"][6]["lastState"] = "UBad";
         c["knownDrives"][6]["left"] = true;
     },
     {"Inserted: PD 06(e0xfc/s6)",
      "State change on PD 06(e0xfc/s6) from UNCONFIGURED_BAD(1) to UNCONFIGURED_GOOD(0)"},
     6,
     "UGood"},
    // Foreign drives that come: the foreign configuration is found.
    {"ForeignDrivesCome",
     [](json& c) {
         c["enclosures"][0]["slots"] = 12;
         json d = newDrive(9, 8);
         d["foreign"] = true;
         c["drives"].push_back(d);
         c["foreignConfigs"] = {{{"arrays", {{{"ref", 0}, {"drives", {9}}}}},
                                 {"virtualDrives", {{{"targetId", 0}, {"raidLevel", 0}, {"arrays", {0}}}}}}};
     },
     {"Inserted: PD 09(e0xfc/s8)", "Foreign Configuration Detected"},
     9,
     "UGood"},
    // A member predicting its failure is copied onto the hot spare.
    {"MemberPredictsItsFailure",
     [](json& c) { c["drives"][1]["smart"]["predictiveFailure"] = 1; },
     {"Predictive failure: PD 01(e0xfc/s1)",
      "State change on PD 05(e0xfc/s5) from HOT SPARE(2) to COPYBACK(20)",
      "CopyBack automatically started on PD 05(e0xfc/s5) from PD 01(e0xfc/s1)"},
     1,
     "Onln"},
    {"MemberPredictsItsFailureSmartCopybackOff",
     [](json& c) {
         c["drives"][1]["smart"]["predictiveFailure"] = 1;
         c["properties"]["smartCopyBack"] = 0;
     },
     {"Predictive failure: PD 01(e0xfc/s1)"},
     1,
     "Onln"},
    // An enclosure that leaves is lost; its drives stay.
    {"EnclosureLeaves",
     [](json& c) { c["enclosures"] = json::array(); },
     {"Enclosure PD fc(c None/p0) communication lost"},
     0,
     "Onln"},
    // A drive moved to another slot left its own and came into that one.
    {"DriveMoves",
     [](json& c) {
         c["enclosures"][0]["slots"] = 12;
         c["drives"][7]["slot"] = 9;
     },
     {"Removed: PD 07(e0xfc/s7)", "Inserted: PD 07(e0xfc/s9)"},
     7,
     "UGood"},
};

class SimDriveChange : public SimDriveMemory, public testing::WithParamInterface<FileChange> {};

TEST_P(SimDriveChange, IsLoggedOnceAndLeavesTheDriveAsAFirmwareDoes)
{
    const FileChange& c = GetParam();
    start();
    size_t first = eventCount();
    betweenRuns(c.edit);
    EXPECT_EQ(eventsFrom(first), c.events);
    json d = drive(c.drive);
    EXPECT_EQ(d.is_null() ? json() : d["state"], c.state);
    EXPECT_EQ(entryOf(controller(), c.drive)["slot"], d["slot"]);
    // It runs nothing it ran before.
    for (const char* key : {"progress", "clearing", "erasing"})
        EXPECT_FALSE(d.is_object() && d.contains(key)) << key;
    first = eventCount();
    nextRun();
    EXPECT_EQ(eventCount(), first);
}

INSTANTIATE_TEST_SUITE_P(Table, SimDriveChange, testing::ValuesIn(kChanges),
                         [](const testing::TestParamInfo<FileChange>& info) { return info.param.name; });

TEST_F(SimDriveMemory, ADriveAwayIsRememberedWhileSomethingNamesIt)
{
    start();
    takeOut({6, 3});
    json c = controller();
    // The member's row names drive 3; nothing names drive 6 any more.
    EXPECT_EQ(
        entryOf(c, 3),
        (json{{"deviceId", 3}, {"enclosure", 252}, {"slot", 3}, {"lastState", "Onln"}, {"left", true}}));
    EXPECT_TRUE(entryOf(c, 6).is_null());
    size_t first = eventCount();
    putBack({6});
    EXPECT_EQ(eventsFrom(first), (std::vector<std::string>{"Inserted: PD 06(e0xfc/s6)"}));
}

// A member that comes back failed or bad takes no rebuild: out of its row
// it is unconfigured bad; back into the row of a virtual drive that stayed
// offline without it, failed there.
TEST_F(SimDriveMemory, AMemberBackFailedIsBadOrFailedInItsRow)
{
    start();
    takeOut({3});
    kept[0]["state"] = "Failed";
    size_t first = eventCount();
    putBack({3});
    EXPECT_EQ(eventsFrom(first), (std::vector<std::string>{
                                     "Inserted: PD 03(e0xfc/s3)",
                                     "State change on PD 03(e0xfc/s3) from ONLINE(18) to UNCONFIGURED_BAD(1)",
                                 }));
    EXPECT_EQ(drive(3)["state"], "UBad");
    // The spare away, so that it takes no row.
    takeOut({0, 1, 2, 5});
    for (json& d : kept)
        d["state"] = d["deviceId"] == 1 ? "UBad" : "Onln";
    first = eventCount();
    putBack({0, 1, 2});
    std::vector<std::string> texts = eventsFrom(first);
    auto inserted = std::find(texts.begin(), texts.end(), "Inserted: PD 01(e0xfc/s1)");
    ASSERT_NE(inserted, texts.end());
    EXPECT_NE(
        std::find(inserted, texts.end(), "State change on PD 01(e0xfc/s1) from ONLINE(18) to FAILED(11)"),
        texts.end());
    EXPECT_EQ(drive(1)["state"], "Failed");
    EXPECT_EQ(controller()["arrays"][0]["drives"][1], 1);
}

// A rebuild whose target leaves ends as when the target fails: its row is
// missing again, and the drive comes back as the end left it, unconfigured
// good, logging no state it no longer holds.
TEST_F(SimDriveMemory, ARebuildsTargetThatLeavesEndsItsRebuild)
{
    start();
    ASSERT_EQ(lib.dcmd(0, ZR_DCMD_PD_STATE_SET, nullptr, 0, HL_DIR_NONE, {1, 0, 3, 0, 0x10, 0}), 0u);
    ASSERT_EQ(drive(5)["state"], "Rbld");
    size_t first = eventCount();
    takeOut({5});
    EXPECT_EQ(eventsFrom(first),
              (std::vector<std::string>{"Removed: PD 05(e0xfc/s5)",
                                        "Rebuild failed on PD 05(e0xfc/s5) due to target drive error"}));
    json c = controller();
    EXPECT_EQ(c["arrays"][0]["drives"][1], 65535);
    EXPECT_FALSE(c.contains("leftMembers"));
    first = eventCount();
    putBack({5});
    EXPECT_EQ(eventsFrom(first), (std::vector<std::string>{"Inserted: PD 05(e0xfc/s5)"}));
    EXPECT_EQ(drive(5)["state"], "UGood");
}

// So does a copyback: aborted (277) naming its source, the target back as
// it was before, a hot spare a spare again.
TEST_F(SimDriveMemory, ACopybacksTargetThatLeavesEndsItsCopyback)
{
    for (int target : {6, 5}) {
        SCOPED_TRACE(target);
        start([](json& c) { c["properties"]["restoreHotSpareOnInsert"] = 1; });
        uint8_t seq = target == 5 ? 2 : 1;
        ASSERT_EQ(lib.dcmd(0, ZR_DCMD_PD_COPYBACK_START, nullptr, 0, HL_DIR_NONE,
                           {static_cast<uint8_t>(target), 0, seq, 0, 1, 0, 3, 0}),
                  0u);
        ASSERT_EQ(drive(target)["state"], "Cpybck");
        size_t first = eventCount();
        takeOut({target});
        std::string name = "PD 0" + std::to_string(target) + "(e0xfc/s" + std::to_string(target) + ")";
        EXPECT_EQ(eventsFrom(first),
                  (std::vector<std::string>{"Removed: " + name,
                                            "CopyBack aborted on " + name + " and src is PD 01(e0xfc/s1)"}));
        first = eventCount();
        putBack({target});
        EXPECT_EQ(eventsFrom(first), (std::vector<std::string>{"Inserted: " + name}));
        EXPECT_EQ(drive(target)["state"], target == 5 ? "HotSpare" : "UGood");
        EXPECT_EQ(drive(1)["state"], "Onln");
        ASSERT_EQ(lib.close(), 0u);
        started = false;
        dir.write(nlohmann::json::parse(std::ifstream(SIM_DEFAULT_TOPOLOGY)));
    }
}

// A controller without drives has its first look too, so that the first
// drive it gets is logged.
TEST_F(SimDriveMemory, AnEmptyControllersFirstLookIsTakenOnce)
{
    json six;
    start([&](json& c) {
        c.erase("knownDrives");
        c.erase("knownEnclosures");
        six = c["drives"][6];
        for (const char* key : {"drives", "arrays", "virtualDrives", "spares"})
            c[key] = json::array();
    });
    EXPECT_EQ(controller()["knownDrives"], json::array());
    size_t first = eventCount();
    betweenRuns([&](json& c) { c["drives"].push_back(six); });
    EXPECT_EQ(eventsFrom(first), (std::vector<std::string>{"Inserted: PD 06(e0xfc/s6)"}));
}

// A drive that changes while the controller is shut down is found at its
// boot, after the boot's events.
TEST_F(SimDriveMemory, ADriveChangedWhileShutDownIsFoundAtTheBoot)
{
    start();
    ASSERT_EQ(lib.dcmd(0, ZR_DCMD_CTRL_SHUTDOWN, nullptr, 0, HL_DIR_NONE, {1}), 0u);
    size_t first = eventCount();
    takeOut({6});
    betweenRuns([](json& c) { c["drives"][1]["state"] = "Failed"; });
    EXPECT_EQ(eventCount(), first);
    ASSERT_EQ(lib.dcmd(0, ZR_DCMD_CTRL_SHUTDOWN, nullptr, 0, HL_DIR_NONE, {0, 1}), 0u);
    std::vector<std::string> texts = eventsFrom(first);
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[0].rfind("Firmware initialization started", 0), 0u) << texts[0];
    auto established = std::find_if(texts.begin(), texts.end(),
                                    [](const std::string& t) { return t.rfind("Time established", 0) == 0; });
    ASSERT_NE(established, texts.end());
    EXPECT_EQ(*(established + 1), "Removed: PD 06(e0xfc/s6)");
    EXPECT_EQ(*(established + 2), "State change on PD 01(e0xfc/s1) from ONLINE(18) to FAILED(11)");
}

}  // namespace

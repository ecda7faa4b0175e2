// States of a RAID controller that no firmware holds are refused at the
// start with one line naming the key and why; those a firmware can hold
// start. Each case edits the default topology: VD 0 RAID 5 on array 0
// (drives 0-2), VD 1 RAID 1 on array 1 (drives 3, 4), global spare 5,
// drives 6 and 7 unconfigured, events 1000 to 1029.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "HostlinkLibrary.h"

namespace {

using nlohmann::json;

json& raid(json& state) { return state["controllers"][0]; }

// Drive 6 a member of array 0, which then holds four rows.
void fourRowsOnArray0(json& c)
{
    c["arrays"][0]["drives"].push_back(6);
    c["drives"][6]["state"] = "Onln";
}

// A foreign configuration over drive 6: array 0 and VD 0, as the
// controller's own numbers them.
void foreignOnDrive6(json& c)
{
    c["drives"][6]["foreign"] = true;
    c["foreignConfigs"] = {{{"arrays", {{{"ref", 0}, {"drives", {6}}}}},
                            {"virtualDrives", {{{"targetId", 0}, {"raidLevel", 0}, {"arrays", {0}}}}}}};
}

void events(json& c, std::initializer_list<uint64_t> seqs)
{
    c["events"] = json::array();
    for (uint64_t seq : seqs)
        c["events"].push_back({{"seq", seq}, {"code", 44}, {"locale", "ctrl"}, {"description", "event"}});
    c.erase("eventLog");
}

struct Held {
    const char* name;
    void (*edit)(json& controller);
    // What the refusal names; none: the state starts.
    const char* reason;
};

const Held kHeld[] = {
    // A slot holds one drive, of an enclosure or attached directly; one of
    // an enclosure that left keeps its own.
    {"SlotOfAnEnclosureTwice", [](json& c) { c["drives"][7]["slot"] = 6; },
     "\"slot\" holds 6: the drive at /controllers/0/drives/6 sits in enclosure 252, slot 6 too (at "
     "/controllers/0/drives/7/slot)"},
    {"DirectlyAttachedSlotTwice",
     [](json& c) {
         c["drives"][6].erase("enclosure");
         c["drives"][7].erase("enclosure");
         c["drives"][7]["slot"] = 6;
     },
     "is attached directly at slot 6 too (at /controllers/0/drives/7/slot)"},
    {"SlotsOfOtherEnclosures",
     [](json& c) {
         c["drives"][6].erase("enclosure");
         c["drives"][7]["enclosure"] = 250;
         c["drives"][7]["slot"] = 6;
     },
     nullptr},
    // Ids once each; 65535, a missing row, is none.
    {"MissingRowsRepeat",
     [](json& c) {
         c["arrays"][0]["drives"] = {0, 65535, 65535};
         c["drives"][1]["state"] = "UGood";
         c["drives"][2]["state"] = "UGood";
     },
     nullptr},
    {"SpareOfAForeignMember",
     [](json& c) {
         foreignOnDrive6(c);
         c["spares"][0]["deviceId"] = 6;
     },
     "\"deviceId\" holds 6: the drive stands in the row at "
     "/controllers/0/foreignConfigs/0/arrays/0/drives/0"},
    {"SpareOfAForeignConfigurationTwice",
     [](json& c) {
         foreignOnDrive6(c);
         c["foreignConfigs"][0]["spares"] = {{{"deviceId", 5}, {"type", "global"}}};
     },
     "the spare at /controllers/0/spares/0 is the drive's too (at "
     "/controllers/0/foreignConfigs/0/spares/0/deviceId)"},
    {"ForeignConfigurationReusingTheNumbers", foreignOnDrive6, nullptr},
    {"PeerIdTwice",
     [](json& c) {
         c["peerTargetIds"] = {3, 3};
     },
     "(at /controllers/0/peerTargetIds/1)"},
    // Levels as the configuration add takes them, by the controller's
    // flags and drive counts, their defaults where the state gives none.
    {"Raid6OfFourRows",
     [](json& c) {
         fourRowsOnArray0(c);
         c["virtualDrives"][0]["raidLevel"] = 6;
     },
     nullptr},
    {"Raid1OfThreeRows", [](json& c) { c["virtualDrives"][0]["raidLevel"] = 1; },
     "\"raidLevel\" holds 1: RAID 1 takes an even number of drives a span, and span 0 has 3 drives"},
    {"LevelWithoutItsFlag",
     [](json& c) { c["flags"].erase(std::find(c["flags"].begin(), c["flags"].end(), "raid5")); },
     "\"raidLevel\" holds 5: the controller's information offers no RAID 5 (at "
     "/controllers/0/virtualDrives/0/raidLevel)"},
    {"GivenDriveCounts",
     [](json& c) {
         c["pdsPerLevel"] = {"0x201", "0x203"};
     },
     "\"raidLevel\" holds 1: RAID 1 takes 3 to 32 drives a span, and span 0 has 2 drives"},
    {"Raid1eOfTwoWhereTheControllerTakesIt",
     [](json& c) {
         c["flags"].push_back("raid1e");
         c["pdsPerLevel"] = {"0x201", "0x202", "0x203", "0x202"};
         c["virtualDrives"][1]["raidLevel"] = 17;
     },
     nullptr},
    {"SpansOfTwoSizes",
     [](json& c) {
         fourRowsOnArray0(c);
         c["virtualDrives"] = {{{"targetId", 0}, {"raidLevel", 10}, {"arrays", {0, 1}}}};
     },
     "\"raidLevel\" holds 10: span 0 has 4 drives and span 1 has 2 drives: the controller takes spans of one "
     "size"},
    {"SpansAddedByAReconstructionWait",
     [](json& c) {
         c["arrays"][1]["drives"].push_back(6);
         c["drives"][6]["state"] = "Onln";
         c["virtualDrives"][1]["reconTarget"] = {{"kind", 1}, {"raidLevel", 5}, {"drives", {6}}, {"rows", 2}};
     },
     nullptr},
    {"ReconstructionOfAnArrayWrittenWhole",
     [](json& c) {
         c["arrays"][1]["drives"].push_back(6);
         c["drives"][6]["state"] = "Onln";
         c["virtualDrives"][1]["reconTarget"] = {{"kind", 1}, {"raidLevel", 5}, {"drives", {6}}};
     },
     "RAID 1 takes an even number of drives a span, and span 0 has 3 drives"},
    {"StripWithoutTheControllersRange",
     [](json& c) {
         c["ctrlInfo"].erase("stripSizeMin");
         c["ctrlInfo"].erase("stripSizeMax");
     },
     "\"stripSizeKB\" holds 256: the controller's strips are 512 bytes only (at "
     "/controllers/0/virtualDrives/0/stripSizeKB)"},
    {"StripAtTheControllersLargest", [](json& c) { c["virtualDrives"][0]["stripSizeKB"] = 1024; }, nullptr},
    // The drives' states fit their roles; a member back in no row as it
    // left, a drive a reconstruction adds and a failed one stay.
    {"UnconfiguredShieldedInARow", [](json& c) { c["drives"][2]["state"] = "UGShld"; },
     "\"state\" holds \"UGShld\": the drive stands in the row at /controllers/0/arrays/0/drives/2"},
    {"DriveWithoutAStateInARow", [](json& c) { c["drives"][2].erase("state"); },
     "\"state\" is missing: the drive stands in the row at /controllers/0/arrays/0/drives/2, which no UGood "
     "drive holds, and a drive without one is UGood"},
    {"MemberBackInNoRow",
     [](json& c) {
         c["arrays"][1]["drives"] = {3, 65535};
         c["leftMembers"] = {{{"deviceId", 4}, {"array", 1}, {"row", 1}}};
     },
     nullptr},
    {"AddedByAReconstructionInNoRowYet",
     [](json& c) {
         c["drives"][6]["state"] = "Onln";
         c["virtualDrives"][0]["reconTarget"] = {{"kind", 1}, {"raidLevel", 5}, {"drives", {6}}};
     },
     nullptr},
    {"FailedInEveryRole",
     [](json& c) {
         for (int id : {1, 5, 6})
             c["drives"][id]["state"] = "Failed";
     },
     nullptr},
    {"ForeignArrayWithoutVd",
     [](json& c) {
         foreignOnDrive6(c);
         c["foreignConfigs"][0]["virtualDrives"] = json::array();
     },
     "\"ref\" holds 0: no virtual drive of the configuration has a span on the array (at "
     "/controllers/0/foreignConfigs/0/arrays/0/ref)"},
    // Sequence numbers as the firmware's 32-bit counter gives them, over no
    // more numbers than the ring holds.
    {"SequenceNumberTwice", [](json& c) { c["events"][5]["seq"] = 1004; },
     "\"seq\" holds 1004: the event before it carries it too"},
    {"SequenceNumberDown", [](json& c) { c["events"][5]["seq"] = 1003; },
     "\"seq\" holds 1003: below the 1004 of the event before it"},
    {"WrappedOnce",
     [](json& c) {
         events(c, {4294967294u, 4294967295u, 0, 1});
     },
     nullptr},
    {"WrappedTwice",
     [](json& c) {
         events(c, {4294967295u, 0, 1, 0});
     },
     "\"seq\" holds 0: below the 1"},
    {"AcrossTheRing",
     [](json& c) {
         events(c, {1, 32768});
     },
     nullptr},
    {"BeyondTheRing",
     [](json& c) {
         events(c, {4294967295u, 32767});
     },
     "\"seq\" holds 32767: 32768 after the oldest event's 4294967295"},
    {"DriveOfAnEventBeyondItsField",
     [](json& c) {
         c["events"][3]["fields"] = {{"source", {{"deviceId", 70000}}}};
     },
     "\"deviceId\" holds 70000: beyond a number from 0 to 65535 (at "
     "/controllers/0/events/3/fields/source/deviceId)"},
    {"ArrayOfAnEventBeyondItsField",
     [](json& c) {
         c["events"][3]["fields"] = {{"arrays", {0, 65536}}};
     },
     "\"arrays\" holds 65536: beyond a number from 0 to 65535 (at /controllers/0/events/3/fields/arrays/1)"},
};

void PrintTo(const Held& held, std::ostream* out) { *out << held.name; }

class HeldState : public testing::TestWithParam<Held> {};

TEST_P(HeldState, IsRefusedWithItsReasonOrStarts)
{
    const Held& held = GetParam();
    StateDir dir;
    json state = json::parse(std::ifstream(SIM_DEFAULT_TOPOLOGY));
    held.edit(raid(state));
    dir.write(state);
    HostlinkLibrary lib;
    testing::internal::CaptureStderr();
    uint32_t status = lib.init();
    std::string reported = testing::internal::GetCapturedStderr();
    if (!held.reason) {
        EXPECT_EQ(status, 0u) << reported;
    } else {
        EXPECT_EQ(status, 0x8003u);
        EXPECT_NE(reported.find("the state file " + dir.statePath + " is refused: the topology key "),
                  std::string::npos)
            << reported;
        EXPECT_NE(reported.find(held.reason), std::string::npos) << reported;
    }
    EXPECT_EQ(lib.close(), 0u);
}

INSTANTIATE_TEST_SUITE_P(States, HeldState, testing::ValuesIn(kHeld),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

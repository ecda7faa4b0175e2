// The simulated firmware's automatic rebuild onto hot spares: which spare
// takes a lost member's row, when none does, the rebuild's end and the
// events logged on the way; and a rebuild that stops because its virtual
// drive went offline, whatever brought its drive to the row.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "DefaultSimTest.h"
#include "HostlinkLibrary.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrPdRequests.h"

namespace {

using nlohmann::json;

constexpr uint32_t kCtrl = 0;
constexpr uint32_t kSetState = 0x02030100;
constexpr uint32_t kMarkMissing = 0x02080100;
// Event texts print states in hexadecimal, so this value appears there as OFFLINE(10).
constexpr uint16_t kOffline = 0x10;

class SimSpareRebuild : public DefaultSimTest {
public:
    // Drive 1, a member of array 0 (VD 0, RAID 5), taken offline or marked
    // missing.
    uint32_t onDrive1(uint32_t opcode, uint16_t word1 = 0)
    {
        // Its sequence number is 3.
        std::vector<uint8_t> mailbox = {
            1, 0, 3, 0, static_cast<uint8_t>(word1), static_cast<uint8_t>(word1 >> 8)};
        // Two-byte values go low byte first: drive 1 is 1, 0, its sequence number 3, 0, and
        // kOffline 0x10, 0. Marking missing needs no such word and sends 0.
        return lib.dcmd(kCtrl, opcode, nullptr, 0, HL_DIR_NONE, mailbox);
    }
    // A drive request by the drive's reference (default sequence numbers).
    uint32_t onDrive(uint32_t opcode, uint8_t id, std::vector<uint8_t> more = {})
    {
        // Indexed by device id, so only drives 0 to 7 can be named. The numbers are the default
        // topology's and stay usable after a state change: a case below takes drive 1 offline and
        // then starts its rebuild with the same 3.
        static const uint8_t kSeqNums[] = {3, 3, 3, 5, 5, 2, 1, 1};
        std::vector<uint8_t> mailbox = {id, 0, kSeqNums[id], 0};
        // The extra bytes begin at offset 4, after the reference and the sequence number: the new
        // state for kSetState, or 0, 0, 1 to put a drive in row 1 of array 0.
        mailbox.insert(mailbox.end(), more.begin(), more.end());
        return lib.dcmd(kCtrl, opcode, nullptr, 0, HL_DIR_NONE, mailbox);
    }
    // Callers take the number of events before they act and pass it here, so that events logged
    // earlier, such as those of the start, do not count. When nothing was added the result is
    // empty.
    std::vector<int> eventCodesFrom(size_t first)
    {
        std::vector<int> codes;
        json events = controller()["events"];
        for (size_t i = first; i < events.size(); ++i)
            codes.push_back(events[i]["code"]);
        return codes;
    }
};

// Returns a reference into c, so that an edit can assign through it; it is valid only as long as c
// is. An unknown id throws, so a mistyped one cannot silently leave the topology unedited.
json& driveOf(json& c, int deviceId)
{
    for (json& d : c["drives"])
        if (d["deviceId"] == deviceId)
            return d;
    throw std::out_of_range("no such drive");
}

// Offline takes drive 1 offline by request. Missing marks it missing and then makes drive 5 a
// spare. FailedAtStart sends nothing: the edit has already broken the drive, and the start itself
// must act on it.
enum class Loss { Offline, Missing, FailedAtStart };

// A member of 1 means that no spare took over and drive 1 keeps its row; another number is the
// spare that did. A replaced drive ends as UGood, or as UBad if it had failed, while one that was
// not replaced stays Offln.
struct TakeoverCase {
    const char* name;
    DefaultSimTest::Edit edit;
    Loss loss;
    // Array 0's row 1 afterwards, and drive 1's state.
    int member;
    const char* lostState;
};

const TakeoverCase kTakeoverCases[] = {
    {"GlobalSpare", {}, Loss::Offline, 5, "UGood"},
    {"DedicatedSpareFirst",
     [](json& c) {
         driveOf(c, 6)["state"] = "HotSpare";
         // Added beside the global spare, drive 5, so both could take the row and the case shows
         // which goes first.
         c["spares"].push_back({{"deviceId", 6}, {"type", "dedicated"}, {"arrays", {0}}});
     },
     Loss::Offline, 6, "UGood"},
    {"SpareOfAnotherArrayOnly",
     [](json& c) {
         driveOf(c, 6)["state"] = "HotSpare";
         // Replaces the whole list, which removes the global spare too; drive 5 is therefore set
         // to UGood below, to agree with no longer being listed.
         c["spares"] = json::array({{{"deviceId", 6}, {"type", "dedicated"}, {"arrays", {1}}}});
         driveOf(c, 5)["state"] = "UGood";
     },
     Loss::Offline, 1, "Offln"},
    {"GlobalSpareOfAnotherMedia", [](json& c) { driveOf(c, 5)["media"] = "SSD"; }, Loss::Offline, 1, "Offln"},
    // The members hold the same bytes in 4096-byte blocks, eight times fewer
    // than the spare's.
    {"GlobalSpareOfAnotherBlockSize",
     [](json& c) {
         for (int id : {0, 1, 2}) {
             driveOf(c, id)["blockSize"] = 4096;
             // 488378646 * 8 = 3907029168, so the capacity in bytes is unchanged and only the
             // block size can rule the spare out.
             driveOf(c, id)["sizeBlocks"] = 488378646;
         }
         c["arrays"][0]["blockSize"] = 4096;
         // In 512-byte blocks this row is 488116224 * 8 = 3904929792. A spare of 3907029168 blocks
         // holds it; the 3000000000 of the too small spare below do not.
         c["arrays"][0]["sizeBlocks"] = 488116224;
     },
     Loss::Offline, 1, "Offln"},
    {"GlobalSataSpareTheMixFlagAllows", [](json& c) { driveOf(c, 5)["interface"] = "SATA"; }, Loss::Offline,
     5, "UGood"},
    {"GlobalSataSpareWithoutTheMixFlag",
     [](json& c) {
         driveOf(c, 5)["interface"] = "SATA";
         json& flags = c["flags"];
         // The flag has to be in the default topology, since erase needs an iterator to an
         // element.
         flags.erase(std::find(flags.begin(), flags.end(), "allowMixInLd"));
     },
     Loss::Offline, 1, "Offln"},
    // The dedicated spare is passed over; the global one takes the row.
    {"DedicatedSpareOfAnotherMedia",
     [](json& c) {
         driveOf(c, 7)["state"] = "HotSpare";
         // Makes the drive large enough, so that only its media can be the reason it is passed
         // over.
         driveOf(c, 7)["sizeBlocks"] = 3907029168u;
         c["spares"].push_back({{"deviceId", 7}, {"type", "dedicated"}, {"arrays", {0}}});
     },
     Loss::Offline, 5, "UGood"},
    // A row is the array's drive size, which a spare may hold though the
    // member it replaces is larger.
    {"SpareSmallerThanTheLostMemberHoldsTheRow", [](json& c) { driveOf(c, 1)["sizeBlocks"] = 4000000000u; },
     Loss::Offline, 5, "UGood"},
    {"GlobalSpareTooSmall", [](json& c) { driveOf(c, 5)["sizeBlocks"] = 3000000000u; }, Loss::Offline, 1,
     "Offln"},
    {"AutoRebuildOff", [](json& c) { c["properties"]["autoRbld"] = 1; }, Loss::Offline, 1, "Offln"},
    {"NoRedundancy", [](json& c) { c["virtualDrives"][0]["raidLevel"] = 0; }, Loss::Offline, 1, "Offln"},
    // Drive 1 offline without a spare, then marked missing; drive 5 made a
    // spare then takes the row.
    {"SpareMadeForAMissingMember",
     [](json& c) {
         driveOf(c, 1)["state"] = "Offln";
         // The last known state is changed along with the drive's own, so that the two agree when
         // the session starts.
         c["knownDrives"][1]["lastState"] = "Offln";
         driveOf(c, 5)["state"] = "UGood";
         c["knownDrives"][5]["lastState"] = "UGood";
         c["spares"] = json::array();
     },
     Loss::Missing, 5, "UGood"},
    {"FailedMemberAtStart", [](json& c) { driveOf(c, 1)["state"] = "Failed"; }, Loss::FailedAtStart, 5,
     "UBad"},
    {"OfflineMemberAtStart", [](json& c) { driveOf(c, 1)["state"] = "Offln"; }, Loss::FailedAtStart, 5,
     "UGood"},

};

// GoogleTest finds this by argument type, so it must stay in the type's namespace; without it a
// case would be printed as raw bytes.
void PrintTo(const TakeoverCase& c, std::ostream* out) { *out << c.name; }

class SpareTakeover : public SimSpareRebuild, public testing::WithParamInterface<TakeoverCase> {};

TEST_P(SpareTakeover, TakesTheRowOrLeavesTheVdDegraded)
{
    const TakeoverCase& c = GetParam();
    start(c.edit);
    if (c.loss == Loss::Offline) {
        ASSERT_EQ(onDrive1(kSetState, kOffline), 0u);
    } else if (c.loss == Loss::Missing) {
        // The row must already be missing when the spare is made, because the case is about a new
        // spare filling an old gap.
        ASSERT_EQ(onDrive1(kMarkMissing), 0u);
        ZR_SPARE spare{};
        spare.deviceId = 5;
        // The same number that kSeqNums holds for drive 5.
        spare.seqNum = 2;
        ASSERT_EQ(lib.dcmd(kCtrl, ZR_DCMD_CFG_MAKE_HOTSPARE, &spare, sizeof spare, HL_DIR_WRITE), 0u);
    }
    json after = controller();
    EXPECT_EQ(after["arrays"][0]["drives"][1], c.member);
    EXPECT_EQ(driveOf(after, 1)["state"], c.lostState);
    if (c.member != 1) {
        json& spare = driveOf(after, c.member);
        EXPECT_EQ(spare["state"], "Rbld");
        EXPECT_EQ(spare["progress"]["progress"], 0);
        // Once it rebuilds, the drive is no longer a spare and must have left the list, or it
        // could be chosen for a second row.
        for (const json& s : after["spares"])
            EXPECT_NE(s["deviceId"], c.member);
    }
}

// The names become part of the test names, so they must be unique and consist of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, SpareTakeover, testing::ValuesIn(kTakeoverCases),
                         [](const testing::TestParamInfo<TakeoverCase>& info) { return info.param.name; });

// A spare of VD 1's media takes the row drive 4 left; not while the mirror
// is broken, whose join the row waits for.
TEST_F(SimSpareRebuild, ABrokenMirrorsRowWaitsForItsJoin)
{
    // Kept from before the first start, so that the second pass begins with the same topology and
    // not with what the first one left.
    json initial = dir.read();
    for (bool broken : {true, false}) {
        start([&](json& c) {
            // 65535 marks a row without a drive. No request is sent in this test, so a takeover
            // here comes from the start alone.
            c["arrays"][1]["drives"][1] = 65535;
            driveOf(c, 4)["state"] = "UGood";
            c["knownDrives"][4]["lastState"] = "UGood";
            driveOf(c, 5)["media"] = "SSD";
            if (broken)
                c["virtualDrives"][1]["brokenMirror"] = {{"drives", {4}}};
        });
        json after = controller();
        EXPECT_EQ(after["arrays"][1]["drives"][1], broken ? 65535 : 5) << broken;
        EXPECT_EQ(driveOf(after, 5)["state"], broken ? "HotSpare" : "Rbld") << broken;
        ASSERT_EQ(lib.close(), 0u);
        // start() runs twice within one test, so the flag is cleared by hand after the close.
        started = false;
        dir.write(initial);
    }
}

TEST_F(SimSpareRebuild, RebuildEndsWithTheSpareAMemberAndLogsWhatItDid)
{
    start();
    // Taken after the start, so that only what the request causes is compared.
    size_t first = controller()["events"].size();
    ASSERT_EQ(onDrive1(kSetState, kOffline), 0u);
    // In order: the user's change of drive 1, the virtual drive's fall to degraded, two drive
    // state changes, of which the second is drive 5's, and the start of the rebuild.
    EXPECT_EQ(eventCodesFrom(first), (std::vector<int>{115, 81, 114, 114, 106}));
    json events = controller()["events"];
    EXPECT_EQ(events[first]["description"],
              "State change by user on PD 01(e0xfc/s1) from ONLINE(18) to OFFLINE(10)");
    EXPECT_EQ(events[first + 1]["description"], "State change on VD 00/0 from OPTIMAL(3) to DEGRADED(2)");
    // The fields hold plain decimal numbers, unlike the descriptions: 20 here is hexadecimal 14.
    EXPECT_EQ(events[first + 3]["fields"],
              (json{{"pd", {{"deviceId", 5}, {"enclIndex", 0}, {"slot", 5}}}, {"previous", 2}, {"new", 20}}));
    EXPECT_EQ(events[first + 4]["description"], "Rebuild automatically started on PD 05(e0xfc/s5)");
    EXPECT_EQ(events[first + 4]["seq"], events[first + 3]["seq"].get<int>() + 1);

    // Four runs of 25 % each.
    for (int run = 0; run < 3; ++run) {
        // After these three runs the rebuild stands at 75 %, so the drive must still be
        // rebuilding; the fourth run completes it.
        nextRun();
        json now = controller();
        EXPECT_EQ(driveOf(now, 5)["state"], "Rbld") << run;
    }
    size_t beforeEnd = controller()["events"].size();
    nextRun();
    json c = controller();
    EXPECT_EQ(driveOf(c, 5)["state"], "Onln");
    EXPECT_FALSE(driveOf(c, 5).contains("progress"));
    // Drive 5 keeps row 1 for good and is no longer a spare; drive 1 does not come back.
    EXPECT_EQ(c["arrays"][0]["drives"], json({0, 5, 2}));
    EXPECT_TRUE(c["spares"].empty());
    // The rebuild's end, drive 5's change to online, and the virtual drive's return to optimal.
    EXPECT_EQ(eventCodesFrom(beforeEnd), (std::vector<int>{100, 114, 81}));
    EXPECT_EQ(c["events"].back()["description"], "State change on VD 00/0 from DEGRADED(2) to OPTIMAL(3)");
}

// How the rebuilding drive came to array 0's row 1, and what it is once the
// RAID 5 goes offline under it (drive 2 taken offline too).
struct StopCase {
    const char* name;
    DefaultSimTest::Edit edit;
    // Brings the drive to rebuilding through the fixture's public helpers. A failed ASSERT in it
    // leaves only the lambda, so the test checks for Rbld again before it goes on.
    std::function<void(SimSpareRebuild&)> begin;
    int rebuilding;
    // Row 1 afterwards (65535: missing again), the drive's state, and its
    // spare entry (null: none).
    int row;
    const char* state;
    // Compared with the whole entry, so a spare must come back with its type, arrays and
    // revertible mark as they were.
    json spare;
};

const StopCase kStopCases[] = {
    // No request rebuilds a failed drive: a topology writes that rebuild.
    {"FailedMemberInItsOwnRow",
     [](json& c) {
         // A value of 1 turns the automatic rebuild off, as in AutoRebuildOff above. Otherwise
         // drive 5 could take the row that this case keeps for drive 1.
         c["properties"]["autoRbld"] = 1;
         driveOf(c, 1)["state"] = "Rbld";
         // The state the drive falls back to when the rebuild stops; the test expects the key to
         // be gone afterwards.
         driveOf(c, 1)["stateBeforeRebuild"] = "Failed";
         driveOf(c, 1)["progress"] = {
             {"progress", 0}, {"seconds", 0}, {"rate", {{"percent", 25}, {"seconds", 60}}}};
     },
     [](SimSpareRebuild&) {}, 1, 1, "Failed", nullptr},
    {"OfflineMemberInItsOwnRow", [](json& c) { c["properties"]["autoRbld"] = 1; },
     [](SimSpareRebuild& t) {
         ASSERT_EQ(t.onDrive1(kSetState, kOffline), 0u);
         // Drive 1 still holds its row, so it rebuilds in place, and after the stop the row keeps
         // it.
         ASSERT_EQ(t.onDrive(ZR_DCMD_PD_REBUILD_START, 1), 0u);
     },
     1, 1, "Offln", nullptr},
    {"GlobalSpare",
     {},
     [](SimSpareRebuild& t) { ASSERT_EQ(t.onDrive1(kSetState, kOffline), 0u); },
     5,
     65535,
     "HotSpare",
     {{"deviceId", 5}, {"type", "global"}, {"arrays", json::array()}}},
    {"DedicatedRevertibleSpare",
     [](json& c) {
         // Replaces the global entry for drive 5, so that the spare which takes the row is the one
         // whose extra fields must be restored.
         c["spares"] =
             json::array({{{"deviceId", 5}, {"type", "dedicated"}, {"arrays", {0}}, {"revertible", true}}});
     },
     [](SimSpareRebuild& t) { ASSERT_EQ(t.onDrive1(kSetState, kOffline), 0u); },
     5,
     65535,
     "HotSpare",
     {{"deviceId", 5}, {"type", "dedicated"}, {"arrays", {0}}, {"revertible", true}}},
    {"InsertedDrive", [](json& c) { c["properties"]["autoRbld"] = 1; },
     [](SimSpareRebuild& t) {
         ASSERT_EQ(t.onDrive1(kSetState, kOffline), 0u);
         ASSERT_EQ(t.onDrive1(kMarkMissing), 0u);
         // Follows the marking, which empties the row. The request alone must set drive 6
         // rebuilding, as no rebuild start is sent. Since the drive was neither member nor spare
         // before, the stop leaves the row missing and the drive UGood.
         ASSERT_EQ(t.onDrive(ZR_DCMD_PD_MISSING_REPLACE, 6, {0, 0, 1}), 0u);
     },
     6, 65535, "UGood", nullptr},
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class RebuildStop : public SimSpareRebuild, public testing::WithParamInterface<StopCase> {};

TEST_P(RebuildStop, TheDriveGoesBackToWhatItWasAndTheVdStaysOffline)
{
    const StopCase& c = GetParam();
    start(c.edit);
    c.begin(*this);
    json before = controller();
    ASSERT_EQ(driveOf(before, c.rebuilding)["state"], "Rbld");
    size_t first = before["events"].size();
    // The RAID 5 already lacks row 1, whose rebuild is not complete, so losing drive 2 as well
    // takes it offline.
    ASSERT_EQ(onDrive(kSetState, 2, {kOffline, 0}), 0u);
    json after = controller();
    EXPECT_EQ(after["arrays"][0]["drives"][1], c.row);
    json& drive = driveOf(after, c.rebuilding);
    EXPECT_EQ(drive["state"], c.state);
    EXPECT_FALSE(drive.contains("progress"));
    EXPECT_FALSE(drive.contains("stateBeforeRebuild"));
    // Stays null when the drive has no entry, which matches the cases that expect no spare.
    json spare = nullptr;
    for (const json& s : after["spares"])
        if (s["deviceId"] == c.rebuilding)
            spare = s;
    EXPECT_EQ(spare, c.spare);
    std::vector<int> codes = eventCodesFrom(first);
    // The user's change of drive 2, the virtual drive going offline (new state 0), the rebuild's
    // stop, and last the drive's return to its earlier state. The order matters: the stop follows
    // from the virtual drive's change.
    EXPECT_EQ(codes, (std::vector<int>{115, 81, 101, 114}));
    EXPECT_EQ(after["events"].back()["fields"]["pd"]["deviceId"], c.rebuilding);
    EXPECT_EQ(after["events"][first + 1]["fields"]["new"], 0);

    // Later runs leave it offline: nothing rebuilds it.
    nextRun();
    nextRun();
    json later = controller();
    EXPECT_EQ(later["arrays"][0]["drives"][1], c.row);
    EXPECT_EQ(driveOf(later, c.rebuilding)["state"], c.state);
    // Two more runs add no event, so the stopped rebuild is neither resumed nor started and
    // stopped again, even where a spare is back in the list.
    EXPECT_EQ(eventCodesFrom(first).size(), codes.size());
}

INSTANTIATE_TEST_SUITE_P(Table, RebuildStop, testing::ValuesIn(kStopCases),
                         [](const testing::TestParamInfo<StopCase>& info) { return info.param.name; });

}  // namespace

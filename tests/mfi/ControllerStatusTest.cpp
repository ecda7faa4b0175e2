// The RAID data's controller health summary in its order of checks, the
// TierLyn cache queries, the SSD-cache target-id lists, the missing-drive
// test and the snapshot and view reads.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "base/CommandSettings.h"
#include "mfi/RmDataMfi.h"
#include "records/mfi/ZrCacheData.h"
#include "records/mfi/ZrLdViews.h"
#include "tests/mfi/ScriptedFirmware.h"
#include "tests/mfi/SimRaid.h"

namespace {

using Json = nlohmann::json;

// MFI_E2E_TOPOLOGIES must be a string supplied by the build. The tests that need cache drives pass
// this path as SimRaid's second argument.
const std::string kCacheFixture = std::string(MFI_E2E_TOPOLOGIES) + "/vd-cache.json";

void addFlag(Json& controller, const char* flag) { controller["flags"].push_back(flag); }

// Rebuilds the list from the flags that differ instead of erasing while iterating. Repeated
// entries of the flag all go, and a flag that is not listed leaves the list as it was.
void removeFlag(Json& controller, const char* flag)
{
    Json kept = Json::array();
    for (const auto& f : controller["flags"])
        if (f != flag)
            kept.push_back(f);
    controller["flags"] = kept;
}

// Returns a reference so that callers edit the drive in place, inside the topology. An id that
// matches no drive gives a value outside the controller, so an edit through it leaves the topology
// unchanged.
Json& driveEntry(Json& controller, int deviceId)
{
    for (auto& drive : controller["drives"])
        if (drive["deviceId"] == deviceId)
            return drive;
    // Static, because the returned reference has to stay valid after the call ends.
    static Json none;
    return none;
}

struct StatusCase {
    const char* name;
    // May be null, which stands for the topology with no change of the case's own.
    std::function<void(Json&)> edit;
    int status;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StatusCase. It makes a failure print the case name rather than the raw bytes of the struct.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class ControllerStatus : public testing::TestWithParam<StatusCase> {};

// Over the fixed enclosure list; the extended list has cases of its own.
TEST_P(ControllerStatus, TheFirstCheckThatAppliesGivesTheAnswer)
{
    const StatusCase& c = GetParam();
    SimRaid sim([&](Json& controller) {
        // Runs before the case's own edit, so each row starts from the fixed enclosure list.
        removeFlag(controller, "extEnclosureList");
        // Calling an empty std::function throws, and the AllWell row has none.
        if (c.edit)
            c.edit(controller);
    });
    ASSERT_EQ(sim.status, 0);
    EXPECT_EQ(sim.manager->getControllerStatus(), c.status);
}

// Rows with one edit show what a condition gives alone; rows that combine conditions show which
// one wins. FailedDrive alone needs attention, but together with safeModeBoot the answer is safe
// mode, and a failed flash comes before safe mode in turn.
const StatusCase kStatuses[] = {
    {"AllWell", nullptr, kControllerStatusOptimal},
    {"DegradedVd", [](Json& c) { vdEntry(c, 1)["state"] = "Dgrd"; }, kControllerStatusNeedsAttention},
    {"FailedDrive", [](Json& c) { driveEntry(c, 6)["state"] = "Failed"; }, kControllerStatusNeedsAttention},
    {"SafeModeOverFailedDrives",
     [](Json& c) {
         addFlag(c, "safeModeBoot");
         driveEntry(c, 0)["state"] = "Failed";
     },
     kControllerStatusSafeMode},
    {"FailedFlashFirst",
     [](Json& c) {
         // flashFailed counts only together with this flag: the FlashStatusNotReported row sets
         // flashFailed alone and stays optimal.
         addFlag(c, "flashStatusReported");
         addFlag(c, "flashFailed");
         addFlag(c, "safeModeBoot");
     },
     kControllerStatusFailed},
    {"FlashNeedsAttention",
     [](Json& c) {
         addFlag(c, "flashStatusReported");
         addFlag(c, "flashNeedsAttention");
     },
     kControllerStatusNeedsAttention},
    {"FlashStatusNotReported", [](Json& c) { addFlag(c, "flashFailed"); }, kControllerStatusOptimal},
    {"CertificateProvisioning", [](Json& c) { addFlag(c, "certificateProvision"); },
     kControllerStatusCertProvision},
    {"MemoryErrors", [](Json& c) { c["ctrlInfo"]["memUncorrectableErrorCount"] = 2; },
     kControllerStatusNeedsAttention},
    {"BatteryDegraded", [](Json& c) { c["cacheProtection"]["state"] = "Degraded"; },
     kControllerStatusNeedsAttention},
    {"EnclosureFault", [](Json& c) { c["enclosures"][0]["state"] = "Critical"; },
     kControllerStatusNeedsAttention},
    {"NvmeListEmpty", [](Json& c) { addFlag(c, "nvmeErrorList"); }, kControllerStatusOptimal},
    {"NvmeDeviceFailedItsStart",
     [](Json& c) {
         // The flag alone changes nothing, as the row before shows; the entry added below is what
         // turns the answer to needs attention.
         addFlag(c, "nvmeErrorList");
         // Json::array makes the outer braces an array for certain; the inner ones form its single
         // element, an object with three members.
         c["nvmeInitErrors"] = Json::array({{{"enclosure", 252}, {"slot", 9}, {"flags", 1}}});
     },
     kControllerStatusNeedsAttention},
    // A predicted failure counts in the third terminology set only.
    {"PredictedFailureIgnored", [](Json& c) { driveEntry(c, 7)["smart"]["predictiveFailure"] = 1; },
     kControllerStatusOptimal},
};
// The lambda turns the case name into the test's suffix, so names in the table must be unique and
// made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, ControllerStatus, testing::ValuesIn(kStatuses),
                         [](const auto& info) { return std::string(info.param.name); });

// The extended enclosure list is walked by each entry's length.
TEST(ControllerStatusExtended, AllWellOverTheExtendedEnclosureList)
{
    SimRaid sim;
    ASSERT_EQ(sim.status, 0);
    EXPECT_EQ(sim.manager->getControllerStatus(), kControllerStatusOptimal);
    // Mailbox word 1 asks for the extended form, and 40 bytes is the length of the first read. The
    // pattern includes the length, so a longer follow-up read would not be counted here.
    EXPECT_EQ(sim.requests("opcode=0x09010000 len=40 dir=2 mbox=0x00000001"), 1);
}

TEST(ControllerStatusExtended, TheThirdEntryNeedsAttention)
{
    // Only the last of three entries is at fault, so the answer depends on stepping correctly over
    // the two before it. A walk that stopped early would report optimal.
    SimRaid sim([](Json& controller) {
        Json second = controller["enclosures"][0];
        second["deviceId"] = 253;
        // Json assignment copies deeply, so changing the third entry leaves the second one
        // healthy.
        Json third = second;
        third["deviceId"] = 254;
        third["state"] = "Critical";
        controller["enclosures"].push_back(second);
        controller["enclosures"].push_back(third);
    });
    ASSERT_EQ(sim.status, 0);
    EXPECT_EQ(sim.manager->getControllerStatus(), kControllerStatusNeedsAttention);
}

TEST(ControllerStatusAlternate, APredictedFailureNeedsAttention)
{
    SimRaid sim([](Json& controller) {
        removeFlag(controller, "extEnclosureList");
        // The same edit as the PredictedFailureIgnored row, which expects optimal; only the mode
        // set below differs.
        driveEntry(controller, 7)["smart"]["predictiveFailure"] = 1;
    });
    ASSERT_EQ(sim.status, 0);
    // The settings are shared by the whole process, so the mode is put back at the end. The check
    // between uses EXPECT, which carries on after a mismatch; an ASSERT there would return early
    // and leave the mode on for later tests.
    commandSettings().ctrlMode3 = true;
    EXPECT_EQ(sim.manager->getControllerStatus(), kControllerStatusNeedsAttention);
    commandSettings().ctrlMode3 = false;
}

// A refused controller-information read is neither health nor a status cut
// to a byte that could read as one. The status takes the adapter's record:
// here the adapter reads it again, as after a key operation, and is refused.
TEST(ControllerStatusRefused, AFailedInformationReadIsUnknown)
{
    SimRaid sim([](Json& controller) { removeFlag(controller, "extEnclosureList"); });
    ASSERT_EQ(sim.status, 0);
    // Added after construction, so the reads that build the manager succeed and only the later
    // reread is refused.
    sim.addFault({{"request", "dcmd"}, {"opcode", "0x01010000"}, {"status", "0x8000"}});
    uint8_t required = 0;
    // Called for its side effect of reading the controller information again. It has to fail here,
    // or the check below would run against a good record.
    ASSERT_NE(sim.adapter()->islockKeyRebootRequired(&required), 0);
    EXPECT_EQ(sim.manager->getControllerStatus(), kControllerStatusUnknown);
}

// The status reads nothing the command holds: the adapter's controller
// information, and the states of the snapshot's drives, which come with the
// configuration; a degraded drive of the snapshot still counts.
TEST(ControllerStatusReads, TheHeldRecordsServeIt)
{
    SimRaid sim([](Json& c) { vdEntry(c, 1)["state"] = "Dgrd"; });
    ASSERT_EQ(sim.status, 0);
    // Construction has already sent requests of its own, so the counts are taken here and compared
    // afterwards instead of being expected to be zero.
    const int info = sim.requests("opcode=0x01010000");
    const int ld = sim.requests("opcode=0x03020000");
    EXPECT_EQ(sim.manager->getControllerStatus(), kControllerStatusNeedsAttention);
    EXPECT_EQ(sim.requests("opcode=0x01010000"), info);
    EXPECT_EQ(sim.requests("opcode=0x03020000"), ld);
}

// A record the adapter reads again after a change of the run is the one the
// status then sees.
TEST(ControllerStatusReads, ARecordReadAgainIsTheOneItUses)
{
    SimRaid sim;
    ASSERT_EQ(sim.status, 0);
    EXPECT_EQ(sim.manager->getControllerStatus(), kControllerStatusOptimal);
    Json state = sim.read();
    addFlag(state["controllers"][0], "safeModeBoot");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the simulated firmware is asked again.
    std::ofstream(sim.statePath) << state.dump(2);
    // The changed file is not seen yet, because the status still works from the record held by the
    // adapter.
    EXPECT_EQ(sim.manager->getControllerStatus(), kControllerStatusOptimal);
    uint8_t required = 0;
    // This reread brings in the safe mode flag, so the same call that gave optimal now gives safe
    // mode.
    ASSERT_EQ(sim.adapter()->islockKeyRebootRequired(&required), 0);
    EXPECT_EQ(sim.manager->getControllerStatus(), kControllerStatusSafeMode);
}

// An NVMe error list that cannot be read counts as failed.
TEST(ControllerStatusRefused, AnUnreadableNvmeErrorListIsFailed)
{
    SimRaid sim([](Json& controller) {
        removeFlag(controller, "extEnclosureList");
        addFlag(controller, "nvmeErrorList");
    });
    ASSERT_EQ(sim.status, 0);
    // With this flag and a readable empty list the status is optimal, and a listed device only
    // needs attention. The refused read alone therefore accounts for the failed answer.
    sim.addFault({{"request", "dcmd"}, {"opcode", "0x0C050000"}, {"status", "0x0C"}});
    EXPECT_EQ(sim.manager->getControllerStatus(), kControllerStatusFailed);
}

TEST(TierLyn, StateIsWriteBackWhenOneCacheDriveWritesBack)
{
    SimRaid sim({}, kCacheFixture);
    ASSERT_EQ(sim.status, 0);
    // 0xEE is none of the expected answers, so a call that returned 0 without writing its result
    // would be noticed.
    uint8_t state = 0xEE;
    uint8_t count = 0xEE;
    ASSERT_EQ(sim.manager->getTierlynState(&state), 0);
    // The values seen in these tests are 2 for write-back, 1 for read-only and 0 when there is no
    // cache drive.
    EXPECT_EQ(state, 2);
    ASSERT_EQ(sim.manager->getTLVdCount(&count), 0);
    EXPECT_EQ(count, 2);
}

TEST(TierLyn, StateIsReadOnlyWithWriteThroughCacheDrivesOnly)
{
    // Drive 3 is the one that writes back in the fixture: switching it alone to write-through
    // lowers the state from 2 to 1.
    SimRaid sim([](Json& c) { vdEntry(c, 3)["cache"]["write"] = "WT"; }, kCacheFixture);
    ASSERT_EQ(sim.status, 0);
    uint8_t state = 0xEE;
    ASSERT_EQ(sim.manager->getTierlynState(&state), 0);
    EXPECT_EQ(state, 1);
}

TEST(TierLyn, NoCacheDriveNoState)
{
    SimRaid sim;
    ASSERT_EQ(sim.status, 0);
    uint8_t state = 0xEE;
    ASSERT_EQ(sim.manager->getTierlynState(&state), 0);
    EXPECT_EQ(state, 0);
}

TEST(TierLyn, CachingStatusOfEachDrive)
{
    SimRaid sim({}, kCacheFixture);
    ASSERT_EQ(sim.status, 0);
    // Indexed by target id: drives 0 and 1 are cached, 2 to 4 are not.
    const uint8_t cached[] = {1, 1, 0, 0, 0};
    for (uint8_t id = 0; id < 5; ++id) {
        uint8_t enabled = 0xEE;
        ASSERT_EQ(sim.manager->getSSDCachingStatus(id, &enabled), 0);
        // A uint8_t would be streamed as a character, so the id is converted to be readable in a
        // failure.
        EXPECT_EQ(enabled, cached[id]) << int(id);
    }
}

// Over a scripted firmware that keeps one cache drive's list.
class SscTargetIds : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Captures this, so the answer is built from ids as they stand at the time of the request.
        // Tests can assign ids between calls to change what the firmware holds.
        fw.handlers[ZR_DCMD_LD_GET_SSC_TARGET_IDS] = [this](const SentDcmd& d, uint8_t* buffer) {
            // The answer is padded with zeros to at least 16 bytes, since an empty list takes only
            // its 11-byte header while the reader asks for 16.
            std::vector<uint8_t> bytes(std::max<size_t>(kZrTargetIdListHeaderSize + ids.size(), 16), 0);
            uint32_t size = static_cast<uint32_t>(kZrTargetIdListHeaderSize + ids.size());
            uint32_t count = static_cast<uint32_t>(ids.size());
            std::memcpy(bytes.data(), &size, sizeof size);
            std::memcpy(bytes.data() + 4, &count, sizeof count);
            std::copy(ids.begin(), ids.end(), bytes.begin() + kZrTargetIdListHeaderSize);
            // Copies no more than the request has room for, so a short first read gets the head of
            // a longer list.
            std::memcpy(buffer, bytes.data(), std::min<size_t>(bytes.size(), d.length));
            return 0u;
        };
        rm = RmDataMfi::create(fw.controller());
    }
    void TearDown() override
    {
        // The fixture owns rm through a raw pointer; deleting it is harmless even when SetUp
        // stopped before it was assigned.
        delete rm;
        RaidManager::releaseAll();
    }

    ScriptedFirmware fw;
    std::vector<uint8_t> ids;
    RmData* rm = nullptr;
};

TEST_F(SscTargetIds, AnEmptyListIsItsSixteenByteHeader)
{
    ZR_LD_TARGET_ID_LIST* list = nullptr;
    ASSERT_EQ(rm->getSscdTargetIdsList(&list, 9), 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 0u);
    // The list belongs to the caller and is released through its matching function.
    deleteTargetIdList(list);
    std::vector<SentDcmd> sent = fw.sent(ZR_DCMD_LD_GET_SSC_TARGET_IDS);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].length, 16u);
    EXPECT_EQ(sent[0].mboxByte(0), 9);
}

// Adding an id already listed, or removing one that is not, sends nothing.
TEST_F(SscTargetIds, SettingWhatIsAlreadySoSendsNothing)
{
    // The second argument selects the action, 1 to add and 0 to remove. Id 9 is already present
    // here and absent from the list below, so both calls have nothing to change.
    ids = {9, 2};
    EXPECT_EQ(rm->setSscdTargetIdsList(9, 1), 0);
    ids = {2, 3};
    EXPECT_EQ(rm->setSscdTargetIdsList(9, 0), 0);
    EXPECT_TRUE(fw.sent(ZR_DCMD_LD_SET_SSC_TARGET_IDS).empty());
}

TEST_F(SscTargetIds, AddingAppendsAndRemovingKeepsTheOrder)
{
    ids = {2, 3};
    ASSERT_EQ(rm->setSscdTargetIdsList(9, 1), 0);
    // The handler does not store what was set, so the list for the removal is given by hand, with
    // 9 in the middle to show that its neighbours keep their order.
    ids = {2, 9, 3};
    ASSERT_EQ(rm->setSscdTargetIdsList(9, 0), 0);
    std::vector<SentDcmd> sent = fw.sent(ZR_DCMD_LD_SET_SSC_TARGET_IDS);
    ASSERT_EQ(sent.size(), 2u);
    // The request is sized from the two ids held plus 16, which is 18 bytes, while the list inside
    // it takes 11 + 3 = 14, the size checked below.
    EXPECT_EQ(sent[0].length, 2u + 16u);
    EXPECT_EQ(sent[0].mboxByte(0), 9);
    EXPECT_EQ(u32At(sent[0].data, 0), 14u);
    EXPECT_EQ(u32At(sent[0].data, 4), 3u);
    EXPECT_EQ(std::vector<uint8_t>(sent[0].data.begin() + 11, sent[0].data.begin() + 14),
              (std::vector<uint8_t>{2, 3, 9}));
    // Removal sizes the request as the three ids held plus 15, again 18 bytes, though the
    // remaining list takes only 11 + 2 = 13.
    EXPECT_EQ(sent[1].length, 3u + 15u);
    EXPECT_EQ(u32At(sent[1].data, 0), 13u);
    EXPECT_EQ(u32At(sent[1].data, 4), 2u);
    EXPECT_EQ(std::vector<uint8_t>(sent[1].data.begin() + 11, sent[1].data.begin() + 13),
              (std::vector<uint8_t>{2, 3}));
}

// A second answer counting more views than its buffer has room for is cut.
TEST_F(SscTargetIds, ViewListsAndSnapshotsAreHeldToTheirBuffers)
{
    fw.handlers[ZR_DCMD_LD_VIEW_GET_LIST] = [](const SentDcmd& d, uint8_t* buffer) {
        // The length tells the two reads apart: the first has room for one entry and hears of 2
        // views, the second is told 50.
        uint32_t count = d.length == kZrViewListEntrySize ? 2 : 50;
        std::memcpy(buffer + kZrViewListCountOffset, &count, sizeof count);
        return 0u;
    };
    uint8_t* list = nullptr;
    ASSERT_EQ(rm->getViewList(&list), 0);
    std::vector<SentDcmd> sent = fw.sent(ZR_DCMD_LD_VIEW_GET_LIST);
    ASSERT_EQ(sent.size(), 2u);
    // Room for the head, which takes as much as one entry, plus the 2 views counted in the first
    // read.
    EXPECT_EQ(sent[1].length, 3 * kZrViewListEntrySize);
    EXPECT_EQ(u32At(list, kZrViewListCountOffset), 2u);
    delete[] list;

    fw.handlers[ZR_DCMD_LD_SNAPSHOT_GET_INFO] = [](const SentDcmd& d, uint8_t* buffer) {
        bool first = d.length == kZrSnapshotInfoFixedSize;
        // The second answer raises the snapshot count from 2 to 9 and lowers the view count from 1
        // to 0, so both directions are tried in one call.
        buffer[kZrSnapshotInfoCountOffset] = first ? 2 : 9;
        buffer[kZrSnapshotInfoViewCountOffset] = first ? 1 : 0;
        return 0u;
    };
    uint8_t* info = nullptr;
    ASSERT_EQ(rm->getSnapshotInfo(5, &info), 0);
    sent = fw.sent(ZR_DCMD_LD_SNAPSHOT_GET_INFO);
    ASSERT_EQ(sent.size(), 2u);
    // The fixed part, two snapshots of 88 bytes and one view of 144 make 608 bytes, all from the
    // counts in the first answer.
    EXPECT_EQ(sent[1].length, 288u + 2 * 88 + 144);
    EXPECT_EQ(sent[1].mboxByte(0), 5);
    // The larger count is cut to the 2 that were allocated, while the smaller view count is kept
    // as answered.
    EXPECT_EQ(info[kZrSnapshotInfoCountOffset], 2);
    EXPECT_EQ(info[kZrSnapshotInfoViewCountOffset], 0);
    delete[] info;
}

TEST(DriveMissing, AnswersByRowOfTheArrayRecord)
{
    // Array 0 holds drives 0, 1 and a missing member, which no hot spare
    // takes; drive 2 is free.
    SimRaid sim([](Json& c) {
        // 0xFFFF in a row marks the missing member, so row 2 is the one that must answer 1.
        c["arrays"][0]["drives"] = {0, 1, 0xFFFF};
        c["drives"][2]["state"] = "UGood";
        c["properties"]["autoRbld"] = 1;
    });
    ASSERT_EQ(sim.status, 0);
    // Zero means a drive is present here, but it is also the answer below for rows and arrays that
    // do not exist; it does not prove that the row is there.
    EXPECT_EQ(sim.manager->isDriveMissing(0, 0), 0);
    EXPECT_EQ(sim.manager->isDriveMissing(0, 2), 1);
    // A row past the array's drives, an array past the count.
    EXPECT_EQ(sim.manager->isDriveMissing(0, 3), 0);
    EXPECT_EQ(sim.manager->isDriveMissing(7, 0), 0);
}

}  // namespace

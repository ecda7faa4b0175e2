// The simulated firmware's LD delete, configuration clear and operations on
// one virtual drive: what each changes, and that each refusal changes
// nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "DefaultSimTest.h"
#include "HostlinkLibrary.h"
#include "records/mfi/ZrLdInfo.h"
#include "records/mfi/ZrLdRequests.h"

namespace {

using nlohmann::json;
using Edit = DefaultSimTest::Edit;
using Check = std::function<void(const json& controller)>;

constexpr uint32_t kCtrl = 0;
constexpr uint32_t kOk = 0;
// The answer expected when the drive is not in the state an operation works on, such as an abort
// with nothing running, a resume of something not paused or an unhide of a drive that is not
// hidden.
constexpr uint32_t kWrongState = 0x32;

// Adds a builder for requests that name a virtual drive by target id and sequence number. The
// tests start the simulated controller with an optional edit of its JSON state, send requests
// through the library, then compare the answer and the state read back.
class SimLdOperations : public DefaultSimTest {
protected:
    // A request with the LD reference of the target id and its sequence
    // number in word 0.
    uint32_t onLd(uint32_t opcode, uint8_t targetId, uint16_t seqNum = 2, uint32_t word1 = 0,
                  void* data = nullptr, uint32_t length = 0)
    {
        // Byte 0 holds the target id, byte 1 stays zero, bytes 2 and 3 hold the sequence number
        // low byte first, and bytes 4 to 7 hold word 1. Target 1 with sequence number 7 gives 01
        // 00 07 00 and then word 1.
        std::vector<uint8_t> mailbox(8, 0);
        mailbox[0] = targetId;
        mailbox[2] = static_cast<uint8_t>(seqNum);
        mailbox[3] = static_cast<uint8_t>(seqNum >> 8);
        std::memcpy(mailbox.data() + 4, &word1, sizeof word1);
        // The direction follows the buffer: none without data, a write with it. A request that
        // reads data back cannot go through here and calls lib.dcmd itself, as allowedOps does.
        return lib.dcmd(kCtrl, opcode, data, length, data ? HL_DIR_WRITE : HL_DIR_NONE, mailbox);
    }
};

// Returns the first entry whose key has the value, or null. An entry without the key counts as -1,
// so -1 cannot be searched for. The pointer leads into the list passed in, so the caller must keep
// that JSON alive while using it.
const json* entryOf(const json& list, const char* key, int value)
{
    for (const json& e : list)
        if (e.value(key, -1) == value)
            return &e;
    return nullptr;
}

// The entry of an operation a request started, at the default rate.
const json kStarted = {{"progress", 0}, {"seconds", 0}, {"rate", {{"percent", 25}, {"seconds", 60}}}};

// The device id must exist in the state, since the search result is dereferenced unchecked. A
// drive without a state key gives an empty string, which matches none of the expected states.
std::string driveState(const json& c, int deviceId)
{
    return entryOf(c["drives"], "deviceId", deviceId)->value("state", "");
}

// Target 9 does not exist and gives 0x0C. Target 1 does exist, but with sequence number 7 instead
// of its current 2 the reference is stale and gives 0x04. Four different opcodes must agree on
// both answers.
TEST_F(SimLdOperations, ReferenceNamesTheDriveOrIsRefused)
{
    start();
    // Reading the whole stored state before the request lets one comparison afterwards catch a
    // change anywhere in it, not just in the drive that was named.
    json before = dir.read();
    for (uint32_t opcode :
         {ZR_DCMD_LD_DELETE, ZR_DCMD_LD_CC_START, ZR_DCMD_LD_MIRROR_BREAK, ZR_DCMD_LD_DISABLE_PI}) {
        EXPECT_EQ(onLd(opcode, 9), 0x0Cu) << std::hex << opcode;
        EXPECT_EQ(onLd(opcode, 1, 7), 0x04u) << std::hex << opcode;
    }
    EXPECT_EQ(dir.read(), before);
}

TEST_F(SimLdOperations, DeleteTakesTheDriveItsArrayAndFreesTheMembers)
{
    start();
    ASSERT_EQ(onLd(ZR_DCMD_LD_DELETE, 1), kOk);
    json c = controller();
    ASSERT_EQ(c["virtualDrives"].size(), 1u);
    EXPECT_EQ(c["virtualDrives"][0]["targetId"], 0);
    ASSERT_EQ(c["arrays"].size(), 1u);
    EXPECT_EQ(c["arrays"][0]["ref"], 0);
    // Drives 3 and 4 are the members of array 1, which only the deleted drive used. Drive 0
    // belongs to array 0 and must stay online.
    EXPECT_EQ(driveState(c, 3), "UGood");
    EXPECT_EQ(driveState(c, 4), "UGood");
    EXPECT_EQ(driveState(c, 0), "Onln");
    EXPECT_EQ(c["spares"].size(), 1u);
}

TEST_F(SimLdOperations, DeleteKeepsTheStartOfTheDrivesAfterIt)
{
    start([](json& c) {
        // Drive 0 takes 1000 blocks of array 0, and the drive added below on the same array comes
        // after it, at block 1000. Deleting drive 0 must not let it slide to block 0, where its
        // data would be looked for in the wrong place.
        c["virtualDrives"][0]["spanBlocks"] = 1000;
        json second = c["virtualDrives"][1];
        second["targetId"] = 2;
        second["raidLevel"] = 5;
        second["arrays"] = {0};
        c["virtualDrives"].push_back(second);
        c["spares"] = {{{"deviceId", 5}, {"type", "dedicated"}, {"arrays", {0, 1}}},
                       {{"deviceId", 6}, {"type", "dedicated"}, {"arrays", {1}}}};
        // The drive's own state has to agree with its new spare entry, and its return to UGood
        // after the second delete is then a visible change.
        c["drives"][6]["state"] = "HotSpare";
    });
    ASSERT_EQ(onLd(ZR_DCMD_LD_DELETE, 0), kOk);
    json c = controller();
    const json* second = entryOf(c["virtualDrives"], "targetId", 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->value("startBlock", 0), 1000);
    // Array 0 outlives drive 0 because drive 2 still lies on it, and array 1 still carries drive
    // 1.
    EXPECT_EQ(c["arrays"].size(), 2u);

    // The last drive of array 1 goes: the spare dedicated to it alone goes
    // with it, the one shared with array 0 stays for array 0.
    ASSERT_EQ(onLd(ZR_DCMD_LD_DELETE, 1), kOk);
    c = controller();
    ASSERT_EQ(c["spares"].size(), 1u);
    EXPECT_EQ(c["spares"][0]["deviceId"], 5);
    EXPECT_EQ(c["spares"][0]["arrays"], json({0}));
    EXPECT_EQ(driveState(c, 6), "UGood");
}

TEST_F(SimLdOperations, DeleteLeavesTheCacheListsAndKeepsPreservedCacheUntilDiscarded)
{
    start([](json& c) {
        // Drive 1 becomes a cache drive that lists target 0, and target 0 also has preserved
        // cache. One delete thus has to deal with both lists.
        c["virtualDrives"][1]["cacheDriveType"] = 1;
        c["virtualDrives"][1]["sscTargetIds"] = {0};
        c["pinnedTargetIds"] = {0};
    });
    json before = dir.read();
    EXPECT_EQ(onLd(ZR_DCMD_LD_DELETE, 0), 0x54u);
    EXPECT_EQ(dir.read(), before);

    // The same reference as the refused request, target 0 with sequence number 2, but with byte 6
    // set to 1. That byte is zero in what onLd sent above, and it is what makes the delete go
    // through despite the preserved cache.
    std::vector<uint8_t> discard = {0, 0, 2, 0, 0, 0, 1};
    ASSERT_EQ(lib.dcmd(kCtrl, ZR_DCMD_LD_DELETE, nullptr, 0, HL_DIR_NONE, discard), kOk);
    json c = controller();
    // Index 0 is now the former second drive, target 1, since the entry before it was deleted.
    EXPECT_EQ(c["virtualDrives"][0]["sscTargetIds"], json::array());
    EXPECT_EQ(c["pinnedTargetIds"], json::array());
}

TEST_F(SimLdOperations, ClearTakesEverythingButJbodsAndForeignConfigurations)
{
    start([](json& c) {
        c["drives"][7]["state"] = "JBOD";
        c["drives"][6]["foreign"] = true;
        c["foreignConfigs"] = {{{"arrays", json::array()}}};
    });
    ASSERT_EQ(lib.dcmd(kCtrl, ZR_DCMD_CFG_CLEAR, nullptr, 0, HL_DIR_NONE), kOk);
    json c = controller();
    EXPECT_EQ(c["virtualDrives"], json::array());
    EXPECT_EQ(c["arrays"], json::array());
    EXPECT_EQ(c["spares"], json::array());
    // The list covers array members, the hot spare 5 and the foreign drive 6. The foreign drive
    // counts as UGood here, while its foreign configuration is checked separately below.
    for (int id : {0, 1, 2, 3, 4, 5, 6})
        EXPECT_EQ(driveState(c, id), "UGood") << id;
    EXPECT_EQ(driveState(c, 7), "JBOD");
    EXPECT_EQ(c["foreignConfigs"].size(), 1u);
}

TEST_F(SimLdOperations, ClearOfACacheStillInUseNeedsForce)
{
    start([](json& c) {
        c["virtualDrives"][1]["cacheDriveType"] = 1;
        c["virtualDrives"][1]["sscTargetIds"] = {0};
    });
    json before = dir.read();
    EXPECT_EQ(lib.dcmd(kCtrl, ZR_DCMD_CFG_CLEAR, nullptr, 0, HL_DIR_NONE), 102u);
    EXPECT_EQ(dir.read(), before);
    // The one byte sent as mailbox is the force flag. Without it the same request was refused with
    // 102, because drive 1 still caches for target 0.
    ASSERT_EQ(lib.dcmd(kCtrl, ZR_DCMD_CFG_CLEAR, nullptr, 0, HL_DIR_NONE, {1}), kOk);
    EXPECT_EQ(controller()["virtualDrives"], json::array());
}

// One operation: its request, the state it starts from, its answer and what
// it leaves. A refusal must leave the state as it was.
struct OperationCase {
    const char* name;
    uint32_t opcode;
    uint8_t targetId;
    // Its meaning depends on the opcode: for an initialisation 1 asks for the full one and 0 for
    // the fast one, for suspend and resume 0 suspends and 1 resumes.
    uint32_t word1;
    // Applied to the default state before the request. An empty one starts from the default state
    // as it is.
    Edit edit;
    uint32_t status;
    // Runs only after a success and may be empty. Refusals leave it empty, because for them the
    // whole state is compared instead.
    Check check;
};

// The target id must exist, as a null result would be dereferenced. The reference points into the
// JSON passed in, so with a temporary it is good only until the end of the same statement.
const json& vdOf(const json& c, int targetId) { return *entryOf(c["virtualDrives"], "targetId", targetId); }

// Replaces the whole progress object of virtual drive 0, so the operations given are the only ones
// running. The lambda keeps its own copy of the JSON because it is called long after this function
// has returned.
Edit progress(json running)
{
    return [running](json& c) { c["virtualDrives"][0]["progress"] = running; };
}

// Appends to the controller's flags instead of replacing them, so the ones of the default state
// stay in force.
Edit flags(std::vector<std::string> names)
{
    return [names](json& c) {
        for (const std::string& n : names)
            c["flags"].push_back(n);
    };
}

const OperationCase kOperationCases[] = {
    {"CcOnRaid0",
     ZR_DCMD_LD_CC_START,
     0,
     0,
     [](json& c) { c["virtualDrives"][0]["raidLevel"] = 0; },
     0x1E,
     {}},
    {"CcNotOptimal",
     ZR_DCMD_LD_CC_START,
     0,
     0,
     [](json& c) { c["virtualDrives"][0]["state"] = "Dgrd"; },
     0x1B,
     {}},
    {"CcWhileInit", ZR_DCMD_LD_CC_START, 0, 0, progress({{"init", 10}}), 0x18, {}},
    {"CcWhileBgi", ZR_DCMD_LD_CC_START, 0, 0, progress({{"bgi", 10}}), 0x17, {}},
    {"CcStarts",
     ZR_DCMD_LD_CC_START,
     0,
     0,
     {},
     0,
     [](const json& c) { EXPECT_EQ(vdOf(c, 0)["progress"]["cc"], kStarted); }},
    {"CcAbortWithoutCc", ZR_DCMD_LD_CC_ABORT, 0, 0, {}, kWrongState, {}},
    {"CcAbortEndsABgi", ZR_DCMD_LD_CC_ABORT, 0, 0, progress({{"bgi", 40}}), 0,
     [](const json& c) { EXPECT_FALSE(vdOf(c, 0).contains("progress")); }},
    {"CcAbort", ZR_DCMD_LD_CC_ABORT, 0, 0, progress({{"cc", 40}}), 0,
     [](const json& c) { EXPECT_FALSE(vdOf(c, 0).contains("progress")); }},
    {"FullInitRuns",
     ZR_DCMD_LD_INIT_START,
     0,
     1,
     {},
     0,
     [](const json& c) { EXPECT_EQ(vdOf(c, 0)["progress"]["init"], kStarted); }},
    // Done at once; the redundant drive goes on with its background
    // initialisation, unless it has none.
    {"FastInitIsDone",
     ZR_DCMD_LD_INIT_START,
     0,
     0,
     {},
     0,
     [](const json& c) {
         EXPECT_EQ(vdOf(c, 0)["progress"], json({{"bgi", kStarted}}));
         EXPECT_EQ(vdOf(c, 0)["image"], "blank");
     }},
    {"FastInitWithoutBgi", ZR_DCMD_LD_INIT_START, 0, 0,
     [](json& c) { c["virtualDrives"][0]["noBgi"] = true; }, 0,
     [](const json& c) { EXPECT_FALSE(vdOf(c, 0).contains("progress")); }},
    {"CcOffline",
     ZR_DCMD_LD_CC_START,
     0,
     0,
     [](json& c) { c["virtualDrives"][0]["state"] = "OfLn"; },
     0x33,
     {}},
    {"InitWhileRecon", ZR_DCMD_LD_INIT_START, 0, 0, progress({{"recon", 10}}), 0x1D, {}},
    {"EraseWhileRecon", ZR_DCMD_LD_SECURE_ERASE_START, 0, 0, progress({{"recon", 10}}), 0x1D, {}},
    {"InitWhileCc", ZR_DCMD_LD_INIT_START, 0, 1, progress({{"cc", 10}}), 0x17, {}},
    {"InitAbortWithoutInit", ZR_DCMD_LD_INIT_ABORT, 0, 0, {}, kWrongState, {}},
    {"SuspendCc", ZR_DCMD_LD_CC_BGI_SUSPEND_RESUME, 0, 0, progress({{"cc", 10}}), 0,
     [](const json& c) { EXPECT_EQ(vdOf(c, 0)["progress"]["paused"], json({"cc"})); }},
    {"SuspendNothing", ZR_DCMD_LD_CC_BGI_SUSPEND_RESUME, 0, 0, {}, kWrongState, {}},
    {"ResumeNotPaused", ZR_DCMD_LD_CC_BGI_SUSPEND_RESUME, 0, 1, progress({{"bgi", 10}}), kWrongState, {}},
    {"ResumeRecon", ZR_DCMD_LD_RECON_SUSPEND_RESUME, 0, 1, progress({{"recon", 10}, {"paused", {"recon"}}}),
     0, [](const json& c) { EXPECT_FALSE(vdOf(c, 0)["progress"].contains("paused")); }},
    {"HideUnsupported", ZR_DCMD_LD_HIDE, 0, 0, {}, 0x01, {}},
    {"Hide", ZR_DCMD_LD_HIDE, 0, 0, flags({"ldHiding"}), 0,
     [](const json& c) {
         EXPECT_EQ(vdOf(c, 0)["access"], 15);
         // An absent access key counts as RW, so this fails only if hiding drive 0 has changed
         // drive 1 as well.
         EXPECT_EQ(vdOf(c, 1).value("access", json("RW")), "RW");
     }},
    {"Unhide", ZR_DCMD_LD_UNHIDE, 0, 0,
     [](json& c) {
         c["flags"].push_back("ldHiding");
         c["virtualDrives"][0]["access"] = 15;
         // RO differs from the usual RW, so the check shows that unhiding brings back the
         // remembered access and does not just set a fixed one.
         c["virtualDrives"][0]["accessBefore"] = "RO";
     },
     0, [](const json& c) { EXPECT_EQ(vdOf(c, 0)["access"], "RO"); }},
    {"UnhideNotHidden", ZR_DCMD_LD_UNHIDE, 0, 0, flags({"ldHiding"}), kWrongState, {}},
    {"TransportReadyUnsupported", ZR_DCMD_LD_SET_TRANSPORT_READY, 1, 0, {}, 0x01, {}},
    {"TransportReadyExclusiveSpares", ZR_DCMD_LD_SET_TRANSPORT_READY, 1, 2,
     [](json& c) {
         c["ctrlInfo"]["transportReadySupport"] = 1;
         // Spare 5 serves array 1 alone and leaves together with the drive, so it is prepared for
         // removal. Spare 6 also serves array 0, which stays, and must not be.
         c["spares"] = {{{"deviceId", 5}, {"type", "dedicated"}, {"arrays", {1}}},
                        {{"deviceId", 6}, {"type", "dedicated"}, {"arrays", {0, 1}}}};
     },
     0,
     [](const json& c) {
         EXPECT_EQ(vdOf(c, 1)["access"], 14);
         EXPECT_TRUE(entryOf(c["drives"], "deviceId", 5)->value("preparedForRemoval", false));
         EXPECT_FALSE(entryOf(c["drives"], "deviceId", 6)->value("preparedForRemoval", false));
     }},
    {"TransportReadyClearWhenNotSet",
     ZR_DCMD_LD_CLEAR_TRANSPORT_READY,
     1,
     0,
     [](json& c) { c["ctrlInfo"]["transportReadySupport"] = 1; },
     kWrongState,
     {}},
    {"TransportReadyClear", ZR_DCMD_LD_CLEAR_TRANSPORT_READY, 1, 0,
     [](json& c) {
         c["ctrlInfo"]["transportReadySupport"] = 1;
         c["virtualDrives"][1]["access"] = 14;
     },
     0, [](const json& c) { EXPECT_EQ(vdOf(c, 1)["access"], "RW"); }},
    {"ClearBadBlocksUnsupported", ZR_DCMD_LD_CLEAR_BAD_BLOCKS, 0, 0, {}, 0x01, {}},
    {"ClearBadBlocks", ZR_DCMD_LD_CLEAR_BAD_BLOCKS, 0, 0,
     [](json& c) {
         c["flags"].push_back("badBlockManagement");
         c["virtualDrives"][0]["badBlocks"] = {{"corrected", 3}, {"uncorrected", 1}};
     },
     0,
     [](const json& c) {
         EXPECT_EQ(vdOf(c, 0)["badBlocks"], json({{"corrected", 0}, {"uncorrected", 0}}));
     }},
    {"RemoveBlockedNotBlocked",
     ZR_DCMD_LD_REMOVE_BLOCKED_ACCESS,
     0,
     0,
     flags({"badBlockManagement"}),
     kWrongState,
     {}},
    {"RemoveBlocked", ZR_DCMD_LD_REMOVE_BLOCKED_ACCESS, 0, 0,
     [](json& c) {
         c["flags"].push_back("badBlockManagement");
         c["virtualDrives"][0]["access"] = "Blocked";
     },
     0, [](const json& c) { EXPECT_EQ(vdOf(c, 0)["access"], "RW"); }},
    {"RemoveBlockedOfAll", ZR_DCMD_LD_REMOVE_BLOCKED_ACCESS, ZR_LD_ALL, 0,
     [](json& c) {
         c["flags"].push_back("badBlockManagement");
         c["virtualDrives"][0]["access"] = "Blocked";
         c["virtualDrives"][1]["access"] = "Blocked";
     },
     0,
     [](const json& c) {
         EXPECT_EQ(vdOf(c, 0)["access"], "RW");
         EXPECT_EQ(vdOf(c, 1)["access"], "RW");
     }},
    {"SecureWithoutFde",
     ZR_DCMD_LD_SECURE,
     1,
     0,
     [](json& c) {
         // A security binding is set up, but the members 3 and 4 are not marked as encrypting
         // drives. The next case turns this round, and the one after it meets both conditions, so
         // each missing half has its own answer: 0x4E and 0x42.
         c["security"] = {{"binding", 1}};
     },
     0x4E,
     {}},
    {"SecureWithoutKey",
     ZR_DCMD_LD_SECURE,
     1,
     0,
     [](json& c) {
         c["drives"][3]["security"] = {{"fde", true}};
         c["drives"][4]["security"] = {{"fde", true}};
     },
     0x42,
     {}},
    {"Secure", ZR_DCMD_LD_SECURE, 1, 0,
     [](json& c) {
         c["security"] = {{"binding", 1}};
         c["drives"][3]["security"] = {{"fde", true}};
         c["drives"][4]["security"] = {{"fde", true}};
     },
     0, [](const json& c) { EXPECT_EQ(vdOf(c, 1)["encryption"], 1); }},
    {"BreakNotRaid1", ZR_DCMD_LD_MIRROR_BREAK, 0, 0, {}, 0x1E, {}},
    {"Break",
     ZR_DCMD_LD_MIRROR_BREAK,
     1,
     0,
     {},
     0,
     [](const json& c) {
         // The slot of the detached drive becomes 0xFFFF and is not removed, so drive 3 keeps its
         // place and a later join can put drive 4 back into the second one.
         EXPECT_EQ(c["arrays"][1]["drives"], json({3, 0xFFFF}));
         EXPECT_EQ(driveState(c, 4), "UGood");
         EXPECT_EQ(vdOf(c, 1)["brokenMirror"], json({{"drives", {4}}}));
     }},
    {"JoinWithoutBreak", ZR_DCMD_LD_MIRROR_JOIN, 1, 0, {}, kWrongState, {}},
    {"SecureEraseStarts",
     ZR_DCMD_LD_SECURE_ERASE_START,
     0,
     0,
     {},
     0,
     [](const json& c) { EXPECT_EQ(vdOf(c, 0)["progress"]["erase"], kStarted); }},
    {"SecureEraseAbortWithoutErase", ZR_DCMD_LD_SECURE_ERASE_ABORT, 0, 0, {}, kWrongState, {}},
    {"DisablePiWithoutPi", ZR_DCMD_LD_DISABLE_PI, 0, 0, {}, kWrongState, {}},
    {"DisablePi", ZR_DCMD_LD_DISABLE_PI, 0, 0, [](json& c) { c["virtualDrives"][0]["protectionInfo"] = 1; },
     0, [](const json& c) { EXPECT_EQ(vdOf(c, 0)["protectionInfo"], 0); }},
};

// GoogleTest finds this by argument lookup and prints the case's name in its messages. Without it
// a failure would show the raw bytes of the struct.
void PrintTo(const OperationCase& c, std::ostream* out) { *out << c.name; }

class SimLdOperation : public SimLdOperations, public testing::WithParamInterface<OperationCase> {};

TEST_P(SimLdOperation, AnswersAndLeavesTheState)
{
    const OperationCase& c = GetParam();
    start(c.edit);
    json before = dir.read();
    EXPECT_EQ(onLd(c.opcode, c.targetId, 2, c.word1), c.status);
    // A refusal is held against the full state from before. A success is judged only by the case's
    // own check, if it has one.
    if (c.status != 0) {
        EXPECT_EQ(dir.read(), before);
    } else if (c.check) {
        c.check(controller());
    }
}

// The case names become part of the test names, so they must be unique within the table and made
// of letters and digits, without spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Table, SimLdOperation, testing::ValuesIn(kOperationCases),
                         [](const testing::TestParamInfo<OperationCase>& info) { return info.param.name; });

TEST_F(SimLdOperations, SetConsistentTakesTheTargetIdAsAWord)
{
    start();
    // Bytes 2 and 3 are zero although the drive's sequence number is 2, and the request is still
    // accepted: this command takes a plain target id and no reference.
    std::vector<uint8_t> mailbox = {1, 0, 0, 0, 0};
    ASSERT_EQ(lib.dcmd(kCtrl, ZR_DCMD_LD_SET_CONSISTENT, nullptr, 0, HL_DIR_NONE, mailbox), kOk);
    EXPECT_EQ(vdOf(controller(), 1)["consistent"], 0);
    mailbox[0] = 9;
    EXPECT_EQ(lib.dcmd(kCtrl, ZR_DCMD_LD_SET_CONSISTENT, nullptr, 0, HL_DIR_NONE, mailbox), 0x0Cu);
}

// VD 0 as a RAID 10 of two spans (arrays 0 and 2, two drives each), with
// drives 5 and 6 free.
void spannedVd0(json& c)
{
    // Array 0 gives up its third member, drive 2, which moves to the new array 2 beside drive 7. A
    // drive must not appear in both.
    c["arrays"][0]["drives"] = {0, 1};
    c["arrays"].push_back({{"ref", 2}, {"drives", {2, 7}}});
    c["drives"][7]["state"] = "Onln";
    // Drive 5 is the hot spare of the default state. Its state and the list of spares have to
    // change together, or a request naming it would be refused as one for a spare.
    c["drives"][5]["state"] = "UGood";
    c["spares"] = json::array();
    c["virtualDrives"][0]["raidLevel"] = 10;
    c["virtualDrives"][0]["arrays"] = {0, 2};
}

void spannedVd0OfThreePerSpan(json& c)
{
    // The first span has two drives, so adding two more would make four and pass this limit.
    spannedVd0(c);
    c["ctrlInfo"]["maxDrivesPerSpan"] = 3;
}

// VD 0 as a RAID 50 of two spans (arrays 0 and 2, three drives each).
void raid50Vd0(json& c)
{
    c["arrays"].push_back({{"ref", 2}, {"drives", {5, 6, 7}}});
    for (int id : {5, 6, 7})
        c["drives"][id]["state"] = "Onln";
    c["drives"][7].update({{"interface", "SAS"}, {"media", "HDD"}, {"sizeBlocks", 3907029168u}});
    c["spares"] = json::array();
    c["virtualDrives"][0]["raidLevel"] = 50;
    c["virtualDrives"][0]["arrays"] = {0, 2};
}

// VD 0 takes the first 1,000,000 blocks of array 0 and VD 2 the next
// ones, up to 50 blocks before the array's end.
void sharedArray0(json& c)
{
    c["arrays"][0]["sizeBlocks"] = 3000050;
    c["virtualDrives"][0]["startBlock"] = 0;
    c["virtualDrives"][0]["spanBlocks"] = 1000000;
    c["virtualDrives"].push_back({{"targetId", 2},
                                  {"seqNum", 2},
                                  {"raidLevel", 5},
                                  {"arrays", {0}},
                                  {"startBlock", 1000000},
                                  {"spanBlocks", 2000000}});
}

// The drive counts of RAID 0 and 1 as the factory's, RAID 5 of three only.
void raid5OfThreeAtMost(json& c) { c["pdsPerLevel"] = {0x201, 0x202, 0x33}; }

struct ReconCase {
    const char* name;
    Edit edit;
    // In the table 1 goes with drives to add, 2 with drives to remove, and 0 with a change of
    // level alone, which names no drives.
    uint8_t kind;
    uint8_t raidLevel;
    // Device id and sequence number of each drive. Drive 6 is current at 1, so {6, 1} is accepted
    // and {6, 9} is refused as stale with 0x04.
    std::vector<std::pair<uint16_t, uint16_t>> drives;
    uint32_t status;
};

// Each request goes to virtual drive 0, by default a RAID 5 on drives 0, 1 and 2, which holds two
// drives' worth of data. Removing one member for RAID 0 leaves two drives that still hold two, so
// it is accepted; a mirror of the same two would hold one and is refused.
const ReconCase kReconCases[] = {
    {"OwnMember", {}, 1, 0, {{0, 3}}, 0x0B},
    {"OwnMemberBesidesAFreeDrive", {}, 1, 5, {{6, 1}, {2, 3}}, 0x0B},
    {"HotSpare", {}, 1, 5, {{5, 2}}, 0x0B},
    {"MemberOfAnotherArray", {}, 1, 5, {{3, 5}}, 0x0B},
    {"NamedTwice", {}, 1, 5, {{6, 1}, {6, 1}}, 0x0B},
    {"UnconfiguredBad", [](json& c) { c["drives"][6]["state"] = "UBad"; }, 1, 5, {{6, 1}}, 0x26},
    {"Foreign", [](json& c) { c["drives"][6]["foreign"] = true; }, 1, 5, {{6, 1}}, 0x26},
    {"StaleReference", {}, 1, 5, {{6, 9}}, 0x04},
    // An added drive joins the first span's array: it must fit its rows.
    {"AnotherBlockSize",
     [](json& c) {
         // These blocks hold as many bytes as 3907029168 blocks of 512, since 488378646 times 8 is
         // that number. Capacity is therefore not what the request is refused for.
         c["drives"][6].update({{"blockSize", 4096}, {"sizeBlocks", 488378646}});
     },
     1,
     5,
     {{6, 1}},
     0x65},
    {"TooSmall", [](json& c) { c["drives"][6]["sizeBlocks"] = 1000; }, 1, 5, {{6, 1}}, 0x0D},
    {"AnSsdBesideHardDisks", [](json& c) { c["drives"][6]["media"] = "SSD"; }, 1, 5, {{6, 1}}, 0x26},
    {"PastTheLevelsDrives", raid5OfThreeAtMost, 1, 5, {{6, 1}}, 0x1E},
    {"PastTheDrivesPerSpan", spannedVd0OfThreePerSpan, 1, 1, {{5, 2}, {6, 1}}, 0x1E},
    // Drives join the first span only: a drive of two spans would be left
    // with spans of two sizes.
    {"SpannedLeftOfTwoSizes", spannedVd0, 1, 1, {{5, 2}, {6, 1}}, 0x1E},
    {"AFreeDrive", {}, 1, 5, {{6, 1}}, 0},
    {"RemovingAMember", {}, 2, 0, {{2, 3}}, 0},
    // A level change keeps the spans: a span of three holds no RAID 6, and
    // two of them would hold half the data.
    {"SpannedLevelChangeOfTooFewDrivesPerSpan", raid50Vd0, 0, 6, {}, 0x1E},
    {"SpannedLevelChangeThatHoldsMore", raid50Vd0, 0, 0, {}, 0},
    // A RAID 5 of three as a mirror of two would hold half its data.
    {"LevelChangeThatWouldShrinkTheDrive", {}, 2, 1, {{2, 3}}, 0x1E},
    // Another virtual drive on the array would not survive its rewriting.
    {"AddingToASharedArray", sharedArray0, 1, 5, {{6, 1}}, 0x0B},
    {"RemovingFromASharedArray", sharedArray0, 2, 0, {{2, 3}}, 0x0B},
    {"LevelChangeOnASharedArray", sharedArray0, 0, 0, {}, 0x0B},
};

void PrintTo(const ReconCase& c, std::ostream* out) { *out << c.name; }

class SimRecon : public SimLdOperations, public testing::WithParamInterface<ReconCase> {};

TEST_P(SimRecon, ChecksTheDrivesAndTheSpans)
{
    const ReconCase& c = GetParam();
    start(c.edit);
    json before = dir.read();
    ZR_LD_RECON recon{};
    // The record repeats the reference that onLd also puts into the mailbox, target 0 with
    // sequence number 2.
    recon.ldRef = {0, 0, 2};
    recon.kind = c.kind;
    recon.raidLevel = c.raidLevel;
    recon.driveCount = static_cast<uint8_t>(c.drives.size());
    for (size_t i = 0; i < c.drives.size(); ++i)
        recon.drives[i] = {c.drives[i].first, c.drives[i].second};
    EXPECT_EQ(onLd(ZR_DCMD_LD_RECON_START, 0, 2, 0, &recon, sizeof recon), c.status);
    if (c.status != 0) {
        EXPECT_EQ(dir.read(), before);
        return;
    }
    // A copy, not a reference: the JSON returned by controller() is gone at the end of this
    // statement, and the checks below still need the entry.
    json vd = vdOf(controller(), 0);
    EXPECT_EQ(vd["progress"]["recon"], kStarted);
    // An accepted request is kept with the drive as the target of the running operation, so its
    // drives and level must come back as they were sent.
    EXPECT_EQ(vd["reconTarget"]["drives"].size(), c.drives.size());
    EXPECT_EQ(vd["reconTarget"]["raidLevel"], c.raidLevel);
}

INSTANTIATE_TEST_SUITE_P(Table, SimRecon, testing::ValuesIn(kReconCases),
                         [](const testing::TestParamInfo<ReconCase>& info) { return info.param.name; });

TEST_F(SimLdOperations, ReconRecordHoldsAtMost32Drives)
{
    start();
    json before = dir.read();
    ZR_LD_RECON recon{};
    recon.ldRef = {0, 0, 2};
    recon.kind = 1;
    recon.raidLevel = 5;
    // One more than the record has room for. The count alone has to be refused, before the drive
    // entries are looked up.
    recon.driveCount = 33;
    EXPECT_EQ(onLd(ZR_DCMD_LD_RECON_START, 0, 2, 0, &recon, sizeof recon), 0x03u);
    EXPECT_EQ(dir.read(), before);
}

// Growing takes the free space right after each span: none after VD 0,
// 50 blocks after VD 2, of which 1 % rounds down to none but 50 % is some.
TEST_F(SimLdOperations, AnExpansionGrowsIntoTheSpaceRightAfterTheDrive)
{
    start(sharedArray0);
    json before = dir.read();
    // Names the drive's own three members at their current sequence number 3 and keeps its level,
    // so the percentage is the only change asked for.
    auto expand = [this](uint8_t targetId, uint8_t percentage) {
        ZR_LD_RECON recon{};
        recon.ldRef = {targetId, 0, 2};
        recon.raidLevel = 5;
        recon.driveCount = 3;
        recon.percentage = percentage;
        for (uint16_t i = 0; i < 3; ++i)
            recon.drives[i] = {i, 3};
        return onLd(ZR_DCMD_LD_RECON_START, targetId, 2, 0, &recon, sizeof recon);
    };
    EXPECT_EQ(expand(0, 50), 0x0Du);
    // One percent of the 50 free blocks is half a block and rounds down to none, while the 50
    // percent asked for below is 25 blocks.
    EXPECT_EQ(expand(2, 1), 0x0Du);
    EXPECT_EQ(dir.read(), before);
    EXPECT_EQ(expand(2, 50), kOk);
    EXPECT_EQ(vdOf(controller(), 2)["reconTarget"]["percentage"], 50);
}

// Returns 0 if the request fails, which would look like an operation that is not allowed, but the
// expectation has then already failed the test.
uint32_t allowedOps(HostlinkLibrary& lib, uint8_t targetId)
{
    uint32_t word = 0;
    EXPECT_EQ(lib.dcmd(kCtrl, ZR_DCMD_LD_GET_ALLOWED_OPS, &word, sizeof word, HL_DIR_READ, {targetId}), kOk);
    return word;
}

TEST_F(SimLdOperations, JoinBringsTheHalfBackAndOnlyABrokenMirrorAllowsIt)
{
    start();
    // This bit stands for the join and must be set only between the break and the join, so it is
    // looked at before, between and after them.
    EXPECT_EQ(allowedOps(lib, 1) & 0x10000, 0u);
    ASSERT_EQ(onLd(ZR_DCMD_LD_MIRROR_BREAK, 1), kOk);
    EXPECT_NE(allowedOps(lib, 1) & 0x10000, 0u);
    // Sequence number 2 is still accepted after the break, so breaking the mirror has not moved it
    // on.
    ASSERT_EQ(onLd(ZR_DCMD_LD_MIRROR_JOIN, 1, 2, 0), kOk);
    json c = controller();
    EXPECT_EQ(c["arrays"][1]["drives"], json({3, 4}));
    // The returned half may be out of date, so it comes back rebuilding and not online.
    EXPECT_EQ(driveState(c, 4), "Rbld");
    EXPECT_FALSE(vdOf(c, 1).contains("brokenMirror"));
    EXPECT_EQ(allowedOps(lib, 1) & 0x10000, 0u);
}

TEST_F(SimLdOperations, JoinAsANewDrive)
{
    start();
    ASSERT_EQ(onLd(ZR_DCMD_LD_MIRROR_BREAK, 1), kOk);
    // Word 1 is 2 here, where 0 rejoined the old mirror. The detached half now becomes a virtual
    // drive of its own, with target id 2.
    ASSERT_EQ(onLd(ZR_DCMD_LD_MIRROR_JOIN, 1, 2, 2), kOk);
    json c = controller();
    const json* made = entryOf(c["virtualDrives"], "targetId", 2);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ((*made)["raidLevel"], 1);
    const json* array = entryOf(c["arrays"], "ref", (*made)["arrays"][0].get<int>());
    ASSERT_NE(array, nullptr);
    // Drive 4 keeps the second slot it had in the old mirror. Both virtual drives are now RAID 1
    // with one half missing, each on its own array.
    EXPECT_EQ((*array)["drives"], json({0xFFFF, 4}));
    EXPECT_EQ(c["arrays"][1]["drives"], json({3, 0xFFFF}));
    EXPECT_FALSE(vdOf(c, 1).contains("brokenMirror"));
}

TEST_F(SimLdOperations, SnapshotKeyIsTheParametersByte)
{
    start([](json& c) { c["virtualDrives"][1]["snapshot"] = 1; });
    ZR_LD_INFO info{};
    ASSERT_EQ(lib.dcmd(kCtrl, ZR_DCMD_LD_GET_INFO, &info, sizeof info, HL_DIR_READ, {1}), kOk);
    EXPECT_EQ(info.parameters.snapshot, 1);
}

}  // namespace

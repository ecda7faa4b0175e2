// The drive operations' requests: opcodes and mailboxes, the hot-spare and
// spin-up records, and the cache they update.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MfiRig.h"
#include "model/Array.h"

namespace {

constexpr uint16_t kDrive = 7;

struct MailboxCase {
    const char* name;
    std::function<int(PdDataMfi&)> run;
    uint32_t opcode;
    std::vector<uint8_t> mailbox;
};

// The drive's reference is 07 00 07 01 (device id 7, sequence number 0x107).
const std::vector<MailboxCase> kMailboxCases = {
    {"startRebuild", [](PdDataMfi& pd) { return pd.startRebuild(); }, 0x02040100, {7, 0, 7, 1}},
    {"abortRebuild", [](PdDataMfi& pd) { return pd.abortRebuild(); }, 0x02040200, {7, 0, 7, 1}},
    {"startClear", [](PdDataMfi& pd) { return pd.startClear(); }, 0x02050100, {7, 0, 7, 1}},
    {"abortClear", [](PdDataMfi& pd) { return pd.abortClear(); }, 0x02050200, {7, 0, 7, 1}},
    {"startLocate", [](PdDataMfi& pd) { return pd.startLocate(0x0203); }, 0x02070100, {7, 0, 3, 2}},
    {"stopLocate", [](PdDataMfi& pd) { return pd.stopLocate(); }, 0x02070200, {7, 0, 0, 0}},
    {"markMissing", [](PdDataMfi& pd) { return pd.markMissing(); }, 0x02080100, {7, 0, 7, 1}},
    {"prepareForRemoval", [](PdDataMfi& pd) { return pd.prepareForRemoval(); }, 0x02090100, {7, 0, 7, 1}},
    {"undoPrepareForRemoval",
     [](PdDataMfi& pd) { return pd.undoPrepareForRemoval(); },
     0x02090200,
     {7, 0, 7, 1}},
    {"abortCopyBack", [](PdDataMfi& pd) { return pd.abortCopyBack(); }, 0x020B0200, {7, 0, 7, 1}},
    {"RecoverLocked", [](PdDataMfi& pd) { return pd.RecoverLocked(); }, 0x020C0100, {7, 0, 7, 1}},
    {"pdReprovision", [](PdDataMfi& pd) { return pd.pdReprovision(); }, 0x020C0300, {7, 0, 7, 1}},
    {"setJBODSecure", [](PdDataMfi& pd) { return pd.setJBODSecure(); }, 0x020C0500, {7, 0, 7, 1}},
    {"stopSecureErase", [](PdDataMfi& pd) { return pd.stopSecureErase(); }, 0x020F0200, {7, 0, 7, 1}},
    {"removeHsp", [](PdDataMfi& pd) { return pd.removeHsp(); }, 0x04050000, {7, 0, 7, 1}},
    {"sendPdInfoControl", [](PdDataMfi& pd) { return pd.sendPdInfoControl(); }, 0x02020400, {7, 0, 7, 1}},
    {"suspendRebuild", [](PdDataMfi& pd) { return pd.suspendRebuild(); }, 0x020E0100, {7, 0, 7, 1, 0}},
    {"resumeRebuild", [](PdDataMfi& pd) { return pd.resumeRebuild(); }, 0x020E0100, {7, 0, 7, 1, 1}},
    {"suspendCopyBack", [](PdDataMfi& pd) { return pd.suspendCopyBack(); }, 0x020E0200, {7, 0, 7, 1, 0}},
    {"resumeCopyBack", [](PdDataMfi& pd) { return pd.resumeCopyBack(); }, 0x020E0200, {7, 0, 7, 1, 1}},
    {"setState", [](PdDataMfi& pd) { return pd.setState(16); }, 0x02030100, {7, 0, 7, 1, 16}},
    {"replaceMissingDrive",
     [](PdDataMfi& pd) { return pd.replaceMissingDrive(0x0302, 5); },
     0x02080200,
     {7, 0, 7, 1, 2, 3, 5}},
    // Patterns of 0 go out as 0xAA and 0x55; others unchanged.
    {"startSecureErase",
     [](PdDataMfi& pd) { return pd.startSecureErase(2, 0, 0); },
     0x020F0100,
     {7, 0, 7, 1, 2, 0xAA, 0x55}},
    {"startSecureErase patterns",
     [](PdDataMfi& pd) { return pd.startSecureErase(1, 0x11, 0x22); },
     0x020F0100,
     {7, 0, 7, 1, 1, 0x11, 0x22}},
    {"startSecureEraseWithMode flag 2",
     [](PdDataMfi& pd) {
         uint8_t flag = 2;
         return pd.startSecureEraseWithMode(3, &flag);
     },
     0x020F0100,
     {7, 0, 7, 1, 3, 0, 0, 1}},
    {"startSecureEraseWithMode flag 0",
     [](PdDataMfi& pd) {
         uint8_t flag = 0;
         return pd.startSecureEraseWithMode(3, &flag);
     },
     0x020F0100,
     {7, 0, 7, 1, 3, 0, 0, 0}},
    {"startSanitizeExt",
     [](PdDataMfi& pd) { return pd.startSanitizeExt(4, 0x80, 1, 2, 3, 4); },
     0x020F0300,
     {7, 0, 7, 1, 4, 0x80, 1, 2, 3, 4}},
    {"makeDriveAsEPD", [](PdDataMfi& pd) { return pd.makeDriveAsEPD(); }, 0x04070200, {7, 0, 7, 1}},
};

TEST(PdOperations, EachSendsOneRequestWithItsMailbox)
{
    for (const MailboxCase& k : kMailboxCases) {
        SCOPED_TRACE(k.name);
        MfiRig rig;
        rig.drive(kDrive).fwState = 0;
        PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
        ASSERT_EQ(k.run(pd), 0);
        std::vector<DcmdCall> sent = rig.dcmds(k.opcode);
        ASSERT_EQ(sent.size(), 1u);
        for (size_t i = 0; i < 12; ++i)
            EXPECT_EQ(sent[0].mbox[i], i < k.mailbox.size() ? k.mailbox[i] : 0) << "mailbox byte " << i;
        EXPECT_EQ(sent[0].length, 0u);
        // One drive record for the object, and nothing else.
        EXPECT_EQ(rig.seenDcmds().size(), 2u);
    }
}

TEST(PdOperations, FailedRecordSendsNothingAndReturnsItsStatus)
{
    for (const MailboxCase& k : kMailboxCases) {
        SCOPED_TRACE(k.name);
        MfiRig rig;
        PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
        EXPECT_EQ(k.run(pd), 12);
        EXPECT_EQ(rig.count(k.opcode), 0u);
    }
}

TEST(PdOperations, SetStateKeepsTheNewStateAndRefusesTheSameState)
{
    MfiRig rig;
    rig.drive(kDrive).fwState = 0;
    PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
    EXPECT_EQ(pd.setState(0), -1);
    EXPECT_EQ(rig.count(0x02030100), 0u);
    ASSERT_EQ(pd.setState(24), 0);
    uint16_t state = 0;
    ASSERT_EQ(pd.getFwState(&state), 0);
    EXPECT_EQ(state, 24);
    rig.failDcmd(0x02030100, 0x32);
    EXPECT_EQ(pd.setState(16), 0x32);
    ASSERT_EQ(pd.getFwState(&state), 0);
    EXPECT_EQ(state, 24);
    EXPECT_EQ(rig.count(0x02020000), 1u);
}

TEST(PdOperations, CopybackNamesTheOtherDriveFirst)
{
    MfiRig rig;
    rig.drive(kDrive);
    rig.drive(9);
    PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
    PhysicalDevice other(new PdDataMfi(rig.controller(), new PdIdMfi(255, 255, 9, 0xFFFF)), rig.controller());
    ASSERT_EQ(pd.startCopyBack(&other), 0);
    std::vector<DcmdCall> sent = rig.dcmds(0x020B0100);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].mboxWord(0), 0x01090009u);
    EXPECT_EQ(sent[0].mboxWord(1), 0x01070007u);

    PhysicalDevice missing(new PdDataMfi(rig.controller(), new PdIdMfi(255, 255, 40, 0xFFFF)),
                           rig.controller());
    EXPECT_EQ(pd.startCopyBack(&missing), 12);
    EXPECT_EQ(rig.count(0x020B0100), 1u);
}

TEST(PdOperations, ProgressAndKeyIdAreReadInto)
{
    MfiRig rig;
    rig.drive(kDrive);
    rig.onDcmd(0x02060000, [](const DcmdCall& r, uint8_t* buffer) {
        EXPECT_EQ(r.length, 32u);
        EXPECT_EQ(r.mboxWord(0), kDrive);
        std::memset(buffer, 0x5A, 32);
        return 0u;
    });
    rig.onDcmd(0x01150301, [](const DcmdCall& r, uint8_t* buffer) {
        EXPECT_EQ(r.mboxWord(0) & 0xFFFF, kDrive);
        EXPECT_EQ(r.length, 256u);
        // Fills all 256 bytes: the text ends with the buffer.
        std::memset(buffer, 'K', 256);
        return 0u;
    });
    PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
    uint8_t progress[32];
    ASSERT_EQ(pd.getProgress(progress), 0);
    EXPECT_EQ(progress[31], 0x5A);
    std::string keyId;
    ASSERT_EQ(pd.getKeyID(keyId), 0);
    EXPECT_EQ(keyId, std::string(256, 'K'));

    rig.failDcmd(0x02060000, 0x2D);
    std::memset(progress, 0xEE, sizeof progress);
    EXPECT_EQ(pd.getProgress(progress), 0x2D);
    for (uint8_t b : progress)
        EXPECT_EQ(b, 0);
}

TEST(PdOperations, SpinUpOnlyWhenAskedForAndRetriesWhileThePowerStateChanges)
{
    struct Case {
        bool spinUpFlag;
        uint8_t powerState;
        std::vector<uint32_t> answers;
        int result;
        size_t spinUps;
    };
    const Case cases[] = {
        {false, 1, {}, 0, 0},           {true, 0, {}, 0, 0},
        {true, 1, {0}, 0, 1},           {true, 1, {85, 86, 0}, 0, 3},
        {true, 1, {85, 0x2D}, 0x2D, 2},
    };
    for (const Case& k : cases) {
        MfiRig rig;
        if (k.spinUpFlag)
            rig.flag(zr_ctrl_info::spinUpBeforeConfig);
        rig.drive(kDrive).powerState = k.powerState;
        size_t call = 0;
        std::vector<std::vector<uint8_t>> requests;
        rig.onDcmd(0x020D0200, [&](const DcmdCall& r, uint8_t* buffer) {
            requests.emplace_back(buffer, buffer + r.length);
            // The firmware's answer overwrites the request.
            std::memset(buffer, 0xEE, r.length);
            return call < k.answers.size() ? k.answers[call++] : 0u;
        });
        PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
        EXPECT_EQ(pd.spinUp(), k.result);
        ASSERT_EQ(requests.size(), k.spinUps);
        for (const std::vector<uint8_t>& request : requests)
            EXPECT_EQ(request, (std::vector<uint8_t>{12, 0, 0, 0, 1, 0, 0, 0, 0, 0, kDrive, 0}));
        for (const DcmdCall& d : rig.dcmds(0x020D0200))
            EXPECT_EQ(d.direction, HL_DIR_BOTH);
        // The controller information is read anew by every spin-up.
        EXPECT_EQ(rig.count(0x01010000), 1u);
    }
}

TEST(PdOperations, SpinUpGivesUpAfterSixtyRounds)
{
    MfiRig rig;
    rig.flag(zr_ctrl_info::spinUpBeforeConfig);
    rig.drive(kDrive).powerState = 1;
    rig.onDcmd(0x020D0200, [](const DcmdCall&, uint8_t*) { return 85u; });
    PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
    EXPECT_EQ(pd.spinUp(), 85);
    EXPECT_EQ(rig.count(0x020D0200), 60u);
}

TEST(PdOperations, SpinDownSendsNothing)
{
    MfiRig rig;
    PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
    EXPECT_EQ(pd.spinDown(), -1);
    EXPECT_TRUE(rig.seenDcmds().empty());
}

}  // namespace

// The allowed-operation tests with validation on and off, the tests on the
// drive record, and the hot-spare request they guard.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "MfiRig.h"
#include "SpareGroups.h"
#include "model/Array.h"

namespace {

// Checks how PdDataMfi decides what may be done with a drive, using MfiRig as the firmware. With
// validation off the answers come without a request; with it on, a query returns four bytes and
// each test reads one bit of them. Further tests cover the answers taken from the drive record,
// the bytes of the hot-spare request, and the groups a drive is a dedicated spare for. The rig
// must be set up before the drive data is asked, and its destructor clears the static hooks some
// tests set, so that no test sees another's configuration.
constexpr uint16_t kDrive = 3;
constexpr uint32_t kAllowedOps = 0x020A0000;

// Ties a method to the byte and bit of the four-byte answer it reads. The method returns a status
// and writes its verdict through the pointer, so run passes on both.
struct ValidityTest {
    const char* name;
    int byte;
    int bit;
    std::function<int(PdDataMfi&, uint8_t*)> run;
};

// The rows fill byte 0 and then bits 0 to 4 of byte 1. Locating, for instance, is byte 1 bit 3, so
// it is allowed by the answer 00 08 00 00.
const std::vector<ValidityTest> kTests = {
    {"isPdValidToMakeOnLine", 0, 0, [](PdDataMfi& p, uint8_t* v) { return p.isPdValidToMakeOnLine(v); }},
    {"isPdValidToMakeOffLine", 0, 1, [](PdDataMfi& p, uint8_t* v) { return p.isPdValidToMakeOffLine(v); }},
    {"isPdValidToMakeFailed", 0, 2, [](PdDataMfi& p, uint8_t* v) { return p.isPdValidToMakeFailed(v); }},
    {"isPdValidToMakeBad", 0, 3, [](PdDataMfi& p, uint8_t* v) { return p.isPdValidToMakeBad(v); }},
    {"isPdValidToMakeUnConigured", 0, 4,
     [](PdDataMfi& p, uint8_t* v) { return p.isPdValidToMakeUnConigured(v); }},
    {"isPdValidToMakeSpare", 0, 5, [](PdDataMfi& p, uint8_t* v) { return p.isPdValidToMakeSpare(v); }},
    {"isPdValidToRemoveSpare", 0, 6, [](PdDataMfi& p, uint8_t* v) { return p.isPdValidToRemoveSpare(v); }},
    {"isPdValidToReplaceMissing", 0, 7,
     [](PdDataMfi& p, uint8_t* v) { return p.isPdValidToReplaceMissing(v); }},
    {"isPdValidToMarkMising", 1, 0, [](PdDataMfi& p, uint8_t* v) { return p.isPdValidToMarkMising(v); }},
    {"isPdValidToStartRebuild", 1, 1, [](PdDataMfi& p, uint8_t* v) { return p.isPdValidToStartRebuild(v); }},
    {"isPdValidToStopRebuild", 1, 2, [](PdDataMfi& p, uint8_t* v) { return p.isPdValidToStopRebuild(v); }},
    {"isPdValidToLocate", 1, 3, [](PdDataMfi& p, uint8_t* v) { return p.isPdValidToLocate(v); }},
    {"isPdValidToClear", 1, 4, [](PdDataMfi& p, uint8_t* v) { return p.isPdValidToClear(v); }},
};

// The bytes are captured by value because the handler runs after this function has returned. There
// must be at least four of them, as four are copied. The checks inside run on every query, so a
// request for another drive or length fails the calling test.
void answerAllowed(MfiRig& rig, std::vector<uint8_t> bytes)
{
    rig.onDcmd(kAllowedOps, [bytes](const DcmdCall& r, uint8_t* buffer) {
        EXPECT_EQ(r.mboxWord(0), kDrive);
        EXPECT_EQ(r.length, 4u);
        std::memcpy(buffer, bytes.data(), 4);
        return 0u;
    });
}

TEST(PdAllowedOps, WithoutValidationEverythingIsAllowedAndNothingIsAsked)
{
    MfiRig rig;
    rig.drive(kDrive);
    PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
    for (const ValidityTest& t : kTests) {
        // 7 is neither verdict, so a method that returns 0 without writing its result is noticed.
        uint8_t valid = 7;
        ASSERT_EQ(t.run(pd, &valid), 0) << t.name;
        EXPECT_EQ(valid, 1) << t.name;
    }
    uint8_t notAllowed = 7;
    EXPECT_EQ(pd.isPdFwDownloadNotAllowed(&notAllowed), 0);
    // The sense is reversed here: 0 means that the download may go ahead.
    EXPECT_EQ(notAllowed, 0);
    EXPECT_TRUE(pd.isStartSecureEraseAllowed());
    EXPECT_TRUE(pd.isStopSecureEraseAllowed());
    EXPECT_EQ(rig.count(kAllowedOps), 0u);
}

// Sets one bit at a time and runs all the methods against it, so a method that reads a neighbour's
// bit fails in two places: where its own bit is set and where the other one is.
TEST(PdAllowedOps, WithValidationEachTestReadsItsBit)
{
    for (const ValidityTest& t : kTests) {
        SCOPED_TRACE(t.name);
        MfiRig rig;
        rig.flag(zr_ctrl_info::allowedOpsValidation);
        rig.drive(kDrive);
        std::vector<uint8_t> bytes(4, 0);
        bytes[t.byte] = static_cast<uint8_t>(1 << t.bit);
        answerAllowed(rig, bytes);
        PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
        for (const ValidityTest& other : kTests) {
            uint8_t valid = 7;
            ASSERT_EQ(other.run(pd, &valid), 0);
            // Both references point into kTests, so equal addresses mean the same row.
            EXPECT_EQ(valid, &other == &t ? 1 : 0) << other.name;
        }
        // Every test asks anew.
        EXPECT_EQ(rig.count(kAllowedOps), kTests.size());
    }
}

TEST(PdAllowedOps, FirmwareDownloadEraseAndForeignBits)
{
    MfiRig rig;
    rig.flag(zr_ctrl_info::allowedOpsValidation);
    rig.drive(kDrive).ddfState = 0x10;
    PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
    // Before any query the record is clear: the foreign configuration can
    // be imported.
    EXPECT_TRUE(pd.isForeignSupported());
    // The three bits set here lie outside those in kTests; byte 1 bit 5, for example, follows the
    // bit for clearing. None of them allows stopping an erase, so that answer is false.
    answerAllowed(rig, {0, 0x20, 0x01, 0x01});
    uint8_t notAllowed = 0;
    ASSERT_EQ(pd.isPdFwDownloadNotAllowed(&notAllowed), 0);
    EXPECT_EQ(notAllowed, 1);
    EXPECT_TRUE(pd.isStartSecureEraseAllowed());
    EXPECT_FALSE(pd.isStopSecureEraseAllowed());
    // The same call gave true above. The queries in between have filled the record it looks at,
    // and a set bit there takes the permission away.
    EXPECT_FALSE(pd.isForeignSupported());
}

TEST(PdAllowedOps, FailedQueriesAreReturnedAndRefuseErasing)
{
    // The controller information fails: the support query fails.
    {
        MfiRig rig;
        rig.drive(kDrive);
        // Ten failures are more than the calls below use up, so none of them gets through to a
        // good answer.
        rig.failDcmd(0x01010000, 0x2D, 10);
        PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
        uint8_t valid = 7;
        EXPECT_EQ(pd.isPdValidToLocate(&valid), 0x2D);
        // On failure the result is left untouched, so a caller must look at the status first.
        EXPECT_EQ(valid, 7);
        // These return a bool and cannot pass on a status, so a failed query reads as a refusal,
        // unlike the true given when validation is merely off.
        EXPECT_FALSE(pd.isStartSecureEraseAllowed());
        EXPECT_FALSE(pd.isStopSecureEraseAllowed());
    }
    // The allowed operations fail.
    {
        MfiRig rig;
        rig.flag(zr_ctrl_info::allowedOpsValidation);
        rig.drive(kDrive);
        rig.failDcmd(kAllowedOps, 0x0C, 10);
        PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
        uint8_t valid = 7;
        EXPECT_EQ(pd.isPdValidToLocate(&valid), 0x0C);
        EXPECT_EQ(valid, 7);
        uint8_t notAllowed = 7;
        EXPECT_EQ(pd.isPdFwDownloadNotAllowed(&notAllowed), 0x0C);
        EXPECT_EQ(notAllowed, 7);
        EXPECT_FALSE(pd.isStartSecureEraseAllowed());
    }
}

TEST(PdAllowedOps, ConfigurableAndNeedsAttention)
{
    struct Case {
        uint8_t deviceType;
        uint16_t fwState;
        uint8_t ddfState;
        uint8_t notSupported;
        uint8_t configurable;
        uint8_t attention;
    };
    // Only the first row, with every input 0, is configurable. State 24 with 0x02 needs no
    // attention, but adding 0x10 to make 0x12 does, and 0x10 alone is enough. States 1, 17 and 32
    // also call for it, while 64 does not, though it is not configurable either.
    const Case cases[] = {
        {0, 0, 0, 0, 1, 0},    {1, 0, 0, 0, 0, 0},     {0, 0, 0x10, 0, 0, 1},  {0, 0, 0, 1, 0, 0},
        {0, 0, 0x04, 0, 0, 0}, {0, 24, 0x02, 0, 0, 0}, {0, 24, 0x12, 0, 0, 1}, {0, 17, 0x02, 0, 0, 1},
        {0, 1, 0, 0, 0, 1},    {0, 32, 0x02, 0, 0, 1}, {0, 64, 0, 0, 0, 0},
    };
    for (const Case& k : cases) {
        MfiRig rig;
        // A reference into the rig's map: the rig copies the record when it is requested, so the
        // fields have to be filled before pd first reads it.
        _ZR_PD_INFO& info = rig.drive(kDrive);
        info.deviceType = k.deviceType;
        info.fwState = k.fwState;
        info.ddfState = k.ddfState;
        info.notSupported = k.notSupported;
        PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
        uint8_t configurable = 7;
        uint8_t attention = 7;
        ASSERT_EQ(pd.isConfigurable(&configurable), 0);
        ASSERT_EQ(pd.doesItNdAttn(&attention), 0);
        // The cast prints the 8-bit state as a number; streamed as it is, it would come out as a
        // character.
        EXPECT_EQ(configurable, k.configurable) << k.fwState << " " << int(k.ddfState);
        EXPECT_EQ(attention, k.attention) << k.fwState << " " << int(k.ddfState);
    }
}

TEST(PdAllowedOps, HotSpareRequest)
{
    struct Case {
        bool revertibleOnController;
        uint8_t isRevertible;
        uint8_t affinity;
        uint16_t arrays;
        uint8_t flags;
    };
    // Flag 0x01 stands for a list of arrays, 0x02 for revertible and 0x04 for affinity. In the
    // second row the controller lacks revertible spares, so 0x02 is dropped and only 0x04 is left.
    // The last row has all three, 1 + 2 + 4 = 7, with the largest number of arrays accepted.
    const Case cases[] = {
        {true, 1, 0, 0, 0x02},
        {false, 1, 1, 0, 0x04},
        {true, 0, 0, 2, 0x01},
        {true, 1, 1, 16, 0x07},
    };
    for (const Case& k : cases) {
        MfiRig rig;
        if (k.revertibleOnController)
            rig.flag(zr_ctrl_info::revertibleHotSpares);
        rig.drive(kDrive);
        PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
        // Arrays without records leave their references 0.
        ArrayList<Array*> list(4);
        for (uint16_t i = 0; i < k.arrays; ++i)
            list.add(nullptr);
        ASSERT_EQ(pd.makeSpare(k.arrays ? &list : nullptr, k.isRevertible, k.affinity), 0);
        std::vector<DcmdCall> sent = rig.dcmds(0x04040000);
        ASSERT_EQ(sent.size(), 1u);
        const DcmdCall& last = sent.back();
        // The size is 40 bytes with no arrays as well as with sixteen.
        ASSERT_EQ(last.sent.size(), 40u);
        EXPECT_EQ(last.direction, HL_DIR_WRITE);
        EXPECT_EQ(last.sent[0], kDrive);
        // Bytes 2 and 3 are the drive's sequence number, low byte first: the rig gives drive 3 the
        // number 0x100 + 3 = 0x0103.
        EXPECT_EQ(last.sent[2], 0x03);
        EXPECT_EQ(last.sent[3], 0x01);
        EXPECT_EQ(last.sent[4], k.flags);
        EXPECT_EQ(last.sent[7], k.arrays);
        // The drive is named in the data alone, so the twelve mailbox bytes must stay 0.
        for (uint32_t m = 0; m < 12; ++m)
            EXPECT_EQ(last.mbox[m], 0);
    }
}

// 17 is the first count above the limit. The list is refused as a whole instead of being cut to
// sixteen.
TEST(PdAllowedOps, MoreThanSixteenArraysAreRefusedWithoutARequest)
{
    MfiRig rig;
    rig.drive(kDrive);
    PdDataMfi pd(rig.controller(), new PdIdMfi(255, 255, kDrive, 0xFFFF));
    ArrayList<Array*> list(20);
    for (int i = 0; i < 17; ++i)
        list.add(nullptr);
    EXPECT_EQ(pd.makeSpare(&list, 0, 0), -1);
    EXPECT_EQ(rig.count(0x04040000), 0u);
}

// Groups: an EPD volume's (no candidate), one of one array, one of two.
const std::vector<SpareGroup> kSpareLayout = {{1, true}, {1, false}, {2, false}};

// Fetches the drive through the manager, so that its configuration comes from the rig's builder.
// The cast below relies on the rig making its drives with PdDataMfi.
std::vector<unsigned> dedicatedGroups(MfiRig& rig, int* status)
{
    rig.drive(kDrive);
    PhysicalDevice* pd = RaidManager::getInstance(rig.controller())->getPd(kDrive);
    ArrayList<unsigned char> groups(4);
    *status = static_cast<PdDataMfi*>(pd->getData())->getDedicatedDGList(&groups);
    // Widened from unsigned char so that a failed comparison prints numbers.
    std::vector<unsigned> positions;
    for (uint16_t i = 0; i < groups.getCount(); ++i)
        positions.push_back(groups.get(i));
    return positions;
}

// Positions count only the candidate groups, so the EPD group is skipped: array 10 belongs to
// position 0, arrays 20 and 21 to position 1. A group is listed only if the spare entry names all
// its arrays, in whatever order, and the entry must be for the drive asked about.
TEST(PdAllowedOps, DedicatedSpareGroupsAreCandidatePositions)
{
    struct Case {
        const char* name;
        uint16_t spareOf;
        std::vector<uint16_t> arrays;
        std::vector<unsigned> positions;
    };
    const Case cases[] = {
        {"both arrays of the two-array group", kDrive, {20, 21}, {1}},
        {"one of its two arrays", kDrive, {20}, {}},
        {"both groups", kDrive, {10, 21, 20}, {0, 1}},
        {"the EPD group's array", kDrive, {0}, {}},
        {"another drive's entry", 9, {10}, {}},
    };
    for (const Case& k : cases) {
        MfiRig rig;
        // The builder is static and holds a reference to this rig; the rig's destructor clears it
        // before the next case makes a new one.
        RigRmData::cfgBuilder() = [&] { return spareGroups(rig.controller(), kSpareLayout); };
        answerSpareEntry(rig, k.spareOf, k.arrays);
        int status = -9;
        EXPECT_EQ(dedicatedGroups(rig, &status), k.positions) << k.name;
        EXPECT_EQ(status, 0) << k.name;
    }
}

TEST(PdAllowedOps, DedicatedSpareGroupsWithoutTheConfiguration)
{
    MfiRig rig;
    RigRmData::cfgBuilder() = [&] { return spareGroups(rig.controller(), kSpareLayout); };
    answerSpareEntry(rig, kDrive, {10});
    // Fails only the next read of the configuration record, ahead of the answer set up above. The
    // model can still be built, so the status shows that the spare entries come from the record
    // itself, and no partial list is returned.
    rig.failDcmd(ZR_DCMD_CFG_READ, 0x2D);
    int status = 0;
    EXPECT_TRUE(dedicatedGroups(rig, &status).empty());
    EXPECT_EQ(status, 0x2D);
}

}  // namespace

// The data of one virtual drive over a scripted firmware: where its records
// come from, the getter rows and their kept quirks, the changes one end
// call sends, allowed operations, progress, spans and data sizes.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "mfi/SpanDataMfi.h"
#include "mfi/VdDataMfi.h"
#include "model/RaidManager.h"
#include "model/Span.h"
#include "tests/mfi/ScriptedFirmware.h"

namespace {

// A virtual drive with target id 4 over a scripted firmware. The handler copies the info member at
// the time of each request, so a test may change the record until the drive first reads it.
class VdDataMfiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        info.properties.ldRef.targetId = 4;
        std::memcpy(info.properties.name, "data", 4);
        info.properties.defaultCachePolicy = 0x05;
        info.parameters.prl = 5;
        info.parameters.rlq = 3;
        info.parameters.state = 3;
        info.parameters.stripSize = 9;
        info.size = 123456;
        fw.handlers[ZR_DCMD_LD_GET_INFO] = [this](const SentDcmd& d, uint8_t* buffer) {
            // Only target 4 exists. Tests that need a refused read build a second drive with id 9
            // and get status 0x0C.
            if (d.mboxByte(0) != 4)
                return 0x0Cu;
            // The copy is limited to the length requested, so a shorter request never has its
            // buffer overrun.
            std::memcpy(buffer, &info, std::min<size_t>(sizeof info, d.length));
            return 0u;
        };
    }
    void TearDown() override { RaidManager::releaseAll(); }

    // Declared before the drive, which is built from its controller and so must be destroyed
    // first.
    ScriptedFirmware fw;
    ZR_LD_INFO info{};
    // Target id 4 with sequence number 7; both travel in the request that changes properties.
    VdDataMfi vd{fw.controller(), new VdIdMfi(4, 7)};
};

TEST_F(VdDataMfiTest, AListedDriveReadsItsInformationOnceForAllGetters)
{
    char* name = nullptr;
    uint8_t level = 0;
    uint8_t state = 0;
    uint8_t policy = 0;
    uint64_t size = 0;
    ASSERT_EQ(vd.getName(&name), 0);
    EXPECT_STREQ(name, "data");
    ASSERT_EQ(vd.getPrl(&level), 0);
    EXPECT_EQ(level, 5);
    ASSERT_EQ(vd.getState(&state), 0);
    EXPECT_EQ(state, 3);
    ASSERT_EQ(vd.getDefaultCachePolicy(&policy), 0);
    EXPECT_EQ(policy, 0x05);
    ASSERT_EQ(vd.getLdInfoSize(&size), 0);
    EXPECT_EQ(size, 123456u);
    // Five getters ran, yet a single request went out: the first one fetched the record and the
    // others answered from it.
    std::vector<SentDcmd> sent = fw.sent(ZR_DCMD_LD_GET_INFO);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].length, sizeof(ZR_LD_INFO));
    EXPECT_EQ(sent[0].mboxByte(0), 4);
}

TEST_F(VdDataMfiTest, ARefusedReadIsTheGettersStatus)
{
    VdDataMfi other(fw.controller(), new VdIdMfi(9, 1));
    // The marker value shows that a failed getter leaves the caller's variable untouched.
    uint8_t level = 0xAA;
    EXPECT_EQ(other.getPrl(&level), 0x0C);
    EXPECT_EQ(level, 0xAA);
}

// Quirks kept: with no parameters to read, both answer yes.
TEST_F(VdDataMfiTest, WithoutParametersTheDriveCountsAsCacheAndEpd)
{
    VdDataMfi other(fw.controller(), new VdIdMfi(9, 1));
    EXPECT_TRUE(other.isVdSSCD());
    EXPECT_TRUE(other.isVolumeEPD());
    // The fixture's own drive has parameters to read, so here the answers come from the record and
    // are no.
    EXPECT_FALSE(vd.isVdSSCD());
    EXPECT_FALSE(vd.isVolumeEPD());
}

TEST_F(VdDataMfiTest, ADriveOfTheConfigurationAnswersFromItsRecordWithoutARequest)
{
    ZR_LD_CONFIG record{};
    record.properties.defaultCachePolicy = 0x61;
    record.parameters.prl = 6;
    record.parameters.spanDepth = 1;
    // The values differ from the firmware record on purpose: 0x61 against 0x05 for the policy and
    // 6 against 5 for the level. The answers therefore tell which source was used.
    vd.setLdProperties(&record.properties);
    vd.setLdParameters(&record.parameters);
    uint8_t value = 0;
    ASSERT_EQ(vd.getDefaultCachePolicy(&value), 0);
    EXPECT_EQ(value, 0x61);
    ASSERT_EQ(vd.getPrl(&value), 0);
    EXPECT_EQ(value, 6);
    EXPECT_TRUE(fw.sent(ZR_DCMD_LD_GET_INFO).empty());
}

// Quirk kept: a drive taken from the configuration record answers a refused
// information read with a zeroed record.
TEST_F(VdDataMfiTest, AConfigurationDriveTakesAZeroedInformationAsSuccess)
{
    VdDataMfi other(fw.controller(), new VdIdMfi(9, 1));
    other.markInConfig();
    // Any value but zero would do here; it shows that the getter overwrote the variable instead of
    // leaving it alone.
    uint64_t size = 99;
    EXPECT_EQ(other.getLdInfoSize(&size), 0);
    EXPECT_EQ(size, 0u);
}

// A stored level with its qualifier and cache type, and the level getPrl has to report for them.
// Stored level 17 is reported as 1, except that cache type 2 with qualifier 1 gives 0.
struct PrlCase {
    const char* name;
    uint8_t stored;
    uint8_t rlq;
    uint8_t cacheType;
    uint8_t prl;
};

// Lets the test framework print a case by its name instead of dumping the bytes of the struct.
void PrintTo(const PrlCase& c, std::ostream* os) { *os << c.name; }

class VdDataMfiPrl : public VdDataMfiTest, public ::testing::WithParamInterface<PrlCase> {};

TEST_P(VdDataMfiPrl, MapsTheStoredLevel)
{
    // The record is changed before the first getter call, because the drive keeps what it has
    // read.
    info.parameters.prl = GetParam().stored;
    info.parameters.rlq = GetParam().rlq;
    info.parameters.cacheDriveType = GetParam().cacheType;
    uint8_t level = 0;
    uint8_t stored = 0;
    ASSERT_EQ(vd.getPrl(&level), 0);
    // This getter returns the stored level unmapped, so 17 stays visible here while getPrl reports
    // 1 or 0.
    ASSERT_EQ(vd.getPrlR1E(&stored), 0);
    EXPECT_EQ(level, GetParam().prl);
    EXPECT_EQ(stored, GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(VdDataMfi, VdDataMfiPrl,
                         ::testing::Values(PrlCase{"Raid5", 5, 3, 0, 5}, PrlCase{"Raid1E", 17, 0, 0, 1},
                                           PrlCase{"Raid1ECacheOfOneQualifier", 17, 1, 2, 0},
                                           PrlCase{"Raid1ECacheOtherQualifier", 17, 0, 2, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VdDataMfiTest, ChangesAreSentInOneRequestAtTheEnd)
{
    uint8_t policy = 0;
    ASSERT_EQ(vd.getDefaultCachePolicy(&policy), 0);
    // The setters only collect changes. Nothing reaches the firmware until endUpdate, which the
    // empty log below confirms.
    EXPECT_EQ(vd.setName("renamed"), 0);
    EXPECT_EQ(vd.setdefaultCachePolicy(0x0D), 0);
    EXPECT_EQ(vd.setDiskCachePolicy(2), 0);
    EXPECT_EQ(vd.setScsiUnmap(1), 0);
    EXPECT_TRUE(fw.sent(ZR_DCMD_LD_SET_PROPERTIES).empty());
    ASSERT_EQ(vd.endUpdate(), 0);
    // The first call used up the pending changes, so a second one succeeds without sending
    // anything.
    EXPECT_EQ(vd.endUpdate(), 0);
    std::vector<SentDcmd> sent = fw.sent(ZR_DCMD_LD_SET_PROPERTIES);
    ASSERT_EQ(sent.size(), 1u);
    // The LD reference: target id, then the sequence number.
    EXPECT_EQ(sent[0].mbox[0], 4u | 7u << 16);
    // The length is asserted before the bytes are viewed as a record, so a short request stops the
    // test instead of being read past its end.
    ASSERT_EQ(sent[0].length, sizeof(ZR_LD_PROPERTIES));
    const auto& p = *reinterpret_cast<const ZR_LD_PROPERTIES*>(sent[0].data.data());
    EXPECT_STREQ(p.name, "renamed");
    EXPECT_EQ(p.defaultCachePolicy, 0x0D);
    EXPECT_EQ(p.diskCachePolicy, 2);
    // The unmap setting has no field of its own in the record; it travels as this flag bit.
    EXPECT_EQ(p.flags, 0x10);
}

TEST_F(VdDataMfiTest, NoChangeSendsNothing)
{
    EXPECT_EQ(vd.endUpdate(), 0);
    EXPECT_TRUE(fw.sent(ZR_DCMD_LD_SET_PROPERTIES).empty());
}

TEST_F(VdDataMfiTest, ProgressIsReadIntoTheCallersRecord)
{
    fw.handlers[ZR_DCMD_LD_GET_PROGRESS] = [](const SentDcmd& d, uint8_t* buffer) {
        buffer[0] = 0x01;
        uint16_t half = 32767;
        std::memcpy(buffer + offsetof(ZR_LD_PROGRESS, ccProgress), &half, sizeof half);
        // Any other length is answered with an error, so the test passes only if the whole
        // progress record is requested.
        return d.length == sizeof(ZR_LD_PROGRESS) ? 0u : 3u;
    };
    ZR_LD_PROGRESS progress{};
    ASSERT_EQ(vd.getVdProgress(reinterpret_cast<uint8_t*>(&progress)), 0);
    EXPECT_EQ(progress.active, 0x01);
    EXPECT_EQ(progress.ccProgress, 32767);
    EXPECT_EQ(fw.sent(ZR_DCMD_LD_GET_PROGRESS)[0].mboxByte(0), 4);
}

// Two controller flags, the lengths of the requests they should cause, in order, and the resulting
// operations word.
struct OpsCase {
    const char* name;
    bool validates;
    bool extended;
    std::vector<uint32_t> lengths;
    uint32_t ops;
};

void PrintTo(const OpsCase& c, std::ostream* os) { *os << c.name; }

class VdDataMfiAllowedOps : public VdDataMfiTest, public ::testing::WithParamInterface<OpsCase> {};

TEST_P(VdDataMfiAllowedOps, AreReadOnlyWhereTheFirmwareValidatesThem)
{
    // Without this flag no request is sent and the word reads as all ones, so each operation
    // counts as allowed.
    if (GetParam().validates)
        setFlag(fw.ctrlInfo, zr_ctrl_info::allowedOpsValidation);
    if (GetParam().extended)
        setFlag(fw.ctrlInfo, zr_ctrl_info::extLdAllowedOps);
    fw.handlers[ZR_DCMD_LD_GET_ALLOWED_OPS] = [](const SentDcmd& d, uint8_t* buffer) {
        // The first four bytes, read as a little-endian word, give 0x07654321. The other four are
        // delivered only to the 8-byte request and must not show up in the 32-bit result.
        const uint8_t ops[8] = {0x21, 0x43, 0x65, 0x07, 1, 2, 3, 4};
        std::memcpy(buffer, ops, std::min<uint32_t>(d.length, 8));
        return 0u;
    };
    uint32_t ops = 0xFFFFFFFF;
    ASSERT_EQ(vd.getVdAllowedOps(&ops), 0);
    EXPECT_EQ(ops, GetParam().ops);
    std::vector<uint32_t> lengths;
    for (const SentDcmd& d : fw.sent(ZR_DCMD_LD_GET_ALLOWED_OPS))
        lengths.push_back(d.length);
    // Extended operations add a second request of 8 bytes after the basic one of 4; they do not
    // replace it.
    EXPECT_EQ(lengths, GetParam().lengths);
}

INSTANTIATE_TEST_SUITE_P(VdDataMfi, VdDataMfiAllowedOps,
                         ::testing::Values(OpsCase{"NotValidated", false, false, {}, 0xFFFFFFFF},
                                           OpsCase{"Basic", true, false, {4}, 0x07654321},
                                           OpsCase{"Extended", true, true, {4, 8}, 0x07654321}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VdDataMfiTest, SscTargetIdsAreReadInTwoPasses)
{
    fw.handlers[ZR_DCMD_LD_GET_SSC_TARGET_IDS] = [](const SentDcmd& d, uint8_t* buffer) {
        uint32_t count = 2;
        std::memcpy(buffer + 4, &count, sizeof count);
        // The last byte written is number 12, so the buffer must hold at least 13 bytes.
        if (d.length >= 13) {
            buffer[11] = 5;
            buffer[12] = 6;
        }
        return 0u;
    };
    ZR_LD_TARGET_ID_LIST* list = nullptr;
    ASSERT_EQ(vd.getSscdTargetIdsList(&list), 0);
    EXPECT_EQ(list->count, 2u);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(list)[12], 6);
    // The list is allocated for the caller, who has to release it with this function.
    deleteTargetIdList(list);
    std::vector<SentDcmd> sent = fw.sent(ZR_DCMD_LD_GET_SSC_TARGET_IDS);
    ASSERT_EQ(sent.size(), 2u);
    // The first request uses a fixed small size to learn the count, and the second asks for a
    // longer list.
    EXPECT_EQ(sent[0].length, 16u);
    EXPECT_EQ(sent[1].length, 32u);
}

// A primary level, the drives in each span, and the data and redundancy blocks expected over both
// spans together.
struct SizeCase {
    const char* name;
    uint8_t prl;
    uint8_t drivesPerSpan;
    uint64_t data;
    uint64_t redundancy;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class VdDataMfiSizes : public VdDataMfiTest, public ::testing::WithParamInterface<SizeCase> {};

// Two spans of 1000 blocks on each drive.
TEST_P(VdDataMfiSizes, FollowTheLevelAndTheSpans)
{
    ZR_LD_CONFIG record{};
    record.parameters.prl = GetParam().prl;
    record.parameters.drivesPerSpan = GetParam().drivesPerSpan;
    record.parameters.spanDepth = 2;
    record.spans[0] = ZR_SPAN{0, 1000, 0, {}};
    record.spans[1] = ZR_SPAN{500, 1000, 1, {}};
    vd.setLdProperties(&record.properties);
    vd.setLdParameters(&record.parameters);
    for (int j = 0; j < 2; ++j) {
        auto* data = new SpanDataMfi(fw.controller(), nullptr);
        // The span data points at a record on this test's stack, which stays alive through all the
        // checks below.
        data->setSpan(&record.spans[j]);
        vd.addSpan(new Span(data, fw.controller()));
    }
    uint64_t blocks = 0;
    uint64_t data = 0;
    uint64_t redundancy = 0;
    ASSERT_EQ(vd.getVdDataSize(&blocks), 0);
    ASSERT_EQ(vd.getVdDataAndRedundancySize(&data, &redundancy), 0);
    EXPECT_EQ(blocks, GetParam().data);
    // Each span gives 1000 blocks per drive. For RAID 50, two data drives in two spans make 4000
    // and one parity drive in each makes 2000. For RAID 60, two and two drives make 4000 each.
    EXPECT_EQ(data, GetParam().data);
    EXPECT_EQ(redundancy, GetParam().redundancy);
    uint64_t start = 0;
    uint64_t second = 0;
    ASSERT_EQ(vd.getStartBlock(&start), 0);
    ASSERT_EQ(vd.getSpanBlocks(&second, 1), 0);
    // The start block is that of the first span; the second one's 500 plays no part.
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(second, 1000u);
    // Span indexes run from 0, so with two spans index 2 is the first one refused.
    EXPECT_EQ(vd.getSpanBlocks(&second, 2), -1);
}

INSTANTIATE_TEST_SUITE_P(VdDataMfi, VdDataMfiSizes,
                         ::testing::Values(SizeCase{"Raid0", 0, 3, 6000, 0},
                                           SizeCase{"Raid10", 1, 2, 2000, 2000},
                                           SizeCase{"Raid50", 5, 3, 4000, 2000},
                                           SizeCase{"Raid60", 6, 4, 4000, 4000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VdDataMfiTest, WithoutSpansThereIsNoSpanList)
{
    ArrayList<Span*>* spans = nullptr;
    // No span was added, so both the list and the start block, which depends on a first span, are
    // refused.
    EXPECT_EQ(vd.getSpanList(&spans), -1);
    uint64_t start = 0;
    EXPECT_EQ(vd.getStartBlock(&start), -1);
}

TEST_F(VdDataMfiTest, ANewDriveHoldsTheValuesItWasMadeWith)
{
    // The arguments after the id are level, strip code, current and default cache policy,
    // encryption type and power policy. Each value differs from its neighbours, so a swapped pair
    // would show.
    VdDataMfi fresh(fw.controller(), new VdIdMfi(255, 0xFFFF), 1, 7, 0x01, 0x05, 2, 3);
    uint8_t value = 0;
    ASSERT_EQ(fresh.getPrl(&value), 0);
    EXPECT_EQ(value, 1);
    ASSERT_EQ(fresh.getStripeSize(&value), 0);
    EXPECT_EQ(value, 7);
    ASSERT_EQ(fresh.getCurrentCachePolicy(&value), 0);
    EXPECT_EQ(value, 0x01);
    ASSERT_EQ(fresh.getDefaultCachePolicy(&value), 0);
    EXPECT_EQ(value, 0x05);
    ASSERT_EQ(fresh.getEncryptionType(&value), 0);
    EXPECT_EQ(value, 2);
    ASSERT_EQ(fresh.getPowerPolicy(&value), 0);
    EXPECT_EQ(value, 3);
    // Not a single request was sent: a drive that does not exist yet must answer only from its own
    // values.
    EXPECT_TRUE(fw.log.empty());
}

}  // namespace

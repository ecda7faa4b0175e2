// The per-controller MFI data over a scripted firmware: two-pass list reads
// and their bounds, the configuration read and its refusal, target ids and
// the spin-up request.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ostream>

#include "mfi/MfiData.h"
#include "tests/mfi/ScriptedFirmware.h"

namespace {

// Runs MfiData against a scripted firmware and checks both what a call returns and which requests
// it sent. A test sets up devices, a configuration record or a handler, calls MfiData, then reads
// the log of sent requests by opcode; lengths reduces that log to the request sizes, which show
// how many passes a read took and how the second was sized. MfiData keeps what it has read, so the
// order of calls within a test matters, and the fixture gives each test a new firmware and a new
// data object.
std::vector<uint32_t> lengths(const std::vector<SentDcmd>& sent)
{
    std::vector<uint32_t> out;
    for (const SentDcmd& d : sent)
        out.push_back(d.length);
    return out;
}

// Writes the count into the second 32-bit word of a drive list header. A buffer shorter than the
// 8-byte header is left alone, so a handler cannot write past it.
void setCount(uint8_t* buffer, uint32_t length, uint32_t count)
{
    if (length >= 8)
        std::memcpy(buffer + 4, &count, sizeof count);
}

class MfiDataReads : public ::testing::Test {
protected:
    // Must stay ahead of data: members are built in the order they are declared, and data takes
    // its controller from fw.
    ScriptedFirmware fw;
    MfiData data{fw.controller()};
};

// The first request has room for the 8-byte header and one 24-byte entry, 32 bytes. A count of 0
// then gives 8 + 0 * 24 = 8 for the second, which is still sent.
TEST_F(MfiDataReads, AnEmptyDriveListAsksForEightBytesTheSecondTime)
{
    ZR_PD_LIST* list = nullptr;
    ASSERT_EQ(data.getZrPdList(&list), 0);
    EXPECT_EQ(list->count, 0u);
    EXPECT_EQ(lengths(fw.sent(ZR_DCMD_PD_GET_LIST)), (std::vector<uint32_t>{32, 8}));
}

TEST_F(MfiDataReads, TheSecondPassIsSizedFromTheHeaderAndTheListIsKept)
{
    fw.addDevice(0, 252, 0, 0x18);
    fw.addDevice(1, 252, 1, 0x18);
    fw.addDevice(252, 252, 0xFF, 0, 0x0D);
    ZR_PD_LIST* list = nullptr;
    ASSERT_EQ(data.getZrPdList(&list), 0);
    EXPECT_EQ(list->count, 3u);
    // The repeated call is answered from the kept list: the log below still holds just two
    // requests, the second of 8 + 3 * 24 = 80 bytes.
    ASSERT_EQ(data.getZrPdList(&list), 0);
    EXPECT_EQ(lengths(fw.sent(ZR_DCMD_PD_GET_LIST)), (std::vector<uint32_t>{32, 8 + 3 * 24}));
}

TEST_F(MfiDataReads, ALongerSecondAnswerIsCutToTheEntriesThatFit)
{
    fw.addDevice(0, 252, 0, 0x18);
    fw.addDevice(1, 252, 1, 0x18);
    int pass = 0;
    fw.handlers[ZR_DCMD_PD_GET_LIST] = [&](const SentDcmd& d, uint8_t* buffer) {
        // The firmware's list grew between the passes.
        setCount(buffer, d.length, ++pass == 1 ? 2 : 9);
        return 0u;
    };
    ZR_PD_LIST* list = nullptr;
    ASSERT_EQ(data.getZrPdList(&list), 0);
    EXPECT_EQ(list->count, 2u);
}

TEST_F(MfiDataReads, ACountNoListCanHoldIsRefusedBeforeTheSecondPass)
{
    fw.handlers[ZR_DCMD_PD_GET_LIST] = [](const SentDcmd& d, uint8_t* buffer) {
        // At 24 bytes an entry this count would need 402653184 bytes. It has to be refused from
        // the first answer, before a buffer of that size is asked for, so one request is expected.
        setCount(buffer, d.length, 0x01000000);
        return 0u;
    };
    ZR_PD_LIST* list = nullptr;
    EXPECT_EQ(data.getZrPdList(&list), -1);
    EXPECT_EQ(fw.sent(ZR_DCMD_PD_GET_LIST).size(), 1u);
}

// This list is fetched at its full fixed size: the handler answers a request of another length
// with status 3. Its count is the first word of the record, not the second as in the drive lists,
// and 1000 is cut to 256.
TEST_F(MfiDataReads, TheLdListCountIsCutToTheEntriesItHolds)
{
    fw.handlers[ZR_DCMD_LD_GET_LIST] = [](const SentDcmd& d, uint8_t* buffer) {
        uint32_t count = 1000;
        std::memcpy(buffer, &count, sizeof count);
        return d.length == sizeof(ZR_LD_LIST) ? 0u : 3u;
    };
    ZR_LD_LIST* list = nullptr;
    ASSERT_EQ(data.getZrLdList(&list), 0);
    EXPECT_EQ(list->count, 256u);
}

TEST_F(MfiDataReads, TheSystemDriveListIsReadInTwoPasses)
{
    fw.addDevice(4, 252, 4, 0x40);
    fw.addDevice(5, 252, 5, 0x00);
    fw.systemDrives = {4};
    ZR_PD_LIST* list = nullptr;
    ASSERT_EQ(data.getZrSystemPdList(&list), 0);
    EXPECT_EQ(list->count, 1u);
    // Both lengths are 32 because one system drive needs 8 + 1 * 24 bytes, the same as the first
    // request. Drive 5 is known to the firmware but not listed as a system drive.
    EXPECT_EQ(lengths(fw.sent(ZR_DCMD_PD_GET_SYSTEM_LIST)), (std::vector<uint32_t>{32, 32}));
}

// A refused read is not an empty configuration: its status comes back and
// nothing is kept, so the next call asks again.
TEST_F(MfiDataReads, ARefusedConfigurationReadReturnsItsStatusAndKeepsNothing)
{
    fw.refuse(ZR_DCMD_CFG_READ, 0x0C);
    ZR_CONFIG_DATA* record = nullptr;
    EXPECT_EQ(data.getZrCfgData(&record, 0), 0x0C);
    EXPECT_EQ(data.getZrCfgDataLength(), 0u);
    fw.refusals.clear();
    ASSERT_EQ(data.getZrCfgData(&record, 0), 0);
    // One refused request and one that succeeded. The default record needs no second pass, so a
    // count of 2 shows that the refusal was not kept.
    EXPECT_EQ(fw.sent(ZR_DCMD_CFG_READ).size(), 2u);
}

struct HeaderCase {
    // Also serves as the suffix of the test's name, so it has to be unique and made of letters,
    // digits or underscores.
    const char* name;
    int spares;
    std::vector<uint32_t> lengths;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// HeaderCase; without it a failing case would be printed as raw bytes.
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class MfiDataReadsHeader : public MfiDataReads, public ::testing::WithParamInterface<HeaderCase> {};

// With no spare or one the first 872 bytes are enough. Three spares cause a second read of 32 +
// 288 + 256 + 3 * 40 = 696 bytes, shorter than the first; the 288 and 256 count although the
// builder was given neither an array nor a logical drive.
TEST_P(MfiDataReadsHeader, ARecordWithoutLdsIsReadAsItsHeaderSays)
{
    ConfigBuilder builder;
    for (int i = 0; i < GetParam().spares; ++i)
        builder.spare(static_cast<uint16_t>(i), 0);
    fw.config = builder.build(false);
    ZR_CONFIG_DATA* record = nullptr;
    ASSERT_EQ(data.getZrCfgData(&record, 0), 0);
    EXPECT_EQ(record->sparesCount, GetParam().spares);
    EXPECT_EQ(lengths(fw.sent(ZR_DCMD_CFG_READ)), GetParam().lengths);
}

INSTANTIATE_TEST_SUITE_P(MfiDataReads, MfiDataReadsHeader,
                         ::testing::Values(HeaderCase{"Empty", 0, {872}}, HeaderCase{"OneSpare", 1, {872}},
                                           HeaderCase{"ThreeSpares", 3, {872, 32 + 288 + 256 + 3 * 40}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MfiDataReads, AConfigurationIsReadOnceUntilRefreshed)
{
    fw.config = ConfigBuilder().array(0, {0, 1}).ld(0, 1, 1, {{0, 0, 1000}}).build(false);
    ZR_CONFIG_DATA* record = nullptr;
    ASSERT_EQ(data.getZrCfgData(&record, 0), 0);
    ASSERT_EQ(data.getZrCfgData(&record, 0), 0);
    // The second call added nothing to the log. The second pass asks for the exact size, 32 + 288
    // + 256 = 576 bytes.
    EXPECT_EQ(lengths(fw.sent(ZR_DCMD_CFG_READ)), (std::vector<uint32_t>{872, 32 + 288 + 256}));
    // The argument 1 forces a new read, which again takes two passes and brings the total to 4.
    ASSERT_EQ(data.getZrCfgData(&record, 1), 0);
    EXPECT_EQ(fw.sent(ZR_DCMD_CFG_READ).size(), 4u);
}

TEST_F(MfiDataReads, ARecordWhoseSizesFitNoLayoutIsRefused)
{
    fw.config = ConfigBuilder().array(0, {0, 1}).ld(0, 1, 1, {{0, 0, 1000}}).build(false);
    uint16_t wrong = 300;
    // Only the array size in the header is changed; the rest of the record stays as built, so the
    // refusal comes from that field alone. The kept length must remain 0 afterwards.
    std::memcpy(fw.config.data() + offsetof(ZR_CONFIG_DATA, arraySize), &wrong, sizeof wrong);
    ZR_CONFIG_DATA* record = nullptr;
    EXPECT_EQ(data.getZrCfgData(&record, 0), -1);
    EXPECT_EQ(data.getZrCfgDataLength(), 0u);
}

// No configuration has been read here, so no id can be shown to be free; answering 1 keeps an id
// from being handed out blindly.
TEST_F(MfiDataReads, WithoutARecordEveryTargetIdCountsAsUsed) { EXPECT_EQ(data.isTargetIdAlreadyUsed(7), 1); }

// Starts with target ids 0, 1 and 3 in use, which leaves a gap at 2. The record is read in SetUp
// because without one every id counts as used.
class MfiDataReadsTargetIds : public MfiDataReads {
protected:
    void SetUp() override
    {
        fw.config = ConfigBuilder()
                        .array(0, {0, 1})
                        .ld(0, 1, 1, {{0, 0, 100}})
                        .ld(1, 1, 1, {{0, 100, 100}})
                        .ld(3, 1, 1, {{0, 200, 100}})
                        .build(false);
        ZR_CONFIG_DATA* record = nullptr;
        ASSERT_EQ(data.getZrCfgData(&record, 0), 0);
    }
    // The query type travels in the first mailbox byte, which tells the two kinds of id query
    // apart under their shared opcode.
    size_t queries(uint8_t type)
    {
        size_t n = 0;
        for (const SentDcmd& d : fw.sent(ZR_DCMD_LD_TARGET_ID_QUERY))
            n += d.mboxByte(0) == type;
        return n;
    }
};

TEST_F(MfiDataReadsTargetIds, TheLowestFreeIdIsTaken)
{
    uint8_t id = 0;
    ASSERT_EQ(data.getAvailableTargetId(&id), 0);
    EXPECT_EQ(id, 2);
    // One node and no snapshots: neither list is asked for.
    EXPECT_EQ(fw.sent(ZR_DCMD_LD_TARGET_ID_QUERY).size(), 0u);
}

// The configuration uses 0, 1 and 3 and the peer 2 and 4, so 5 is the first id free on both sides.
// The second call must reuse the peer's list, or the count of queries would exceed 2.
TEST_F(MfiDataReadsTargetIds, AnIdThePeerNodeUsesIsSkippedAndItsListReadOnce)
{
    fw.ctrlInfo.maxHaNodes = 2;
    fw.peerIds = {2, 4};
    uint8_t id = 0;
    ASSERT_EQ(data.getAvailableTargetId(&id), 0);
    EXPECT_EQ(id, 5);
    ASSERT_EQ(data.getAvailableTargetId(&id), 0);
    // Two passes, once for the object.
    EXPECT_EQ(queries(kTargetIdQueryOtherNode), 2u);
}

// Pinned id 2 fills the gap, so with 0, 1 and 3 in use the answer is 4. The node count is not
// raised, so the peer is not asked.
TEST_F(MfiDataReadsTargetIds, PinnedIdsComeFromQueryTypeOne)
{
    setFlag(fw.ctrlInfo, zr_ctrl_info::snapshotEnabled);
    fw.pinnedIds = {2};
    uint8_t id = 0;
    ASSERT_EQ(data.getAvailableTargetId(&id), 0);
    EXPECT_EQ(id, 4);
    EXPECT_GT(queries(kTargetIdQueryPinned), 0u);
    EXPECT_EQ(queries(kTargetIdQueryOtherNode), 0u);
}

// When the pinned ids cannot be learned, no id is given out, although 2 is free in the
// configuration.
TEST_F(MfiDataReadsTargetIds, ARefusedPinnedQueryPinsEveryId)
{
    setFlag(fw.ctrlInfo, zr_ctrl_info::snapshotEnabled);
    fw.refuse(ZR_DCMD_LD_TARGET_ID_QUERY, 0x0C);
    uint8_t id = 0;
    EXPECT_EQ(data.getAvailableTargetId(&id), -1);
}

TEST_F(MfiDataReads, SpinningUpNothingSendsNothing)
{
    uint32_t spun = 0;
    EXPECT_EQ(data.SpinUpPds(0, nullptr, &spun), 0);
    EXPECT_TRUE(fw.sent(ZR_DCMD_PD_SPIN_UP).empty());
}

// Device ids are 16 bits wide, and the wait comes also after a refusal.
TEST_F(MfiDataReads, SpinUpSendsSixteenBitIdsAndWaitsEvenWhenRefused)
{
    const uint16_t ids[] = {3, 0x1234, 0x0101};
    fw.refuse(ZR_DCMD_PD_SPIN_UP, 0x0C);
    // A scale above 0 makes the wait long enough to measure. The variable belongs to the whole
    // process, so it is set back to 0 right after the call.
    setenv("ARCADM_SLEEP_SCALE", "0.01", 1);
    auto start = std::chrono::steady_clock::now();
    uint32_t spun = 0;
    EXPECT_EQ(data.SpinUpPds(3, ids, &spun), 0x0C);
    auto waited = std::chrono::steady_clock::now() - start;
    setenv("ARCADM_SLEEP_SCALE", "0", 1);
    EXPECT_GE(waited, std::chrono::milliseconds(45));
    std::vector<SentDcmd> sent = fw.sent(ZR_DCMD_PD_SPIN_UP);
    ASSERT_EQ(sent.size(), 1u);
    // The ids start at offset 10, so three of them end at 10 + 3 * 2 = 16, which is also the size
    // written in the first word. An id cut to 8 bits would turn 0x1234 into 0x34 and fail below.
    ASSERT_EQ(sent[0].length, 16u);
    EXPECT_EQ(u32At(sent[0].data, 0), 16u);
    EXPECT_EQ(u32At(sent[0].data, 4), 3u);
    EXPECT_EQ(u16At(sent[0].data.data(), 10), 3);
    EXPECT_EQ(u16At(sent[0].data.data(), 12), 0x1234);
    EXPECT_EQ(u16At(sent[0].data.data(), 14), 0x0101);
}

// The handler overwrites the count at offset 4, where the request carried 2, so the result must
// come from the returned buffer and not from the argument.
TEST_F(MfiDataReads, SpinUpGivesTheCountTheFirmwareWroteBack)
{
    const uint16_t ids[] = {1, 2};
    fw.handlers[ZR_DCMD_PD_SPIN_UP] = [](const SentDcmd&, uint8_t* buffer) {
        uint32_t one = 1;
        std::memcpy(buffer + 4, &one, sizeof one);
        return 0u;
    };
    uint32_t spun = 0;
    EXPECT_EQ(data.SpinUpPds(2, ids, &spun), 0);
    EXPECT_EQ(spun, 1u);
}

// The enclosure itself sits in slot 3 and the drive in slot 4. A lookup by slot has to pass over
// the enclosure's entry and give -1, not its device id 252.
TEST_F(MfiDataReads, ASlotHoldingOnlyAnEnclosureHasNoDriveId)
{
    fw.addDevice(252, 252, 3, 0, 0x0D);
    fw.addDevice(7, 252, 4, 0x18);
    ZR_PD_LIST* list = nullptr;
    ASSERT_EQ(data.getZrPdList(&list), 0);
    EXPECT_EQ(data.getDeviceIdFromEnclSlotId(252, 3), -1);
    EXPECT_EQ(data.getDeviceIdFromEnclSlotId(252, 4), 7);
}

// The table holds 32 controllers; a 33rd gets none.
TEST(MfiDataReadsInstances, AThirtyThirdControllerIsRefused)
{
    std::vector<std::unique_ptr<CaptureController>> controllers;
    for (int i = 0; i < MfiData::kMaxInstances + 1; ++i)
        controllers.push_back(std::make_unique<CaptureController>());
    // Fills the table completely, so it must hold no other controllers at this point. The
    // instances outlast the call, which is why they are released below before the controllers go
    // away.
    for (int i = 0; i < MfiData::kMaxInstances; ++i)
        EXPECT_NE(MfiData::getInstance(&controllers[i]->controller), nullptr);
    EXPECT_EQ(MfiData::getInstance(&controllers.back()->controller), nullptr);
    EXPECT_EQ(MfiData::getInstance(&controllers[0]->controller),
              MfiData::getInstance(&controllers[0]->controller));
    for (int i = 0; i < MfiData::kMaxInstances; ++i)
        EXPECT_EQ(MfiData::release(&controllers[i]->controller), 0);
    // The refused controller never got an entry, so there is nothing to release.
    EXPECT_EQ(MfiData::release(&controllers.back()->controller), -1);
}

}  // namespace

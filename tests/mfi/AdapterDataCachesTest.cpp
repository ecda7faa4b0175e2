// Preserved cache, SSD caching and high availability: the bit-map reads and
// the discard mailbox, the associations of a cache drive in one or two
// reads with their bounds, the force flush and its status, the configured
// cache size, the HA mode byte and the domain id.
#include <string>
#include <vector>

#include "AdapterDataFixture.h"
#include "records/mfi/ZrCacheData.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "records/mfi/ZrHa.h"
#include "records/mfi/ZrLists.h"

namespace {

using AdapterDataCaches = AdapterDataTest;

TEST_F(AdapterDataCaches, PreservedCacheBitMapsInTheirTwoSizes)
{
    firmware.reply(ZR_DCMD_LD_GET_PRESERVED_CACHE_LIST, std::vector<uint8_t>(32, 0x21));
    uint8_t bits[32] = {};
    ASSERT_EQ(data.getPreservedCacheVDBits(bits), 0);
    DcmdCall call = firmware.last(ZR_DCMD_LD_GET_PRESERVED_CACHE_LIST);
    EXPECT_EQ(call.length, 8u);
    EXPECT_EQ(call.mbox0(), 1);
    EXPECT_EQ(bits[7], 0x21);
    EXPECT_EQ(bits[8], 0);
    ASSERT_EQ(data.getPreservedCacheVDBitsExt(bits), 0);
    EXPECT_EQ(firmware.last(ZR_DCMD_LD_GET_PRESERVED_CACHE_LIST).length, 32u);
    EXPECT_EQ(bits[31], 0x21);
    EXPECT_EQ(data.getPreservedCacheVDBits(nullptr), -1);
}

TEST_F(AdapterDataCaches, DiscardNamesTheTargetIdWithNoData)
{
    firmware.accept(ZR_DCMD_LD_DISCARD_PRESERVED_CACHE);
    ASSERT_EQ(data.clearPreservedCacheData(5), 0);
    DcmdCall call = firmware.last(ZR_DCMD_LD_DISCARD_PRESERVED_CACHE);
    EXPECT_EQ(std::vector<uint8_t>(call.mbox, call.mbox + 12),
              (std::vector<uint8_t>{5, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(call.direction, HL_DIR_NONE);
}

class SscAssociations : public AdapterDataTest {
protected:
    // The first read answers count; the second the ids 10, 11, ... with
    // count2 in its header.
    void associations(uint32_t count, uint32_t count2)
    {
        firmware.on(ZR_DCMD_LD_GET_SSC_TARGET_IDS, [=](const DcmdCall& call, uint8_t* buffer) {
            uint32_t n = call.length == 16 ? count : count2;
            uint32_t size = 11 + n;
            std::memcpy(buffer, &size, 4);
            std::memcpy(buffer + 4, &n, 4);
            for (uint32_t i = 0; i < n && 11 + i < call.length; ++i)
                buffer[11 + i] = static_cast<uint8_t>(10 + i);
            return 0u;
        });
    }
};

TEST_F(SscAssociations, NoAssociationsTakeOneRead)
{
    associations(0, 0);
    ZR_LD_TARGET_ID_LIST* list = nullptr;
    ASSERT_EQ(data.getSscdTargetIds(&list, 4), 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 0u);
    deleteTargetIdList(list);
    ASSERT_EQ(firmware.count(), 1u);
    DcmdCall call = firmware.calls()[0];
    EXPECT_EQ(call.mbox[0], 4);
    EXPECT_EQ(call.mbox[4], 1);
    EXPECT_EQ(call.length, 16u);
}

TEST_F(SscAssociations, ThreeAssociationsTakeASecondReadOf48Bytes)
{
    associations(3, 3);
    ZR_LD_TARGET_ID_LIST* list = nullptr;
    ASSERT_EQ(data.getSscdTargetIds(&list, 4), 0);
    ASSERT_EQ(firmware.count(), 2u);
    EXPECT_EQ(firmware.calls()[1].length, 48u);
    EXPECT_EQ(firmware.calls()[1].mbox[0], 4);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 3u);
    EXPECT_TRUE(targetIdListHolds(list, 12));
    EXPECT_FALSE(targetIdListHolds(list, 13));
    deleteTargetIdList(list);
}

TEST_F(SscAssociations, CountsThatDoNotFitAreRefused)
{
    // More ids than there are target ids: not read a second time.
    associations(300, 300);
    ZR_LD_TARGET_ID_LIST* list = nullptr;
    EXPECT_EQ(data.getSscdTargetIds(&list, 4), -1);
    EXPECT_EQ(firmware.count(), 1u);
    EXPECT_EQ(list, nullptr);
    // A second answer counting more ids than its bytes hold.
    firmware.forget();
    associations(2, 40);
    EXPECT_EQ(data.getSscdTargetIds(&list, 4), -1);
    EXPECT_EQ(list, nullptr);
    firmware.fail(ZR_DCMD_LD_GET_SSC_TARGET_IDS, 0x0C);
    EXPECT_EQ(data.getSscdTargetIds(&list, 4), 0x0C);
    EXPECT_EQ(list, nullptr);
}

TEST_F(AdapterDataCaches, AssociationsAreSetWithTheListsOwnSize)
{
    firmware.accept(ZR_DCMD_LD_SET_SSC_TARGET_IDS);
    std::vector<uint8_t> bytes(16, 0);
    auto* list = reinterpret_cast<ZR_LD_TARGET_ID_LIST*>(bytes.data());
    list->size = 14;
    list->count = 3;
    bytes[11] = 1;
    bytes[12] = 2;
    bytes[13] = 3;
    ASSERT_EQ(data.setSscdTargetIds(list), 0);
    DcmdCall call = firmware.last(ZR_DCMD_LD_SET_SSC_TARGET_IDS);
    EXPECT_EQ(call.mbox0(), 255);
    EXPECT_EQ(call.length, 14u);
    EXPECT_EQ(call.sent, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 14));
    // A size that does not hold the ids it counts.
    list->size = 12;
    EXPECT_EQ(data.setSscdTargetIds(list), -1);
    EXPECT_EQ(firmware.count(ZR_DCMD_LD_SET_SSC_TARGET_IDS), 1u);
}

TEST_F(AdapterDataCaches, ForceFlushAndItsStatus)
{
    firmware.accept(ZR_DCMD_CTRL_CACHE_FLUSH);
    ASSERT_EQ(data.sscForceFlush(true, 3), 0);
    DcmdCall call = firmware.last(ZR_DCMD_CTRL_CACHE_FLUSH);
    EXPECT_EQ(call.mboxWord(0), 0x0307u);
    ASSERT_EQ(data.sscForceFlush(false, 0), 0);
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_CACHE_FLUSH).mboxWord(0), 4u);

    ZR_SSC_FLUSH_STATUS status{};
    status.forceFlushCount = 6;
    status.currentDirtyWindows = 0xFFFFFFFF;
    firmware.replyRecord(ZR_DCMD_CTRL_SSC_FLUSH_STATUS, status);
    json::Array rows;
    ASSERT_EQ(data.showSSCDFlush(rows), 0);
    ASSERT_EQ(rows.Size(), 1u);
    const json::Object& row = rows[0];
    EXPECT_EQ(names(row), (std::vector<std::string>{"ForceFlushCount", "CurrentDirtyWindows"}));
    EXPECT_EQ(numberOf(row, "ForceFlushCount"), 6);
    EXPECT_EQ(numberOf(row, "CurrentDirtyWindows"), -1);
    firmware.fail(ZR_DCMD_CTRL_SSC_FLUSH_STATUS, 0x0C);
    EXPECT_EQ(data.showSSCDFlush(rows), 0x0C);
    EXPECT_EQ(rows.Size(), 1u);
}

TEST_F(AdapterDataCaches, ConfiguredCacheSizeIsZeroWhenTheReadFails)
{
    std::vector<uint8_t> config(872, 0);
    uint64_t blocks = 0x123456789;
    std::memcpy(config.data() + 16, &blocks, sizeof blocks);
    firmware.reply(ZR_DCMD_CFG_READ, config);
    uint64_t size = 0;
    ASSERT_EQ(data.getCurrentConfigSSCSize(&size), 0);
    EXPECT_EQ(size, blocks);
    EXPECT_EQ(firmware.last(ZR_DCMD_CFG_READ).length, 872u);
    EXPECT_EQ(firmware.last(ZR_DCMD_CFG_READ).mbox0(), 1);
    firmware.fail(ZR_DCMD_CFG_READ, 0x0C);
    EXPECT_EQ(data.getCurrentConfigSSCSize(&size), 0x0C);
    EXPECT_EQ(size, 0u);
}

TEST_F(AdapterDataCaches, DomainIdInLowerCaseHexadecimal)
{
    std::string id;
    ASSERT_EQ(data.getDomainId(id), 0);
    EXPECT_EQ(id, std::string(32, '0'));
    info.haDomainId[0] = 0xAB;
    info.haDomainId[15] = 0x0C;
    AdapterDataMfi local(firmware.controller(), nullptr);
    ASSERT_EQ(local.getDomainId(id), 0);
    EXPECT_EQ(id, "ab" + std::string(28, '0') + "0c");
    firmware.fail(ZR_DCMD_CTRL_GET_INFO, 0x0C);
    AdapterDataMfi failing(firmware.controller(), nullptr);
    EXPECT_EQ(failing.getDomainId(id), 0x0C);
    EXPECT_EQ(id, "ab" + std::string(28, '0') + "0c");
}

TEST_F(AdapterDataCaches, HaModeByteIsHandedOutWhateverTheStatus)
{
    firmware.reply(ZR_DCMD_CTRL_HA_MODE_GET, {2});
    uint8_t mode = 9;
    ASSERT_EQ(data.getControllerHA(&mode), 0);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_HA_MODE_GET).length, 1u);
    firmware.fail(ZR_DCMD_CTRL_HA_MODE_GET, 0x0C);
    EXPECT_EQ(data.getControllerHA(&mode), 0x0C);
    EXPECT_EQ(mode, 0);
    firmware.accept(ZR_DCMD_CTRL_HA_MODE_SET);
    ASSERT_EQ(data.setControllerHA(2), 0);
    DcmdCall call = firmware.last(ZR_DCMD_CTRL_HA_MODE_SET);
    EXPECT_EQ(call.mboxWord(0), 2u);
    EXPECT_EQ(call.mboxWord(1), 0u);
    EXPECT_EQ(call.mboxWord(2), 0u);
    EXPECT_EQ(call.direction, HL_DIR_NONE);
}

}  // namespace

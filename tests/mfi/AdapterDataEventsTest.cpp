// The event log operations, the controller clock and the cache flush, and
// the event record's helpers.
#include "AdapterDataFixture.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "records/mfi/ZrCtrlTime.h"
#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrStatus.h"

namespace {

using AdapterDataEvents = AdapterDataTest;

TEST_F(AdapterDataEvents, LogInformationIsOneHeldBufferRefreshedByEachCall)
{
    ZR_EVT_LOG_INFO answer{10, 1, 5, 7, 8};
    firmware.replyRecord(ZR_DCMD_CTRL_EVENT_GET_INFO, answer);
    ZR_EVT_LOG_INFO* first = nullptr;
    ASSERT_EQ(data.getEventLogInfo(&first), 0);
    EXPECT_EQ(first->newestSeqNum, 10u);
    EXPECT_EQ(first->bootSeqNum, 8u);
    answer.newestSeqNum = 11;
    firmware.replyRecord(ZR_DCMD_CTRL_EVENT_GET_INFO, answer);
    ZR_EVT_LOG_INFO* second = nullptr;
    ASSERT_EQ(data.getEventLogInfo(&second), 0);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->newestSeqNum, 11u);
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_EVENT_GET_INFO), 2u);

    // A failure leaves the caller's pointer and forgets the buffer.
    firmware.fail(ZR_DCMD_CTRL_EVENT_GET_INFO, 0x0C);
    ZR_EVT_LOG_INFO* failed = nullptr;
    EXPECT_EQ(data.getEventLogInfo(&failed), 0x0C);
    EXPECT_EQ(failed, nullptr);
    ASSERT_EQ(data.getEventLogInfo(&failed), 0);
    EXPECT_EQ(failed->newestSeqNum, 11u);
}

TEST_F(AdapterDataEvents, CountAndListCarryTheStartAndTheSelector)
{
    uint32_t selector = makeEventSelector(ZR_EVT_LOCALE_ALL, ZR_EVT_SELECT_LATEST);
    EXPECT_EQ(selector, 0xFE00FFFFu);
    firmware.reply(ZR_DCMD_CTRL_EVENT_COUNT, {42, 0, 0, 0});
    uint32_t count = 0;
    ASSERT_EQ(data.getEventCnt(&count, 100, selector), 0);
    EXPECT_EQ(count, 42u);
    DcmdCall call = firmware.last(ZR_DCMD_CTRL_EVENT_COUNT);
    EXPECT_EQ(call.mboxWord(0), 100u);
    EXPECT_EQ(call.mboxWord(1), selector);
    EXPECT_EQ(call.length, 4u);

    // No event from that sequence number on.
    firmware.fail(ZR_DCMD_CTRL_EVENT_COUNT, ZR_STATUS_NO_EVENTS);
    count = 7;
    EXPECT_EQ(data.getEventCnt(&count, 200, selector), static_cast<int>(ZR_STATUS_NO_EVENTS));
    EXPECT_EQ(count, 7u);

    std::vector<uint8_t> list(eventListSize(2), 0);
    firmware.reply(ZR_DCMD_CTRL_EVENT_GET, {2});
    uint32_t ccSelector = makeEventSelector(ZR_EVT_LOCALE_LD, ZR_EVT_CLASS_INFO);
    ASSERT_EQ(data.getEventList(5, list.data(), static_cast<uint32_t>(list.size()), ccSelector), 0);
    call = firmware.last(ZR_DCMD_CTRL_EVENT_GET);
    EXPECT_EQ(call.mboxWord(0), 5u);
    EXPECT_EQ(call.mboxWord(1), 0x0001u);
    EXPECT_EQ(call.length, 8u + 2 * 256);
    EXPECT_EQ(list[0], 2);
    EXPECT_EQ(data.getEventList(5, nullptr, 264, ccSelector), -1);
}

TEST_F(AdapterDataEvents, ClearFlushAndClock)
{
    firmware.accept(ZR_DCMD_CTRL_EVENT_CLEAR);
    firmware.accept(ZR_DCMD_CTRL_CACHE_FLUSH);
    EXPECT_EQ(data.clearEventLog(), 0);
    EXPECT_EQ(data.flushCache(), 0);
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_EVENT_CLEAR).length, 0u);
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_CACHE_FLUSH).mbox0(), 3);

    ZR_CTRL_TIME clock{2024, 3, 11, 10, 12, 5, 0};
    firmware.replyRecord(ZR_DCMD_CTRL_TIME_GET, clock);
    ZR_CTRL_TIME read{};
    ASSERT_EQ(data.getCtrlTime(&read), 0);
    EXPECT_EQ(read.year, 2024);
    EXPECT_EQ(read.second, 5);
    firmware.fail(ZR_DCMD_CTRL_TIME_GET, 0x0C);
    EXPECT_EQ(data.getCtrlTime(&read), 0x0C);
}

TEST(EventRecord, SelectorsAndTimeStamps)
{
    uint32_t selector = makeEventSelector(ZR_EVT_LOCALE_PD, ZR_EVT_CLASS_INFO);
    EXPECT_EQ(selectorLocale(selector), ZR_EVT_LOCALE_PD);
    EXPECT_EQ(selectorClass(selector), 0);
    EXPECT_EQ(selectorClass(makeEventSelector(ZR_EVT_LOCALE_ALL, ZR_EVT_SELECT_LISTING)), -1);
    EXPECT_TRUE(isBootRelativeTime(0xFF00012C));
    EXPECT_EQ(secondsSinceBoot(0xFF00012C), 300u);
    EXPECT_FALSE(isBootRelativeTime(0));
    EXPECT_EQ(eventListSize(128), 32776u);
}

}  // namespace

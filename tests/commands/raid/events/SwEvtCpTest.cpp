// The order of a log's sequence numbers, the latest listing's walk over a
// fake log, and the class filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "commands/raid/events/SwEvtCp.h"
#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrStatus.h"

namespace {

// Places are signed distances from the oldest number, counted across the wrap at 2^32. With oldest
// 4294967290, number 5 is 11 places on: six steps reach 0 and five more reach 5. Comparing the
// plain numbers would put 5 before the oldest.
TEST(EventSeqOrder, PlacesByDistanceFromTheOldest)
{
    struct Case {
        uint32_t oldest, newest, seq;
        int64_t place;
        bool beforeOldest, afterNewest;
    };
    const Case cases[] = {
        {1000, 1299, 1000, 0, false, false},
        {1000, 1299, 1299, 299, false, false},
        {1000, 1299, 999, -1, true, false},
        {1000, 1299, 1300, 300, false, true},
        {1000, 1299, 0, -1000, true, false},
        // Across the wrap: 0 follows 4294967295.
        {4294967290u, 5, 4294967295u, 5, false, false},
        {4294967290u, 5, 0, 6, false, false},
        {4294967290u, 5, 5, 11, false, false},
        {4294967290u, 5, 6, 12, false, true},
        {4294967290u, 5, 4294967289u, -1, true, false},
        // A log up to the last number, and one whose next number is 0.
        {4294967266u, 4294967295u, 0, 30, false, true},
        {0, 0, 4294967295u, -1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.oldest << ".." << c.newest << " " << c.seq);
        const EventSeqOrder order(c.oldest, c.newest);
        EXPECT_EQ(order.place(c.seq), c.place);
        EXPECT_EQ(order.beforeOldest(c.seq), c.beforeOldest);
        EXPECT_EQ(order.afterNewest(c.seq), c.afterNewest);
        EXPECT_FALSE(order.holdsNone());
    }
    // A newest number one step before the oldest means an empty log. Both pairs have that shape,
    // since newest - oldest + 1 is 0 in 32 bits, so a log holding the full 2^32 numbers cannot be
    // told from an empty one.
    EXPECT_TRUE(EventSeqOrder(1000, 999).holdsNone());
    EXPECT_TRUE(EventSeqOrder(0, 4294967295u).holdsNone());
    // The order goes by place: counted from 4294967290, number 4294967295 has place 5 and 0 has
    // place 6, while 3 has place 9 and 4294967291 has place 1.
    EXPECT_TRUE(EventSeqOrder(4294967290u, 5).precedes(4294967295u, 0));
    EXPECT_FALSE(EventSeqOrder(4294967290u, 5).precedes(3, 4294967291u));
}

// A log of events first..last (wrapping at 2^32), every seventh a warning; a
// page holds the events from the start on, as many as it has room for.
struct FakeLog {
    uint32_t first;
    uint32_t last;
    std::vector<uint32_t> reads;

    EventSeqOrder order() const { return EventSeqOrder(first, last); }
    // Unsigned arithmetic carries the size over the wrap: first 4294967196 and last 199 give 300.
    uint32_t size() const { return last - first + 1; }

    // Returns the no-events status and leaves the page as it was when start lies past the newest
    // event. The page needs at least the 8 bytes ahead of the records, because the room comes from
    // an unsigned subtraction.
    int read(uint32_t start, std::vector<uint8_t>& page)
    {
        reads.push_back(start);
        uint32_t room = static_cast<uint32_t>((page.size() - 8) / sizeof(ZR_EVT_RECORD));
        uint32_t count = 0;
        // A start before the oldest event is moved up to the oldest. The loop counts places
        // instead of sequence numbers, so it still ends correctly when last is a smaller number
        // than first.
        for (int64_t at = std::max<int64_t>(order().place(start), 0); at < size() && count < room;
             ++at, ++count) {
            const uint32_t seq = first + static_cast<uint32_t>(at);
            ZR_EVT_RECORD record{};
            record.seqNum = seq;
            record.eventClass = seq % 7 == 0 ? ZR_EVT_CLASS_WARNING : ZR_EVT_CLASS_INFO;
            std::memcpy(page.data() + eventListSize(count), &record, sizeof record);
        }
        if (count == 0)
            return ZR_STATUS_NO_EVENTS;
        std::memcpy(page.data(), &count, sizeof count);
        return 0;
    }
};

// The log is taken by reference so that the caller can check afterwards, in reads, which page
// starts the walk asked for.
std::vector<uint32_t> latest(FakeLog& log, int asked, const std::vector<int>& wanted = {})
{
    std::vector<uint32_t> shown;
    int rc = SwEvtCp::walkLatest(
        log.order(), log.size(), asked, wanted,
        [&](uint32_t start, std::vector<uint8_t>& page) { return log.read(start, page); },
        [&](const ZR_EVT_RECORD& e) {
            shown.push_back(e.seqNum);
            return 0;
        });
    EXPECT_EQ(rc, 0);
    return shown;
}

TEST(SwEvtCpLatest, NewestFirstEachOnceDownToTheOldest)
{
    struct Case {
        int asked;
        size_t shown;
        size_t reads;
    };
    // 300 events: windows of 128 from the newest down, the last one from the
    // oldest (1172-1299, 1044-1171, 1000-1043); across the wrap the same
    // (72-199, 4294967240-71, 4294967196-4294967239).
    const Case cases[] = {{5, 5, 1},     {128, 128, 1}, {129, 129, 2},
                          {200, 200, 2}, {300, 300, 3}, {1000, 300, 3}};
    for (uint32_t first : {1000u, 4294967196u}) {
        const uint32_t last = first + 299;
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << first << " " << c.asked);
            FakeLog log{first, last, {}};
            std::vector<uint32_t> shown = latest(log, c.asked);
            ASSERT_EQ(shown.size(), c.shown);
            // The reads show that the walk stops once it has enough: 128 events fit the first
            // window, while 129 need a second one.
            EXPECT_EQ(log.reads.size(), c.reads);
            for (size_t i = 0; i < shown.size(); ++i)
                EXPECT_EQ(shown[i], last - static_cast<uint32_t>(i));
        }
        FakeLog log{first, last, {}};
        latest(log, 300);
        // A third full window would start at last - 383, before the oldest event, so it starts at
        // first instead and adds the remaining 300 - 256 = 44 events.
        EXPECT_EQ(log.reads, (std::vector<uint32_t>{last - 127, last - 255, first}));
    }
}

TEST(SwEvtCpLatest, FilterAndShortLogs)
{
    FakeLog log{1000, 1299, {}};
    // Warnings are the multiples of 7, and 1295 = 7 * 185 is the highest one up to 1299. The whole
    // log holds 185 - 142 = 43 of them.
    std::vector<uint32_t> warnings = latest(log, 3, {ZR_EVT_CLASS_WARNING});
    EXPECT_EQ(warnings, (std::vector<uint32_t>{1295, 1288, 1281}));
    // The filter finds fewer than asked for: the walk stops at the oldest.
    FakeLog all{1000, 1299, {}};
    EXPECT_EQ(latest(all, 300, {ZR_EVT_CLASS_WARNING}).size(), 43u);
    EXPECT_EQ(all.reads.size(), 3u);

    FakeLog one{5, 5, {}};
    EXPECT_EQ(latest(one, 5), (std::vector<uint32_t>{5}));
    FakeLog low{0, 130, {}};
    std::vector<uint32_t> shown = latest(low, 500);
    ASSERT_EQ(shown.size(), 131u);
    EXPECT_EQ(shown.back(), 0u);
    // The first window is 3-130. Going back another 128 from 3 would wrap below 0, so the second
    // read starts at the oldest event and adds 0-2.
    EXPECT_EQ(low.reads, (std::vector<uint32_t>{3, 0}));
}

TEST(SwEvtCpLatest, APageClaimingMoreThanItHoldsAddsNoMore)
{
    // Every page says 1000 records; only those its bytes hold are read.
    std::vector<uint32_t> shown;
    int reads = 0;
    // The walk is asked for 500 events, more than the log has, so the asked number cannot be what
    // keeps it from reading records beyond the page.
    int rc = SwEvtCp::walkLatest(
        EventSeqOrder(0, 127), 128, 500, {},
        [&](uint32_t, std::vector<uint8_t>& page) {
            ++reads;
            for (uint32_t i = 0; i < 128; ++i) {
                ZR_EVT_RECORD record{};
                record.seqNum = i;
                std::memcpy(page.data() + eventListSize(i), &record, sizeof record);
            }
            uint32_t claimed = 1000;
            std::memcpy(page.data(), &claimed, sizeof claimed);
            return 0;
        },
        [&](const ZR_EVT_RECORD& e) {
            shown.push_back(e.seqNum);
            return 0;
        });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(shown.size(), 128u);
}

TEST(SwEvtCpFilter, ClassesOfTheFilter)
{
    // An empty filter lets any class through, even a negative one; a filled filter needs the class
    // to be listed.
    EXPECT_TRUE(SwEvtCp::passes({}, -1));
    EXPECT_TRUE(SwEvtCp::passes({1, 3}, 3));
    EXPECT_FALSE(SwEvtCp::passes({1, 3}, 2));
    EXPECT_FALSE(SwEvtCp::passes({1, 3}, -1));
}

}  // namespace

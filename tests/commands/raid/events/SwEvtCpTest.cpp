// The latest listing's walk over a fake log, and the class filter.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "commands/raid/events/SwEvtCp.h"
#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrStatus.h"

namespace {

// A log of events first..last, every seventh a warning; a page holds the
// events from the start on, as many as it has room for.
struct FakeLog {
    uint32_t first;
    uint32_t last;
    std::vector<uint32_t> reads;

    int read(uint32_t start, std::vector<uint8_t>& page)
    {
        reads.push_back(start);
        uint32_t room = static_cast<uint32_t>((page.size() - 8) / sizeof(ZR_EVT_RECORD));
        uint32_t count = 0;
        for (uint32_t seq = std::max(start, first); seq <= last && count < room; ++seq, ++count) {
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

std::vector<uint32_t> latest(FakeLog& log, int asked, const std::vector<int>& wanted = {})
{
    std::vector<uint32_t> shown;
    int rc = SwEvtCp::walkLatest(
        log.first, log.last, log.last - log.first + 1, asked, wanted,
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
    // 300 events from 1000: windows 1172-1299, 1044-1171, 1000-1043.
    const Case cases[] = {{5, 5, 1},     {128, 128, 1}, {129, 129, 2},
                          {200, 200, 2}, {300, 300, 3}, {1000, 300, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        FakeLog log{1000, 1299, {}};
        std::vector<uint32_t> shown = latest(log, c.asked);
        ASSERT_EQ(shown.size(), c.shown);
        EXPECT_EQ(log.reads.size(), c.reads);
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i], 1299 - i);
    }
    FakeLog log{1000, 1299, {}};
    latest(log, 300);
    EXPECT_EQ(log.reads, (std::vector<uint32_t>{1172, 1044, 1000}));
}

TEST(SwEvtCpLatest, FilterAndShortLogs)
{
    FakeLog log{1000, 1299, {}};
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
    EXPECT_EQ(low.reads, (std::vector<uint32_t>{3, 0}));
}

TEST(SwEvtCpLatest, APageClaimingMoreThanItHoldsAddsNoMore)
{
    // Every page says 1000 records; only those its bytes hold are read.
    std::vector<uint32_t> shown;
    int reads = 0;
    int rc = SwEvtCp::walkLatest(
        0, 127, 128, 500, {},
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
    EXPECT_TRUE(SwEvtCp::passes({}, -1));
    EXPECT_TRUE(SwEvtCp::passes({1, 3}, 3));
    EXPECT_FALSE(SwEvtCp::passes({1, 3}, 2));
    EXPECT_FALSE(SwEvtCp::passes({1, 3}, -1));
}

}  // namespace

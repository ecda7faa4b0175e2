// The drive performance monitor's conversions: controller times, response
// times from ticks, and the histogram's bin texts.
#include <gtest/gtest.h>

#include "commands/raid/drive/DpmStatCp.h"

namespace {

TEST(DpmStat, ControllerTimesAsDates)
{
    struct Case {
        uint32_t seconds;
        DpmTime expected;
    };
    const Case cases[] = {
        {0, {2000, 1, 1, 0, 0, 0}},
        {86400u * 366, {2001, 1, 1, 0, 0, 0}},  // all of the leap year 2000
        {86400u * 59, {2000, 2, 29, 0, 0, 0}},
        {86400u * 365, {2000, 12, 31, 0, 0, 0}},  // the leap day's year is not left early
        {773152200, {2024, 7, 1, 12, 30, 0}},
        {86400u * 366 + 86400u * 59 + 3661, {2001, 3, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        DpmTime t{};
        EXPECT_EQ(DpmStatCp::InterpretTimeFormat(c.seconds, &t), 0);
        EXPECT_EQ(t.year, c.expected.year) << c.seconds;
        EXPECT_EQ(t.month, c.expected.month) << c.seconds;
        EXPECT_EQ(t.day, c.expected.day) << c.seconds;
        EXPECT_EQ(t.hour, c.expected.hour) << c.seconds;
        EXPECT_EQ(t.minute, c.expected.minute) << c.seconds;
        EXPECT_EQ(t.second, c.expected.second) << c.seconds;
    }
}

TEST(DpmStat, ResponseTimesFromTicks)
{
    EXPECT_EQ(DpmStatCp::responseTime(1000, 3500, 1000000), 2500u);
    EXPECT_EQ(DpmStatCp::responseTime(7, 7, 1000000), 0u);
    EXPECT_EQ(DpmStatCp::responseTime(0, 3, 1000), 3000u);
    // No time base: no time, so the command is not shown.
    EXPECT_EQ(DpmStatCp::responseTime(0, 3, 0), 0u);
}

TEST(DpmStat, BinTexts)
{
    ZR_DPM_BIN bins[100] = {};
    bins[5] = {100, 1};
    bins[10] = {1, 2};
    bins[11] = {2, 2};
    bins[99] = {10, 3};
    bins[20] = {5, 7};
    EXPECT_EQ(DpmStatCp::binText(bins, 5), "100 us");
    EXPECT_EQ(DpmStatCp::binText(bins, 10), "1 ms <= Response Time < 2 ms");
    EXPECT_EQ(DpmStatCp::binText(bins, 99), "Response Time => 10 s");
    // A unit the table does not name.
    EXPECT_EQ(DpmStatCp::binText(bins, 19), "0 ns <= Response Time < 5 ?");
}

}  // namespace

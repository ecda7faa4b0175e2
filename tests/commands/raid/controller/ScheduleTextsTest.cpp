// The schedule rows' texts: delays, modes, states, start times and lists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "commands/raid/controller/ScheduleTexts.h"

namespace text = schedule_text;

// Checks the functions that turn schedule values into display text, each called directly with
// plain values. Numeric codes are tried inside and outside their known ranges, so the fallback
// texts are covered too. The start time test also changes the process time zone, and the list test
// fills an ArrayList step by step.
TEST(ScheduleTexts, Delays)
{
    // Seconds become whole hours: 604800 / 3600 = 168.
    EXPECT_EQ(text::prDelay(604800), "168 hours");
    EXPECT_EQ(text::prDelay(0xFFFFFFFF), "Continuous");
    // Zero is unknown for this delay, but a plain 0 hours for the other one below.
    EXPECT_EQ(text::prDelay(0), "unknown");
    EXPECT_EQ(text::ccDelay(0), "0 hours");
    // 5400 / 3600 is 1.5, cut to 1, and the plural stays.
    EXPECT_EQ(text::ccDelay(5400), "1 hours");
    EXPECT_EQ(text::ccDelay(0xFFFFFFFF), "Continuous");
}

TEST(ScheduleTexts, ModesAndStates)
{
    struct {
        int value;
        const char* pr;
    } prModes[] = {{0, "Auto"}, {1, "Manual"}, {2, "Disable"}, {3, ""}, {-1, ""}};
    for (const auto& m : prModes)
        EXPECT_EQ(text::prMode(m.value), m.pr) << m.value;
    EXPECT_EQ(text::ccMode(0), "Disabled");
    EXPECT_EQ(text::ccMode(3), "Invalid");
    EXPECT_EQ(text::ccMode(9), "Invalid");
    EXPECT_EQ(text::ccState(2), "Active");
    EXPECT_EQ(text::ccState(4), "Unknown");
    EXPECT_EQ(text::ccState(200), "Unknown");

    struct {
        int state;
        const char* text;
        bool unknown;
    } prStates[] = {{0, "Stopped", false},  {1, "Ready", false},    {2, "Active 3", false},
                    {3, "Paused", false},   {4, "Paused", false},   {5, "Unknown", true},
                    {254, "Unknown", true}, {255, "Aborted", false}};
    for (const auto& s : prStates) {
        // The second argument, 3, shows up in the text of state 2 alone.
        EXPECT_EQ(text::prState(s.state, 3), s.text) << s.state;
        EXPECT_EQ(text::prStateUnknown(s.state), s.unknown) << s.state;
    }
}

TEST(ScheduleTexts, StartTimeShowsTheHourOnly)
{
    // The local time of a stamp, in both zones: the conversion is the data
    // layer's; the text shows what it computed.
    for (const char* zone : {"UTC", "CET-1CEST,M3.5.0,M10.5.0/3"}) {
        setenv("TZ", zone, 1);
        // Makes the C library take up the new TZ value before the conversion.
        tzset();
        struct tm start = {};
        start.tm_year = 2024 - 1900;
        start.tm_mon = 2;
        start.tm_mday = 3;
        start.tm_hour = 14;
        start.tm_min = 30;
        // A negative value lets mktime work out whether daylight saving time applies.
        start.tm_isdst = -1;
        std::mktime(&start);
        // 14:30 is shown as 14:00:00, since the minutes are dropped.
        EXPECT_EQ(text::startTime(start), "03/03/2024, 14:00:00") << zone;
    }
}

TEST(ScheduleTexts, ExcludedList)
{
    ArrayList<uint16_t> ids(4);
    EXPECT_EQ(text::excluded(ids), "None");
    for (uint16_t id : {0, 2, 17, 3, 4, 5})
        ids.add(id);
    // Ids keep the order they were added in, and the run 3, 4, 5 is not folded into a range.
    EXPECT_EQ(text::excluded(ids), "0,2,17,3,4,5");
}

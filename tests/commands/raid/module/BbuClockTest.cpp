/*
 * Checks how the controller's seconds, counted from the start of 2000, become date texts, and how
 * a weekly day and hour become the next learn time. Results that depend on the host's time zone
 * are tested under a Zone object, which sets TZ for the whole process and must outlive the calls
 * it covers. Schedule texts take two steps: localLearnTime converts the seconds and calendarText
 * prints the outcome.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "commands/raid/module/BbuClock.h"

namespace {

// Pins the host zone for one test and restores UTC after it.
class Zone {
public:
    // tzset makes the C library take up the new TZ value. The destructor sets UTC and not the
    // earlier zone, so Zone objects must not be nested.
    explicit Zone(const char* name)
    {
        setenv("TZ", name, 1);
        tzset();
    }
    ~Zone()
    {
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

constexpr uint32_t kDay = 86400;

TEST(BbuClock, FormatsControllerTimes)
{
    Zone zone("UTC");
    // 2000 is a leap year, so day 59 is February 29 and day 366 starts 2001. In the last case 60 *
    // 86400 = 5184000 fits in the low 24 bits, which still give March 1 under a top byte of 0xFF,
    // while the year prints as 9999.
    struct Case {
        uint32_t seconds;
        const char* text;
    } cases[] = {
        {0, "None"},
        {1, "2000/01/01  00:00:01"},
        {kDay * 59, "2000/02/29  00:00:00"},
        {kDay * 60, "2000/03/01  00:00:00"},
        {kDay * 366, "2001/01/01  00:00:00"},
        {kDay * 366 + 3600 * 13 + 60 * 14 + 15, "2001/01/01  13:14:15"},
        {0xFF000000u | kDay * 60, "9999/03/01  00:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bbu::formatBbuTime(c.seconds), c.text) << c.seconds;
}

TEST(BbuClock, LearnIntervalsInWeeksAndDays)
{
    EXPECT_EQ(bbu::intervalText(30 * kDay), "4 Weeks 2 Days");
    EXPECT_EQ(bbu::intervalText(28 * kDay), "4 Weeks 0 Days");
    EXPECT_EQ(bbu::intervalText(0), "0 Weeks 0 Days");
}

TEST(BbuClock, ScheduleTimeInUtc)
{
    Zone zone("UTC");
    // Here 0 is a real date, a Saturday, whereas formatBbuTime prints it as None.
    EXPECT_EQ(bbu::calendarText(bbu::localLearnTime(0)), "SAT, January 1, 2000 at 00:00:00");
    EXPECT_EQ(bbu::dstOffset(), 0);
}

TEST(BbuClock, ScheduleTimeUnderDaylightSaving)
{
    Zone zone("EST5EDT,M3.2.0,M11.1.0");
    EXPECT_EQ(bbu::dstOffset(), 3600);
    // 2000-07-01 12:00 standard time reads as noon, not 13:00.
    uint32_t july = (182) * kDay + 12 * 3600;
    EXPECT_EQ(bbu::calendarText(bbu::localLearnTime(july)), "SAT, July 1, 2000 at 12:00:00");
    EXPECT_EQ(bbu::calendarText(bbu::localLearnTime(0)), "SAT, January 1, 2000 at 00:00:00");
}

// The controller clock at Monday, 2000-01-03, 10:30:00.
constexpr uint32_t kMonday = 2 * kDay;
constexpr uint32_t kMonday1030 = kMonday + 10 * 3600 + 30 * 60;

TEST(BbuClock, NextLearnTimeOfAWeeklySchedule)
{
    Zone zone("UTC");
    // Days count from Sunday as 0. At 10:30 the hour 10 has already begun, so that case moves a
    // full week on.
    struct Case {
        int day;
        int hour;
        uint32_t expected;
    } cases[] = {
        {3, 8, kMonday + 2 * kDay + 8 * 3600},  // Wednesday 08:00 of the same week
        {1, 14, kMonday + 14 * 3600},           // the same Monday 14:00
        {1, 8, kMonday + 7 * kDay + 8 * 3600},  // the next Monday 08:00
        {1, 10, kMonday + 7 * kDay + 10 * 3600},
        {0, 0, kMonday + 6 * kDay},  // Sunday midnight
        {2, 23, kMonday + kDay + 23 * 3600},
    };
    for (const Case& c : cases) {
        uint32_t next = 0;
        ASSERT_EQ(bbu::nextLearnTime(kMonday1030, c.day, c.hour, &next), 0) << c.day << " " << c.hour;
        EXPECT_EQ(next, c.expected) << c.day << " " << c.hour;
    }
}

TEST(BbuClock, NoNextLearnTimeAtTheHoursFirstMinute)
{
    Zone zone("UTC");
    // The 7 is a marker: on failure the output must stay unwritten.
    uint32_t next = 7;
    EXPECT_EQ(bbu::nextLearnTime(kMonday + 10 * 3600 + 40, 1, 10, &next), -1);
    EXPECT_EQ(next, 7u);
}

}  // namespace

// Controller time stamps in local time, in a zone with and without summer
// time: the same stamp reads the same calendar time in both.
#include <gtest/gtest.h>

#include <string>

#include "ZoneGuard.h"
#include "base/ControllerTime.h"

namespace {

std::string textOf(uint32_t stamp, bool correction = true)
{
    char text[40];
    controllerStampText(stamp, text, sizeof text, correction);
    return text;
}

struct Moment {
    uint32_t stamp;
    const char* text;
};

// 2024-03-04 09:15:00 in winter, 2024-07-01 12:30:00 in summer.
constexpr Moment kMoments[] = {
    {0, "Sat Jan  1 00:00:00 2000\n"},
    {762858900, "Mon Mar  4 09:15:00 2024\n"},
    {773152200, "Mon Jul  1 12:30:00 2024\n"},
};

TEST(ControllerTime, AStampReadsTheSameInEveryZone)
{
    for (const char* zone : {"UTC", kSummerTimeZone}) {
        ZoneGuard guard(zone);
        SCOPED_TRACE(zone);
        for (const Moment& m : kMoments)
            EXPECT_EQ(textOf(m.stamp), m.text);
    }
}

TEST(ControllerTime, WithoutTheCorrectionSummerReadsAnHourLater)
{
    ZoneGuard guard(kSummerTimeZone);
    EXPECT_EQ(getdstInSec(), 3600);
    EXPECT_EQ(textOf(773152200, false), "Mon Jul  1 13:30:00 2024\n");
    EXPECT_EQ(textOf(762858900, false), "Mon Mar  4 09:15:00 2024\n");
}

TEST(ControllerTime, BrokenDownTimeRoundTripsAndRefusesBefore2000)
{
    for (const char* zone : {"UTC", kSummerTimeZone}) {
        ZoneGuard guard(zone);
        struct tm start = {};
        start.tm_year = 100;
        start.tm_mday = 1;
        uint32_t stamp = 7;
        ASSERT_EQ(tmToControllerStamp(start, &stamp), 0);
        EXPECT_EQ(stamp, 0u);
        start.tm_year = 99;
        start.tm_mon = 11;
        start.tm_mday = 31;
        start.tm_hour = 23;
        EXPECT_EQ(tmToControllerStamp(start, &stamp), -2);
        EXPECT_EQ(stamp, 0u);

        struct tm back = {};
        controllerStampToTm(773152200, &back);
        EXPECT_EQ(back.tm_hour, 12);
        ASSERT_EQ(tmToControllerStamp(back, &stamp), 0);
        // A summer time read back has the offset taken off; converted with
        // daylight saving cleared it gives the stamp again.
        EXPECT_EQ(stamp, 773152200u);
    }
}

// A zone set without tzset is still the one a stamp is read in, and the
// text of a buffer too short for the whole is cut as snprintf cuts it.
TEST(ControllerTime, FollowsTheZoneAndCutsShortBuffers)
{
    ZoneGuard guard("UTC");
    EXPECT_EQ(textOf(773152200, false), "Mon Jul  1 12:30:00 2024\n");
    setenv("TZ", kSummerTimeZone, 1);
    EXPECT_EQ(textOf(773152200, false), "Mon Jul  1 13:30:00 2024\n");
    EXPECT_EQ(getdstInSec(), 3600);
    setenv("TZ", "UTC", 1);
    EXPECT_EQ(textOf(773152200, false), "Mon Jul  1 12:30:00 2024\n");
    // Another reader of the clock may have taken the zone of a value TZ
    // held meanwhile.
    setenv("TZ", kSummerTimeZone, 1);
    tzset();
    setenv("TZ", "UTC", 1);
    EXPECT_EQ(textOf(773152200, false), "Mon Jul  1 12:30:00 2024\n");
    char text[10];
    controllerStampText(0, text, sizeof text);
    EXPECT_STREQ(text, "Sat Jan  ");
    char whole[26];
    controllerStampText(0xFFFFFFFFu, whole, sizeof whole);
    EXPECT_STREQ(whole, "Tue Feb  7 06:28:15 2136\n");
}

}  // namespace

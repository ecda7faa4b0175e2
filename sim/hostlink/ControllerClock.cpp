/*
 * Keeps a controller's time in its JSON entry, as text or as seconds since 2000, and converts
 * between the two. Stepping reads the clock, adds the step as seconds so that carries fall out of
 * the date arithmetic, and writes back the form it found. Both directions of the conversion go
 * through a day count.
 */
#include "sim/hostlink/ControllerClock.h"

#include <cstdio>
#include <string>

#include "sim/hostlink/DcmdCall.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, which puts the leap day last: 2000-01-01 becomes day 306 of
    // year 1999, and the result is 10957.
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    auto yoe = static_cast<unsigned>(y - era * 400);
    unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

const int64_t kDaysTo2000 = daysFromCivil(2000, 1, 1);

}  // namespace

ClockTime controllerClock(const json& controller)
{
    ClockTime time;
    std::string text = textAt(controller, "time");
    // Fewer than six numbers means the text is not used, and the fields already read are discarded
    // with it.
    if (!text.empty() && std::sscanf(text.c_str(), "%u-%u-%u %u:%u:%u", &time.year, &time.month, &time.day,
                                     &time.hour, &time.minute, &time.second) == 6)
        return time;
    return clockFromSeconds(
        numberAt<uint32_t>(controller.value("ctrlInfo", json::object()), "currentFwTime"));
}

ClockTime stepClock(json& controller)
{
    ClockTime time = clockFromSeconds(secondsSince2000(controllerClock(controller)) + kClockStepSeconds);
    // The text must be updated when present, because controllerClock reads it first.
    if (controller.contains("time"))
        controller["time"] = clockText(time);
    else
        entryAt(controller, "ctrlInfo")["currentFwTime"] = secondsSince2000(time);
    return time;
}

std::string clockText(const ClockTime& time)
{
    char text[48];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", time.year, time.month, time.day,
                  time.hour, time.minute, time.second);
    return text;
}

bool isPossibleTime(const ClockTime& time)
{
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it indexes kDays below.
    if (time.month < 1 || time.month > 12 || time.day < 1 || time.hour > 23 || time.minute > 59 ||
        time.second > 59)
        return false;
    bool leap = (time.year % 4 == 0 && time.year % 100 != 0) || time.year % 400 == 0;
    unsigned days = kDays[time.month - 1] + (time.month == 2 && leap ? 1 : 0);
    return time.day <= days;
}

uint32_t secondsSince2000(const ClockTime& time)
{
    int64_t days = daysFromCivil(time.year, time.month, time.day) - kDaysTo2000;
    int64_t seconds = days * 86400 + time.hour * 3600 + time.minute * 60 + time.second;
    // Times before 2000 become 0, as the count is unsigned.
    return seconds < 0 ? 0 : static_cast<uint32_t>(seconds);
}

ClockTime clockFromSeconds(uint32_t seconds)
{
    // Shifts the day count to start at 0000-03-01, undoing the offset of daysFromCivil.
    int64_t z = seconds / 86400 + kDaysTo2000 + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing. Day 59 after 2000-01-01 has doe 146096, the last of
    // its era: yoe 399, doy 365, mp 11, so 2000-02-29.
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    ClockTime time;
    time.day = doy - (153 * mp + 2) / 5 + 1;
    time.month = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the next calendar year.
    time.year = static_cast<unsigned>(yoe + era * 400 + (time.month <= 2));
    uint32_t rest = seconds % 86400;
    time.hour = rest / 3600;
    time.minute = rest / 60 % 60;
    time.second = rest % 60;
    return time;
}

}  // namespace sim

/*
 * Turns the controller's seconds since 2000 into texts and host local times, and finds the next
 * weekly learn time. epoch2000 anchors the count at the host's own start of 2000 in standard time;
 * localLearnTime and nextLearnTime add the controller's seconds to that anchor and correct the
 * result with dstOffset. formatBbuTime uses plain arithmetic instead, so the host's zone has no
 * effect on it.
 */
#include "commands/raid/module/BbuClock.h"

#include <cstdio>

namespace bbu {

const char* const kWeekdays[7] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};

namespace {

constexpr unsigned kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

time_t epoch2000(int isdst)
{
    struct tm start {};
    start.tm_year = 100;
    start.tm_mon = 0;
    start.tm_mday = 1;
    start.tm_isdst = isdst;
    return mktime(&start);
}

struct tm localOf(time_t t)
{
    struct tm local {};
    localtime_r(&t, &local);
    return local;
}

}  // namespace

std::string formatBbuTime(uint32_t seconds)
{
    if (seconds == 0)
        return "None";
    // Zero is tested before the mask, so 0xFF000000 prints as 9999/01/01 00:00:00 and not as None.
    bool unknownYear = (seconds >> 24) == 0xFF;
    if (unknownYear)
        seconds &= 0xFFFFFF;
    unsigned second = seconds % 60;
    unsigned minute = seconds / 60 % 60;
    unsigned hour = seconds / 3600 % 24;
    unsigned days = seconds / 86400;
    if (days == 36585)
        days = 36586;
    unsigned year = 2000 + 4 * (days / 1461);
    unsigned rest = days % 1461;
    unsigned month = 1;
    unsigned day = 0;
    if (rest <= 30) {
        day = rest + 1;
    } else if (rest <= 59) {
        month = 2;
        day = rest - 30;
    } else {
        // Past February 29 the leap day is taken out, which leaves four years of 365 days: rest
        // 366 becomes 365, January 1 of the block's second year.
        rest -= 1;
        year += rest / 365;
        rest %= 365;
        unsigned m = 0;
        while (m < 11 && rest >= kMonthDays[m])
            rest -= kMonthDays[m++];
        month = m + 1;
        day = rest + 1;
    }
    char text[40];
    std::snprintf(text, sizeof text, "%04u/%02u/%02u  %02u:%02u:%02u", unknownYear ? 9999u : year, month, day,
                  hour, minute, second);
    return text;
}

int64_t dstOffset()
{
    // The C library shifts a forced daylight-saving time even in a zone
    // that has none.
    tzset();
    if (daylight == 0)
        return 0;
    int64_t diff = static_cast<int64_t>(epoch2000(1)) - static_cast<int64_t>(epoch2000(0));
    return diff < 0 ? -diff : diff;
}

struct tm localLearnTime(uint32_t seconds)
{
    time_t base = epoch2000(0);
    struct tm local = localOf(base + static_cast<time_t>(seconds));
    // In summer the host shows a controller time of 12:00 as 13:00; taking the shift off gives
    // 12:00 back.
    if (local.tm_isdst > 0)
        local = localOf(base + static_cast<time_t>(seconds) - static_cast<time_t>(dstOffset()));
    return local;
}

std::string calendarText(const struct tm& local)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s, %s %d, %d at %.2d:%.2d:%.2d",
                  kWeekdays[(local.tm_wday % 7 + 7) % 7], kMonths[(local.tm_mon % 12 + 12) % 12],
                  local.tm_mday, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::string intervalText(uint32_t period)
{
    char text[48];
    std::snprintf(text, sizeof text, "%u Weeks %u Days", period / 604800, period / 86400 % 7);
    return text;
}

int nextLearnTime(uint32_t clock, int day, int hour, uint32_t* next)
{
    time_t base = epoch2000(0);
    time_t now = base + static_cast<time_t>(clock);
    struct tm local = localOf(now);
    int w = local.tm_wday, h = local.tm_hour;
    int64_t pastHour = local.tm_min * 60 + local.tm_sec;
    // Days ahead to the wanted weekday: from Friday (5) to Monday (1) it is 7 - 5 + 1 = 3.
    int d = w == day ? 0 : w < day ? day - w : 7 - w + day;
    int64_t delta = 0;
    if (d == 0 && h < hour) {
        delta = (hour - h) * 3600 - pastHour;
    } else if (d == 0 && (h > hour || local.tm_min != 0)) {
        // The hour has passed today, so the target is a week on: six whole days (518400 seconds)
        // plus the hours left today and those up to the target.
        delta = 518400 + (24 - h + hour) * 3600 - pastHour;
    } else if (d == 0) {
        return -1;
    } else {
        delta = (d > 1 ? (d - 1) * 86400 : 0) + (24 - h + hour) * 3600 - pastHour;
    }
    time_t t = now + static_cast<time_t>(delta);
    // When the clock already lies in daylight saving, the local hour above ran ahead of the
    // controller's by the shift, so the sum came out short by it.
    if (localOf(t).tm_isdst > 0)
        t += static_cast<time_t>(dstOffset());
    *next = static_cast<uint32_t>(t - base);
    return 0;
}

}  // namespace bbu

#include "commands/raid/controller/StartTime.h"

#include <cstdio>

namespace start_time {

bool isValid(int64_t year, int64_t month, int64_t day, int64_t hour)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 2000 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23)
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

struct tm calendarTime(int64_t year, int64_t month, int64_t day, int64_t hour)
{
    struct tm t = {};
    t.tm_year = static_cast<int>(year - 1900);
    t.tm_mon = static_cast<int>(month - 1);
    t.tm_mday = static_cast<int>(day);
    t.tm_hour = static_cast<int>(hour);
    t.tm_isdst = 0;
    return t;
}

std::string valueText(int64_t year, int64_t month, int64_t day, int64_t hour)
{
    char text[64];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:00:00", static_cast<int>(year),
                  static_cast<int>(month), static_cast<int>(day), static_cast<int>(hour));
    return text;
}

}  // namespace start_time

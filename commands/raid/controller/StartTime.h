// The start time a schedule takes from the set command, "yyyy/mm/dd hh": a
// day of the calendar from 2000 on and an hour of it, local standard time.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace start_time {

// A month of 1 to 12, a day of that month (the Gregorian leap years), an
// hour below 24, and a year of 2000 or later.
bool isValid(int64_t year, int64_t month, int64_t day, int64_t hour);

// The calendar time of a valid start: on the hour, daylight saving off.
struct tm calendarTime(int64_t year, int64_t month, int64_t day, int64_t hour);

// The row text of a start: "yyyy/mm/dd hh:00:00".
std::string valueText(int64_t year, int64_t month, int64_t day, int64_t hour);

}  // namespace start_time

// Controller times of the cache-protection module (seconds since
// 2000-01-01 00:00:00) as calendar texts and host local times, and the next
// learn time of a weekly schedule.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace bbu {

extern const char* const kWeekdays[7];
extern const char* const kMonths[12];

// "YYYY/MM/DD  hh:mm:ss" without any zone correction; "None" for 0; a value
// whose top byte is 0xFF keeps its low 24 bits and prints year 9999.
std::string formatBbuTime(uint32_t seconds);
// The host's daylight-saving shift at 2000-01-01 00:00:00, in seconds.
int64_t dstOffset();
// The host's local time of a controller time, corrected once for daylight
// saving.
struct tm localLearnTime(uint32_t seconds);
// "%s, %s %d, %d at %.2d:%.2d:%.2d" of a local time.
std::string calendarText(const struct tm& local);
// "%d Weeks %d Days" of a learn period in seconds.
std::string intervalText(uint32_t period);
// The next learn time for day (0 Sunday) at hour from the controller clock;
// -1 when the clock stands at that hour's first minute.
int nextLearnTime(uint32_t clock, int day, int hour, uint32_t* next);

}  // namespace bbu

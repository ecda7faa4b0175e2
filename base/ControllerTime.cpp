#include "base/ControllerTime.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

time_t y2kWithDst(int isdst)
{
    struct tm t = {};
    t.tm_year = 100;
    t.tm_mon = 0;
    t.tm_mday = 1;
    t.tm_isdst = isdst;
    return mktime(&t);
}

// The two conversions of 2000-01-01 depend on the zone alone, so they are
// kept while TZ holds the same value, as the C library keeps its zone: an
// event listing converts a stamp for each event. The zone is still set
// each time, as the conversion did, for the local time that follows.
struct Y2k {
    time_t standard;
    time_t summer;
};

const Y2k& y2kOfZone()
{
    thread_local bool known = false;
    thread_local bool zoneSet = false;
    thread_local std::string zone;
    thread_local Y2k kept{};
    tzset();
    const char* now = std::getenv("TZ");
    if (!known || zoneSet != (now != nullptr) || (now && zone != now)) {
        kept.standard = y2kWithDst(0);
        kept.summer = y2kWithDst(1);
        known = true;
        zoneSet = now != nullptr;
        zone = now ? now : "";
    }
    return kept;
}

// Two digits of a number from 0 to 99.
char* twoDigits(char* at, int n)
{
    at[0] = static_cast<char>('0' + n / 10);
    at[1] = static_cast<char>('0' + n % 10);
    return at + 2;
}

}  // namespace

time_t y2kTime() { return y2kOfZone().standard; }

long getdstInSec()
{
    const Y2k& y2k = y2kOfZone();
    return std::labs(static_cast<long>(y2k.summer - y2k.standard));
}

void controllerStampToTm(uint32_t stamp, struct tm* out, bool dstCorrection)
{
    time_t t = y2kTime() + static_cast<time_t>(stamp);
    struct tm local = {};
    localtime_r(&t, &local);
    if (dstCorrection && local.tm_isdst > 0) {
        t -= getdstInSec();
        localtime_r(&t, &local);
    }
    *out = local;
}

int tmToControllerStamp(const struct tm& in, uint32_t* stamp)
{
    struct tm copy = in;
    copy.tm_isdst = 0;
    time_t converted = mktime(&copy);
    if (converted == static_cast<time_t>(-1))
        return -1;
    long long d = static_cast<long long>(converted) - static_cast<long long>(y2kTime());
    if (d < 0 || d > 0xFFFFFFFFLL)
        return -2;
    *stamp = static_cast<uint32_t>(d);
    return 0;
}

void controllerStampText(uint32_t stamp, char* out, size_t size, bool dstCorrection)
{
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    struct tm t = {};
    controllerStampToTm(stamp, &t, dstCorrection);
    const char* day = kDays[(t.tm_wday % 7 + 7) % 7];
    const char* month = kMonths[(t.tm_mon % 12 + 12) % 12];
    // The usual calendar time, written by hand: a listing writes one for
    // each event. Anything else takes the format below.
    constexpr size_t kLength = sizeof "Mon Mar  4 09:15:00 2024\n" - 1;
    if (size > kLength && t.tm_mday >= 1 && t.tm_mday <= 31 && t.tm_hour >= 0 && t.tm_hour <= 99 &&
        t.tm_min >= 0 && t.tm_min <= 99 && t.tm_sec >= 0 && t.tm_sec <= 99 && t.tm_year >= 1000 - 1900 &&
        t.tm_year <= 9999 - 1900) {
        char* at = out;
        std::memcpy(at, day, 3);
        at[3] = ' ';
        std::memcpy(at + 4, month, 3);
        at[7] = ' ';
        at[8] = t.tm_mday < 10 ? ' ' : static_cast<char>('0' + t.tm_mday / 10);
        at[9] = static_cast<char>('0' + t.tm_mday % 10);
        at[10] = ' ';
        at = twoDigits(at + 11, t.tm_hour);
        *at++ = ':';
        at = twoDigits(at, t.tm_min);
        *at++ = ':';
        at = twoDigits(at, t.tm_sec);
        *at++ = ' ';
        const int year = 1900 + t.tm_year;
        at = twoDigits(twoDigits(at, year / 100), year % 100);
        *at++ = '\n';
        *at = '\0';
        return;
    }
    // The asctime layout, without its static buffer.
    std::snprintf(out, size, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays[(t.tm_wday % 7 + 7) % 7],
                  kMonths[(t.tm_mon % 12 + 12) % 12], t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                  1900 + t.tm_year);
}

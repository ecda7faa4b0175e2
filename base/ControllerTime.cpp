#include "base/ControllerTime.h"

#include <cstdio>
#include <cstdlib>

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

}  // namespace

time_t y2kTime() { return y2kWithDst(0); }

long getdstInSec() { return std::labs(static_cast<long>(y2kWithDst(1) - y2kWithDst(0))); }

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
    // The asctime layout, without its static buffer.
    std::snprintf(out, size, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays[(t.tm_wday % 7 + 7) % 7],
                  kMonths[(t.tm_mon % 12 + 12) % 12], t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                  1900 + t.tm_year);
}

#include "base/Sleep.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace {

double sleepScale()
{
    const char* value = std::getenv("ARCADM_SLEEP_SCALE");
    if (!value || !*value)
        return 1.0;
    char* end = nullptr;
    double scale = std::strtod(value, &end);
    if (end == value || *end != '\0' || !std::isfinite(scale) || scale < 0)
        return 1.0;
    return scale;
}

}  // namespace

uint64_t scaledMicroseconds(uint64_t milliseconds)
{
    return static_cast<uint64_t>(static_cast<double>(milliseconds) * sleepScale() * 1000.0);
}

uint64_t sleepMilliseconds(uint64_t milliseconds)
{
    double total = static_cast<double>(milliseconds) * sleepScale() / 1000.0;
    if (total <= 0)
        return 0;
    timespec request{};
    request.tv_sec = static_cast<time_t>(total);
    request.tv_nsec = static_cast<long>((total - static_cast<double>(request.tv_sec)) * 1e9);
    timespec left{};
    if (nanosleep(&request, &left) == 0)
        return 0;
    return static_cast<uint64_t>(left.tv_sec) * 1000 + static_cast<uint64_t>(left.tv_nsec + 999999) / 1000000;
}

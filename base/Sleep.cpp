#include "base/Sleep.h"

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>

namespace {

constexpr double kLargestSleepScale = 1000;

// The scale ARCADM_SLEEP_SCALE gives (1 when it is unset or empty); none
// for a value that is not a number from 0 to the largest scale.
std::optional<double> readSleepScale()
{
    const char* value = std::getenv("ARCADM_SLEEP_SCALE");
    if (!value || !*value)
        return 1.0;
    char* end = nullptr;
    double read = std::strtod(value, &end);
    // Not a number fails both comparisons, an infinity the second.
    if (end == value || *end != '\0' || !(read >= 0 && read <= kLargestSleepScale))
        return std::nullopt;
    return read;
}

double sleepScale() { return readSleepScale().value_or(1.0); }

// A time as T, none below 0 and T's largest value above it: a cast of a
// double past its target's range is undefined.
template <class T>
T saturated(double value)
{
    constexpr T kLargest = std::numeric_limits<T>::max();
    if (!(value > 0))
        return 0;
    return value >= static_cast<double>(kLargest) ? kLargest : static_cast<T>(value);
}

}  // namespace

bool sleepScaleIsValid() { return readSleepScale().has_value(); }

uint64_t scaledMicroseconds(uint64_t milliseconds)
{
    return saturated<uint64_t>(static_cast<double>(milliseconds) * sleepScale() * 1000.0);
}

uint64_t sleepMilliseconds(uint64_t milliseconds)
{
    double total = static_cast<double>(milliseconds) * sleepScale() / 1000.0;
    if (total <= 0)
        return 0;
    timespec request{};
    request.tv_sec = saturated<time_t>(total);
    // What the whole seconds leave, unless they were cut to the largest.
    if (request.tv_sec < std::numeric_limits<time_t>::max())
        request.tv_nsec = static_cast<long>((total - static_cast<double>(request.tv_sec)) * 1e9);
    timespec left{};
    if (nanosleep(&request, &left) == 0)
        return 0;
    return static_cast<uint64_t>(left.tv_sec) * 1000 + static_cast<uint64_t>(left.tv_nsec + 999999) / 1000000;
}

// Every unit test runs in UTC unless it sets a zone of its own (ZoneGuard):
// a discovered test takes one environment entry from CTest, the waits' scale.
#include <stdlib.h>
#include <time.h>

namespace {

const bool kUtc = [] {
    setenv("TZ", "UTC", 1);
    tzset();
    return true;
}();

}  // namespace

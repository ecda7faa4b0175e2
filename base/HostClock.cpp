/*
 * Reads the host's time through a replaceable function pointer, which starts as time() and returns
 * to it on null.
 */
#include "base/HostClock.h"

namespace {

std::time_t systemNow() { return std::time(nullptr); }

HostClock& current()
{
    static HostClock clock = &systemNow;
    return clock;
}

}  // namespace

std::time_t hostNow() { return current()(); }

HostClock setHostClock(HostClock clock)
{
    HostClock previous = current();
    current() = clock ? clock : &systemNow;
    return previous;
}

// The host clock: the system's unless a test puts another in force, and the
// system's again once it is taken back.
#include <gtest/gtest.h>

#include "base/HostClock.h"

namespace {

std::time_t fixedClock() { return 1704445500; }

TEST(HostClock, ATestClockStandsInUntilItIsTakenBack)
{
    std::time_t before = std::time(nullptr);
    std::time_t now = hostNow();
    EXPECT_GE(now, before);
    EXPECT_LE(now, std::time(nullptr));

    HostClock previous = setHostClock(&fixedClock);
    EXPECT_EQ(hostNow(), 1704445500);
    EXPECT_EQ(setHostClock(previous), &fixedClock);
    EXPECT_NE(hostNow(), 1704445500);

    // Null is the system's clock too.
    setHostClock(&fixedClock);
    setHostClock(nullptr);
    EXPECT_GE(hostNow(), before);
}

}  // namespace

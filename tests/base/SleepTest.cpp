#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/time.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "base/Sleep.h"

namespace {

// Sets ARCADM_SLEEP_SCALE for one test and puts back what was there.
class ScaleGuard {
public:
    ScaleGuard()
    {
        if (const char* was = getenv("ARCADM_SLEEP_SCALE"))
            saved = was;
    }
    ~ScaleGuard()
    {
        if (saved)
            setenv("ARCADM_SLEEP_SCALE", saved->c_str(), 1);
        else
            unsetenv("ARCADM_SLEEP_SCALE");
    }
    static void set(const char* value)
    {
        if (value)
            setenv("ARCADM_SLEEP_SCALE", value, 1);
        else
            unsetenv("ARCADM_SLEEP_SCALE");
    }

private:
    std::optional<std::string> saved;
};

TEST(Sleep, TheScaleTakesANumberFromZeroToAThousand)
{
    ScaleGuard guard;
    struct Case {
        const char* value;
        bool valid;
    };
    const Case cases[] = {
        {nullptr, true}, {"", true},      {"0", true},    {"0.002", true},  {"1", true},
        {"1e3", true},   {"1000", true},  {"-1", false},  {"-0.5", false},  {"1000.5", false},
        {"1e10", false}, {"1e30", false}, {"inf", false}, {"-inf", false},  {"nan", false},
        {"abc", false},  {"2x", false},   {" ", false},   {"1e400", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        ScaleGuard::set(c.value);
        EXPECT_EQ(sleepScaleIsValid(), c.valid);
    }
}

// The largest wait at the largest scale is cut to the largest time, never
// cast past the range.
TEST(Sleep, ScaledTimesStopAtTheirTypesRange)
{
    ScaleGuard guard;
    const uint64_t kLongest = std::numeric_limits<uint64_t>::max();
    ScaleGuard::set("1000");
    EXPECT_EQ(scaledMicroseconds(kLongest), kLongest);
    EXPECT_EQ(scaledMicroseconds(3), 3000000u);
    ScaleGuard::set("0");
    EXPECT_EQ(scaledMicroseconds(kLongest), 0u);
    EXPECT_EQ(sleepMilliseconds(kLongest), 0u);

    // A wait of more seconds than a time_t holds sleeps as long as one can,
    // until a signal ends it with time left.
    struct sigaction woken = {};
    struct sigaction before = {};
    woken.sa_handler = [](int) {};
    ASSERT_EQ(sigaction(SIGALRM, &woken, &before), 0);
    itimerval soon{};
    soon.it_value.tv_usec = 20000;
    ASSERT_EQ(setitimer(ITIMER_REAL, &soon, nullptr), 0);
    ScaleGuard::set("1000");
    EXPECT_GT(sleepMilliseconds(kLongest), 0u);
    sigaction(SIGALRM, &before, nullptr);
}

}  // namespace

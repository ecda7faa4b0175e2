// The hexadecimal reading of typed versions: digits of both cases, 'x'
// skipped, the stop at another character and the 16-character limit, the
// value keeping what was read in every case.
#include <gtest/gtest.h>

#include <cstdint>

#include "commands/hba/controller/ITtestCp.h"

namespace {

TEST(ITtestCp, ParseHexVersion)
{
    struct Case {
        const char* text;
        int result;
        uint64_t value;
    };
    const Case cases[] = {
        {"1000", 0, 0x1000},
        {"0x3090", 0, 0x3090},
        {"aBcD", 0, 0xABCD},
        {"xx12x3", 0, 0x123},
        {"10g0", 1, 0x10},
        {"", 0, 0},
        {"-1", 1, 0},
        {"0123456789abcdef", 0, 0x0123456789ABCDEFull},
        {"0123456789abcdef0", 1, 0x0123456789ABCDEFull},
        {"x123456789abcdef0", 1, 0x123456789ABCDEFull},
    };
    for (const Case& c : cases) {
        uint64_t value = 99;
        EXPECT_EQ(ITtestCp::parseHexVersion(c.text, &value), c.result) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

}  // namespace

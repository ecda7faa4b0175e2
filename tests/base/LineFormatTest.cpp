/*
 * Checks formatLine against vsnprintf by giving both the same format and arguments. For the forms
 * it handles, its text must equal printf's; for other forms, and for text that does not fit, it
 * must return -1.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/LineFormat.h"

namespace {

struct Formatted {
    int fast;
    std::string fastText;
    std::string printfText;
};

Formatted formatBoth(size_t size, const char* format, ...)
{
    // The size passed in bounds only this buffer, so it must not exceed 256.
    char fast[256] = {};
    char slow[256] = {};
    va_list args;
    va_start(args, format);
    va_list copy;
    // A va_list is used up by the function that walks it, so each formatter needs its own.
    va_copy(copy, args);
    int n = formatLine(fast, size, format, copy);
    va_end(copy);
    std::vsnprintf(slow, sizeof slow, format, args);
    va_end(args);
    // The text is cut by the returned length, not by the terminator, so a wrong length shows up as
    // a wrong text.
    return {n, n >= 0 ? std::string(fast, static_cast<size_t>(n)) : std::string(), slow};
}

}  // namespace

// Every form it takes on comes out as printf writes it.
TEST(LineFormat, WritesWhatPrintfWrites)
{
    // The short forms get values too wide for them: 70000 under %hu comes out as 4464, and 200
    // under %hhd as -56.
    const Formatted cases[] = {
        formatBoth(256, "Entering AdapterDataMfi::getCtlrInfo"),
        formatBoth(256, "Drive deviceID=%d (PdDataMfi::getSlotNumber) rc=%d\n", 17, -3),
        formatBoth(256, "%u %x %X %lu %llu %lx %llx %zu", 4000000000u, 0xABCDu, 0xabcdu, 1UL << 40, ~0ULL,
                   0xFFFFFFFFFFUL, 0x1234ULL, size_t{99}),
        formatBoth(256, "%d %ld %lld %i", -2147483647 - 1, -5L, -9223372036854775807LL - 1, 0),
        formatBoth(256, "[%5d] [%-5d] [%05d] [%-05d] [%05d] [%08x] [%08X] [%2d]", 42, 42, 42, 42, -42,
                   0xbeefu, 0xbeefu, 12345),
        formatBoth(256, "%hu %hd %hhu %hhd %hx", 70000, 40000, 300, 200, 0x12345),
        formatBoth(256, "[%s] [%8s] [%-8s] [%.3s] [%.19s] [%5.2s] [%c] [%3c] [%-3c]", "text", "ab", "ab",
                   "abcdef", "short", "xyz", 'Q', 'r', 's'),
        formatBoth(256, "100%% done %s", ""),
    };
    for (const Formatted& c : cases) {
        EXPECT_GE(c.fast, 0) << c.printfText;
        EXPECT_EQ(c.fastText, c.printfText);
    }
}

// What it does not know, or what does not fit, is left to printf.
TEST(LineFormat, LeavesOtherFormsToPrintf)
{
    const Formatted cases[] = {
        formatBoth(256, "%f", 1.5),      formatBoth(256, "%+d", 3),           formatBoth(256, "% d", 3),
        formatBoth(256, "%#x", 3u),      formatBoth(256, "%*d", 4, 3),        formatBoth(256, "%.3d", 3),
        formatBoth(256, "%p", nullptr),  formatBoth(256, "%s", nullptr),      formatBoth(256, "ends in %"),
        formatBoth(256, "%ls", L"wide"), formatBoth(8, "too long for eight"), formatBoth(8, "%s", "too long"),
        formatBoth(4, "%d", 12345),
    };
    for (const Formatted& c : cases)
        EXPECT_EQ(c.fast, -1) << c.printfText;
    // Seven characters and the terminator just fill eight bytes; the eight of "too long" above do
    // not fit.
    EXPECT_EQ(formatBoth(8, "%s", "seven..").fastText, "seven..");
}

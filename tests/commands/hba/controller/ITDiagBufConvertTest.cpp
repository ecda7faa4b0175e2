// The hexadecimal converters of the db options: digit limits, the optional
// prefix, refused characters, and the two-word masks.
#include <gtest/gtest.h>

#include <string>

#include "commands/hba/controller/ITDiagBuf.h"

namespace {

TEST(ITDiagBufConvert, SingleValuesByWidth)
{
    struct Case {
        const char* text;
        int width;
        int rc;
        uint32_t value;
    } cases[] = {
        {"10", 32, 0, 0x10},     {"0x10", 32, 0, 0x10}, {"0XfF", 8, 0, 0xFF},
        {"", 32, 0, 0},          {"0x", 16, 0, 0},      {"FFFFFFFF", 32, 0, 0xFFFFFFFF},
        {"1FFFFFFFF", 32, 1, 0}, {"123", 8, 1, 0},      {"12345", 16, 1, 0},
        {"12G", 32, 2, 0},       {"-1", 16, 2, 0},      {"0x1 ", 8, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        uint32_t value = 0;
        int rc = 0;
        if (c.width == 8) {
            uint8_t v = 0;
            rc = ITDiagBuf::convStrU8(c.text, &v);
            value = v;
        } else if (c.width == 16) {
            uint16_t v = 0;
            rc = ITDiagBuf::convStrU16(c.text, &v);
            value = v;
        } else {
            rc = ITDiagBuf::convStrU32(c.text, &value);
        }
        EXPECT_EQ(rc, c.rc);
        if (rc == 0) {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST(ITDiagBufConvert, TwoWordMasks)
{
    uint32_t first = 0;
    uint32_t second = 0;
    EXPECT_EQ(ITDiagBuf::convStr2U32s("1f:20", &first, &second), 0);
    EXPECT_EQ(first, 0x1Fu);
    EXPECT_EQ(second, 0x20u);
    // Without a colon the second word is left as it was.
    EXPECT_EQ(ITDiagBuf::convStr2U32s("7", &first, &second), 0);
    EXPECT_EQ(first, 7u);
    EXPECT_EQ(second, 0x20u);
    // Seventeen characters at most; no prefix.
    EXPECT_EQ(ITDiagBuf::convStr2U32s("FFFFFFFF:FFFFFFFF", &first, &second), 0);
    EXPECT_EQ(ITDiagBuf::convStr2U32s("FFFFFFFF:FFFFFFFF0", &first, &second), 1);
    EXPECT_EQ(ITDiagBuf::convStr2U32s("0x1:2", &first, &second), 2);
    // A half of nine digits is too long, not cut to its last eight.
    EXPECT_EQ(ITDiagBuf::convStr2U32s("100000001:1", &first, &second), 1);
    EXPECT_EQ(ITDiagBuf::convStr2U32s("1:100000001", &first, &second), 1);
}

}  // namespace

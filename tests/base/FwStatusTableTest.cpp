/*
 * Checks how firmware status codes are turned into text, in either of two wordings picked by a
 * flag. The same records are reached in three ways: a finder that returns a pointer, a function
 * that copies into the caller's buffer, and one that returns a string. They differ when a code has
 * no record: the finder gives null, the string is empty, and the buffer gets a dash or stays as it
 * was, depending on the code.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/FwStatusTable.h"

TEST(FwStatusTable, CountsComeFromTheTables)
{
    EXPECT_EQ(getMfiStatusTableSize(), 171u);
    EXPECT_EQ(getMfiStatusTableSize2(), 171u);
}

TEST(FwStatusTable, LooksUpBothWordings)
{
    // An empty text, as for 0x29, is a record that exists, so it must not be confused with the
    // null of a code without one.
    struct Case {
        int code;
        bool alt;
        const char* text;  // null: no record
    } cases[] = {
        {0x01, false, "command is not supported"},
        {0x02, false, "command invalid "},
        {0x01, true, "command is not supported"},
        {0x09, false, "array index not valid"},
        {0x09, true, "span index not valid"},
        {0x1B, false, "the virtual disk not in optimal state"},
        {0x43, false, "controller already has a securitykey/passphrase"},
        {0x43, true, "adapter already has a passphrase"},
        {0x90, true, "OEM specific backplane authentication failure \n"},
        {0x29, false, ""},
        {0xFF - 1, false, nullptr},
        {0x5B, false, nullptr},
        {0x5E, true, nullptr},
        {0xAE, false, "Requested operation is not possible as FW activation is pending"},
        {0, false, nullptr},
        {255, false, nullptr},
        {-1, true, nullptr},
    };
    for (const Case& c : cases) {
        const char* text = findFwStatusText(c.code, c.alt);
        if (!c.text)
            EXPECT_EQ(text, nullptr) << c.code;
        else
            EXPECT_STREQ(text, c.text) << c.code;
    }
}

TEST(FwStatusTable, ErrorMessageOutsideTheRangeIsADash)
{
    for (int code : {0, 255, 256, -5}) {
        char buffer[64] = "untouched";
        getFWErrorMsg(code, buffer, sizeof buffer, false);
        EXPECT_STREQ(buffer, "-") << code;
    }
}

TEST(FwStatusTable, ErrorMessageCopiesTheTextAndLeavesUnknownCodesAlone)
{
    char buffer[128] = "untouched";
    // 0x5C lies inside the range but has no record, so not even a dash is written and the caller's
    // earlier text shows through.
    getFWErrorMsg(0x5C, buffer, sizeof buffer, false);
    EXPECT_STREQ(buffer, "untouched");
    getFWErrorMsg(0x1B, buffer, sizeof buffer, true);
    EXPECT_STREQ(buffer, "the Logical drive not in optimal state");
    // Eight bytes hold seven characters and the terminator, which cuts "command is not supported"
    // to "command".
    char small[8];
    getFWErrorMsg(0x01, small, sizeof small, false);
    EXPECT_STREQ(small, "command");
}

TEST(FwStatusTable, DescriptionIsEmptyWithoutARecord)
{
    EXPECT_EQ(getfwerrordescription(0x03, false), "invalid arguments ");
    EXPECT_EQ(getfwerrordescription(0x1A, true), "reached maximum supported Logical drives");
    EXPECT_EQ(getfwerrordescription(0x5D, false), "");
    EXPECT_EQ(getfwerrordescription(0, false), "");
}

/*
 * Checks that both functions turn control and non-ASCII bytes into question marks and stop at the
 * field's width or a null byte, while printableLines keeps line feeds and tabs.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/PrintableText.h"

TEST(PrintableText, ControlBytesBecomeMarksAndTheFieldBoundsTheText)
{
    // Marks count bytes, not letters: the two-byte é and the delete byte make three.
    struct Case {
        std::string field;
        size_t width;
        const char* text;
        const char* lines;
    } cases[] = {
        {"Model X", 16, "Model X", "Model X"},
        {"ab\ncd\te", 16, "ab?cd?e", "ab\ncd\te"},
        {"\x1b[2Jred\x07\r\n", 16, "?[2Jred???", "?[2Jred??\n"},
        {"caf\xc3\xa9\x7f", 16, "caf???", "caf???"},
        {"abcdef", 3, "abc", "abc"},
        {std::string("ab\0cd", 5), 5, "ab", "ab"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printableText(c.field.data(), c.width), c.text) << c.field;
        EXPECT_EQ(printableLines(c.field.data(), c.width), c.lines) << c.field;
    }
    EXPECT_EQ(printableText(nullptr, 4), "");
    EXPECT_EQ(printableLines(nullptr, 4), "");
}

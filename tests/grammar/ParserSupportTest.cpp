// The grammar's small routines: the error report and the option texts.
#include <gtest/gtest.h>

#include <cstring>

#include "grammar/ParseContext.h"
#include "grammar/ParserSupport.h"
#include "grammar/Scanner.h"
#include "grammar/Tokens.h"

namespace {

TEST(ParserSupport, SizeToUnitString)
{
    EXPECT_STREQ(sizeToUnitString("1", cur::TOKEN_SZ_GB), "2097152");
    EXPECT_STREQ(sizeToUnitString("1.5", cur::TOKEN_SZ_MB), "3072");
    EXPECT_STREQ(sizeToUnitString("10", cur::TOKEN_SHOW), "20480");
    EXPECT_STREQ(sizeToUnitString("2", cur::TOKEN_SZ_KB), "4");
    EXPECT_STREQ(sizeToUnitString("1", cur::TOKEN_SZ_TB), "2147483648");
    // More than three fraction digits would be misread: refused.
    EXPECT_EQ(sizeToUnitString("1.2345", cur::TOKEN_SZ_GB), nullptr);
}

TEST(ParserSupport, FormatIntSharesOneBuffer)
{
    const char* a = formatInt(-12);
    const char* b = formatInt(706);
    EXPECT_EQ(a, b);
    EXPECT_STREQ(b, "706");
    char own[12];
    EXPECT_STREQ(formatIntInto(2147483647, own), "2147483647");
}

TEST(ParserSupport, ReportParseError)
{
    testing::internal::CaptureStdout();
    reportParseError(nullptr, "Invalid object range or count ");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nInvalid object range or count \n\n");

    // Without a message: message 0x10001 with the scanner's last match.
    ParseContext ctx;
    setScannerInput(ctx, "show xyz");
    yyscan_t scanner = nullptr;
    ASSERT_EQ(createScanner(ctx, &scanner), 0);
    const char* value = nullptr;
    scanToken(&value, scanner);
    testing::internal::CaptureStdout();
    reportParseError(scanner, nullptr);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.rfind("\n\rInvalid input at or near token show", 0), 0u) << printed;
    destroyScanner(scanner);
    deleteTokenList(ctx.tokens);
}

}  // namespace

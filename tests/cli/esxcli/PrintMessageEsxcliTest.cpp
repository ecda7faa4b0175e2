#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/CtMessage.h"
#include "base/ErrorCodes.h"
#include "cli/OsCtPrint.h"

TEST(PrintMessageEsxcli, EscapesMarkupInTheFormattedText)
{
    OsCtPrint::getInstance()->setMode(CtPrint::kScreen);
    testing::internal::CaptureStdout();
    printMessage(kPrintText, "a<b & \"c\"");
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "a&lt;b &amp; &quot;c&quot;");
}

TEST(PrintMessageEsxcli, ManyQuotesDoNotOverrun)
{
    OsCtPrint::getInstance()->setMode(CtPrint::kScreen);
    std::string quotes(2000, '"');
    std::string expected;
    for (int i = 0; i < 2000; ++i)
        expected += "&quot;";
    testing::internal::CaptureStdout();
    printMessage(kPrintText, quotes.c_str());
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
}

TEST(PrintMessageEsxcli, ErrorTextsByCodeAreEscapedToo)
{
    OsCtPrint::getInstance()->setMode(CtPrint::kScreen);
    testing::internal::CaptureStdout();
    printErrorByCode(0x0101, "<x>");
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error - Invalid option &lt;x&gt; specified");
}

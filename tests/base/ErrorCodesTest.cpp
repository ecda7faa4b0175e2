/*
 * Checks the lookup of texts by numeric code, the stored last error and printing by code. The last
 * error outlives a single test, so the order of the tests matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/ErrorCodes.h"
#include "cli/OsCtPrint.h"

TEST(ErrorCodes, CodeTablesGiveEmptyTextOutsideTheScheme)
{
    EXPECT_EQ(getErrorString(0x0001), "Fatal error - Command Tool invoked with wrong parameters");
    EXPECT_EQ(getErrorString(0x0101), "Error - Invalid option %s specified");
    EXPECT_EQ(getAppLogDebugString(0x0307), "LdAdd option execution completed successfully");
    EXPECT_EQ(getDebugString(0x0302), "Event Opcode: 0x%.8x, seqNum: %d, retCode: %d, Event Count: %d");
    EXPECT_EQ(getErrorString(0x0120), "");
    EXPECT_EQ(getErrorString(0x0800), "");
    EXPECT_EQ(getDebugString(0x0700), "");
    EXPECT_EQ(getAppLogDebugString(0x0001), "");
}

TEST(ErrorCodes, LastErrorIsReturnedNegated)
{
    // Holds only while nothing earlier in the process has set an error; the printing test below
    // leaves -0x0120 behind.
    EXPECT_EQ(getLastError(), 0);
    EXPECT_EQ(setLastError(5), -5);
    EXPECT_EQ(getLastError(), -5);
}

TEST(ErrorCodes, PrintByCodeFormatsTheErrorText)
{
    OsCtPrint::getInstance()->setMode(CtPrint::kScreen);
    testing::internal::CaptureStdout();
    printErrorByCode(0x0101, "foo");
    // A code without text adds nothing to the output but still becomes the last error.
    printErrorByCode(0x0120);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error - Invalid option foo specified");
    EXPECT_EQ(getLastError(), -0x0120);
}

/*
 * Drives the file logger in a temporary directory under a fixed clock and compares whole log files
 * with the expected text. The first tests use loggers of their own, for line format, level filter,
 * open mode, renaming by size and links. The later ones go through the free functions, whose tool
 * log and debug log keep their settings between calls.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "TempDir.h"
#include "base/FileLogger.h"
#include "cli/OsCtPrint.h"

namespace {

class FileLoggerTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // 11/14/2023 22:13:20 UTC
        FileLogger::setClock([] { return time_t(1700000000); });
    }
    void TearDown() override
    {
        // The clock is shared by all loggers, so it is put back before another test runs.
        FileLogger::setClock(nullptr);
        TempDirTest::TearDown();
    }
};

// Ends in a space and the expected lines begin with one, so two spaces stand before the module
// name.
const std::string kWhen = "11/14/2023 22:13:20 ";

}  // namespace

TEST_F(FileLoggerTest, WritesModuleAndLevelNames)
{
    FileLogger logger("log.txt");
    logger.log("Main.cpp", 12, 3, 1, "started");
    // Module 9 has no name and level 7 lies past the last one, so they show as Unknown Module and
    // Fatal. The empty message after it writes no line.
    logger.log("Main.cpp", 13, 9, 7, "odd");
    logger.log("Main.cpp", 14, 0, 0, "");
    EXPECT_EQ(readFile("log.txt"), kWhen + " (Command Tool)(Info) Main.cpp 12 : started\n" + kWhen +
                                       " (Unknown Module)(Fatal) Main.cpp 13 : odd\n");
}

TEST_F(FileLoggerTest, DropsLinesBelowTheMinimumLevel)
{
    FileLogger logger("log.txt", 3, 2);
    // The minimum is 2: level 1 is dropped, while level 2, equal to it, is kept.
    logger.log("a", 1, 0, 1, "dropped");
    logger.log("a", 2, 0, 2, "kept");
    EXPECT_EQ(readFile("log.txt"), kWhen + " (Corvina Monitor)(Warning) a 2 : kept\n");
}

TEST_F(FileLoggerTest, ReplaceModeKeepsOnlyTheLastLine)
{
    FileLogger logger("log.txt");
    logger.setOpenMode(FileLogger::kReplace);
    logger.log("a", 1, 1, 3, "first");
    logger.log("a", 2, 1, 3, "second");
    EXPECT_EQ(readFile("log.txt"), kWhen + " (Controller Mgmt)(Error) a 2 : second\n");
}

TEST_F(FileLoggerTest, LargeFileIsRenamedBeforeTheNextLine)
{
    // One byte under the limit of 524288. The size is tested before the write, so this line is
    // still appended although it takes the file past the limit.
    writeFile("log.txt", std::string(524287, 'a'));
    FileLogger logger("log.txt");
    logger.log("a", 1, 2, 0, "still appended");
    EXPECT_EQ(access("log.txt.1", F_OK), -1);

    writeFile("log.txt", std::string(524288, 'b'));
    // The rename overwrites an older log.txt.1, so one earlier log is kept.
    writeFile("log.txt.1", "older");
    logger.log("a", 2, 2, 0, "fresh");
    EXPECT_EQ(readFile("log.txt.1"), std::string(524288, 'b'));
    EXPECT_EQ(readFile("log.txt"), kWhen + " (Zephlib Wrapper)(Debug) a 2 : fresh\n");
}

TEST_F(FileLoggerTest, NeverFollowsALinkAndCreatesForTheOwnerOnly)
{
    // Larger than the rename limit, so the test covers both appending through the link and
    // renaming because of the target's size.
    writeFile("victim", std::string(600000, 'v'));
    ASSERT_EQ(symlink("victim", "log.txt"), 0);
    FileLogger logger("log.txt");
    logger.log("a", 1, 3, 1, "line");
    EXPECT_EQ(readFile("victim"), std::string(600000, 'v'));
    EXPECT_EQ(access("log.txt.1", F_OK), -1);

    FileLogger fresh("new.txt");
    fresh.log("a", 1, 3, 1, "line");
    struct stat st;
    ASSERT_EQ(stat("new.txt", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(FileLoggerTest, EntryPointsWriteTheCommandToolLog)
{
    setDazArurLogFile("tool.log");
    logAppMessage("Cp.cpp", 5, 3, 1, 0x0300);
    logAppMessage("Cp.cpp", 6, 3, 1, 0x0001);  // no text in this table
    logDazArurText("Cp.cpp", 7, 3, 2, "value %d", 9);
    // The mask has eight asterisks for a value of seven characters, so it does not show the
    // length.
    logDazArurText("Cp.cpp", 8, 3, 2, "set securitykey=%s", "Secret1");
    EXPECT_EQ(readFile("tool.log"),
              kWhen + " (Command Tool)(Info) Cp.cpp 5 : AdpAllInfo option execution started\n" + kWhen +
                  " (Command Tool)(Warning) Cp.cpp 7 : value 9\n" + kWhen +
                  " (Command Tool)(Warning) Cp.cpp 8 : set securitykey=********\n");

    setDazArurLogMode(kLegacyLogOff);
    logDazArurText("Cp.cpp", 9, 3, 2, "off");
    // An unknown mode does not turn the log back on.
    setDazArurLogMode(7);
    logDazArurText("Cp.cpp", 10, 3, 2, "still off");
    EXPECT_EQ(readFile("tool.log").find("off"), std::string::npos);

    setDazArurLogMode(kLegacyLogReplace);
    logDazArurText("Cp.cpp", 11, 3, 2, "only");
    EXPECT_EQ(readFile("tool.log"), kWhen + " (Command Tool)(Warning) Cp.cpp 11 : only\n");
}

TEST_F(FileLoggerTest, LogAndPrintAlsoPrints)
{
    setDazArurLogFile("tool.log");
    OsCtPrint::getInstance()->setMode(CtPrint::kScreen);
    testing::internal::CaptureStdout();
    logAndPrint("Cp.cpp", 3, 3, 1, "shown\n");
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "shown\n");
    // The message's own newline is followed by the one the logger adds; the screen gets only the
    // first.
    EXPECT_EQ(readFile("tool.log"), kWhen + " (Command Tool)(Info) Cp.cpp 3 : shown\n\n");
}

TEST_F(FileLoggerTest, DebugStringsGoToTheDebugLogAboveItsLevel)
{
    logDebugMessage("Ct.cpp", 1, 3, 0, 0x0301, 0x01010000u, 0x2Du);
    std::string first =
        kWhen +
        " (Command Tool)(Debug) Ct.cpp 1 : MFI opcode 0x01010000 returned with error code 0x0000002d\n";
    EXPECT_EQ(readFile("./CtDbg.log"), first);

    setCtDbgLevel(9);
    // Level 9 is cut to 4, the highest, so level 3 is dropped below and Fatal still passes.
    EXPECT_EQ(ctDbgLog().getMinLevel(), 4);
    logDebugMessage("Ct.cpp", 2, 3, 3, 0x0001);
    logDebugMessage("Ct.cpp", 3, 3, 4, 0x0001);
    EXPECT_EQ(readFile("./CtDbg.log"),
              first + kWhen + " (Command Tool)(Fatal) Ct.cpp 3 : CTM instance created successfully\n");

    setCtDbgMode(kLegacyLogOff);
    logDebugMessage("Ct.cpp", 4, 3, 4, 0x0001);
    EXPECT_EQ(readFile("./CtDbg.log").find("Ct.cpp 4"), std::string::npos);
}

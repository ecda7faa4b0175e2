/*
 * Takes the debug log through its life in a fresh directory: the settings are read from
 * arcadmconf.ini, old logs are rotated, the banner is written, and lines are filtered by level,
 * masked, cut and written until end(). The work at the start is done by getInstance(), so a test
 * puts its configuration and old logs in place before that call, and can start over after end().
 * Settings, log and clock are shared by the process, so the fixture sets them up and ends them
 * around a test. The fixed clock makes the expected lines exact to the byte.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "TempDir.h"
#include "base/CommandSettings.h"
#include "base/DebugLog.h"

namespace {

class DebugLogTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Starts from the defaults, since values read from an earlier test's configuration stay in
        // these shared settings.
        debugLogSettings() = DebugLogSettings();
        // Tue Nov 14 22:13:20 2023 UTC, and 7 ms.
        DebugLog::setClock([] { return timespec{1700000000, 7000000}; });
    }
    void TearDown() override
    {
        // Ending comes first, while the test's directory and the fixed clock are still in place,
        // because end() may still write out collected lines.
        DebugLog::end();
        DebugLog::setClock(nullptr);
        TempDirTest::TearDown();
    }

    // The mode is set explicitly, whatever the umask left, because a configuration that others may
    // write is ignored, as UntrustedConfigurationIsIgnored shows.
    static void config(const std::string& text)
    {
        writeFile("arcadmconf.ini", text);
        chmod("arcadmconf.ini", 0644);
    }

    static bool exists(const char* path) { return access(path, F_OK) == 0; }
};

// Level 4 is also the default, so this banner fits configurations that set no DEBUGLEVEL.
const std::string kBanner4 = "------------Debug log started ini=1 level=4-----\n";
const std::string kPrefix = "Tue Nov 14 22:13:20.007 2023 : ";

}  // namespace

TEST_F(DebugLogTest, WritesTheBannerAndPrefixedLines)
{
    config("# settings\nDEBUGLEVEL=4\n");
    DebugLog::getInstance(false);
    debugLog(1, "CtMain::main processing for command=%s", "/c0 show ");
    debugLog(4, "detail %d", 42);
    EXPECT_EQ(readFile("arcadm.log"), kBanner4 + kPrefix + "CtMain::main processing for command=/c0 show \n" +
                                          kPrefix + "detail 42\n");
}

TEST_F(DebugLogTest, PrefixTakesTheDayOfMonthPaddedAndTheMilliseconds)
{
    // Three days after the epoch is January 4, padded to two places. The 999999999 nanoseconds are
    // cut to 999 ms; rounding would give 1000, which does not fit three digits.
    EXPECT_EQ(DebugLog::prefix(timespec{86400 * 3, 999999999}), "Sun Jan  4 00:00:00.999 1970 ");
}

TEST_F(DebugLogTest, LevelFromTheConfigurationFiltersLines)
{
    // Level 2 lets through lines of level 1 and 2 and drops level 3: a higher number means more
    // detail.
    config("DEBUGLEVEL=2\n");
    DebugLog::getInstance(false);
    debugLog(1, "one");
    debugLog(2, "two");
    debugLog(3, "three");
    EXPECT_EQ(readFile("arcadm.log"),
              "------------Debug log started ini=1 level=2-----\n" + kPrefix + "one\n" + kPrefix + "two\n");
}

TEST_F(DebugLogTest, WithoutAConfigurationLinesAreCollectedUntilTheEnd)
{
    DebugLog::getInstance(false);
    debugLog(3, "collected");
    // The banner is written at once, but the line waits in memory, so a reader of the file does
    // not see it before end().
    EXPECT_EQ(readFile("arcadm.log"), "------------Debug log started ini=0 level=4-----\n");
    DebugLog::end();
    // After the end a line is dropped; it does not start the log again.
    debugLog(1, "after the end");
    // The second line break comes from writing out the collected block, not from the line.
    EXPECT_EQ(readFile("arcadm.log"),
              "------------Debug log started ini=0 level=4-----\n" + kPrefix + "collected\n\n");
}

TEST_F(DebugLogTest, RotatesAtStartKeepingCountOldFiles)
{
    config("ROTATELOGSIZE=1\nROTATELOGCOUNT=3\n");
    // 1024 bytes is exactly the limit of 1 KiB and already rotates; the next test shows that 1023
    // does not.
    writeFile("arcadm.log", std::string(1024, 'L'));
    writeFile("arcadm.log.1", "one");
    writeFile("arcadm.log.2", "two");
    writeFile("arcadm.log.3", "three");
    DebugLog::getInstance(false);
    EXPECT_EQ(readFile("arcadm.log.1"), std::string(1024, 'L'));
    EXPECT_EQ(readFile("arcadm.log.2"), "one");
    // The files move up by one name, the log to .1, .1 to .2 and .2 to .3, so the old text "three"
    // is lost and no .4 appears.
    EXPECT_EQ(readFile("arcadm.log.3"), "two");
    EXPECT_FALSE(exists("arcadm.log.4"));
    EXPECT_EQ(readFile("arcadm.log"), kBanner4);
}

TEST_F(DebugLogTest, SmallLogIsNotRotatedAndCountOneKeepsOneOldFile)
{
    config("ROTATELOGSIZE=1\nROTATELOGCOUNT=1\n");
    writeFile("arcadm.log", std::string(1023, 'S'));
    DebugLog::getInstance(false);
    EXPECT_FALSE(exists("arcadm.log.1"));
    // The log has to end before the next getInstance() can go through the start and its rotation
    // again.
    DebugLog::end();

    writeFile("arcadm.log", std::string(2048, 'B'));
    writeFile("arcadm.log.1", "old");
    DebugLog::getInstance(false);
    // With a count of one the former .1 is overwritten and not moved on to .2.
    EXPECT_EQ(readFile("arcadm.log.1"), std::string(2048, 'B'));
    EXPECT_FALSE(exists("arcadm.log.2"));
}

// ROTATELOGSIZE is KiB as a 64-bit count of bytes: 4 GiB and more do not
// wrap to a small limit; 0, a negative value and a text that is no number
// rotate every log.
TEST_F(DebugLogTest, RotationSizeIsReadIn64Bits)
{
    struct SizeCase {
        const char* value;
        size_t logSize;
        bool rotates;
    };
    // 4194304 KiB is 2^32 bytes and would wrap to 0 in 32 bits; 4194305 would wrap to 1024. Either
    // would wrongly rotate a log of 300 KiB. 18014398509481983 is 2^54 - 1, the largest count
    // whose bytes still fit 64 bits, and the value of twenty nines does not fit 64 bits at all.
    const SizeCase cases[] = {
        {"4194304", 300 * 1024, false},
        {"4194305", 300 * 1024, false},
        {"18014398509481983", 300 * 1024, false},
        {"99999999999999999999", 300 * 1024, false},
        {"1", 1024, true},
        {"1", 1023, false},
        {"-5", 5, true},
        {"0", 5, true},
        {"abc", 5, true},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.value);
        // An old log left by the case before would look like a rotation in this one.
        std::remove("arcadm.log.1");
        debugLogSettings() = DebugLogSettings();
        config(std::string("ROTATELOGSIZE=") + c.value + "\n");
        writeFile("arcadm.log", std::string(c.logSize, 'L'));
        DebugLog::getInstance(false);
        DebugLog::end();
        EXPECT_EQ(exists("arcadm.log.1"), c.rotates);
    }
}

// A log that cannot be moved aside stays and takes the new lines.
TEST_F(DebugLogTest, ALogThatCannotRotateIsWrittenOn)
{
    config("ROTATELOGSIZE=1\nDEBUGLEVEL=4\n");
    writeFile("arcadm.log", std::string(2048, 'L'));
    // A file cannot be renamed over a directory, so this makes the move fail.
    ASSERT_EQ(mkdir("arcadm.log.1", 0700), 0);
    DebugLog::getInstance(false);
    debugLog(1, "after");
    // The old content stays in front, so the log is opened for appending and not emptied.
    EXPECT_EQ(readFile("arcadm.log"), std::string(2048, 'L') + kBanner4 + kPrefix + "after\n");
}

TEST_F(DebugLogTest, LevelZeroOpensNoLogButStillRotates)
{
    config("DEBUGLEVEL=0\nROTATELOGSIZE=1\n");
    writeFile("arcadm.log", std::string(1024, 'x'));
    DebugLog::getInstance(false);
    debugLog(1, "dropped");
    // Rotation moved the old log away, and at level 0 nothing creates a new one.
    EXPECT_FALSE(exists("arcadm.log"));
    EXPECT_TRUE(exists("arcadm.log.1"));
}

TEST_F(DebugLogTest, SettingLinesAreTrimmedAndCutAtComments)
{
    // Covers blanks around name and value, a comment after a value, a setting that is commented
    // out, an unknown name and an empty value. DEBUGLEVEL=3=9 reads as 3.
    config("  LOGFILENAME =  my.log   # the log\n\n#DEBUGLEVEL=1\nUNKNOWN=1\nDEBUGLEVEL=3=9\nSCREEN=\n");
    DebugLog::getInstance(false);
    EXPECT_EQ(debugLogSettings().logFileName, "my.log");
    EXPECT_EQ(debugLogSettings().level, 3);
    EXPECT_TRUE(exists("my.log"));
    EXPECT_FALSE(exists("arcadm.log"));
}

TEST_F(DebugLogTest, LongLogFileNameIsCut)
{
    config("LOGFILENAME=" + std::string(80, 'n') + "\n");
    DebugLog::getInstance(false);
    // The name keeps its first 63 of 80 characters, and the log still starts.
    EXPECT_EQ(debugLogSettings().logFileName, std::string(63, 'n'));
}

TEST_F(DebugLogTest, NologLeavesTheConfigurationUnreadAndWritesNothing)
{
    config("DEBUGLEVEL=4\nLOGFILENAME=other.log\n");
    // The level is set to 0 before the start, and the true passed to getInstance() keeps the file
    // from being read, so its level 4 and other.log do not take effect.
    debugLogSettings().level = 0;
    DebugLog* log = DebugLog::getInstance(true);
    // Stays true although the configuration was not read, so it is no proof that settings were
    // loaded.
    EXPECT_TRUE(log->isIni());
    debugLog(1, "dropped");
    EXPECT_EQ(debugLogSettings().logFileName, "arcadm.log");
    EXPECT_FALSE(exists("arcadm.log"));
    EXPECT_FALSE(exists("other.log"));
}

TEST_F(DebugLogTest, ScreenCopiesEveryLineToStandardOutput)
{
    config("SCREEN=1\n");
    testing::internal::CaptureStdout();
    DebugLog::getInstance(false);
    debugLog(2, "seen");
    std::fflush(stdout);
    // Only the line is copied to the screen; the banner goes to the file alone.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), kPrefix + "seen\n");
}

TEST_F(DebugLogTest, ScreenCopyOfAJsonCommandGoesToStandardError)
{
    config("SCREEN=1\n");
    // With JSON chosen, standard output has to stay free of log lines, or its reader could not
    // parse it.
    setOutputFormat(kOutputJson);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    DebugLog::getInstance(false);
    debugLog(2, "seen");
    std::fflush(stdout);
    std::fflush(stderr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), kPrefix + "seen\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Device texts reach the terminal with their control bytes replaced; the
// log file keeps them, and the line's own line ends and tabs stay.
TEST_F(DebugLogTest, ScreenCopyReplacesControlBytes)
{
    config("SCREEN=1\n");
    testing::internal::CaptureStdout();
    DebugLog::getInstance(false);
    // The format ends in a line break of its own and the log adds another, hence the two at the
    // end of both texts. ESC, 0x07, 0x7f and 0xe9 become one question mark each on the screen,
    // while the tab stays.
    debugLog(2, "driveName=%s\tend\n", "\x1b[31mEV\x07\x7f\xe9");
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), kPrefix + "driveName=?[31mEV???\tend\n\n");
    EXPECT_EQ(readFile("arcadm.log"), kBanner4 + kPrefix + "driveName=\x1b[31mEV\x07\x7f\xe9\tend\n\n");
}

TEST_F(DebugLogTest, CommandLineSecretsAreMasked)
{
    config("DEBUGLEVEL=4\n");
    DebugLog::getInstance(false);
    debugLog(1, "CtMain::main processing for command=%s", "/c0 set securitykey=Abc$123 passphrase=Pass ");
    std::string log = readFile("arcadm.log");
    EXPECT_NE(log.find("command=/c0 set securitykey=******** passphrase=******** \n"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("Abc$123"), std::string::npos);
    // The search heeds case, so the setting's name "passphrase" does not match; only the value
    // would.
    EXPECT_EQ(log.find("Pass "), std::string::npos);
}

// A line longer than the cut is masked whole, then cut: a secret near the
// cut is hidden and what follows the mask moves up into the line.
TEST_F(DebugLogTest, ALongLineIsMaskedBeforeItIsCut)
{
    config("DEBUGLEVEL=4\n");
    DebugLog::getInstance(false);
    std::string secret(40, 'S');
    // The prefix takes 31 characters and " securitykey=" 13, so the value begins 16 before the cut
    // and its 40 characters would run across it. Masked to 8 it leaves room for 8 more, which are
    // " tail tt".
    std::string filler(DebugLog::kMaxLine - 60, 'f');
    debugLog(1, "%s securitykey=%s tail %s", filler.c_str(), secret.c_str(), std::string(100, 't').c_str());
    std::string log = readFile("arcadm.log");
    EXPECT_EQ(log.find("SSSS"), std::string::npos);
    EXPECT_NE(log.find("securitykey=******** tail tt"), std::string::npos);
    size_t start = log.find(filler);
    ASSERT_NE(start, std::string::npos);
    size_t lineStart = log.rfind('\n', start) + 1;
    // The limit counts the prefix but not the line break.
    EXPECT_EQ(log.find('\n', start) - lineStart, DebugLog::kMaxLine);
}

TEST_F(DebugLogTest, DoesNotFollowASymlinkedLog)
{
    config("ROTATELOGSIZE=1\n");
    // 4096 bytes lie above the 1 KiB limit, so a rotation that looked through the link would find
    // a reason to act.
    writeFile("victim", std::string(4096, 'v'));
    ASSERT_EQ(symlink("victim", "arcadm.log"), 0);
    writeFile("victim1", "keep");
    ASSERT_EQ(symlink("victim1", "arcadm.log.1"), 0);
    DebugLog::getInstance(false);
    debugLog(1, "line");
    DebugLog::end();
    EXPECT_EQ(readFile("victim"), std::string(4096, 'v'));
    EXPECT_EQ(readFile("victim1"), "keep");
    struct stat st;
    // lstat looks at the link itself, which must still be there: neither renamed by the rotation
    // nor replaced by a new file.
    ASSERT_EQ(lstat("arcadm.log", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(DebugLogTest, LogIsCreatedForTheOwnerOnly)
{
    config("DEBUGLEVEL=1\n");
    DebugLog::getInstance(false);
    struct stat st;
    ASSERT_EQ(stat("arcadm.log", &st), 0);
    // st_mode also carries the file type, so only the permission bits are compared. A usual umask
    // such as 022 takes nothing from 0600, whereas a file created with 0666 would show 0644.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(DebugLogTest, UntrustedConfigurationIsIgnored)
{
    config("DEBUGLEVEL=1\nLOGFILENAME=planted.log\n");
    // Undoes the mode that config() has set: with 0666 others may write the file, so it counts as
    // absent and the default log name stays.
    chmod("arcadmconf.ini", 0666);
    DebugLog* log = DebugLog::getInstance(false);
    EXPECT_FALSE(log->isIni());
    EXPECT_EQ(debugLogSettings().logFileName, "arcadm.log");
    DebugLog::end();

    // Only root can give the file to another user, so the check of the owner is left out for other
    // users. The mode is put back to 0644 first, so that the owner alone decides.
    if (geteuid() == 0) {
        chmod("arcadmconf.ini", 0644);
        ASSERT_EQ(chown("arcadmconf.ini", 4242, 4242), 0);
        EXPECT_FALSE(DebugLog::getInstance(false)->isIni());
        EXPECT_FALSE(exists("planted.log"));
    }
}

TEST_F(DebugLogTest, FullCollectingBufferIsWrittenInOnePiece)
{
    DebugLog::getInstance(false);
    std::string text(1000, 'm');
    std::string line = kPrefix + text + "\n";  // 1032 characters
    for (int i = 0; i < 31; ++i)
        debugLog(4, "%s", text.c_str());
    const std::string banner = "------------Debug log started ini=0 level=4-----\n";
    // The 31 lines come to 31 * 1032 = 31992 characters and are still held in memory.
    EXPECT_EQ(readFile("arcadm.log"), banner);
    debugLog(4, "%s", text.c_str());  // a 32nd line no longer fits
    std::string first;
    for (int i = 0; i < 31; ++i)
        first += line;
    // A 32nd line would bring the buffer to 33024 characters, so the 31 go out first as one block
    // with one extra line break. The new line is not in the file yet; it waits in the emptied
    // buffer.
    EXPECT_EQ(readFile("arcadm.log"), banner + first + "\n");
}

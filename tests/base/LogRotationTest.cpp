/*
 * Checks rotateLogFiles on real files in the current directory: log becomes log.1 and the old
 * numbers move up by one, as far as the kept count or the first free number. Each file holds its
 * own text, because the names alone would not show which file went where. Failures come back
 * through a callback, which the fixture records in static members.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <map>
#include <string>
#include <vector>

#include "TempDir.h"
#include "base/LogRotation.h"

namespace {

class LogRotationTest : public TempDirTest {
protected:
    static bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

    // The names log, log.1, log.2, ... that exist, with their texts.
    static std::map<std::string, std::string> files()
    {
        // Takes in every regular file of the directory, not just the log names, so a stray file
        // makes a comparison fail too.
        std::map<std::string, std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            if (entry.is_regular_file())
                found[entry.path().filename().string()] = readFile(entry.path().string());
        return found;
    }

    // Static because the callbacks have no fixture object to write to; the contents outlive a
    // test, so each test that reads them clears them first.
    static std::vector<std::string> failures;
    static void record(bool removing, const std::string& path, int)
    {
        failures.push_back((removing ? "remove " : "rename ") + path);
    }
    // A report that logs into the log being rotated.
    static int nested;
    static void rotateAgain(bool removing, const std::string& path, int error)
    {
        record(removing, path, error);
        // Passes itself on again, so that an inner rotation that did report would add a second
        // entry to the failures.
        nested = rotateLogFiles("log", 3, rotateAgain);
    }
};

std::vector<std::string> LogRotationTest::failures;
int LogRotationTest::nested = 0;

struct RotationCase {
    const char* name;
    uint32_t kept;
    std::map<std::string, std::string> before;
    std::map<std::string, std::string> after;
};

}  // namespace

TEST_F(LogRotationTest, MovesTheFilesInUseUpAndKeepsTheCount)
{
    // In the full chain with a count of 3, the files hold L, a, b and c; b moves onto log.3 and c
    // is lost. In the gap case log.2 is free, so only log and log.1 move and log.3 keeps c. A
    // count of 0 acts like 1.
    const RotationCase cases[] = {
        {"no old file", 3, {{"log", "L"}}, {{"log.1", "L"}}},
        {"full chain drops the oldest",
         3,
         {{"log", "L"}, {"log.1", "a"}, {"log.2", "b"}, {"log.3", "c"}},
         {{"log.1", "L"}, {"log.2", "a"}, {"log.3", "b"}}},
        {"count one replaces the old file", 1, {{"log", "L"}, {"log.1", "a"}}, {{"log.1", "L"}}},
        {"count zero keeps one", 0, {{"log", "L"}, {"log.1", "a"}}, {{"log.1", "L"}}},
        {"a gap ends the walk",
         3,
         {{"log", "L"}, {"log.1", "a"}, {"log.3", "c"}},
         {{"log.1", "L"}, {"log.2", "a"}, {"log.3", "c"}}},
        {"files past the count stay",
         2,
         {{"log", "L"}, {"log.1", "a"}, {"log.2", "b"}, {"log.3", "c"}},
         {{"log.1", "L"}, {"log.2", "a"}, {"log.3", "c"}}},
        {"a huge count moves only what exists",
         UINT32_MAX,
         {{"log", "L"}, {"log.1", "a"}, {"log.2", "b"}},
         {{"log.1", "L"}, {"log.2", "a"}, {"log.3", "b"}}},
    };
    for (const RotationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one directory, so what the last one left must go before the next is laid
        // out.
        for (const auto& [name, text] : files())
            std::remove(name.c_str());
        for (const auto& [name, text] : c.before)
            writeFile(name, text);
        EXPECT_EQ(rotateLogFiles("log", c.kept), 0);
        EXPECT_EQ(files(), c.after);
    }
}

// Two lstat calls per number up to the count took minutes; the walk ends at
// the first free number whatever the count.
TEST_F(LogRotationTest, AHugeCountCostsNothingMore)
{
    writeFile("log", "L");
    auto start = std::chrono::steady_clock::now();
    for (int run = 0; run < 50; ++run) {
        writeFile("log", "L" + std::to_string(run));
        ASSERT_EQ(rotateLogFiles("log", INT32_MAX), 0);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // The last run's text is the newest old file, while the first run's text was moved to log.1
    // and then 49 times more, to log.50.
    EXPECT_EQ(readFile("log.1"), "L49");
    EXPECT_EQ(readFile("log.50"), "L0");
    EXPECT_FALSE(exists("log.51"));
}

TEST_F(LogRotationTest, OnlyARegularLogIsMovedAndNothingBehindALinkIsTouched)
{
    // There is no log yet: the call fails and creates nothing.
    EXPECT_EQ(rotateLogFiles("log", 3), -1);
    EXPECT_FALSE(exists("log.1"));

    writeFile("victim", "keep");
    ASSERT_EQ(symlink("victim", "log"), 0);
    EXPECT_EQ(rotateLogFiles("log", 3), -1);
    EXPECT_EQ(readFile("victim"), "keep");
    EXPECT_FALSE(exists("log.1"));
    // Removes the link and not its target, which frees the name for a regular log while victim
    // stays for the checks below.
    std::remove("log");

    // A link among the old files ends the walk; it is replaced, its target kept.
    writeFile("log", "L");
    writeFile("log.1", "a");
    ASSERT_EQ(symlink("victim", "log.2"), 0);
    EXPECT_EQ(rotateLogFiles("log", 3), 0);
    EXPECT_EQ(readFile("victim"), "keep");
    EXPECT_EQ(readFile("log.1"), "L");
    EXPECT_EQ(readFile("log.2"), "a");
}

TEST_F(LogRotationTest, ANumberThatTakesNoFileStopsTheRotationAndIsReported)
{
    writeFile("log", "L");
    writeFile("log.1", "a");
    // A regular file cannot be renamed over a directory, and the entry inside keeps a plain remove
    // from clearing it away.
    ASSERT_EQ(mkdir("log.2", 0700), 0);
    ASSERT_EQ(mkdir("log.2/inside", 0700), 0);
    failures.clear();
    EXPECT_EQ(rotateLogFiles("log", 3, record), -1);
    // The highest number moves first, so the failure at log.1 comes before log is touched. Going
    // on would put log over log.1 and lose its text.
    EXPECT_EQ(failures, std::vector<std::string>{"rename log.1"});
    EXPECT_EQ(readFile("log"), "L");
    EXPECT_EQ(readFile("log.1"), "a");
}

// A failure report that logs, and so asks to rotate the same full log again,
// moves nothing and is not called back: no rotation re-enters itself.
TEST_F(LogRotationTest, ARotationStartedByItsFailureReportMovesNothing)
{
    writeFile("log", "L");
    ASSERT_EQ(mkdir("log.1", 0700), 0);
    failures.clear();
    nested = 0;
    // Renaming log onto the directory log.1 fails, rotateAgain records that and calls
    // rotateLogFiles again, and this inner call returns -1 without reporting. One recorded failure
    // and a nested result of -1 prove it.
    EXPECT_EQ(rotateLogFiles("log", 3, rotateAgain), -1);
    EXPECT_EQ(failures, std::vector<std::string>{"rename log"});
    EXPECT_EQ(nested, -1);
    EXPECT_EQ(readFile("log"), "L");
    // The guard ends with the rotation.
    std::filesystem::remove("log.1");
    EXPECT_EQ(rotateLogFiles("log", 3, rotateAgain), 0);
    EXPECT_EQ(readFile("log.1"), "L");
}

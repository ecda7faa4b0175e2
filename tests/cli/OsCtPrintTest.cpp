#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "TempDir.h"
#include "base/CommandSettings.h"
#include "base/FileIO.h"
#include "cli/OsCtPrint.h"
#include "json/OutputSink.h"

namespace {

class OsCtPrintTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        screen = std::tmpfile();
        keyboard = std::tmpfile();
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(keyboard, nullptr);
        logFileFailed() = false;
        OutputSink::instance().destinationFull = false;
    }
    void TearDown() override
    {
        std::fclose(screen);
        std::fclose(keyboard);
        TempDirTest::TearDown();
    }

    FILE* screen = nullptr;
    FILE* keyboard = nullptr;
};

// A file whose every write fails, as on a full disk.
class FullDiskIO : public FileIOLibStdC {
public:
    uint32_t write(const void*, uint32_t, uint32_t, FileHandle*) override { return 0; }
};

std::string lines(int from, int to)
{
    std::string out;
    for (int i = from; i <= to; ++i)
        out += "line " + std::to_string(i) + "\n";
    return out;
}

}  // namespace

TEST_F(OsCtPrintTest, ScreenOnlyNeverTouchesTheFile)
{
    OsCtPrint sink(FileIO::getInstance(), screen, keyboard);
    sink.setMode(CtPrint::kScreen);
    sink.setFileName("out.txt");
    EXPECT_EQ(sink.print("hello\n", true), 0);
    EXPECT_EQ(readStream(screen), "hello\n");
    EXPECT_EQ(access("out.txt", F_OK), -1);
}

TEST_F(OsCtPrintTest, PagesAfterEveryFullPage)
{
    std::fputs("\n", keyboard);
    std::rewind(keyboard);
    OsCtPrint sink(FileIO::getInstance(), screen, keyboard);
    sink.setMode(CtPrint::kScreen);
    sink.setLinesPerPage(24);
    sink.print(lines(1, 30) + "tail", false);
    EXPECT_EQ(readStream(screen), lines(1, 24) + "Press <ENTER> to continue....\n" + lines(25, 30) + "tail");
    EXPECT_EQ(sink.getLineCount(), 6);
    EXPECT_EQ(std::fgetc(keyboard), EOF);  // the one key was read
}

TEST_F(OsCtPrintTest, PagesWithStandardInputPiped)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], "\n", 1), 1);
    close(fds[1]);
    ASSERT_EQ(dup2(fds[0], 0), 0);
    close(fds[0]);

    OsCtPrint* sink = OsCtPrint::getInstance();
    sink->setMode(CtPrint::kScreen);
    sink->setLinesPerPage(24);
    testing::internal::CaptureStdout();
    sink->print(lines(1, 30), false);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              lines(1, 24) + "Press <ENTER> to continue....\n" + lines(25, 30));
    EXPECT_EQ(std::getchar(), EOF);  // the prompt took the one key
}

TEST_F(OsCtPrintTest, ScreenTextOfAJsonCommandGoesToStandardError)
{
    setOutputFormat(kOutputJson);
    OsCtPrint* sink = OsCtPrint::getInstance();
    sink->setMode(CtPrint::kScreen);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    sink->print("notice\n", false);
    std::fflush(stdout);
    std::fflush(stderr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "notice\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(OsCtPrintTest, CollectsFileTextUntilTheBufferFillsOrAFlush)
{
    OsCtPrint sink(FileIO::getInstance(), screen, keyboard);
    sink.setMode(CtPrint::kFile);
    sink.setFileName("out.txt");
    std::string piece(100, 'a');
    std::string expected;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(sink.print(piece, false), 100 * (i + 1));
        expected += piece;
    }
    EXPECT_EQ(readFile("out.txt"), "");
    // 2000 + 100 > 2047: the 2000 go to the file, the new text waits.
    EXPECT_EQ(sink.print(std::string(100, 'b'), false), 100);
    EXPECT_EQ(readFile("out.txt"), expected);
    EXPECT_EQ(sink.print("", true), 0);
    EXPECT_EQ(readFile("out.txt"), expected + std::string(100, 'b'));
    EXPECT_EQ(readStream(screen), "");
}

TEST_F(OsCtPrintTest, FlushWritesTheTextAndAppendsToWhatWasThere)
{
    writeFile("out.txt", "old\n");
    OsCtPrint sink(FileIO::getInstance(), screen, keyboard);
    sink.setFileName("out.txt");
    sink.print("one ", false);
    EXPECT_EQ(sink.print("two\n", true), 0);
    EXPECT_EQ(readFile("out.txt"), "old\none two\n");
    EXPECT_EQ(readStream(screen), "one two\n");
}

TEST_F(OsCtPrintTest, LongTextIsWrittenAtOnce)
{
    OsCtPrint sink(FileIO::getInstance(), screen, keyboard);
    sink.setMode(CtPrint::kFile);
    sink.setFileName("out.txt");
    std::string big(5000, 'z');
    EXPECT_EQ(sink.print(big, false), 0);
    EXPECT_EQ(readFile("out.txt"), big);
}

TEST_F(OsCtPrintTest, UnopenableFileSetsLogFileFailed)
{
    OsCtPrint sink(FileIO::getInstance(), screen, keyboard);
    sink.setMode(CtPrint::kFile);
    sink.setFileName("no/such/dir/out.txt");
    EXPECT_EQ(sink.print("text", false), 4);
    EXPECT_FALSE(logFileFailed());
    sink.print("", true);
    EXPECT_TRUE(logFileFailed());
}

TEST_F(OsCtPrintTest, FailedWriteSetsDestinationFullAndStopsPaging)
{
    FullDiskIO io;
    OsCtPrint sink(&io, screen, keyboard);
    sink.setFileName("out.txt");
    sink.setLinesPerPage(24);
    sink.print("pending\n", false);
    EXPECT_LT(sink.print("", true), 0);
    EXPECT_TRUE(OutputSink::instance().destinationFull);
    EXPECT_EQ(sink.bufferedCount(), 8u);  // kept for a later try
    sink.print("not shown\n", false);
    EXPECT_EQ(readStream(screen), "pending\n");
}

TEST_F(OsCtPrintTest, DoesNotFollowASymlinkedFile)
{
    writeFile("target.txt", "keep\n");
    ASSERT_EQ(symlink("target.txt", "out.txt"), 0);
    OsCtPrint sink(FileIO::getInstance(), screen, keyboard);
    sink.setMode(CtPrint::kFile);
    sink.setFileName("out.txt");
    sink.print("text", true);
    EXPECT_TRUE(logFileFailed());
    EXPECT_EQ(readFile("target.txt"), "keep\n");
}

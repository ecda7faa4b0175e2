#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "TempDir.h"
#include "base/CtMessage.h"
#include "base/FileIO.h"
#include "cli/OsCtPrint.h"

namespace {

class PrintMessageTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        OsCtPrint::getInstance()->setMode(CtPrint::kScreen);
    }

    std::string printed(void (*body)())
    {
        testing::internal::CaptureStdout();
        body();
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
};

}  // namespace

TEST_F(PrintMessageTest, PrintsTheCompatibilityText)
{
    EXPECT_EQ(printed([] { printMessage(kPrintUpdateApplication, 0, 3, 2); }),
              "Adapter #0: Please Update Application.\nFirmware Forward Compatibility Version:3\n"
              "Application Forward Compatibility Version:2\n");
}

TEST_F(PrintMessageTest, UnknownIdPrintsNothing)
{
    EXPECT_EQ(printed([] { printMessage(static_cast<MessageId>(0x12345), "x", 5); }), "");
    EXPECT_EQ(CtMessage(static_cast<MessageId>(0x12345)).getText(), "");
}

TEST_F(PrintMessageTest, PlainBuildLeavesMarkupAlone)
{
    EXPECT_EQ(printed([] { printMessage(kPrintText, "a<b & \"c\""); }), "a<b & \"c\"");
}

TEST_F(PrintMessageTest, LongArgumentsAreNeitherCutNorOverrun)
{
    static std::string big(10000, 'x');
    EXPECT_EQ(printed([] { printMessage(kPrintText, big.c_str()); }), big);
}

TEST_F(PrintMessageTest, ExitCodeLineFlushesTheFile)
{
    OsCtPrint* sink = OsCtPrint::getInstance();
    sink->setFileName("out.txt");
    sink->setMode(CtPrint::kFile);
    printMessage(kPrintText, "first ");
    EXPECT_EQ(readFile("out.txt"), "");
    printMessage(kPrintExitCode, 3);
    EXPECT_EQ(readFile("out.txt"), "first \nExit Code: 0x03\n");
}

TEST_F(PrintMessageTest, ToFileWritesTheFormattedText)
{
    FileIO* io = FileIO::getInstance();
    FileHandle* f = io->open("msg.txt", "w");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(printMessageToFile(f, kPrintExitCode, 255), 0);
    EXPECT_EQ(printMessageToFile(f, static_cast<MessageId>(0x12345), 1), 0);
    io->close(f);
    EXPECT_EQ(readFile("msg.txt"), "\nExit Code: 0xff\n");

    f = io->open("msg.txt", "r");
    EXPECT_EQ(printMessageToFile(f, kPrintText, "cannot write"), -1);
    io->close(f);
}

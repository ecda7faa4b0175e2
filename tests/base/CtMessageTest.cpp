/*
 * Checks the message table and the ways its texts leave the program: to the print sink, to a file
 * handle and into a string. A message id selects a format text, the arguments are formatted into
 * it, and the result goes to the chosen target. An id that is not in the table gives an empty text
 * on all these paths and is no error. The print sink is one shared object, so the fixture chooses
 * its mode before a test prints.
 */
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
        // A test may leave the shared sink in file mode, as ExitCodeLineFlushesTheFile does, so
        // the mode is set anew here.
        OsCtPrint::getInstance()->setMode(CtPrint::kScreen);
    }

    // Takes a plain function pointer, so the lambdas passed in cannot capture; what they use must
    // be constant or static. The flush brings buffered text into the capture before it is read.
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
    // The characters come out as given, not turned into XML entities.
    EXPECT_EQ(printed([] { printMessage(kPrintText, "a<b & \"c\""); }), "a<b & \"c\"");
}

TEST_F(PrintMessageTest, LongArgumentsAreNeitherCutNorOverrun)
{
    // Static, so that the lambda can use it without a capture.
    static std::string big(10000, 'x');
    EXPECT_EQ(printed([] { printMessage(kPrintText, big.c_str()); }), big);
}

TEST_F(PrintMessageTest, ExitCodeLineFlushesTheFile)
{
    OsCtPrint* sink = OsCtPrint::getInstance();
    sink->setFileName("out.txt");
    sink->setMode(CtPrint::kFile);
    printMessage(kPrintText, "first ");
    // The text is still held back at this point; the exit code message is what brings it to the
    // file. readFile also gives an empty string when the file does not exist yet.
    EXPECT_EQ(readFile("out.txt"), "");
    printMessage(kPrintExitCode, 3);
    // The line break after "first " belongs to the exit code message, which begins with one.
    EXPECT_EQ(readFile("out.txt"), "first \nExit Code: 0x03\n");
}

TEST_F(PrintMessageTest, ToFileWritesTheFormattedText)
{
    FileIO* io = FileIO::getInstance();
    FileHandle* f = io->open("msg.txt", "w");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(printMessageToFile(f, kPrintExitCode, 255), 0);
    // An unknown id writes nothing and still returns 0; -1 is kept for a failed write, as with the
    // read-only handle below.
    EXPECT_EQ(printMessageToFile(f, static_cast<MessageId>(0x12345), 1), 0);
    io->close(f);
    EXPECT_EQ(readFile("msg.txt"), "\nExit Code: 0xff\n");

    f = io->open("msg.txt", "r");
    EXPECT_EQ(printMessageToFile(f, kPrintText, "cannot write"), -1);
    io->close(f);
}

// Every id finds its own text, whatever its place in the table.
TEST(MessageText, EveryIdFindsItsText)
{
    // Two records with the same id but different texts would fail here, since the lookup can
    // return only one of them.
    for (size_t i = 0; i < kMessageTableSize; ++i) {
        const MessageRecord& r = kMessageTable[i];
        EXPECT_EQ(CtMessage(static_cast<MessageId>(r.id)).getText(), r.text) << std::hex << r.id;
    }
    EXPECT_EQ(CtMessage(static_cast<MessageId>(-1)).getText(), "");
}

// The formatted text is what printf makes of the table's text, whether the
// line formatter knows its conversions or leaves them to printf, and it is
// appended after what the text held.
TEST(MessageText, FormatsAsPrintfAndAppends)
{
    // The buffer cuts at 511 characters, so this reference serves only for short results.
    auto printfOf = [](const char* format, auto... args) {
        char text[512];
        std::snprintf(text, sizeof text, format, args...);
        return std::string(text);
    };
    EXPECT_EQ(messageText(kPrintEventCode, 0x72u, -1, 0x2),
              printfOf("Code: 0x%08x\nClass: %d\nLocale: 0x%02x\n", 0x72u, -1, 0x2));
    EXPECT_EQ(messageText(kPrintHex4, 0xABu), printfOf("%.4x ", 0xABu));
    std::string longText(300, 'd');
    // The 300 letters are cut to 127 by this message, while kPrintText further down passes all 300
    // on.
    EXPECT_EQ(messageText(kPrintEventDescription, longText.c_str()),
              "Event Description: " + longText.substr(0, 127) + "\n");
    std::string out = "held ";
    // Four digits at least, so 7 gives "0007 " with a space after it.
    appendMessageText(out, kPrintHex4, 7u);
    appendMessageText(out, kPrintText, longText.c_str());
    appendMessageText(out, static_cast<MessageId>(0x12345), 1);
    EXPECT_EQ(out, "held 0007 " + longText);
}

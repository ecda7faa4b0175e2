/*
 * Drives the shared output sink through printDocument, writeOutput and flushOutputBuffer, and
 * checks both the bytes that reach standard output or the output file and the state left in the
 * sink. Text passes through a buffer first, so a test has to know whether its bytes are still held
 * or were flushed by size, by page or on request. The sink is one object for the whole process:
 * the fixture resets it around each test, and a test sets just the fields it needs. Bytes buffered
 * before startCapture can still come out inside that capture.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "json/OutputTestSupport.h"
#include "json/PrintDocument.h"

namespace {

json::Object statusDocument(const char* controller)
{
    json::Object doc;
    doc["Command Status"]["Controller"] = json::String(controller);
    doc["Command Status"]["Status"] = json::String("Success");
    // This key leaves no trace in the JSON output, as the exact strings in the two-controller test
    // show.
    doc["Legacy Message"] = json::String("not in JSON");
    return doc;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class OutputSinkTest : public OutputTest {
protected:
    void SetUp() override
    {
        OutputTest::SetUp();
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array,
        // not a pointer to a literal.
        char pattern[] = "/tmp/arcadm-sink-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        // The base resets the sink first, which flushes it and closes the output file while its
        // directory still exists.
        OutputTest::TearDown();
        std::filesystem::remove_all(dir);
    }
    std::string dir;
};

TEST_F(OutputSinkTest, TwoControllersJoinIntoOneControllersArray)
{
    setOutputFormat(kOutputJson);
    // The counts tell the sink that two documents share one frame: the first opens the array, the
    // second follows a comma and closes it, and the countdown ends at 0.
    sink.controllerTotal = sink.controllersRemaining = 2;
    startCapture();
    printDocument(statusDocument("0"));
    printDocument(statusDocument("1"));
    std::string out = endCapture();

    const std::string doc0 =
        "{\n\t\"Command Status\" : {\n\t\t\"Controller\" : \"0\",\n\t\t\"Status\" : \"Success\"\n\t}\n}";
    const std::string doc1 =
        "{\n\t\"Command Status\" : {\n\t\t\"Controller\" : \"1\",\n\t\t\"Status\" : \"Success\"\n\t}\n}";
    EXPECT_EQ(out, "{\n\"Controllers\":[\n" + doc0 + ",\n" + doc1 + "\n]\n}\n");
    nlohmann::json parsed = nlohmann::json::parse(out);
    ASSERT_EQ(parsed["Controllers"].size(), 2u);
    EXPECT_EQ(parsed["Controllers"][1]["Command Status"]["Controller"], "1");
    EXPECT_EQ(sink.controllersRemaining, 0u);
    EXPECT_TRUE(sink.controllerJsonText.empty());
}

TEST_F(OutputSinkTest, UncountedDocumentIsFramedOnItsOwn)
{
    setOutputFormat(kOutputJson);
    startCapture();
    // Both controller counts are 0 here, so each document gets a whole Controllers frame to
    // itself, even an empty object or a bare number.
    printDocument(json::Object());
    EXPECT_EQ(endCapture(), "{\n\"Controllers\":[\n{}\n]\n}\n");

    // The companions empty stale JSON text before writing.
    sink.controllerJsonText = "stale";
    startCapture();
    printDocument(json::Signed(7));
    EXPECT_EQ(endCapture(), "{\n\"Controllers\":[\n7\n]\n}\n");
}

TEST_F(OutputSinkTest, JsonIsNotPagedSoItStaysOneValidDocument)
{
    setOutputFormat(kOutputJson);
    // Ten keys run well past a two-line page, so paging applied to JSON would put the prompt
    // inside the document.
    sink.pageLength = 2;
    json::Object doc;
    for (int i = 0; i < 10; ++i)
        doc["Key" + std::to_string(i)] = json::Signed(i);
    startCapture();
    printDocument(doc);
    std::string out = endCapture();
    EXPECT_EQ(out.find("Press Enter"), std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(out)["Controllers"][0]["Key9"], 9);
}

TEST_F(OutputSinkTest, BufferHoldsUpTo2047BytesThenFlushesInPieces)
{
    startCapture();
    writeOutput(std::string(2047, 'a'));
    EXPECT_EQ(sink.bufferedText().size(), 2047u);
    // endCapture flushes stdio, yet nothing appears: the 2047 bytes wait in the sink's own buffer,
    // not in that of stdout.
    EXPECT_EQ(endCapture(), "");

    startCapture();
    // One byte more makes 2048, and the held bytes go out together with the new one, without a
    // flush call.
    writeOutput("b");
    EXPECT_EQ(endCapture(), std::string(2047, 'a') + "b");
    EXPECT_TRUE(sink.bufferedText().empty());

    // Buffered before the capture begins, these two bytes come out inside it, ahead of the 5000
    // that push them out.
    writeOutput("xy");
    startCapture();
    writeOutput(std::string(5000, 'c'));
    EXPECT_TRUE(sink.bufferedText().empty());
    EXPECT_EQ(endCapture(), "xy" + std::string(5000, 'c'));
}

TEST_F(OutputSinkTest, PagingFlushesAndPromptsAfterEachPage)
{
    sink.pageLength = 3;
    startCapture();
    writeOutput("1\n2\n");
    std::string early = endCapture();
    startCapture();
    writeOutput("3\n4\n");
    flushOutputBuffer();
    EXPECT_EQ(early, "");
    EXPECT_EQ(endCapture(), "1\n2\n3\nPress Enter to continue\n4\n");
    EXPECT_EQ(sink.lineCount, 1u);
}

TEST_F(OutputSinkTest, TextGoesToTheOutputFileAppendingAndJsonToStandardOutput)
{
    std::string path = dir + "/out.txt";
    {
        // The inner scope closes this stream, so the old line is in the file before the sink opens
        // it.
        std::ofstream pre(path);
        pre << "before\n";
    }
    sink.outputFileName = path;
    sink.outputToFile = true;
    json::Object doc;
    doc["Less"] = json::String("<kept>");
    startCapture();
    printDocument(doc);
    EXPECT_EQ(endCapture(), "");
    ASSERT_NE(sink.outputFile, nullptr);
    EXPECT_EQ(readFile(path), "before\nLess = <kept>\n");

    // outputToFile is still true, but JSON goes to standard output all the same and the file keeps
    // its content.
    setOutputFormat(kOutputJson);
    startCapture();
    printDocument(doc);
    EXPECT_NE(endCapture().find("\"<kept>\""), std::string::npos);
    EXPECT_EQ(readFile(path), "before\nLess = <kept>\n");
    EXPECT_FALSE(sink.outputFileFailed);
    EXPECT_FALSE(sink.destinationFull);
}

// The output file takes what comes between two flushes as one record, however
// many buffers it fills, so that another run's records never land inside it.
TEST_F(OutputSinkTest, WhatComesBetweenFlushesReachesTheOutputFileWhole)
{
    std::string path = dir + "/out.txt";
    sink.outputFileName = path;
    sink.outputToFile = true;
    writeOutput(std::string(5000, 'd'));
    // An empty bufferedText does not mean that the text has reached the file: until the flush, the
    // file still reads as empty.
    EXPECT_TRUE(sink.bufferedText().empty());
    EXPECT_EQ(readFile(path), "");
    flushOutputBuffer();
    EXPECT_EQ(readFile(path), std::string(5000, 'd'));
    EXPECT_FALSE(sink.destinationFull);
}

TEST_F(OutputSinkTest, AnOutputFileThatCannotBeOpenedIsReported)
{
    std::string target = dir + "/target";
    std::string link = dir + "/link.log";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    // Three paths that are refused: a missing parent directory, a symbolic link and a directory.
    // The text must not turn up on standard output instead, and resetSink clears the failure flag
    // of the round before.
    for (const std::string& path : {dir + "/missing/out.txt", link, dir}) {
        resetSink();
        sink.outputFileName = path;
        sink.outputToFile = true;
        startCapture();
        writeOutput("lost\n");
        flushOutputBuffer();
        EXPECT_EQ(endCapture(), "") << path;
        EXPECT_TRUE(sink.outputFileFailed) << path;
        EXPECT_EQ(sink.outputFile, nullptr) << path;
    }
    struct stat st;
    // The link's target was not created, so the open did not write through the link.
    EXPECT_NE(lstat(target.c_str(), &st), 0);
}

TEST_F(OutputSinkTest, AFailedWriteSetsDestinationFull)
{
    sink.outputFileName = dir + "/full.txt";
    sink.outputToFile = true;
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit tiny = old;
    // Only the soft limit is lowered, so it can be raised again without privilege. With 16 bytes
    // allowed, the 100-byte record cannot be written whole.
    tiny.rlim_cur = 16;
    // Passing the limit raises SIGXFSZ, which ends the process by default; when ignored, it
    // becomes a failed write that the sink can record. The limit is lifted before the old handler
    // returns.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    writeOutput(std::string(100, 'x'));
    flushOutputBuffer();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(sink.destinationFull);
    EXPECT_FALSE(sink.outputFileFailed);
}

TEST_F(OutputSinkTest, OtherFormatsChooseTheSilentWriter)
{
    // A format number without a writer of its own is accepted and mutes printDocument, and the
    // format can be switched back afterwards.
    setOutputFormat(7);
    EXPECT_EQ(getOutputWriter(), static_cast<json::Writer*>(&silentWriter()));
    json::Object doc;
    doc["Status"] = json::String("Success");
    startCapture();
    printDocument(doc);
    EXPECT_EQ(endCapture(), "");

    setOutputFormat(kOutputJson);
    EXPECT_EQ(getOutputWriter(), static_cast<json::Writer*>(&jsonWriter()));
    setOutputFormat(kOutputText);
    EXPECT_EQ(getOutputWriter(), static_cast<json::Writer*>(&textWriter()));
}

TEST_F(OutputSinkTest, WriterCharacterOutput)
{
    json::Writer& w = textWriter();
    startCapture();
    // Null text and a count of 0 or less return 0 and add nothing, so the final capture starts
    // with the three dashes.
    EXPECT_EQ(w.printf(nullptr), 0);
    EXPECT_EQ(w.writeText(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(w.putChars('-', 0), 0);
    EXPECT_EQ(w.putChars('-', -3), 0);
    EXPECT_EQ(w.putChars('-', 3), 3);
    EXPECT_EQ(w.putChar('|'), 1);
    // A formatted piece longer than any fixed area arrives whole.
    std::string longText(6000, 'z');
    EXPECT_EQ(w.printf("<%s>", longText.c_str()), 6002);
    flushOutputBuffer();
    EXPECT_TRUE(endCapture() == "---|<" + longText + ">");
}

}  // namespace

#include "json/OutputSink.h"

#include <algorithm>
#include <cstdio>

#include "base/Build.h"
#include "base/CommandSettings.h"
#include "base/FileIO.h"
#include "base/Interrupt.h"
#include "base/XmlEscape.h"

namespace {

// The buffer keeps one byte of its area free, as a C text would.
constexpr size_t kBufferText = OutputSink::kBufferSize - 1;

void writeStdout(std::string_view text)
{
    if (isEsxcliBuild())
        interrupt::writeOut(stdout, escapeXml(text));
    else
        interrupt::writeOut(stdout, text);
}

void writeStdoutRaw(std::string_view text) { interrupt::writeOut(stdout, text); }

}  // namespace

OutputSink& OutputSink::instance()
{
    static OutputSink sink;
    return sink;
}

void OutputSink::writeOutput(std::string_view text)
{
    // JSON is machine-read: it is never paged, so page prompts and page
    // flushes cannot land inside or before its frame.
    if (getOutputFormat() == kOutputJson) {
        if (isEsxcliBuild())
            appendEscapedXml(controllerJsonText, text);
        else
            controllerJsonText += text;
    } else if (pageLength != 0) {
        writePaged(text);
    } else {
        writeBuffered(text);
    }
}

void OutputSink::writePaged(std::string_view text)
{
    for (char c : text) {
        outputBuffer += c;
        if (c == '\n')
            ++lineCount;
        bool pageDone = lineCount >= pageLength;
        if (outputBuffer.size() >= kBufferText || pageDone)
            drainBuffer();
        if (pageDone) {
            LinuxKeyboard::getInstance()->waitForKey();
            lineCount = 0;
        }
    }
}

void OutputSink::writeBuffered(std::string_view text)
{
    if (outputBuffer.size() + text.size() <= kBufferText) {
        outputBuffer += text;
        return;
    }
    // Pieces: the first tops the buffer up, the rest are at most a buffer
    // each; every piece is flushed, the last one included.
    size_t piece = kBufferText - outputBuffer.size();
    do {
        outputBuffer += text.substr(0, piece);
        text.remove_prefix(std::min(piece, text.size()));
        drainBuffer();
        piece = kBufferText;
    } while (!text.empty());
}

void OutputSink::flushOutputBuffer()
{
    drainBuffer();
    // What came since the last flush, a whole document say, is one record of
    // the output file.
    if (outputFile && FileIO::getInstance()->flush(outputFile) != 0)
        destinationFull = true;
}

void OutputSink::drainBuffer()
{
    if (outputBuffer.empty())
        return;
    if (outputToFile)
        writeToFile();
    else if (textToStandardError)
        interrupt::writeOut(stderr, outputBuffer);
    else
        writeStdout(outputBuffer);
    outputBuffer.clear();
}

void OutputSink::writeToFile()
{
    FileIO* io = FileIO::getInstance();
    if (!outputFile) {
        // Created 0600, never through a symbolic link, and once a write
        // failed it takes nothing more in the run: the name is often the
        // default one in the working directory.
        outputFile = io->openAppending(outputFileName.c_str(), false, AppendScope::kWholeRun);
        if (!outputFile) {
            outputFileFailed = true;
            return;
        }
    }
    // Held until the next flush of the buffer from outside.
    uint32_t size = static_cast<uint32_t>(outputBuffer.size());
    if (io->write(outputBuffer.data(), 1, size, outputFile) != size)
        destinationFull = true;
}

void OutputSink::finishDocument()
{
    if (getOutputFormat() != kOutputJson) {
        flushOutputBuffer();
        return;
    }
    if (!jsonFrameOpen) {
        writeStdoutRaw("{\n\"Controllers\":[\n");
        jsonFrameOpen = true;
    } else if (holdJsonFrame && documentsInFrame > 0) {
        writeStdoutRaw(",\n");
    }
    writeStdoutRaw(controllerJsonText);
    ++documentsInFrame;
    if (controllersRemaining > 0)
        --controllersRemaining;
    if (holdJsonFrame)
        return;
    if (controllersRemaining > 0) {
        writeStdoutRaw(",\n");
    } else {
        closeJsonFrame();
    }
}

void OutputSink::closeJsonFrame()
{
    if (!jsonFrameOpen)
        return;
    writeStdoutRaw("\n]\n}\n");
    std::fflush(stdout);
    interrupt::endIfPipeClosed(stdout);
    jsonFrameOpen = false;
    documentsInFrame = 0;
}

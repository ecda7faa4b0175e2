// Where every writer's characters go: a page-sized text buffer flushed to
// standard output or to the output file, and the JSON text of the current
// controller, which finishDocument frames into one {"Controllers":[...]}.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class FileHandle;

class OutputSink {
public:
    static constexpr size_t kBufferSize = 2048;

    static OutputSink& instance();

    void writeOutput(std::string_view text);
    // Writes the buffer out; into the output file, what was written since
    // the last flush goes as one record.
    void flushOutputBuffer();
    void finishDocument();
    // Ends the JSON frame if one is open.
    void closeJsonFrame();

    const std::string& bufferedText() const { return outputBuffer; }

    // Lines per page, 0 = no paging, and newlines since the last page break.
    uint32_t pageLength = 0;
    uint32_t lineCount = 0;
    std::string controllerJsonText;
    // The output file of the log-file option; text output goes there while
    // outputToFile is set. JSON output always reaches standard output.
    std::string outputFileName;
    bool outputToFile = false;
    FileHandle* outputFile = nullptr;
    // A write to the output file, or to the print sink's file, failed.
    bool destinationFull = false;
    // The output file, or the print sink's file, could not be opened; what
    // was flushed is lost.
    bool outputFileFailed = false;
    // Documents in this command's JSON output, and how many are to come.
    uint64_t controllerTotal = 0;
    uint64_t controllersRemaining = 0;
    // While set, every document of the run joins one open frame, however many
    // status blocks come before or after the controllers' documents; the
    // command manager closes it when the command ends.
    bool holdJsonFrame = false;
    // Text goes to standard error instead: the answer to a JSON run whose
    // line was refused is no document, and a script reads standard output.
    bool textToStandardError = false;

private:
    void writePaged(std::string_view text);
    void writeBuffered(std::string_view text);
    // The buffer to its destination, to the output file's record under way.
    void drainBuffer();
    void writeToFile();

    std::string outputBuffer;
    bool jsonFrameOpen = false;
    uint64_t documentsInFrame = 0;
};

inline void writeOutput(std::string_view text) { OutputSink::instance().writeOutput(text); }
inline void flushOutputBuffer() { OutputSink::instance().flushOutputBuffer(); }
inline void finishDocument() { OutputSink::instance().finishDocument(); }

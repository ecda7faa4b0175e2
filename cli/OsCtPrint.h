// The one print sink: screen output with paging, and file output collected
// in a 2 KB buffer that is appended to the file and closed at each flush.
#pragma once

#include <cstdio>
#include <string>

#include "base/CtPrint.h"

class FileHandle;
class FileIO;

// The print sink could not open its file; the root processor reports it.
// This is the writers' outputFileFailed and a failed write sets their
// destinationFull (OutputSink): one flag each, whichever sink met the fault.
bool& logFileFailed();

class OsCtPrint : public CtPrint {
public:
    static constexpr size_t kBufferSize = 2048;

    static OsCtPrint* getInstance();

    // screen and keyboard are the streams the screen text goes to and the
    // page prompt reads from. Screen text of a JSON command goes to standard
    // error, so that standard output stays one document.
    OsCtPrint(FileIO* io, FILE* screen, FILE* keyboard);
    ~OsCtPrint() override;

    int print(std::string_view text, bool flush) override;

    size_t bufferedCount() const { return buffer.size(); }

private:
    void printScreen(std::string_view text);
    FILE* screenStream() const;
    int printFile(std::string_view text, bool flush);
    int writeText(std::string_view text);

    std::string buffer;
    FileHandle* file = nullptr;
    FileIO* io;
    FILE* screen;
    FILE* keyboard;
};

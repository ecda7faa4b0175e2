#include "cli/OsCtPrint.h"

#include "base/CommandSettings.h"
#include "base/FileIO.h"
#include "base/Interrupt.h"
#include "json/OutputSink.h"

bool& logFileFailed() { return OutputSink::instance().outputFileFailed; }

namespace {

bool& destinationFull() { return OutputSink::instance().destinationFull; }

}  // namespace

OsCtPrint* OsCtPrint::getInstance()
{
    static OsCtPrint instance(FileIO::getInstance(), stdout, stdin);
    return &instance;
}

OsCtPrint::OsCtPrint(FileIO* io, FILE* screen, FILE* keyboard) : io(io), screen(screen), keyboard(keyboard) {}

OsCtPrint::~OsCtPrint()
{
    // Text still buffered is dropped: only a flush appends to the file.
    if (file)
        io->close(file);
}

int OsCtPrint::print(std::string_view text, bool flush)
{
    if (mode & kScreen)
        printScreen(text);
    return printFile(text, flush);
}

FILE* OsCtPrint::screenStream() const { return screen == stdout ? noticeStream() : screen; }

void OsCtPrint::printScreen(std::string_view text)
{
    FILE* out = screenStream();
    if (linesPerPage == 0) {
        interrupt::writeOut(out, text);
        return;
    }
    while (!text.empty()) {
        if (destinationFull())
            return;
        size_t end = text.find('\n');
        bool wholeLine = end != std::string_view::npos;
        std::string_view line = text.substr(0, wholeLine ? end + 1 : text.size());
        text.remove_prefix(line.size());
        interrupt::writeOut(out, line);
        if (!wholeLine)
            break;
        if (++lineCount == linesPerPage) {
            std::fputs("Press <ENTER> to continue....\n", out);
            std::fflush(out);
            std::fgetc(keyboard);
            lineCount = 0;
        }
    }
}

int OsCtPrint::writeText(std::string_view text)
{
    if (text.empty())
        return 0;
    // Held until the file is closed: what one flush appends is one record.
    uint32_t n = io->write(text.data(), 1, static_cast<uint32_t>(text.size()), file);
    if (n != text.size())
        return -1;
    return static_cast<int>(n);
}

int OsCtPrint::printFile(std::string_view text, bool flush)
{
    if (!(mode & kFile))
        return 0;
    if (!file)
        file = io->openAppending(fileName.c_str(), false, AppendScope::kWholeRun);
    if (!flush && buffer.size() + text.size() <= kBufferSize - 1) {
        buffer.append(text);
        return static_cast<int>(buffer.size());
    }

    bool textWritten = false;
    if (file) {
        int rc = writeText(buffer);
        if (rc < 0) {
            destinationFull() = true;
            return rc;
        }
        if ((flush && !text.empty()) || text.size() >= kBufferSize) {
            buffer.clear();
            rc = writeText(text);
            if (rc < 0) {
                destinationFull() = true;
                return rc;
            }
            textWritten = true;
        }
        FileHandle* done = file;
        file = nullptr;
        if (io->close(done) != 0) {
            destinationFull() = true;
            buffer.clear();
            return -1;
        }
    } else {
        logFileFailed() = true;
    }
    buffer.clear();
    if (!textWritten)
        buffer.assign(text.substr(0, kBufferSize - 1));
    return static_cast<int>(buffer.size());
}

CtPrint* printSink() { return OsCtPrint::getInstance(); }

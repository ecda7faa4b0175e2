// The print sink's interface: where messages printed by id go (the screen,
// a file, or both), with optional paging on the screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CtPrint {
public:
    static constexpr uint8_t kScreen = 0x01;
    static constexpr uint8_t kFile = 0x02;

    // Returns the characters now buffered for the file, 0 when the file bit
    // is off, or the negative result of a failed write.
    virtual int print(std::string_view text, bool flush) = 0;

    virtual uint8_t getMode() const { return mode; }
    virtual void setMode(uint8_t m) { mode = m; }
    virtual uint8_t getLinesPerPage() const { return linesPerPage; }
    virtual void setLinesPerPage(uint8_t n) { linesPerPage = n; }
    virtual std::string getFileName() const { return fileName; }
    virtual void setFileName(const std::string& name) { fileName = name; }
    virtual uint16_t getLineCount() const { return lineCount; }
    virtual void setLineCount(uint16_t n) { lineCount = n; }
    virtual ~CtPrint() = default;

protected:
    uint8_t mode = kScreen | kFile;
    uint8_t linesPerPage = 0;  // 0: no paging
    uint16_t lineCount = 0;    // screen lines since the last page break
    std::string fileName;
};

// The program's print sink. Declared here so that the message printer and the
// legacy loggers can print through it; the command flow defines it.
CtPrint* printSink();

// The older line logs ./DazArur.log (command tool) and ./CtDbg.log (debug
// strings), written only through the C entry points below.
#pragma once

#include <ctime>
#include <functional>
#include <string>

#include "base/Logger.h"

class FileLogger : public Logger {
public:
    static constexpr long kRotateAbove = 0x7FFFF;  // bytes
    static constexpr int kReplace = 1;             // open mode: each line replaces the file

    using Clock = std::function<time_t()>;

    explicit FileLogger(const std::string& fileName, uint8_t kind = 3, uint8_t minLevel = 0);

    void log(const char* source, int line, int module, int level, const char* text) override;

    const std::string& getFileName() const { return fileName; }
    void setFileName(const std::string& name) { fileName = name; }
    int32_t getOpenMode() const { return openMode; }
    void setOpenMode(int32_t mode) { openMode = mode; }

    // The time of the log lines; the real clock unless set.
    static void setClock(Clock clock);

private:
    void rotate();

    std::string fileName;
    int32_t openMode = 0;
};

// Logger modes.
constexpr int kLegacyLogAppend = 0;
constexpr int kLegacyLogReplace = 1;
constexpr int kLegacyLogOff = 2;

FileLogger& dazArurLog();
FileLogger& ctDbgLog();
int dazArurLogMode();
int ctDbgLogMode();

extern "C" {
void logAppMessage(const char* source, int line, int module, int level, int code, ...);
void logDazArurText(const char* source, int line, int module, int level, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
void logAndPrint(const char* source, int line, int module, int level, const char* text);
void logDebugMessage(const char* source, int line, int module, int level, int code, ...);
void setDazArurLogMode(int mode);
void setDazArurLogFile(const char* name);
void setCtDbgMode(int mode);
void setCtDbgLevel(int level);
}

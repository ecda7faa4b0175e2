/*
 * Writes one line at a time to either of two log files, each owned by a function-local logger. The
 * C entry points build or take a text, test that log's mode and level, and pass the text to log().
 * There the line is stamped with the time, an oversized file is rotated, secrets are masked, and
 * the file is opened, written and closed for that single line. The modes and the clock are
 * file-wide state shared by all callers.
 */
#include "base/FileLogger.h"

#include <cstdarg>
#include <cstdio>

#include "base/CtMessage.h"
#include "base/CtPrint.h"
#include "base/ErrorCodes.h"
#include "base/FileIO.h"
#include "base/LogRotation.h"
#include "base/SecretMask.h"

namespace {

// The clock is built on first use, so a line logged while other static objects are still being set
// up finds it ready.
FileLogger::Clock& lineClock()
{
    static FileLogger::Clock c = [] { return std::time(nullptr); };
    return c;
}

int dazArurMode = kLegacyLogAppend;
int ctDbgMode = kLegacyLogAppend;

// Any value outside the three modes counts as off.
int clampMode(int mode) { return mode < 0 || mode > kLegacyLogOff ? kLegacyLogOff : mode; }

// Regular files only: a link planted in the working directory is never
// followed, renamed or removed in its target's place.
void writeCommandToolLog(const char* source, int line, int module, int level, const char* text)
{
    FileLogger& logger = dazArurLog();
    if (dazArurMode == kLegacyLogOff || level < logger.getMinLevel())
        return;
    logger.log(source, line, module, level, text);
}

}  // namespace

FileLogger::FileLogger(const std::string& fileName, uint8_t kind, uint8_t minLevel)
    : Logger(kind, minLevel), fileName(fileName)
{
}

void FileLogger::setClock(Clock c)
{
    // Calling an empty std::function throws, so an empty clock is replaced by the system's here
    // and log() can call it unchecked.
    lineClock() = c ? std::move(c) : Clock([] { return std::time(nullptr); });
}

// A log that cannot be moved aside is dropped rather than left to grow.
void FileLogger::rotate()
{
    // The limit itself still fits: a file of 524287 bytes stays, one of 524288 is moved aside.
    int64_t size = 0;
    if (!FileIO::isRegularFile(fileName.c_str(), &size) || size <= kRotateAbove)
        return;
    if (rotateLogFiles(fileName, 1) != 0)
        FileIO::getInstance()->remove(fileName.c_str());
}

void FileLogger::log(const char* source, int line, int module, int level, const char* text)
{
    if (level < minLevel || !text || !*text)
        return;
    time_t now = lineClock()();
    struct tm t {};
    localtime_r(&now, &t);
    char when[64];
    // tm_mon counts from 0 and tm_year from 1900, so the values 0 and 100 print as 01 and 2000.
    std::snprintf(when, sizeof when, "%02d/%02d/%04d %2.2d:%2.2d:%2.2d ", t.tm_mon + 1, t.tm_mday,
                  t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);

    // Rotation comes before the open, so this logger holds no handle on the file being moved. The
    // size is tested without the new line, which may therefore carry the file past the limit until
    // the next call.
    rotate();
    FileIO* io = FileIO::getInstance();
    FileHandle* file = io->openNoFollow(fileName.c_str(), openMode == kReplace ? "w" : "a");
    if (!file)
        return;
    io->printf(file, "%s (%s)(%s) %s %d : %s\n", when, names->moduleName(module), names->levelName(level),
               source ? source : "", line, maskSecrets(text).c_str());
    io->close(file);
}

FileLogger& dazArurLog()
{
    static FileLogger logger("./DazArur.log");
    return logger;
}

FileLogger& ctDbgLog()
{
    static FileLogger logger("./CtDbg.log");
    return logger;
}

int dazArurLogMode() { return dazArurMode; }

int ctDbgLogMode() { return ctDbgMode; }

extern "C" {

void logAppMessage(const char* source, int line, int module, int level, int code, ...)
{
    va_list args;
    va_start(args, code);
    std::string text = vformatCodeText(&getAppLogDebugString, code, args);
    va_end(args);
    if (!text.empty())
        writeCommandToolLog(source, line, module, level, text.c_str());
}

void logDazArurText(const char* source, int line, int module, int level, const char* format, ...)
{
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    std::string text = vformatText(format, args);
    va_end(args);
    writeCommandToolLog(source, line, module, level, text.c_str());
}

void logAndPrint(const char* source, int line, int module, int level, const char* text)
{
    if (!text)
        return;
    writeCommandToolLog(source, line, module, level, text);
    printSink()->print(text, false);
}

void logDebugMessage(const char* source, int line, int module, int level, int code, ...)
{
    FileLogger& logger = ctDbgLog();
    // Tested before the text is built, so a line that is switched off costs no formatting.
    if (ctDbgMode == kLegacyLogOff || level < logger.getMinLevel())
        return;
    va_list args;
    va_start(args, code);
    std::string text = vformatCodeText(&getDebugString, code, args);
    va_end(args);
    if (!text.empty())
        logger.log(source, line, module, level, text.c_str());
}

void setDazArurLogMode(int mode)
{
    dazArurMode = clampMode(mode);
    if (dazArurMode == kLegacyLogReplace)
        dazArurLog().setOpenMode(FileLogger::kReplace);
}

void setDazArurLogFile(const char* name)
{
    if (name)
        dazArurLog().setFileName(name);
}

void setCtDbgMode(int mode)
{
    ctDbgMode = clampMode(mode);
    if (ctDbgMode == kLegacyLogReplace)
        ctDbgLog().setOpenMode(FileLogger::kReplace);
}

void setCtDbgLevel(int level)
{
    // The clamp must come before the cast: 256 would wrap to 0 in a uint8_t, but becomes 4 here,
    // and -1 becomes 0.
    ctDbgLog().setMinLevel(static_cast<uint8_t>(level < 0 ? 0 : (level > 4 ? 4 : level)));
}
}

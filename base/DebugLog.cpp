#include "base/DebugLog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "base/CommandSettings.h"
#include "base/CtMessage.h"
#include "base/FileIO.h"
#include "base/LineFormat.h"
#include "base/LogRotation.h"
#include "base/PrintableText.h"
#include "base/SecretMask.h"
#include "base/SecretText.h"

namespace {

DebugLog* instance = nullptr;
// Set once program entry ended the log: later lines (from destructors at
// exit) are dropped instead of starting a second log.
bool ended = false;

timespec realTime()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

DebugLog::Clock& lineClock()
{
    static DebugLog::Clock c = realTime;
    return c;
}

std::string trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r\n\f\v");
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t\r\n\f\v");
    return s.substr(b, e - b + 1);
}

// ROTATELOGSIZE, KiB, as bytes: a text that is no number, like a negative
// value, counts as 0 (every run rotates); a value too large for the bytes
// never rotates.
uint64_t rotateBytes(const std::string& kib)
{
    long long n = std::strtoll(kib.c_str(), nullptr, 10);
    if (n <= 0)
        return 0;
    auto k = static_cast<uint64_t>(n);
    return k > UINT64_MAX / 1024 ? UINT64_MAX : k * 1024;
}

}  // namespace

DebugLogSettings& debugLogSettings()
{
    static DebugLogSettings settings;
    return settings;
}

std::string debugHexBytes(const uint8_t* bytes, size_t count)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        if (i)
            text += ' ';
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xF];
    }
    return text;
}

DebugLog* DebugLog::getInstance(bool nolog)
{
    ended = false;
    if (!instance)
        instance = new DebugLog(nolog);
    return instance;
}

void DebugLog::end()
{
    delete instance;
    instance = nullptr;
    ended = true;
}

void DebugLog::restartForTests()
{
    end();
    ended = false;
}

void DebugLog::setClock(Clock c) { lineClock() = c ? std::move(c) : Clock(realTime); }

std::string DebugLog::prefix(const timespec& now) { return std::string(prefixText(now)); }

std::string_view DebugLog::prefixText(const timespec& now)
{
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Lines come many to a millisecond: the local time is converted once a
    // second and the prefix made once a millisecond.
    struct Second {
        time_t seconds = -1;
        long millis = -1;
        char head[40] = {};
        char tail[16] = {};
        char text[64] = {};
        size_t length = 0;
    };
    thread_local Second last;
    time_t seconds = now.tv_sec;
    if (seconds != last.seconds) {
        struct tm t;
        if (!localtime_r(&seconds, &t))
            std::memset(&t, 0, sizeof t);
        std::snprintf(last.head, sizeof last.head, "%.3s %.3s%3d %.2d:%.2d:%.2d.", kDays[t.tm_wday % 7],
                      kMonths[t.tm_mon % 12], t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
        std::snprintf(last.tail, sizeof last.tail, " %d ", t.tm_year + 1900);
        last.seconds = seconds;
        last.millis = -1;
    }
    long millis = now.tv_nsec / 1000000;
    if (millis != last.millis) {
        int n = std::snprintf(last.text, sizeof last.text, "%s%03hu%s", last.head,
                              static_cast<unsigned short>(millis), last.tail);
        last.length = n > 0 ? std::min(static_cast<size_t>(n), sizeof last.text - 1) : 0;
        last.millis = millis;
    }
    return std::string_view(last.text, last.length);
}

DebugLog::DebugLog(bool nolog) : io(FileIO::getInstance())
{
    lineBuffer.reserve(kLineBufferSize);
    readConfig(nolog);
    rotate();
    const DebugLogSettings& s = debugLogSettings();
    if (s.level == 0)
        return;
    file = io->openNoFollow(s.logFileName.c_str(), "a");
    if (file) {
        io->printf(file, "------------Debug log started ini=%d level=%d-----\n", ini, s.level);
        io->flush(file);
    }
}

// The collected lines and one more line end, as "%s\n" would write them
// (up to a NUL a line might hold), without formatting 32 KB.
void DebugLog::writeCollected()
{
    std::string_view text(lineBuffer);
    text = text.substr(0, text.find('\0'));
    io->write(text.data(), 1, static_cast<uint32_t>(text.size()), file);
    io->write("\n", 1, 1, file);
}

DebugLog::~DebugLog()
{
    if (file) {
        if (ini == 0 && !lineBuffer.empty())
            writeCollected();
        io->close(file);
    }
}

void DebugLog::readConfig(bool nolog)
{
    const std::string& name = debugLogSettings().configFileName;
    std::vector<uint8_t> bytes;
    if (FileIO::readTrustedConfig(name.c_str(), &bytes) != kInputRead)
        return;
    ini = 1;
    TextLines config(std::move(bytes));
    char line[255];
    while (!nolog && config.gets(line, sizeof line)) {
        std::string text = line;
        text = trim(text.substr(0, text.find('#')));
        if (text.empty())
            continue;
        size_t eq = text.find('=');
        if (eq == std::string::npos)
            continue;
        std::string key = trim(text.substr(0, eq));
        std::string value = text.substr(eq + 1);
        value = trim(value.substr(0, value.find('=')));
        if (!key.empty() && !value.empty())
            applySetting(key, value);
    }
}

void DebugLog::applySetting(const std::string& key, const std::string& value)
{
    DebugLogSettings& s = debugLogSettings();
    if (key == "DEBUGLEVEL")
        s.level = std::atoi(value.c_str());
    else if (key == "LOGFILENAME")
        s.logFileName = value.substr(0, kMaxFileName);
    else if (key == "ROTATELOGSIZE")
        s.rotateSize = rotateBytes(value);
    else if (key == "ROTATELOGCOUNT")
        s.rotateCount = std::atoi(value.c_str());
    else if (key == "SCREEN")
        screen = std::atoi(value.c_str()) != 0;
    else if (key == "CPLDBOARDMODEL")
        s.cpldBoardModel = value;
}

// Only regular files are removed or renamed: a link planted in the working
// directory must not make the log touch another file.
void DebugLog::rotate()
{
    const DebugLogSettings& s = debugLogSettings();
    int64_t size = 0;
    if (!FileIO::isRegularFile(s.logFileName.c_str(), &size) || static_cast<uint64_t>(size) < s.rotateSize)
        return;
    rotateLogFiles(s.logFileName, static_cast<uint32_t>(std::max(s.rotateCount, 1)));
}

int DebugLog::write(int level, const char* format, va_list args)
{
    if (level > debugLogSettings().level)
        return 0;
    // The message is formatted right after the prefix: most lines fit and
    // hold no secret, and are written from there without a copy.
    char line[kMaxPrefix + 2 + kMaxLine + 1];
    std::string_view head = prefixText(lineClock()());
    std::memcpy(line, head.data(), head.size());
    std::memcpy(line + head.size(), ": ", 2);
    size_t start = head.size() + 2;
    char* text = line + start;
    size_t room = kMaxLine + 1;
    int n = formatLine(text, room, format, args);
    if (n < 0) {
        va_list copy;
        va_copy(copy, args);
        n = std::vsnprintf(text, room, format, copy);
        va_end(copy);
    }
    if (n > 0 && static_cast<size_t>(n) <= kMaxLine && !mayHoldSecret(std::string_view(text, n))) {
        writeLine(std::string_view(line, std::min(start + static_cast<size_t>(n), kMaxLine)));
        return 0;
    }
    // Masked whole before it is cut, as a long line's secret may sit
    // anywhere; the copies that held it unmasked are wiped.
    explicit_bzero(text, room);
    std::string whole = vformatText(format, args);
    std::string masked = maskSecrets(whole).substr(0, kMaxLine);
    wipeText(whole);
    size_t length = std::min(masked.size(), kMaxLine - start);
    std::memcpy(text, masked.data(), length);
    writeLine(std::string_view(line, start + length));
    return 0;
}

void DebugLog::writeLine(std::string_view line)
{
    if (screen) {
        // Lines carry device texts: the terminal gets them with control
        // bytes replaced, the file as they came.
        FILE* out = noticeStream();
        std::string text = printableLines(line.data(), line.size());
        std::fwrite(text.data(), 1, text.size(), out);
        std::fputc('\n', out);
    }
    if (!file)
        return;
    if (ini) {
        io->printf(file, "%s\n", std::string(line).c_str());
        io->flush(file);
        return;
    }
    if (line.size() + 1 + lineBuffer.size() > kLineBufferSize - 1) {
        writeCollected();
        io->flush(file);
        lineBuffer.clear();
    }
    lineBuffer += line;
    lineBuffer += '\n';
}

extern "C" int debugLog(int level, const char* format, ...)
{
    if (!format || ended)
        return 0;
    // Called before program entry started the log: start it as it stands.
    DebugLog* log = instance ? instance : DebugLog::getInstance(true);
    va_list args;
    va_start(args, format);
    int rc = log->write(level, format, args);
    va_end(args);
    return rc;
}

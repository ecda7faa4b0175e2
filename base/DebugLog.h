// The debug log every subsystem writes: one leveled printf into arcadm.log,
// set up by arcadmconf.ini, with rotation of old files at start.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

extern "C" int debugLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Program-wide settings; program entry changes them before the log starts,
// the configuration file after.
struct DebugLogSettings {
    int32_t level = 4;  // lines above it are dropped; 0: no log file
    std::string logFileName = "arcadm.log";
    std::string configFileName = "arcadmconf.ini";
    uint64_t rotateSize = 3145728;  // bytes; a log this large is rotated at start
    int32_t rotateCount = 3;        // old files kept: <log>.1 .. <log>.<count>
    // The board model whose HBAs take a CPLD download (CPLDBOARDMODEL); none
    // when empty.
    std::string cpldBoardModel;
};

DebugLogSettings& debugLogSettings();

// The bytes as two upper-case hex digits each with a blank between, as a
// log line shows a CDB.
std::string debugHexBytes(const uint8_t* bytes, size_t count);

class FileHandle;
class FileIO;

class DebugLog {
public:
    static constexpr size_t kLineBufferSize = 32768;
    static constexpr size_t kMaxLine = 2047;
    static constexpr size_t kMaxFileName = 63;
    // The longest line prefix (the time text).
    static constexpr size_t kMaxPrefix = 63;

    using Clock = std::function<timespec()>;

    // The first call starts the log; with nolog the configuration file is
    // not read.
    static DebugLog* getInstance(bool nolog = false);
    // Writes what was collected, closes the log and drops the instance; the
    // next getInstance starts it again.
    static void end();
    // Tests only: ends the log and lets the next line start it again, as in a
    // new process.
    static void restartForTests();
    // The time of the line prefixes; the real-time clock unless set.
    static void setClock(Clock clock);

    int write(int level, const char* format, va_list args);

    bool isIni() const { return ini != 0; }
    bool isScreen() const { return screen; }

    // "Www Mmm dd hh:mm:ss.mmm yyyy " in local time.
    static std::string prefix(const timespec& now);
    // The same text, valid until the next call on this thread.
    static std::string_view prefixText(const timespec& now);

private:
    explicit DebugLog(bool nolog);
    ~DebugLog();

    void readConfig(bool nolog);
    void applySetting(const std::string& key, const std::string& value);
    void rotate();
    void writeLine(std::string_view line);
    void writeCollected();

    bool screen = false;
    int32_t ini = 0;
    FileHandle* file = nullptr;
    std::string lineBuffer;
    FileIO* io;
};

#include "hba/library/HlDebug.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "base/FileIO.h"
#include "base/LogRotation.h"
#include "hba/library/HlMutex.h"
#include "records/hostlink/HlStatus.h"

CHLDebug gCHLDebug{};

namespace {

constexpr size_t kMessageSize = 1024;
constexpr size_t kMessageMax = 1022;
constexpr uint64_t kLimitLogging = 104857600;
constexpr uint64_t kLimitQuiet = 500;

bool directoryExists(const char* path)
{
    struct stat st;
    return path && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool typeWanted(uint32_t type)
{
    switch (gCHLDebug.level) {
    case 0:
        return (type & (HL_LOG_ENTRY | HL_LOG_INFO | HL_LOG_DUMP)) == 0;
    case 1:
        return type == HL_LOG_ENTRY;
    default:
        return (type & gCHLDebug.level2Mask) == 0;
    }
}

// "Www Mmm dd hh:mm:ss.mmm yyyy ", the stamp of one entry.
std::string timeStamp()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm t;
    if (!localtime_r(&now.tv_sec, &t))
        std::memset(&t, 0, sizeof t);
    char date[32];
    char year[8];
    std::strftime(date, sizeof date, "%a %b %d %H:%M:%S", &t);
    std::strftime(year, sizeof year, "%Y", &t);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%.19s.%03hu %s ", date,
                  static_cast<unsigned short>(now.tv_nsec / 1000000), year);
    return stamp;
}

unsigned long threadId() { return static_cast<unsigned long>(syscall(SYS_gettid)); }

// Opens the log for appending, rotating it first when it grew past its
// limit. Only a regular file is ever opened, moved or removed, and never
// through a link. Plain system calls: the exit finaliser logs too, after the
// program's own objects are gone.
int openLog()
{
    uint64_t limit = gCHLDebug.rotateLogSize != 0 ? uint64_t{gCHLDebug.rotateLogSize} * 1024
                     : gCHLDebug.level != 0       ? kLimitLogging
                                                  : kLimitQuiet;
    int64_t size = 0;
    // A failure report written during the rotation comes back here and finds
    // the rotation refused, as one runs already; the rotation's own result
    // is assigned last and is what stays.
    if (!gCHLDebug.rotationStopped && FileIO::isRegularFile(gCHLDebug.logPath, &size) &&
        static_cast<uint64_t>(size) > limit)
        gCHLDebug.rotationStopped = RotateLog(gCHLDebug.logPath, gCHLDebug.level != 0 ? 8 : 1) != 0;
    int fd =
        ::open(gCHLDebug.logPath, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

std::string textOf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string textOf(const char* format, ...)
{
    char text[kMessageSize + 128];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return std::string(text, n < 0 ? 0 : std::min<size_t>(static_cast<size_t>(n), sizeof text - 1));
}

// Writes one entry whole: the text is made from the entry's time stamp.
template <typename Entry>
uint32_t writeEntry(Entry entry)
{
    if (!gCHLDebug.mutexCreated || gCHLDebug.logPath[0] == '\0')
        return HL_ERR_NULL_POINTER;
    int oldState = 0;
    if (pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &oldState) != 0)
        return HL_ERR_FAILURE;
    uint32_t status = HLAcquireMutex(&gCHLDebug.mutex);
    if (status != HL_SUCCESS) {
        pthread_setcancelstate(oldState, nullptr);
        return status;
    }
    int fd = openLog();
    if (fd < 0) {
        status = HL_ERR_NULL_POINTER;
    } else {
        writeAll(fd, entry(timeStamp()));
        ::close(fd);
    }
    uint32_t released = HLReleaseMutex(&gCHLDebug.mutex);
    pthread_setcancelstate(oldState, nullptr);
    return status != HL_SUCCESS ? status : released;
}

void rotationFailed(bool removing, const std::string& path, int error)
{
    CHLDebug_Log(HL_LOG_ERROR, "%s: Error %s %s, status: 0x%x", "RotateLog",
                 removing ? "removing" : "renaming", path.c_str(), error);
}

}  // namespace

uint32_t CHLDebug_Reset()
{
    if (gCHLDebug.mutexCreated)
        HLDestroyMutex(&gCHLDebug.mutex);
    std::memset(&gCHLDebug, 0, sizeof gCHLDebug);
    gCHLDebug.keepLog = 1;
    gCHLDebug.fwDownloadTimeout = 10;
    gCHLDebug.fwDownloadSize = 512;
    gCHLDebug.eidListCallbackInterval = 30;
    gCHLDebug.i2cRetryCount = 5;
    gCHLDebug.scsiCommandRetryCount = 20;
    gCHLDebug.i2cDelayBetweenPackets = 25;
    gCHLDebug.i2cDelayForConfig = 25;
    gCHLDebug.i2cDelayForDrive = 250;
    gCHLDebug.i2cFwEventsPollInterval = 10;
    gCHLDebug.i2cBmcAddress = 6;
    gCHLDebug.maxManPageCount = 11;
    uint32_t status = HLInitMutex(&gCHLDebug.mutex);
    gCHLDebug.mutexCreated = status == HL_SUCCESS;
    return status;
}

void CHLDebug_Release()
{
    if (gCHLDebug.mutexCreated)
        HLDestroyMutex(&gCHLDebug.mutex);
    gCHLDebug.mutexCreated = false;
    gCHLDebug.logPath[0] = '\0';
}

uint32_t CHLDebug_Log(uint32_t type, const char* format, ...)
{
    if (gCHLDebug.logOff != 0 || !typeWanted(type))
        return HL_SUCCESS;
    char message[kMessageSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, kMessageMax + 1, format, args);
    va_end(args);
    return writeEntry([&](const std::string& stamp) {
        return textOf("%30s: %lu: %s\n", stamp.c_str(), threadId(), message);
    });
}

uint32_t CHLDebug_DumpBuffer(uint32_t type, const char* label, const void* data, uint32_t length)
{
    if (gCHLDebug.logOff == 1 || gCHLDebug.level < 2 || (type & gCHLDebug.level2Mask) != 0)
        return HL_SUCCESS;
    const auto* bytes = static_cast<const uint8_t*>(data);
    return writeEntry([&](const std::string& stamp) {
        std::string text = textOf("\n%30s: %lu: %s: Length: %d\n", stamp.c_str(), threadId(),
                                  label ? label : "", static_cast<int>(length));
        for (uint32_t i = 0; bytes && i < length; ++i) {
            if (i % 16 == 0)
                text += textOf("\n%.4X : ", i);
            text += textOf("%.2X ", bytes[i]);
        }
        return text + "\n\n";
    });
}

// Keeps count - 1 old files, and one at least.
uint32_t RotateLog(const char* logPath, uint32_t count)
{
    if (!logPath || count < 1 || count > 99)
        return 1;
    return rotateLogFiles(logPath, count > 1 ? count - 1 : 1, rotationFailed) == 0 ? 0 : 2;
}

uint32_t CHLDebug_SetLevel(uint8_t level)
{
    if (level > 2)
        return HL_ERR_INVALID_PARAMETER;
    gCHLDebug.level = level;
    return HL_SUCCESS;
}

uint32_t CHLDebug_SetKeepLog(uint8_t overwrite)
{
    if (overwrite > 1)
        return HL_ERR_INVALID_PARAMETER;
    gCHLDebug.keepLog = overwrite == 1 ? 0 : 1;
    return HL_SUCCESS;
}

uint32_t CHLDebug_SetDebugDir(const char* directory)
{
    if (!directoryExists(directory))
        return HL_ERR_INVALID_PARAMETER;
    size_t length = std::strlen(directory);
    bool slash = length > 0 && directory[length - 1] == '/';
    // A directory whose log path would not fit counts as missing.
    if (length >= sizeof gCHLDebug.debugDir ||
        length + (slash ? 0 : 1) + std::strlen(HL_LOG_FILE_NAME) >= sizeof gCHLDebug.logPath)
        return HL_ERR_INVALID_PARAMETER;
    std::string path = std::string(directory) + (slash ? "" : "/") + HL_LOG_FILE_NAME;
    std::memmove(gCHLDebug.debugDir, directory, length + 1);
    std::memcpy(gCHLDebug.logPath, path.c_str(), path.size() + 1);
    gCHLDebug.rotationStopped = false;
    return HL_SUCCESS;
}

void CHLDebug_SetLogOff(uint8_t off) { gCHLDebug.logOff = off; }
void CHLDebug_SetLevel2Mask(uint32_t mask) { gCHLDebug.level2Mask = mask; }
void CHLDebug_SetScsiCommandFilter(uint32_t filter) { gCHLDebug.scsiCommandFilter = filter; }
uint8_t CHLDebug_GetScsiCommandRetryCount() { return gCHLDebug.scsiCommandRetryCount; }

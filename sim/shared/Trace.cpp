#include "sim/shared/Trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <string>

#include "sim/shared/WholeIo.h"

namespace sim {

namespace {

// The trace stays open between lines; it is opened again when the setting
// names another file or the file was removed or replaced meanwhile.
struct OpenTrace {
    std::string path;
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
};

int traceDescriptor(const char* file)
{
    // Never destroyed, like the collected lines below.
    static OpenTrace& open = *new OpenTrace;
    struct stat now {};
    bool present = ::stat(file, &now) == 0;
    if (open.fd >= 0 && open.path == file && present && now.st_dev == open.device && now.st_ino == open.inode)
        return open.fd;
    if (open.fd >= 0)
        ::close(open.fd);
    open = OpenTrace{};
    int fd = ::open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    open = OpenTrace{file, fd, st.st_dev, st.st_ino};
    return fd;
}

// Buffered lines: written whole lines at a time when the buffer fills, when
// the library is closed and when the process ends. A forked child drops the
// parent's lines instead of writing them twice.
class PendingLines {
public:
    void add(const char* file, const std::string& line)
    {
        if (path != file) {
            flush();
            path = file;
        }
        if (lines.empty())
            owner = ::getpid();
        lines += line;
        if (lines.size() >= kFlushSize)
            flush();
    }

    void flush()
    {
        if (lines.empty())
            return;
        if (owner == ::getpid()) {
            int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
            if (fd >= 0) {
                writeAll(fd, lines);
                ::close(fd);
            }
        }
        lines.clear();
    }

private:
    static constexpr size_t kFlushSize = 64 * 1024;
    std::string path;
    std::string lines;
    pid_t owner = 0;
};

// Never destroyed: a destructor that runs at exit may still trace.
std::mutex& traceGuard()
{
    static std::mutex* guard = new std::mutex;
    return *guard;
}

PendingLines& pendingLines()
{
    static PendingLines* pending = new PendingLines;
    return *pending;
}

}  // namespace

TraceTarget traceTarget()
{
    // Both names share their start: one walk finds them, where a request's
    // getenv calls each walked the whole environment.
    static constexpr char kName[] = "ARCADM_SIM_TRACE";
    constexpr size_t kLength = sizeof kName - 1;
    TraceTarget target;
    bool fileSeen = false;
    bool bufferSeen = false;
    for (char** entry = environ; entry && *entry && !(fileSeen && bufferSeen); ++entry) {
        const char* text = *entry;
        if (text[0] != 'A' || std::strncmp(text, kName, kLength) != 0)
            continue;
        const char* rest = text + kLength;
        if (*rest == '=' && !fileSeen) {
            fileSeen = true;
            if (rest[1] != '\0')
                target.file = rest + 1;
        } else if (std::strncmp(rest, "_BUFFER=", 8) == 0 && !bufferSeen) {
            bufferSeen = true;
            const char* value = rest + 8;
            target.buffered = *value && std::strcmp(value, "0") != 0;
        }
    }
    return target;
}

bool tracing() { return traceTarget().file != nullptr; }

void flushTrace()
{
    std::lock_guard<std::mutex> hold(traceGuard());
    pendingLines().flush();
}

namespace {

// Made when the library is loaded, so it is undone after every object made
// later: their last lines are written too.
struct FlushAtExit {
    ~FlushAtExit() { flushTrace(); }
} flushAtExit;

}  // namespace

void writeTraceLine(const std::string& line) { writeTraceLine(traceTarget(), line); }

void writeTraceLine(const TraceTarget& target, const std::string& line)
{
    const char* file = target.file;
    if (!file)
        return;
    std::lock_guard<std::mutex> hold(traceGuard());
    if (target.buffered) {
        pendingLines().add(file, line);
        return;
    }
    // One write per line on an appending descriptor, so lines of two
    // processes never mix.
    int fd = traceDescriptor(file);
    if (fd < 0)
        return;
    ssize_t written = ::write(fd, line.data(), line.size());
    (void)written;
}

}  // namespace sim

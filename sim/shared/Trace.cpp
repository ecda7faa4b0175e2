#include "sim/shared/Trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>

namespace sim {

namespace {

const char* traceFile()
{
    const char* file = std::getenv("ARCADM_SIM_TRACE");
    return file && *file ? file : nullptr;
}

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
    static OpenTrace open;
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

}  // namespace

bool tracing() { return traceFile() != nullptr; }

void writeTraceLine(const std::string& line)
{
    const char* file = traceFile();
    if (!file)
        return;
    // One write per line on an appending descriptor, so lines of two
    // processes never mix.
    static std::mutex guard;
    std::lock_guard<std::mutex> hold(guard);
    int fd = traceDescriptor(file);
    if (fd < 0)
        return;
    ssize_t written = ::write(fd, line.data(), line.size());
    (void)written;
}

}  // namespace sim

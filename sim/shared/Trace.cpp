#include "sim/shared/Trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace sim {

namespace {

const char* traceFile()
{
    const char* file = std::getenv("ARCADM_SIM_TRACE");
    return file && *file ? file : nullptr;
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
    int fd = ::open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    ssize_t written = ::write(fd, line.data(), line.size());
    (void)written;
    ::close(fd);
}

}  // namespace sim

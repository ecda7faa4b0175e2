#include "sim/shared/WholeIo.h"

#include <unistd.h>

#include <cerrno>

namespace sim {

namespace {

// Calls step(done) until size bytes moved; a step of 0 bytes or an error
// other than a signal ends it.
template <typename Step>
bool moveAll(size_t size, Step step)
{
    for (size_t done = 0; done < size;) {
        ssize_t n = step(done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool writeAll(int fd, const std::string& text) { return writeAll(fd, text.data(), text.size()); }

bool writeAll(int fd, const char* bytes, size_t size)
{
    return moveAll(size, [&](size_t done) { return ::write(fd, bytes + done, size - done); });
}

bool writeAllAt(int fd, uint64_t offset, const uint8_t* bytes, size_t size)
{
    return moveAll(size, [&](size_t done) {
        return ::pwrite(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
    });
}

bool readAllAt(int fd, uint64_t offset, uint8_t* out, size_t size)
{
    return moveAll(size, [&](size_t done) {
        return ::pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
    });
}

}  // namespace sim

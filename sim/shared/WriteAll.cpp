/*
 * Calls write repeatedly, each time from the first unwritten byte.
 */
#include "sim/shared/WriteAll.h"

#include <unistd.h>

#include <cerrno>

namespace sim {

bool writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero also counts as failure, or the loop could spin forever; bytes already written stay.
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace sim

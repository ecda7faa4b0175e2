#include "base/LogRotation.h"

#include <cerrno>
#include <cstdio>

#include "base/FileIO.h"

namespace {

std::string numbered(const std::string& log, uint32_t n) { return log + "." + std::to_string(n); }

void failed(LogRotationFailure onFailure, bool removing, const std::string& path)
{
    if (onFailure)
        onFailure(removing, path, errno);
}

// Set while this thread rotates: a failure report that logs, and so asks for
// a rotation of the same full log, must not start another one.
thread_local bool rotating = false;

struct Rotating {
    Rotating() { rotating = true; }
    ~Rotating() { rotating = false; }
};

}  // namespace

int rotateLogFiles(const std::string& log, uint32_t kept, LogRotationFailure onFailure)
{
    if (rotating || !FileIO::isRegularFile(log.c_str()))
        return -1;
    Rotating guard;
    if (kept < 1)
        kept = 1;
    // The old files are visited up to the first free number only, so that a
    // large count costs no more than the files there are. Each file then
    // moves to a free number: a rename over a file would make the file
    // system write the moved one out first.
    uint32_t free = 1;
    while (free <= kept && FileIO::isRegularFile(numbered(log, free).c_str()))
        ++free;
    if (free > kept) {
        free = kept;
        if (std::remove(numbered(log, kept).c_str()) != 0)
            failed(onFailure, true, numbered(log, kept));
    }
    // A number that holds no regular file (a directory) and will not take
    // one stops the rotation: the files below it stay as they are.
    for (uint32_t n = free; n >= 2; --n) {
        std::string older = numbered(log, n - 1);
        if (std::rename(older.c_str(), numbered(log, n).c_str()) != 0) {
            failed(onFailure, false, older);
            return -1;
        }
    }
    if (std::rename(log.c_str(), numbered(log, 1).c_str()) != 0) {
        failed(onFailure, false, log);
        return -1;
    }
    return 0;
}

/*
 * Derives the directory from the /proc/self/exe link by cutting the path at its last slash, and
 * caches the result, even an empty one.
 */
#include "base/ProgramDirectory.h"

#include <unistd.h>

#include <cstring>

namespace {

std::string& programDirectoryOverride()
{
    static std::string directory;
    return directory;
}

}  // namespace

void setProgramDirectoryForTests(const std::string& directory) { programDirectoryOverride() = directory; }

std::string programDirectory()
{
    // Tested before the cached value, so an override takes effect even after the real directory
    // was read.
    if (!programDirectoryOverride().empty())
        return programDirectoryOverride();
    // The program's file stays the same for the whole run: read the link once.
    static const std::string directory = [] {
        char path[4096];
        // readlink writes no NUL; the byte held back leaves room for it.
        ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
        if (n <= 0)
            return std::string();
        path[n] = '\0';
        char* slash = std::strrchr(path, '/');
        if (!slash)
            return std::string();
        *slash = '\0';
        return std::string(path);
    }();
    return directory;
}

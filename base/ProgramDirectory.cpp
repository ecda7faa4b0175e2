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
    if (!programDirectoryOverride().empty())
        return programDirectoryOverride();
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    path[n] = '\0';
    char* slash = std::strrchr(path, '/');
    if (!slash)
        return {};
    *slash = '\0';
    return path;
}

/*
 * Keeps one JSON document in memory between open() and close(), under an exclusive flock. open()
 * settles the path, locks, reads and parses, in that order, so nothing is read while another
 * session may still write. Later changes reach the disk when the document is marked dirty and
 * saveIfDirty() runs. The lock descriptor doubles as the open flag, so a failure after locking has
 * to go through close().
 */
#include "sim/hostlink/StateFile.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#ifndef ARCADM_SIM_DEFAULT_TOPOLOGY
#define ARCADM_SIM_DEFAULT_TOPOLOGY ""
#endif

namespace sim {

namespace {

constexpr const char* kImplicitState = "./arcadm-sim.json";
constexpr const char* kDefaultNextToLibrary = "arcadm-sim-default.json";

std::string systemError(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

bool readWhole(const std::string& file, std::string* text)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream content;
    content << in.rdbuf();
    *text = content.str();
    // An empty file counts as read, with empty text; open() then refuses it because it does not
    // parse.
    return !in.bad();
}

bool fileExists(const std::string& file)
{
    struct stat st{};
    return ::stat(file.c_str(), &st) == 0;
}

std::string directoryOf(const std::string& file)
{
    size_t slash = file.rfind('/');
    // "/a.json" gives "/", "a.json" gives "." and "/x/a.json" gives "/x".
    return slash == std::string::npos ? "." : file.substr(0, slash ? slash : 1);
}

bool writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    // write() may take fewer bytes than asked, so each turn goes on from `done`.
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

StateFile::~StateFile() { close(); }

std::string StateFile::defaultTopologyPath()
{
    Dl_info info{};
    // dladdr looks up the loaded object that holds this very function, which gives the library's
    // path whatever the working directory is.
    if (dladdr(reinterpret_cast<void*>(&StateFile::defaultTopologyPath), &info) && info.dli_fname) {
        std::string nextToLibrary = directoryOf(info.dli_fname) + "/" + kDefaultNextToLibrary;
        if (fileExists(nextToLibrary))
            return nextToLibrary;
    }
    return ARCADM_SIM_DEFAULT_TOPOLOGY;
}

bool StateFile::lock(const std::string& lockPath, std::string* error)
{
    // Close-on-exec matters here: an flock belongs to the open file, so a program started by this
    // process would otherwise inherit the descriptor and keep the lock held.
    lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0) {
        *error = systemError("cannot open " + lockPath);
        return false;
    }
    while (flock(lockFd, LOCK_EX) != 0) {
        if (errno == EINTR)
            continue;
        *error = systemError("cannot lock " + lockPath);
        ::close(lockFd);
        lockFd = -1;
        return false;
    }
    return true;
}

bool StateFile::open(std::string* error)
{
    if (isOpen())
        return true;
    const char* given = std::getenv("ARCADM_SIM_STATE");
    bool implicit = !given || !*given;
    path = implicit ? kImplicitState : given;
    // A lock file of its own: the state file itself is replaced on every save.
    if (!lock(path + ".lock", error))
        return false;

    std::string text;
    if (!readWhole(path, &text)) {
        std::string fallback = defaultTopologyPath();
        // The default topology steps in just for the implicit path with no file there. A file that
        // exists but cannot be read is an error, so it is not overwritten with the default.
        if (!implicit || fileExists(path) || !readWhole(fallback, &text)) {
            *error = "cannot read the state file " + path;
            close();
            return false;
        }
        dirty = true;
    }
    // With exceptions turned off, a parse error gives a discarded value, tested next.
    document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        *error = "the state file " + path + " is not a JSON object";
        close();
        return false;
    }
    // A state made from the default topology is written out at once.
    if (!saveIfDirty(error)) {
        close();
        return false;
    }
    return true;
}

bool StateFile::writeAtomically(const std::string& text, std::string* error)
{
    // The temporary file sits beside the target because rename() replaces atomically only within
    // one file system.
    std::string temporary = path + ".tmp." + std::to_string(::getpid());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = systemError("cannot create " + temporary);
        return false;
    }
    // The data is synced before the rename, so the final name does not come to point at contents
    // that a crash could still lose.
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        *error = systemError("cannot write " + path);
        ::unlink(temporary.c_str());
        return false;
    }
    // Syncing the directory makes the rename itself last; a failure here is not reported, as the
    // new file is already in place.
    int directory = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
    return true;
}

bool StateFile::saveIfDirty(std::string* error)
{
    if (!dirty)
        return true;
    if (!writeAtomically(document.dump(2) + "\n", error))
        return false;
    // Cleared after a successful write only, so a failed save is tried again by the next call.
    dirty = false;
    return true;
}

void StateFile::close()
{
    if (lockFd >= 0) {
        flock(lockFd, LOCK_UN);
        ::close(lockFd);
    }
    lockFd = -1;
    dirty = false;
    document = nlohmann::json();
}

}  // namespace sim

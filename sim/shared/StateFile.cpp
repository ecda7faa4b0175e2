#include "sim/shared/StateFile.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string_view>

#include "sim/shared/DeviceStates.h"
#include "sim/shared/JsonValues.h"
#include "sim/shared/StateCheck.h"
#include "sim/shared/TopologyCheck.h"
#include "sim/shared/WholeIo.h"

#ifndef ARCADM_SIM_DEFAULT_TOPOLOGY
#define ARCADM_SIM_DEFAULT_TOPOLOGY ""
#endif

namespace sim {

namespace {

constexpr const char* kImplicitState = "./arcadm-sim.json";
constexpr const char* kDefaultNextToLibrary = "arcadm-sim-default.json";

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

bool readWhole(const std::string& file, std::string* text)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream content;
    content << in.rdbuf();
    *text = content.str();
    return !in.bad();
}

bool fileExists(const std::string& file)
{
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0;
}

std::string directoryOf(const std::string& file)
{
    size_t slash = file.rfind('/');
    return slash == std::string::npos ? "." : file.substr(0, slash ? slash : 1);
}

bool readAll(int fd, std::string* text)
{
    char chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        text->append(chunk, static_cast<size_t>(n));
    }
}

std::string baseNameOf(const std::string& file)
{
    size_t slash = file.rfind('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

// Follows symbolic links to the file they name, which may not exist yet, so
// that a save replaces the target and not the link.
bool followLinks(const std::string& file, std::string* target, std::string* error)
{
    std::string current = file;
    for (int hops = 0; hops < 40; ++hops) {
        char link[PATH_MAX];
        ssize_t n = ::readlink(current.c_str(), link, sizeof link);
        if (n < 0) {
            *target = current;
            return true;
        }
        if (static_cast<size_t>(n) >= sizeof link)
            break;
        std::string next(link, static_cast<size_t>(n));
        current = next[0] == '/' ? next : directoryOf(current) + "/" + next;
    }
    *error = "cannot follow the links of " + file;
    return false;
}

// The refusal of a state file that is no regular file, naming what it is.
std::string notRegular(const std::string& file, mode_t mode)
{
    const char* kind = S_ISDIR(mode)                    ? "a directory"
                       : S_ISFIFO(mode)                 ? "a FIFO"
                       : S_ISSOCK(mode)                 ? "a socket"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                                                        : "something else";
    return "the state file " + file + " is " + kind + ", not a regular file";
}

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool processIsGone(const std::string& digits)
{
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
        return false;
    pid_t pid = static_cast<pid_t>(std::stol(digits));
    return pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

uint64_t generation = 0;

// A 128-bit digest of a file's bytes and length, fed piece by piece: it
// tells another program's edit from the file this process read or wrote
// without keeping that file's bytes, at the speed of reading them.
class Digest {
public:
    void add(const char* bytes, size_t size)
    {
        length += size;
        while (size > 0) {
            size_t n = std::min(size, sizeof pending - held);
            std::memcpy(pending + held, bytes, n);
            held += n;
            bytes += n;
            size -= n;
            if (held == sizeof pending) {
                uint64_t word = 0;
                std::memcpy(&word, pending, sizeof word);
                mix(word);
                held = 0;
            }
        }
    }

    std::pair<uint64_t, uint64_t> value() const
    {
        Digest last = *this;
        uint64_t tail = 0;
        std::memcpy(&tail, pending, held);
        last.mix(tail ^ length << 3 ^ held);
        return {finish(last.a), finish(last.b ^ last.a)};
    }

private:
    static uint64_t rotl(uint64_t x, int n) { return x << n | x >> (64 - n); }
    static uint64_t finish(uint64_t x)
    {
        x = (x ^ x >> 33) * 0xFF51AFD7ED558CCDull;
        x = (x ^ x >> 33) * 0xC4CEB9FE1A85EC53ull;
        return x ^ x >> 33;
    }
    void mix(uint64_t word)
    {
        a = rotl((a ^ word) * 0x9FB21C651E98DF25ull, 29);
        b = rotl(b + word * 0xD6E8FEB86659FD93ull, 31) * 0x94D049BB133111EBull;
    }

    uint64_t a = 0x9E3779B97F4A7C15ull;
    uint64_t b = 0xC2B2AE3D27D4EB4Full;
    uint64_t length = 0;
    char pending[8] = {};
    size_t held = 0;
};

std::pair<uint64_t, uint64_t> digestOf(const std::string& text)
{
    Digest digest;
    digest.add(text.data(), text.size());
    return digest.value();
}

// The text of a document as it is saved, written to a descriptor a piece
// at a time (never the whole text at once) and digested on the way.
class SavedText : public std::streambuf {
public:
    explicit SavedText(int fd) : fd(fd) { setp(buffer, buffer + sizeof buffer); }

    // False when a write failed.
    bool finish() { return flushed() && ok; }
    std::pair<uint64_t, uint64_t> digest() const { return sum.value(); }

protected:
    int_type overflow(int_type c) override
    {
        if (!flushed())
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return flushed() ? 0 : -1; }

private:
    bool flushed()
    {
        size_t n = static_cast<size_t>(pptr() - pbase());
        if (n > 0 && ok) {
            ok = writeAll(fd, pbase(), n);
            sum.add(pbase(), n);
        }
        setp(buffer, buffer + sizeof buffer);
        return ok;
    }

    int fd;
    bool ok = true;
    Digest sum;
    char buffer[65536];
};

}  // namespace

uint64_t stateGeneration() { return generation; }

StateFile::~StateFile() { close(); }

std::string StateFile::defaultTopologyPath()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&StateFile::defaultTopologyPath), &info) && info.dli_fname) {
        std::string nextToLibrary = directoryOf(info.dli_fname) + "/" + kDefaultNextToLibrary;
        if (fileExists(nextToLibrary))
            return nextToLibrary;
    }
    return ARCADM_SIM_DEFAULT_TOPOLOGY;
}

bool StateFile::lock(std::string* error)
{
    if (locked)
        return true;
    while (flock(lockFd, LOCK_EX) != 0) {
        if (errno == EINTR)
            continue;
        *error = systemError("cannot lock " + path + ".lock");
        return false;
    }
    locked = true;
    return true;
}

bool StateFile::open(std::string* error)
{
    if (isOpen())
        return acquire(error);
    const char* given = std::getenv("ARCADM_SIM_STATE");
    implicit = !given || !*given;
    const char* hold = std::getenv("ARCADM_SIM_HOLD_SAVE");
    holdPath = hold ? hold : "";
    if (!followLinks(implicit ? kImplicitState : given, &path, error))
        return false;
    // A named state that is not there fails the start and leaves no lock
    // file beside it.
    if (!implicit && ::access(path.c_str(), F_OK) != 0 && errno == ENOENT) {
        *error = "cannot read the state file " + path;
        return false;
    }
    // So does one that is no regular file.
    if (struct stat named{}; ::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
        *error = notRegular(path, named.st_mode);
        return false;
    }
    // A lock file of its own: the state file itself is replaced on every save.
    std::string lockPath = path + ".lock";
    lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0) {
        *error = systemError("cannot open " + lockPath);
        return false;
    }
    if (!lock(error)) {
        close();
        return false;
    }
    removeStaleTemporaries();
    // A state made from the default topology is written out at once.
    if (!read(true, error) || !saveIfDirty(error)) {
        close();
        return false;
    }
    return true;
}

bool StateFile::acquire(std::string* error)
{
    if (!isOpen()) {
        *error = "no session";
        return false;
    }
    if (!lock(error))
        return false;
    if (changedSinceSeen() && !read(false, error)) {
        release();
        return false;
    }
    return true;
}

void StateFile::release()
{
    if (dirty) {
        dirty = false;
        stale = true;
    }
    if (locked)
        flock(lockFd, LOCK_UN);
    locked = false;
}

bool StateFile::changedSinceSeen() const
{
    if (stale || seenFd < 0)
        return true;
    struct stat now {};
    if (::stat(path.c_str(), &now) != 0)
        return true;
    // The kept descriptor pins the inode, so the same number is the same file.
    return now.st_dev != seen.st_dev || now.st_ino != seen.st_ino || now.st_size != seen.st_size ||
           !sameTime(now.st_mtim, seen.st_mtim) || !sameTime(now.st_ctim, seen.st_ctim);
}

bool StateFile::read(bool mayMakeDefault, std::string* error)
{
    stale = true;
    std::string text;
    // A FIFO, a socket, a device or a directory is refused before anything
    // waits on it: opening a FIFO does not wait with O_NONBLOCK, and a
    // socket cannot be opened at all.
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
        *error = notRegular(path, named.st_mode);
        return false;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (!mayMakeDefault || !implicit || errno != ENOENT || !readWhole(defaultTopologyPath(), &text)) {
            *error = "cannot read the state file " + path;
            return false;
        }
        // No file was seen: the save must find none there either.
        keepSeen(-1);
        dirty = true;
    } else {
        // Taken before reading, so a change while reading shows next time;
        // a node put at the name since the look above is refused too.
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !readAll(fd, &text)) {
            *error = st.st_mode && !S_ISREG(st.st_mode) ? notRegular(path, st.st_mode)
                                                        : "cannot read the state file " + path;
            ::close(fd);
            return false;
        }
        keepSeen(fd);
        seen = st;
    }
    ++generation;
    // The parsed document is walked, copied and written recursively, so a
    // file nested deeper than any topology is refused before it is parsed.
    std::string why;
    if (nestsDeeperThan(text, kMaxNesting)) {
        why = "nests arrays and objects deeper than " + std::to_string(kMaxNesting) + " levels";
    } else if (parseState(text, &document, &why)) {
        typeStates(document);
    }
    if (!why.empty()) {
        *error = "the state file " + path + " " + why;
        document = nlohmann::json();
        seenDigest = {};
        dirty = false;
        return false;
    }
    seenDigest = digestOf(text);
    stale = false;
    return true;
}

// Under the lock nobody is writing, so a temporary file whose process is
// gone was left by a run killed while saving.
void StateFile::removeStaleTemporaries() const
{
    std::string prefix = baseNameOf(path) + ".tmp.";
    DIR* directory = ::opendir(directoryOf(path).c_str());
    if (!directory)
        return;
    while (dirent* entry = ::readdir(directory)) {
        std::string_view name = entry->d_name;
        if (name.substr(0, prefix.size()) == prefix && processIsGone(std::string(name.substr(prefix.size()))))
            ::unlinkat(::dirfd(directory), entry->d_name, 0);
    }
    ::closedir(directory);
}

void StateFile::keepSeen(int fd)
{
    if (seenFd >= 0 && seenFd != fd)
        ::close(seenFd);
    seenFd = fd;
}

// Whether the state file is still the file this process last read or wrote,
// holding the same bytes. Another program (an editor, mv) may replace it or
// write into it without the lock; the bytes are compared by their digest, as
// an edit of the same size within one tick of the file clock keeps the size
// and the times.
bool StateFile::stillAsSeen() const
{
    struct stat now {};
    if (seenFd < 0)
        return ::stat(path.c_str(), &now) != 0 && errno == ENOENT;
    auto sameFile = [&] {
        return ::stat(path.c_str(), &now) == 0 && now.st_dev == seen.st_dev && now.st_ino == seen.st_ino;
    };
    // The kept descriptor pins the inode, so the same number is the same file.
    if (!sameFile() || ::fstat(seenFd, &now) != 0 || now.st_size != seen.st_size)
        return false;
    Digest digest;
    char chunk[65536];
    uint64_t size = static_cast<uint64_t>(now.st_size);
    for (uint64_t at = 0; at < size; at += sizeof chunk) {
        size_t n = static_cast<size_t>(std::min<uint64_t>(sizeof chunk, size - at));
        if (!readAllAt(seenFd, at, reinterpret_cast<uint8_t*>(chunk), n))
            return false;
        digest.add(chunk, n);
    }
    if (digest.value() != seenDigest)
        return false;
    // Looked at again last, as close to the rename as it gets.
    return sameFile();
}

// With ARCADM_SIM_HOLD_SAVE=FILE, a save that finds FILE renames it to
// FILE.held and waits until that is gone (a minute at most), between the
// request's read and the check above, so that a test can change the state
// file in that time.
void StateFile::holdForTest() const
{
    std::string held = holdPath + ".held";
    if (holdPath.empty() || ::rename(holdPath.c_str(), held.c_str()) != 0)
        return;
    for (int waited = 0; waited < 60000 && ::access(held.c_str(), F_OK) == 0; ++waited)
        ::usleep(1000);
}

bool StateFile::writeAtomically(std::string* error)
{
    std::string temporary = path + ".tmp." + std::to_string(::getpid());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = systemError("cannot create " + temporary);
        return false;
    }
    // The state file keeps its permission bits; a new one has the mode above.
    bool ok = seenFd < 0 || ::fchmod(fd, seen.st_mode & 07777) == 0;
    SavedText saved(fd);
    std::string failure;
    if (ok) {
        try {
            std::ostream out(&saved);
            out << std::setw(2) << document << '\n';
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    ok = ok && failure.empty() && saved.finish() && ::fsync(fd) == 0;
    // What is kept after the save can only read the file.
    int kept = ok ? ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    ok = ::close(fd) == 0 && ok && kept >= 0;
    bool changed = false;
    if (ok) {
        holdForTest();
        changed = !stillAsSeen();
    }
    struct stat st {};
    if (!ok || changed || ::rename(temporary.c_str(), path.c_str()) != 0 || ::fstat(kept, &st) != 0) {
        *error = changed ? "the state file " + path +
                               " changed while a request was served: another program replaced or wrote it, "
                               "and this request's change is not written"
                 : !failure.empty() ? "cannot write " + path + ": " + failure
                                    : systemError("cannot write " + path);
        if (kept >= 0)
            ::close(kept);
        ::unlink(temporary.c_str());
        return false;
    }
    // The renamed file is what this process saw last (its change time moved
    // with the rename).
    keepSeen(kept);
    seen = st;
    seenDigest = saved.digest();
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
    // The simulated firmware writes only a state its own check takes; a
    // refused one is dropped with the change that made it.
    if (std::string why; !checkSavedState(document, &why)) {
        *error = "cannot write " + path + ": the state it would hold is refused: " + why;
        return false;
    }
    // Written as the named states, a piece at a time.
    NamedStates named(document);
    keepRawTexts(document);
    if (!writeAtomically(error))
        return false;
    dirty = false;
    return true;
}

void StateFile::close()
{
    if (lockFd >= 0) {
        flock(lockFd, LOCK_UN);
        ::close(lockFd);
    }
    if (seenFd >= 0)
        ::close(seenFd);
    lockFd = -1;
    seenFd = -1;
    seenDigest = {};
    locked = false;
    stale = false;
    dirty = false;
    ++generation;
    document = nlohmann::json();
}

}  // namespace sim

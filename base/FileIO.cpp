#include "base/FileIO.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "base/Interrupt.h"

namespace {

FILE* streamOf(FileHandle* h)
{
    auto* std = dynamic_cast<FileHandleLibStdC*>(h);
    return std ? std->getStream() : nullptr;
}

// The temporary file of a replacing open, and the path it replaces.
class ReplacingHandle : public FileHandleLibStdC {
public:
    ReplacingHandle(FILE* stream, std::string temporary, std::string target)
        : FileHandleLibStdC(stream), temporaryPath(std::move(temporary)), targetPath(std::move(target))
    {
    }
    std::string temporaryPath;
    std::string targetPath;
};

// Whether a write to an appended file failed, for every open it reaches, and
// where the bytes these opens appended last, with no other writer's between
// them, begin and end: a failed record takes them back off the file, so that
// it goes back to what it held before them, and never loses another's.
struct AppendState {
    explicit AppendState(int64_t length) : ourStart(length), ourEnd(length) {}
    bool failed = false;
    int64_t ourStart;
    int64_t ourEnd;
};

// A file opened to append records to: the record written so far, and the
// state it shares with the opens its failure reaches.
class AppendingHandle : public FileHandleLibStdC {
public:
    AppendingHandle(FILE* stream, std::shared_ptr<AppendState> s)
        : FileHandleLibStdC(stream), state(std::move(s))
    {
    }
    std::shared_ptr<AppendState> state;
    std::string record;
};

// A name that exists as anything but a regular file or a symbolic link (a
// device, a FIFO, a socket, a directory): never written into, replaced or
// opened.
bool namesANode(const char* path)
{
    struct stat st;
    return lstat(path, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode);
}

// One record at the end of the file in one write, under the file's lock; a
// write cut short is continued. Under the lock nobody appends after it, so the
// length found before it is where the file's records end, others' included:
// when that is not where ours ended, another writer came between, and only
// what follows its bytes is ours to take back when this record fails.
bool appendRecord(int fd, const std::string& record, AppendState* state)
{
    // Advisory: a file system without the lock still takes the record.
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat before;
    bool known = fstat(fd, &before) == 0;
    if (known && before.st_size != state->ourEnd)
        state->ourStart = before.st_size;
    bool whole = known;
    size_t done = 0;
    while (whole && done < record.size()) {
        ssize_t n = ::write(fd, record.data() + done, record.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            whole = false;
        else
            done += static_cast<size_t>(n);
    }
    if (whole) {
        state->ourEnd = before.st_size + static_cast<int64_t>(record.size());
    } else if (known) {
        // Nothing more to do when even the cut fails: the command fails anyway.
        [[maybe_unused]] int cut = ftruncate(fd, state->ourStart);
        state->ourEnd = state->ourStart;
    }
    flock(fd, LOCK_UN);
    return whole;
}

// The record written so far goes to the file; false once the file failed.
bool endRecord(AppendingHandle* h)
{
    std::string record;
    record.swap(h->record);
    if (h->state->failed)
        return false;
    if (record.empty())
        return true;
    if (!appendRecord(fileno(h->getStream()), record, h->state.get()))
        h->state->failed = true;
    return !h->state->failed;
}

// Each file opened as one output of the run, by its device and inode: once
// one open of it failed, none takes more.
std::map<std::pair<dev_t, ino_t>, std::shared_ptr<AppendState>>& runStates()
{
    static std::map<std::pair<dev_t, ino_t>, std::shared_ptr<AppendState>> states;
    return states;
}

std::shared_ptr<AppendState> runState(const struct stat& st)
{
    std::shared_ptr<AppendState>& state = runStates()[{st.st_dev, st.st_ino}];
    if (!state)
        state = std::make_shared<AppendState>(st.st_size);
    return state;
}

}  // namespace

FileIO* FileIO::getInstance()
{
    static FileIOLibStdC instance;
    return &instance;
}

FileHandle* FileIOLibStdC::open(const char* path, const char* mode)
{
    if (!path || !mode)
        return nullptr;
    FILE* f = std::fopen(path, mode);
    return f ? new FileHandleLibStdC(f) : nullptr;
}

namespace {

// The regular file at path opened with flags as a stream of mode, never
// through a link and created with mode 0600; null when it is anything else.
// Non-blocking while it opens, so that a FIFO planted at the name cannot
// hang the open before the check.
FILE* openRegular(const char* path, int flags, const char* mode, struct stat* st)
{
    int fd = ::open(path, flags | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return nullptr;
    if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
        ::close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* f = fdopen(fd, mode);
    if (!f)
        ::close(fd);
    return f;
}

}  // namespace

FileHandle* FileIOLibStdC::openNoFollow(const char* path, const char* mode)
{
    if (!path || !mode)
        return nullptr;
    int flags = std::strchr(mode, '+') != nullptr ? O_RDWR : O_WRONLY;
    if (mode[0] == 'a')
        flags |= O_APPEND;
    else if (mode[0] == 'w')
        flags |= O_TRUNC;
    else
        return nullptr;
    struct stat st;
    FILE* f = openRegular(path, flags, mode, &st);
    return f ? new FileHandleLibStdC(f) : nullptr;
}

namespace {

bool trustworthy(const struct stat& st)
{
    return S_ISREG(st.st_mode) && (st.st_uid == geteuid() || st.st_uid == 0) &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

namespace {

// Whether the path is a regular file, as the given stat call sees it.
bool regularFile(int (*statOf)(const char*, struct stat*), const char* path, int64_t* size)
{
    struct stat st;
    if (!path || statOf(path, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (size)
        *size = st.st_size;
    return true;
}

}  // namespace

bool FileIO::isRegularFile(const char* path, int64_t* size) { return regularFile(lstat, path, size); }

bool FileIO::isInputFile(const char* path, int64_t* size) { return regularFile(stat, path, size); }

int FileIO::readExactly(int fd, uint8_t* buffer, uint64_t size)
{
    uint64_t done = 0;
    while (done < size) {
        size_t want = static_cast<size_t>(std::min<uint64_t>(size - done, uint64_t{1} << 30));
        ssize_t n = ::read(fd, buffer + done, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return -1;
        done += static_cast<uint64_t>(n);
    }
    return 0;
}

namespace {

// The whole file at path when what was opened passes accept (a regular file
// at the least).
int readWholeFile(const char* path, uint64_t bound, std::vector<uint8_t>* bytes,
                  bool (*accept)(const struct stat&))
{
    if (!bytes)
        return kInputReadFailed;
    bytes->clear();
    // Checked before the open, so that opening a device or a FIFO never
    // happens; and again on what was opened, in case the name changed.
    struct stat st;
    if (!path || stat(path, &st) != 0 || !accept(st))
        return kInputNoFile;
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? kInputNoFile : kInputOpenFailed;
    int status = kInputRead;
    if (fstat(fd, &st) != 0)
        status = kInputOpenFailed;
    else if (!accept(st))
        status = kInputNoFile;
    else if (static_cast<uint64_t>(st.st_size) > bound)
        status = kInputTooLarge;
    if (status == kInputRead) {
        auto size = static_cast<uint64_t>(st.st_size);
        try {
            bytes->resize(static_cast<size_t>(size));
        } catch (...) {
            status = kInputNoMemory;
        }
        if (status == kInputRead && FileIO::readExactly(fd, bytes->data(), size) != 0)
            status = kInputReadFailed;
    }
    ::close(fd);
    if (status != kInputRead) {
        // What was read may be a key file's secret.
        if (!bytes->empty())
            explicit_bzero(bytes->data(), bytes->size());
        bytes->clear();
        bytes->shrink_to_fit();
    }
    return status;
}

bool regular(const struct stat& st) { return S_ISREG(st.st_mode); }

}  // namespace

int FileIO::readInputFile(const char* path, uint64_t bound, std::vector<uint8_t>* bytes)
{
    return readWholeFile(path, bound, bytes, regular);
}

int FileIO::readTrustedConfig(const char* path, std::vector<uint8_t>* bytes)
{
    return readWholeFile(path, kInputFileBound, bytes, trustworthy);
}

void FileIO::forgetRunOutputsForTests() { runStates().clear(); }

TextLines::TextLines(std::vector<uint8_t> bytes) : text(std::move(bytes)) {}

char* TextLines::gets(char* buffer, int size)
{
    if (!buffer || size < 1 || at >= text.size())
        return nullptr;
    size_t n = 0;
    while (n + 1 < static_cast<size_t>(size) && at < text.size()) {
        char c = static_cast<char>(text[at++]);
        buffer[n++] = c;
        if (c == '\n')
            break;
    }
    buffer[n] = '\0';
    return buffer;
}

FileHandle* FileIOLibStdC::openAppending(const char* path, bool readable, AppendScope scope)
{
    if (!path || !*path || namesANode(path) || !outputNameFits(path))
        return nullptr;
    // A FIFO planted after the check is refused all the same, never waited on.
    struct stat st;
    FILE* f = openRegular(path, O_APPEND | (readable ? O_RDWR : O_WRONLY), readable ? "a+" : "a", &st);
    if (!f)
        return nullptr;
    return new AppendingHandle(
        f, scope == AppendScope::kWholeRun ? runState(st) : std::make_shared<AppendState>(st.st_size));
}

bool FileIO::outputNameFits(const char* path)
{
    if (!path)
        return false;
    std::string whole(path);
    size_t slash = whole.rfind('/');
    std::string directory =
        slash == std::string::npos ? std::string(".") : whole.substr(0, slash == 0 ? 1 : slash);
    // No limit known (or no such directory, which the open then meets).
    long most = pathconf(directory.c_str(), _PC_NAME_MAX);
    size_t last = slash == std::string::npos ? whole.size() : whole.size() - slash - 1;
    if (whole.size() >= PATH_MAX || (most >= 0 && last > static_cast<size_t>(most))) {
        errno = ENAMETOOLONG;
        return false;
    }
    return true;
}

FileHandle* FileIOLibStdC::openReplacing(const char* path)
{
    if (!path || !*path || namesANode(path) || !outputNameFits(path))
        return nullptr;
    // A short name of its own beside the path, in the same directory so that
    // the rename stays on one file system; any name the system allows fits.
    std::string target(path);
    size_t slash = target.rfind('/');
    std::string temporary =
        (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + ".arcadm.XXXXXX";
    // Noted as the run's, so that a signal that ends the run removes it.
    int fd = interrupt::makeTemporary(&temporary, O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    FILE* f = fdopen(fd, "wb");
    if (!f) {
        ::close(fd);
        interrupt::removeTemporary(temporary);
        return nullptr;
    }
    return new ReplacingHandle(f, std::move(temporary), std::move(target));
}

int FileIOLibStdC::commitReplacing(FileHandle* h)
{
    auto* replacing = dynamic_cast<ReplacingHandle*>(h);
    if (!replacing)
        return -1;
    FILE* f = replacing->getStream();
    bool whole = std::fflush(f) == 0 && std::ferror(f) == 0 && fsync(fileno(f)) == 0;
    whole = std::fclose(f) == 0 && whole;
    // A node made at the name meanwhile is not replaced either.
    whole = whole && !namesANode(replacing->targetPath.c_str()) &&
            interrupt::renameTemporary(replacing->temporaryPath, replacing->targetPath.c_str()) == 0;
    if (!whole)
        interrupt::removeTemporary(replacing->temporaryPath);
    delete h;
    return whole ? 0 : -1;
}

int FileIOLibStdC::close(FileHandle* h)
{
    FILE* f = streamOf(h);
    if (!f)
        return 0;
    auto* appending = dynamic_cast<AppendingHandle*>(h);
    bool recorded = !appending || endRecord(appending);
    int rc = std::fclose(f);
    if (!recorded)
        rc = -1;
    // Closed before its commit: what was written never replaces the path.
    if (auto* replacing = dynamic_cast<ReplacingHandle*>(h))
        interrupt::removeTemporary(replacing->temporaryPath);
    delete h;
    return rc;
}

uint32_t FileIOLibStdC::read(void* buffer, uint32_t itemSize, uint32_t count, FileHandle* h)
{
    FILE* f = streamOf(h);
    return f ? static_cast<uint32_t>(std::fread(buffer, itemSize, count, f)) : 0;
}

uint32_t FileIOLibStdC::write(const void* buffer, uint32_t itemSize, uint32_t count, FileHandle* h)
{
    FILE* f = streamOf(h);
    if (!f)
        return 0;
    if (auto* appending = dynamic_cast<AppendingHandle*>(h)) {
        if (appending->state->failed || !buffer)
            return 0;
        appending->record.append(static_cast<const char*>(buffer), size_t{itemSize} * count);
        return count;
    }
    return static_cast<uint32_t>(std::fwrite(buffer, itemSize, count, f));
}

int FileIOLibStdC::seek(FileHandle* h, int64_t offset, int origin)
{
    FILE* f = streamOf(h);
    if (!f)
        return 0;
    if (origin == -2)
        origin = SEEK_SET;
    else if (origin == -1)
        origin = SEEK_END;
    return fseeko(f, static_cast<off_t>(offset), origin);
}

long FileIOLibStdC::tell(FileHandle* h)
{
    FILE* f = streamOf(h);
    return f ? std::ftell(f) : 0;
}

int FileIOLibStdC::printf(FileHandle* h, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = vprintf(h, format, args);
    va_end(args);
    return n;
}

int FileIOLibStdC::vprintf(FileHandle* h, const char* format, va_list args)
{
    FILE* f = streamOf(h);
    if (!f)
        return 0;
    auto* appending = dynamic_cast<AppendingHandle*>(h);
    if (!appending)
        return std::vfprintf(f, format, args);
    if (appending->state->failed)
        return -1;
    va_list measure;
    va_copy(measure, args);
    int n = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (n < 0) {
        // A text that cannot be made is a record that fails.
        appending->record.clear();
        appending->state->failed = true;
        return n;
    }
    size_t at = appending->record.size();
    appending->record.resize(at + static_cast<size_t>(n) + 1);
    std::vsnprintf(appending->record.data() + at, static_cast<size_t>(n) + 1, format, args);
    appending->record.resize(at + static_cast<size_t>(n));
    return n;
}

char* FileIOLibStdC::gets(char* buffer, int size, FileHandle* h)
{
    FILE* f = streamOf(h);
    return f ? std::fgets(buffer, size, f) : nullptr;
}

int FileIOLibStdC::error(FileHandle* h)
{
    FILE* f = streamOf(h);
    return f ? std::ferror(f) : 0;
}

int FileIOLibStdC::scanf(FileHandle* h, const char* format, ...)
{
    FILE* f = streamOf(h);
    if (!f)
        return 0;
    va_list args;
    va_start(args, format);
    int n = std::vfscanf(f, format, args);
    va_end(args);
    return n;
}

int FileIOLibStdC::eof(FileHandle* h)
{
    FILE* f = streamOf(h);
    return f ? std::feof(f) : 0;
}

int FileIOLibStdC::remove(const char* path) { return std::remove(path) == 0 ? 0 : -1; }

int FileIOLibStdC::rename(const char* oldPath, const char* newPath)
{
    return std::rename(oldPath, newPath) == 0 ? 0 : -1;
}

int FileIOLibStdC::flush(FileHandle* h)
{
    FILE* f = streamOf(h);
    if (!f)
        return 0;
    if (auto* appending = dynamic_cast<AppendingHandle*>(h))
        return endRecord(appending) ? 0 : EOF;
    return std::fflush(f);
}

LinuxKeyboard* LinuxKeyboard::getInstance()
{
    static LinuxKeyboard instance;
    return &instance;
}

int LinuxKeyboard::waitForKey()
{
    std::fputs("Press Enter to continue\n", stdout);
    std::fflush(stdout);
    return std::getchar();
}

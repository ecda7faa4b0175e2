#include "hba/platform/Host.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <set>

#include "hba/platform/SimulatorLink.h"

namespace {

constexpr size_t kListing = 65536;
constexpr int kPollStep = 20;

// The descriptors the host handed out, which poll asks it about.
std::mutex openedLock;
std::set<int> opened;

// Like a system call: the result, with errno set when it failed.
int64_t answer(ItPlatformCall& call, int absentError)
{
    if (!callSimulator(&call)) {
        errno = absentError;
        return -1;
    }
    if (call.result < 0)
        errno = call.error;
    return call.result;
}

}  // namespace

namespace host {

int stat(const char* path, struct stat* st)
{
    ItStat answered{};
    ItPlatformCall call{};
    call.kind = ItCallKind::Stat;
    call.path = path;
    call.out = &answered;
    call.outSize = sizeof answered;
    if (answer(call, ENOENT) != 0)
        return -1;
    std::memset(st, 0, sizeof *st);
    st->st_mode = answered.mode;
    st->st_uid = answered.uid;
    st->st_size = static_cast<off_t>(answered.size);
    return 0;
}

int open(const char* path, int flags)
{
    ItPlatformCall call{};
    call.kind = ItCallKind::Open;
    call.path = path;
    call.flags = static_cast<uint32_t>(flags);
    int fd = static_cast<int>(answer(call, ENOENT));
    if (fd >= 0) {
        std::lock_guard<std::mutex> hold(openedLock);
        opened.insert(fd);
    }
    return fd;
}

ssize_t read(int fd, void* buffer, size_t count)
{
    ItPlatformCall call{};
    call.kind = ItCallKind::Read;
    call.handle = fd;
    call.out = buffer;
    call.outSize = count;
    int64_t n = answer(call, EBADF);
    return n < 0 ? -1 : static_cast<ssize_t>(std::min<uint64_t>(static_cast<uint64_t>(n), count));
}

ssize_t write(int fd, const void* buffer, size_t count)
{
    ItPlatformCall call{};
    call.kind = ItCallKind::Write;
    call.handle = fd;
    call.params[0] = const_cast<void*>(buffer);
    call.paramSizes[0] = count;
    call.paramCount = 1;
    int64_t n = answer(call, EBADF);
    return n < 0 ? -1 : static_cast<ssize_t>(std::min<uint64_t>(static_cast<uint64_t>(n), count));
}

ssize_t readlink(const char* path, char* buffer, size_t size)
{
    ItPlatformCall call{};
    call.kind = ItCallKind::Readlink;
    call.path = path;
    call.out = buffer;
    call.outSize = size;
    if (answer(call, ENOENT) < 0)
        return -1;
    return static_cast<ssize_t>(std::min<uint64_t>(call.outLength, size));
}

int ioctl(int fd, unsigned long request, void* argument)
{
    ItPlatformCall call{};
    call.kind = ItCallKind::Ioctl;
    call.handle = fd;
    call.id = static_cast<uint32_t>(request);
    call.params[0] = argument;
    call.paramCount = 1;
    return static_cast<int>(answer(call, EBADF));
}

int close(int fd)
{
    {
        std::lock_guard<std::mutex> hold(openedLock);
        opened.erase(fd);
    }
    ItPlatformCall call{};
    call.kind = ItCallKind::Close;
    call.handle = fd;
    return static_cast<int>(answer(call, EBADF));
}

int poll(struct pollfd* fds, nfds_t count, int timeout)
{
    auto start = std::chrono::steady_clock::now();
    std::vector<struct pollfd> own;
    std::vector<size_t> ownAt;
    for (;;) {
        int ready = 0;
        own.clear();
        ownAt.clear();
        for (nfds_t i = 0; i < count; ++i) {
            fds[i].revents = 0;
            bool ours;
            {
                std::lock_guard<std::mutex> hold(openedLock);
                ours = opened.count(fds[i].fd) != 0;
            }
            if (!ours) {
                own.push_back(fds[i]);
                ownAt.push_back(i);
                continue;
            }
            ItPlatformCall call{};
            call.kind = ItCallKind::Poll;
            call.handle = fds[i].fd;
            if (answer(call, EBADF) == 1 && (fds[i].events & POLLIN)) {
                fds[i].revents = POLLIN;
                ++ready;
            }
        }
        int elapsed = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count());
        int step = ready ? 0 : kPollStep;
        if (timeout >= 0)
            step = std::min(step, std::max(0, timeout - elapsed));
        int rc = ::poll(own.data(), own.size(), step);
        if (rc < 0)
            return rc;
        for (size_t k = 0; k < own.size(); ++k) {
            fds[ownAt[k]].revents = own[k].revents;
            ready += own[k].revents != 0;
        }
        if (ready || (timeout >= 0 && elapsed >= timeout))
            return ready;
    }
}

int scandir(const char* directory, std::vector<std::string>* names)
{
    std::unique_ptr<char[]> listing(new (std::nothrow) char[kListing]);
    if (!listing) {
        errno = ENOMEM;
        return -1;
    }
    ItPlatformCall call{};
    call.kind = ItCallKind::ListDirectory;
    call.path = directory;
    call.out = listing.get();
    call.outSize = kListing;
    if (answer(call, ENOENT) < 0)
        return -1;
    names->clear();
    size_t length = std::min<uint64_t>(call.outLength, kListing);
    for (size_t at = 0; at < length;) {
        size_t end = at;
        while (end < length && listing[end] != '\0')
            ++end;
        if (end > at)
            names->emplace_back(listing.get() + at, end - at);
        at = end + 1;
    }
    std::sort(names->begin(), names->end());
    return static_cast<int>(names->size());
}

int uname(Uname* out)
{
    ItUname answered{};
    ItPlatformCall call{};
    call.kind = ItCallKind::Uname;
    call.out = &answered;
    call.outSize = sizeof answered;
    if (answer(call, ENOSYS) != 0)
        return -1;
    out->sysname.assign(answered.sysname, strnlen(answered.sysname, sizeof answered.sysname));
    out->release.assign(answered.release, strnlen(answered.release, sizeof answered.release));
    return 0;
}

int run(const std::vector<std::string>& argv, size_t maxOutput, std::string* output)
{
    if (argv.empty() || argv[0].empty() || argv[0][0] != '/') {
        errno = ENOENT;
        return -1;
    }
    std::vector<const char*> args;
    for (const std::string& arg : argv)
        args.push_back(arg.c_str());
    args.push_back(nullptr);
    std::string buffer(maxOutput, '\0');
    ItPlatformCall call{};
    call.kind = ItCallKind::Run;
    call.path = args[0];
    call.argv = args.data();
    call.out = buffer.data();
    call.outSize = maxOutput;
    int64_t status = answer(call, ENOENT);
    if (status < 0)
        return -1;
    buffer.resize(std::min<uint64_t>(call.outLength, maxOutput));
    *output = buffer;
    return static_cast<int>(status);
}

}  // namespace host

int VmkuserCompat_InCOS(int* inCos)
{
    ItPlatformCall call{};
    call.kind = ItCallKind::InCos;
    if (answer(call, ENOSYS) < 0)
        return -1;
    *inCos = static_cast<int>(call.result);
    return 0;
}

#include "hba/platform/Host.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>

#include "hba/platform/SimulatorLink.h"

namespace {

constexpr size_t kListing = 65536;
// The control device's announcement pipes, by its descriptor.
std::mutex openedLock;
std::map<int, std::array<int, 2>> announced;

void announceOn(int fd)
{
    std::lock_guard<std::mutex> hold(openedLock);
    auto it = announced.find(fd);
    if (it != announced.end()) {
        char byte = 1;
        [[maybe_unused]] ssize_t n = ::write(it->second[1], &byte, 1);
    }
}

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
    std::array<int, 2> pipe{-1, -1};
    if (fd >= 0 && path && std::strcmp(path, "/dev/zrit3ctl") == 0 &&
        ::pipe2(pipe.data(), O_CLOEXEC | O_NONBLOCK) == 0) {
        std::lock_guard<std::mutex> hold(openedLock);
        announced[fd] = pipe;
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
    int rc = static_cast<int>(answer(call, EBADF));
    if (call.flags & IT_CALL_ANNOUNCED)
        announceOn(fd);
    return rc;
}

int close(int fd)
{
    {
        std::lock_guard<std::mutex> hold(openedLock);
        auto it = announced.find(fd);
        if (it != announced.end()) {
            ::close(it->second[0]);
            ::close(it->second[1]);
            announced.erase(it);
        }
    }
    ItPlatformCall call{};
    call.kind = ItCallKind::Close;
    call.handle = fd;
    return static_cast<int>(answer(call, EBADF));
}

int poll(struct pollfd* fds, nfds_t count, int timeout)
{
    // The control device's announcements wait in its pipe.
    std::vector<struct pollfd> real(fds, fds + count);
    {
        std::lock_guard<std::mutex> hold(openedLock);
        for (struct pollfd& p : real) {
            auto it = announced.find(p.fd);
            if (it != announced.end())
                p = {it->second[0], static_cast<short>(p.events & POLLIN), 0};
        }
    }
    int rc = ::poll(real.data(), real.size(), timeout);
    for (nfds_t i = 0; i < count; ++i) {
        fds[i].revents = real[i].revents;
        if (real[i].fd != fds[i].fd && (real[i].revents & POLLIN)) {
            char byte;
            if (::read(real[i].fd, &byte, 1) != 1)
                fds[i].revents = 0;
        }
    }
    return rc;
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

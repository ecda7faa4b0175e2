#include "transport/SystemVmware.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/CommandSettings.h"
#include "base/Interrupt.h"
#include "base/ProgramDirectory.h"
#include "base/Sleep.h"
#include "records/hostlink/HlRecords.h"
#include "records/hostlink/LibCommand.h"
#include "transport/HostlinkMfiDp.h"

namespace {

// Copies at most outSize - 1 bytes of text and always terminates.
void copyBounded(char* out, size_t outSize, const char* text, size_t textMax)
{
    if (outSize == 0)
        return;
    size_t n = strnlen(text, textMax);
    if (n > outSize - 1)
        n = outSize - 1;
    std::memcpy(out, text, n);
    out[n] = '\0';
}

}  // namespace

System* SystemVmware::getInstance()
{
    static SystemVmware instance;
    return &instance;
}

void SystemVmware::setProgramDirectoryForTests(const std::string& directory)
{
    ::setProgramDirectoryForTests(directory);
}

// Only a regular file (or a link to one) is opened: a FIFO or a device by
// the library's name would block the program or feed it anything.
void* SystemVmware::loadLibrary(const char* stem)
{
    if (!stem)
        return nullptr;
    std::string file = std::string("/lib") + stem + ".so";
    std::string error;
    auto open = [&error](const std::string& path) -> void* {
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            error = path + ": not a regular file";
            return nullptr;
        }
        void* handle = dlopen(path.c_str(), RTLD_NOW);
        if (!handle) {
            const char* text = dlerror();
            error = text ? text : "";
        }
        return handle;
    };
    if (void* handle = open(kInstallDirectory + file))
        return handle;
    std::string directory = programDirectory();
    if (!directory.empty())
        if (void* handle = open(directory + file))
            return handle;
    std::fprintf(noticeStream(), "%s\n", error.c_str());
    return nullptr;
}

int SystemVmware::unloadLibrary(void* handle) { return dlclose(handle); }

void* SystemVmware::getSymbol(void* handle, const char* name) { return dlsym(handle, name); }

int SystemVmware::syslogPriority(int severity)
{
    switch (severity) {
    case 0:
        return LOG_INFO;
    case 2:
        return LOG_CRIT;
    case 3:
    case 4:
        return LOG_EMERG;
    default:
        return LOG_WARNING;
    }
}

void SystemVmware::writeSyslog(int severity, int, const char* message)
{
    openlog("ZR_MONITOR", LOG_PID, LOG_USER);
    syslog(syslogPriority(severity), "%s", message ? message : "");
    closelog();
}

// Scaled by ARCADM_SLEEP_SCALE so that tests need not wait; 0 returns at once.
unsigned SystemVmware::sleepSeconds(int seconds)
{
    uint64_t left = seconds > 0 ? sleepMilliseconds(static_cast<uint64_t>(seconds) * 1000) : 0;
    return static_cast<unsigned>((left + 999) / 1000);
}

std::string SystemVmware::getToolDirectory() { return "/usr/bin"; }

int SystemVmware::getIpAddress(uint32_t* address)
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return -1;
    uint32_t found = htonl(INADDR_LOOPBACK);
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        if (entry->ifa_name && std::strcmp(entry->ifa_name, "lo") == 0)
            continue;
        found = reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr;
        break;
    }
    freeifaddrs(list);
    if (address)
        *address = found;
    return 0;
}

std::string SystemVmware::getEnvironmentValue(const char* name)
{
    const char* value = name ? std::getenv(name) : nullptr;
    return value ? value : "";
}

int SystemVmware::getHostName(char* out, size_t outSize)
{
    utsname names{};
    if (uname(&names) != 0)
        return -1;
    if (out)
        copyBounded(out, outSize, names.nodename, sizeof names.nodename);
    return 0;
}

int SystemVmware::getOsName(char* out, size_t outSize)
{
    utsname names{};
    if (uname(&names) != 0)
        return -1;
    if (out && outSize) {
        char text[OS_NAME_SIZE];
        std::snprintf(text, sizeof text, "%.64s %.64s", names.sysname, names.release);
        copyBounded(out, outSize, text, sizeof text);
    }
    return 0;
}

int32_t SystemVmware::getDriverInfo(HlDriverInfo* out, uint8_t ctrlId)
{
    HlDriverInfo answer{};
    LibCommand cmd =
        libControllerCommand(HL_CTRL_CMD_TYPE, HL_GET_DRIVER_INFO, ctrlId, &answer, sizeof answer);
    int32_t status = static_cast<int32_t>(HostlinkMfiDp::getInstance()->processLibCommand(&cmd));
    if (status == 0 && out)
        *out = answer;
    return status;
}

void SystemVmware::driverNameOf(const HlDriverInfo& info, char* out, size_t outSize)
{
    // The name may run on into the version field when the library does not
    // end it within its own 20 bytes.
    const char* text = reinterpret_cast<const char*>(&info) + offsetof(HlDriverInfo, driverName);
    copyBounded(out, outSize, text, sizeof(HlDriverInfo) - offsetof(HlDriverInfo, driverName));
}

void SystemVmware::driverVersionOf(const HlDriverInfo& info, char* out, size_t outSize)
{
    copyBounded(out, outSize, info.driverVersion, sizeof info.driverVersion);
}

int32_t SystemVmware::getDriverVersion(char* out, size_t outSize, uint8_t ctrlId)
{
    HlDriverInfo answer{};
    int32_t status = getDriverInfo(&answer, ctrlId);
    if (status == 0 && out)
        driverVersionOf(answer, out, outSize);
    return status;
}

int32_t SystemVmware::getDriverName(char* out, size_t outSize, uint8_t ctrlId)
{
    HlDriverInfo answer{};
    int32_t status = getDriverInfo(&answer, ctrlId);
    if (status == 0 && out)
        driverNameOf(answer, out, outSize);
    return status;
}

int SystemVmware::readHostFile(const char* path, size_t limit, std::string* out)
{
    if (!path || !out)
        return -1;
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return -1;
    std::string text(limit, '\0');
    size_t got = 0;
    while (got < limit) {
        ssize_t n = ::read(fd, text.data() + got, limit - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return -1;
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    text.resize(got);
    *out = std::move(text);
    return 0;
}

int SystemVmware::runHostProgram(const std::vector<std::string>& argv, size_t maxOutput, std::string* out)
{
    if (argv.empty() || argv[0].empty() || argv[0][0] != '/' || !out)
        return -1;
    if (::access(argv[0].c_str(), X_OK) != 0)
        return -1;
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return -1;
    pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return -1;
    }
    if (pid == 0) {
        // The child: its output into the pipe, nothing to read, no messages,
        // and the signals as a program started on its own has them.
        interrupt::restoreInChild();
        int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, STDIN_FILENO);
            ::dup2(null, STDERR_FILENO);
        }
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    std::string text;
    char chunk[4096];
    for (;;) {
        ssize_t n = ::read(pipeFds[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        // Read to the end so the program never blocks on a full pipe; keep
        // only what fits.
        size_t room = maxOutput > text.size() ? maxOutput - text.size() : 0;
        text.append(chunk, std::min(room, static_cast<size_t>(n)));
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    *out = std::move(text);
    if (!WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status) == 127 ? -1 : WEXITSTATUS(status);
}

#include "hba/library/HlOsServices.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/Sleep.h"
#include "hba/library/HlCtrlRequests.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlDriver.h"
#include "hba/library/HlInit.h"
#include "hba/library/HlMutex.h"
#include "hba/library/HlReadCache.h"
#include "hba/library/HlSystem.h"
#include "hba/platform/Host.h"
#include "records/hostlink/HlStatus.h"

namespace {

// The kernel's name and release and whether the process runs in a console
// system do not change while the library runs: each is asked once, and a
// failed answer again.
enum class HostQuestion : uint8_t { Uname = 1, InCos = 2 };

int keptUname(host::Uname* name)
{
    HlReadKey key(HlReadKind::HostAnswer, kHlHostAnswers);
    key.add(HostQuestion::Uname);
    std::vector<uint8_t> kept;
    uint64_t generation = 0;
    if (HlReadCacheFind(key, &kept, &generation)) {
        auto middle = std::find(kept.begin(), kept.end(), uint8_t{0});
        name->sysname.assign(kept.begin(), middle);
        name->release.assign(middle == kept.end() ? middle : middle + 1, kept.end());
        return 0;
    }
    if (host::uname(name) != 0)
        return -1;
    std::string both = name->sysname + '\0' + name->release;
    HlReadCacheKeep(key, both.data(), both.size(), generation);
    return 0;
}

int keptInCos(int* inCos)
{
    HlReadKey key(HlReadKind::HostAnswer, kHlHostAnswers);
    key.add(HostQuestion::InCos);
    std::vector<uint8_t> kept;
    uint64_t generation = 0;
    if (HlReadCacheFind(key, &kept, &generation) && kept.size() == sizeof *inCos) {
        std::memcpy(inCos, kept.data(), sizeof *inCos);
        return 0;
    }
    int rc = VmkuserCompat_InCOS(inCos);
    if (rc == 0)
        HlReadCacheKeep(key, inCos, sizeof *inCos, generation);
    return rc;
}

constexpr uint32_t kScsiPorts = 128;
constexpr size_t kProcRead = 256;
constexpr size_t kPathBuffer = 200;

// The answer of the path lookup is used only when nobody but root could
// have put it there.
bool trustedProgram(const char* path)
{
    struct stat st;
    return path[0] == '/' && host::stat(path, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == 0 &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

uint32_t configSpaceFromBsf(HlController* ctrl, uint8_t* destination, uint32_t length)
{
    const char* self = "GetConfigSpaceFromBSF";
    char path[kPathBuffer];
    std::snprintf(path, sizeof path, "%s", "pci-info");
    const char* tool = GetPathOfUtility(path, sizeof path) && trustedProgram(path) ? path : HL_PCI_INFO_TOOL;
    if (!HlConsoleCheck(self)) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Getting ConfigSpace From BSF failed", self);
        return HL_ERR_IOCTL_FAILED;
    }
    std::vector<std::string> argv = {tool,
                                     "-b",
                                     std::to_string(ctrl->pciBus),
                                     "-s",
                                     std::to_string(ctrl->pciDevice),
                                     "-f",
                                     std::to_string(ctrl->pciFunction),
                                     "-c"};
    std::string output;
    int exitStatus = host::run(argv, IT_PCI_CONFIG_SIZE, &output);
    if (exitStatus < 0) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Failed to execute %s", self, tool);
        CHLDebug_Log(HL_LOG_ERROR, "%s: Getting ConfigSpace From BSF failed", self);
        return HL_ERR_IOCTL_FAILED;
    }
    if (exitStatus != 0)
        CHLDebug_Log(HL_LOG_ERROR, "%s: Failed to close %s (%d)", self, tool, exitStatus);
    uint8_t config[IT_PCI_CONFIG_SIZE] = {};
    std::memcpy(config, output.data(), output.size() < sizeof config ? output.size() : sizeof config);
    std::memcpy(destination, config, length);
    return HL_SUCCESS;
}

}  // namespace

uint32_t GetAdapterInfo(uint32_t ctrlId, ItAdapterInfo* info)
{
    HL_LOG(HL_LOG_ENTRY, "%s: Entry ");
    return GetAdapterInfoCommon(ctrlId, info);
}

uint32_t OSSpecificDiscoverCtrl()
{
    for (uint32_t port = 0; port < kScsiPorts; ++port) {
        HlController* ctrl = HlPrepareController();
        if (!ctrl) {
            HL_LOG(HL_LOG_WARNING, "%s: controller count has reached HL_MAX_CONTROLLERS");
            break;
        }
        ctrl->instanceNumber = port;
        uint32_t status = HLInitMutex(&ctrl->mutex);
        if (status != HL_SUCCESS) {
            HL_LOG(HL_LOG_ERROR, "%s: InitMutex Failed Return Value 0x%x!!", status);
            return status;
        }
        ctrl->mutexCreated = true;
        HlAddController();
        uint32_t id = ctrl->ctrlId;
        uint8_t isSwitch = 0;
        if (isSwitchController(id, &isSwitch) == HL_SUCCESS && isSwitch) {
            HlRemoveController(id);
            HL_LOG(HL_LOG_ERROR, "%s: Switch id 0x%x removed", id);
            continue;
        }
        ItAdapterInfo info{};
        status = GetAdapterInfo(id, &info);
        ctrl->adapterType = static_cast<uint8_t>(info.adapterType);
        if (status != HL_SUCCESS || info.adapterType != IT_ADAPTER_TYPE_SAS3) {
            HlRemoveController(id);
            HL_LOG(HL_LOG_ERROR, "%s: GetAdapterInfo failed for scsi port %d. rval 0x%x", port, status);
            continue;
        }
        uint32_t hostNumber = 0;
        if (hl_proc_get_host_no(id, &hostNumber) == HL_SUCCESS)
            ctrl->portNumber = hostNumber;
    }
    HL_LOG(HL_LOG_INFO, "%s: Controller count = %d", gHLSystemIT.count);
    return HL_SUCCESS;
}

uint32_t hl_proc_get_host_no(uint32_t ctrlId, uint32_t* hostNumber)
{
    HlController* ctrl = GetCtrl(ctrlId);
    if (!ctrl)
        return HL_ERR_INVALID_CTRL;
    std::vector<std::string> names;
    if (host::scandir(HL_PROC_HOSTS, &names) < 0) {
        HL_LOG(HL_LOG_ERROR, "%s: scandir failed, errno 0x%x", errno);
        return HL_ERR_INVALID_PARAMETER;
    }
    if (names.empty())
        return HL_ERR_INVALID_PARAMETER;
    for (const std::string& name : names) {
        std::string path = std::string(HL_PROC_HOSTS) + "/" + name;
        int fd = host::open(path.c_str(), O_RDONLY);
        if (fd < 0)
            continue;
        char text[kProcRead + 1] = {};
        ssize_t n = host::read(fd, text, kProcRead);
        host::close(fd);
        if (n <= 0)
            continue;
        if (!std::strstr(text, "ioc") || !std::strstr(text, "ZORORI")) {
            HL_LOG(HL_LOG_ERROR, "%s: strstr failed");
            continue;
        }
        if (static_cast<uint32_t>(std::strtoul(text + 3, nullptr, 10)) != ctrl->instanceNumber) {
            HL_LOG(HL_LOG_INFO, "%s: pCtrl->m_handle match failed");
            continue;
        }
        *hostNumber = static_cast<uint32_t>(std::strtoul(name.c_str(), nullptr, 10));
        HL_LOG(HL_LOG_INFO, "%s: hostno 0x%x", *hostNumber);
        return HL_SUCCESS;
    }
    return HL_ERR_NO_HOST_NUMBER;
}

char* GetPathOfUtility(char* buffer, size_t size)
{
    if (!buffer || size == 0 || !HlConsoleCheck("GetPathOfUtility"))
        return nullptr;
    std::string output;
    int exitStatus = host::run({HL_WHICH, buffer}, size - 1, &output);
    if (exitStatus < 0) {
        HL_LOG(HL_LOG_ERROR, "%s: Failed to execute %s", HL_WHICH);
        return nullptr;
    }
    if (exitStatus != 0) {
        HL_LOG(HL_LOG_ERROR, "%s: Failed to close %s (0x%x)", HL_WHICH, exitStatus);
        return nullptr;
    }
    std::memset(buffer, 0, size);
    std::memcpy(buffer, output.data(), output.size() < size - 1 ? output.size() : size - 1);
    size_t length = std::strlen(buffer);
    if (length > 0)
        buffer[length - 1] = '\0';
    return buffer;
}

uint32_t GetPCIInfoFunc(uint32_t ctrlId, uint8_t* destination, uint32_t length)
{
    if (!destination)
        return HL_ERR_NULL_POINTER;
    if (length > IT_PCI_CONFIG_SIZE)
        length = IT_PCI_CONFIG_SIZE;
    uint8_t config[IT_PCI_CONFIG_SIZE] = {};
    if (DriverPassThru(ctrlId, IT_CB_PCI_CONFIG, config, sizeof config, nullptr) == HL_SUCCESS) {
        std::memcpy(destination, config, length);
        HL_LOG(HL_LOG_INFO, "%s: Obtained pPciConfigSpace successfully");
        return HL_SUCCESS;
    }
    HlController* ctrl = GetCtrl(ctrlId);
    if (!ctrl)
        return HL_ERR_INVALID_CTRL;
    return configSpaceFromBsf(ctrl, destination, length);
}

int hl_get_kernel_version(int* major, int* minor)
{
    host::Uname name;
    if (keptUname(&name) != 0) {
        std::perror("hl_get_kernel_version: uname failed\n");
        return -1;
    }
    size_t dot = name.release.find('.');
    if (dot == std::string::npos) {
        HL_LOG(HL_LOG_ERROR, "%s: hl_get_kernel_version: kernel version has no dots!!");
        return -1;
    }
    *major = std::atoi(name.release.c_str());
    *minor = std::atoi(name.release.c_str() + dot + 1);
    return 0;
}

int GetOSVersion(HlDriverInfo* record)
{
    host::Uname name;
    if (keptUname(&name) != 0)
        HL_LOG(HL_LOG_ERROR, "%s: uname failed, errno 0x%x", errno);
    else
        std::snprintf(record->osName, sizeof record->osName, "%s", name.sysname.c_str());
    int major = 0;
    int minor = 0;
    if (hl_get_kernel_version(&major, &minor) == 0)
        std::snprintf(record->osVersion, sizeof record->osVersion, "%d.%d", major, minor);
    HL_LOG(HL_LOG_INFO, "%s: osname %s, osversion %s", record->osName, record->osVersion);
    return 1;
}

int OSSpecificIniPath(char* buffer, size_t size, int file)
{
    std::memset(buffer, 0, size);
    if (file)
        std::snprintf(buffer, size, "%s/%s", "/var/log", "hostlinkconfit.ini");
    else
        std::snprintf(buffer, size, "%s", "/var/log");
    return 1;
}

uint32_t HLOsRead(int descriptor, void* buffer, size_t count)
{
    if (host::read(descriptor, buffer, count) < 0) {
        HL_LOG(HL_LOG_ERROR, "%s: read failed with errno 0x%x", errno);
        return HL_ERR_IOCTL_FAILED;
    }
    return HL_SUCCESS;
}

uint32_t GetPartitionInfoFunc(uint32_t, uint32_t, void*, uint32_t) { return HL_ERR_NOT_SUPPORTED; }

void HLSleepMilliseconds(uint32_t milliseconds) { sleepMilliseconds(milliseconds); }

bool HlConsoleCheck(const char* caller)
{
    int inCos = 0;
    if (keptInCos(&inCos) != 0) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: VmkuserCompat_InCOS failed!", caller);
        return false;
    }
    return true;
}

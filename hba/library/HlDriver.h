// The lowest layer of the HBA library: every request to an IT controller
// leaves the process here, through the native driver's management
// interface or, when no adapter answers there, through its control device.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hba/platform/VmkMgmt.h"

struct HlController;
struct ItAdapterInfo;

#pragma pack(push, 1)
// One MPI request as the library's callers fill it.
struct MpiIoctl {
    void* pDataWrite;
    void* pMessageFrame;
    void* pReplyFrame;
    void* pDataRead;
    void* pSenseData;
    uint32_t ctrlId;
    // 1 = data out; not passed to the driver.
    uint32_t direction;
    uint32_t reserved48;
    // Seconds; the driver gets at least IT_MIN_TIMEOUT.
    uint32_t timeout;
    uint32_t reserved56;
    uint32_t dataWriteSize;
    uint32_t messageFrameSize;
    uint32_t replyFrameSize;
    uint32_t dataReadSize;
    uint32_t senseDataSize;
    uint64_t reserved80;
};
#pragma pack(pop)
static_assert(sizeof(MpiIoctl) == 88);
static_assert(offsetof(MpiIoctl, ctrlId) == 40);
static_assert(offsetof(MpiIoctl, timeout) == 52);
static_assert(offsetof(MpiIoctl, dataWriteSize) == 60);
static_assert(offsetof(MpiIoctl, senseDataSize) == 76);

// The platform names the library looks at.
constexpr const char* HL_VMWARE_DIRECTORY = "/etc/vmware";
constexpr const char* HL_CONTROL_DEVICE = "/dev/zrit3ctl";
// Attempts of a request the driver answers busy, and the pause between.
constexpr unsigned HL_BUSY_ATTEMPTS = 181;
constexpr unsigned HL_BUSY_PAUSE_MS = 2000;
constexpr unsigned HL_MGMT_PROBES = 1024;

uint32_t OSSpecificInitialize();
uint32_t vmwareNativeDriverDiscovery();
uint32_t OSSpecificInit();
uint32_t init_ioctl_handler();
uint32_t DriverPassThru(uint32_t ctrlId, uint32_t request, void* buffer, uint32_t length, uint32_t* out);
// The adapter information the driver gave for the controller, kept as
// DriverPassThru keeps it: the discovery's own requests share it.
bool HlKeptAdapterInfo(uint32_t ctrlId, ItAdapterInfo* info);
void HlKeepAdapterInfo(uint32_t ctrlId, const ItAdapterInfo& info);
uint32_t vmwareDriverPassThru(int descriptor, uint32_t ctrlId, uint32_t request, void* buffer,
                              uint32_t length, uint32_t* out);
uint32_t SendMpiIoctl(MpiIoctl* request);
uint32_t SendMsgptIoctl(MpiIoctl* request);
uint32_t ResetControllerFunc(uint32_t ctrlId);
int GetNativeDriverParameters(uint32_t ctrlId, void* buffer);
void DestroyMgmtHandles();
// Closes the control device if it is open.
void HlCloseControlDevice();

// SendMpiIoctl with the native-driver sentinel: on the management road the
// reply's IOCStatus is preset to 0x7FFF, and one that still holds it after a
// delivered request means no reply came (0x8017, and *noReply set).
uint32_t HlSendMpi(MpiIoctl* request, const char* caller, bool* noReply = nullptr);
// Frees the five buffers of a request whose callers allocated them with
// malloc, and forgets them.
void HlReleaseMpiContext(MpiIoctl* request);

// The reply's IOCStatus, masked.
uint16_t HlReplyIocStatus(const void* reply);
uint32_t HlReplyLogInfo(const void* reply);

// The management handle of a controller (the slot of its id's low 16 bits).
vmk_MgmtUserHandle HlMgmtHandle(uint32_t ctrlId);

// The signature of probe v, as discovery offers it.
vmk_MgmtApiSignature HlMgmtSignature(uint32_t probe);

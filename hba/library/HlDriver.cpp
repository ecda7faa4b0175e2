/*
 * Finds the adapters behind the VMware driver and carries requests to them by one of two roads:
 * the management interface, with a handle per controller, or ioctl on the control device.
 * Discovery sets nativeDriver in gHLSystemIT once a management session begins, and from then on
 * the senders choose the management road. Driver requests enter through DriverPassThru and MPI
 * messages through HlSendMpi or SendMpiIoctl. Both paths share the read cache, which is emptied
 * for a controller before and after a request that may change it. DestroyMgmtHandles and
 * HlCloseControlDevice release what the start-up steps opened.
 */
#include "hba/library/HlDriver.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "base/Sleep.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlEvents.h"
#include "hba/library/HlInit.h"
#include "hba/library/HlMutex.h"
#include "hba/library/HlReadCache.h"
#include "hba/library/HlSystem.h"
#include "hba/platform/Host.h"
#include "records/hostlink/HlStatus.h"
#include "records/mpi/ItDriverRecords.h"
#include "records/mpi/MpiMessages.h"

namespace {

// The driver's vendor word in the signature.
constexpr const char* kVendor = "arcadm";
constexpr uint32_t kSignatureMajor = 0xFC;

// The callbacks as the library describes them to the driver, in this order.
// Callback 17 carries the header and the whole 256-byte configuration space.
constexpr vmk_MgmtCallbackInfo kCallbacks[] = {
    {VMK_MGMT_CALLBACK_KERNEL, 16, 1, 1, {92, 0}, {2, 0}, nullptr},
    {VMK_MGMT_CALLBACK_KERNEL, 17, 1, 1, {268, 0}, {2, 0}, nullptr},
    {VMK_MGMT_CALLBACK_KERNEL, 18, 1, 1, {56, 0}, {2, 0}, nullptr},
    {VMK_MGMT_CALLBACK_KERNEL, 19, 1, 1, {32, 0}, {2, 0}, nullptr},
    {VMK_MGMT_CALLBACK_KERNEL, 20, 1, 1, {28, 0}, {2, 0}, nullptr},
    {VMK_MGMT_CALLBACK_KERNEL, 21, 1, 1, {40012, 0}, {2, 0}, nullptr},
    {VMK_MGMT_CALLBACK_KERNEL, 22, 1, 1, {12, 0}, {2, 0}, nullptr},
    {VMK_MGMT_CALLBACK_KERNEL, 23, 1, 1, {24, 0}, {2, 0}, nullptr},
    {VMK_MGMT_CALLBACK_KERNEL, 27, 1, 1, {96, 0}, {2, 0}, nullptr},
    {VMK_MGMT_CALLBACK_KERNEL, 26, 1, 1, {32, 0}, {2, 0}, nullptr},
    {VMK_MGMT_CALLBACK_KERNEL, 28, 1, 2, {16, 8}, {5, 1}, nullptr},
    {VMK_MGMT_CALLBACK_KERNEL, 30, 1, 2, {16, 8}, {5, 1}, nullptr},
    {VMK_MGMT_CALLBACK_KERNEL, 31, 1, 2, {16, 8}, {5, 1}, nullptr},
    {VMK_MGMT_CALLBACK_KERNEL, 32, 1, 2, {16, 8}, {5, 1}, nullptr},
    {VMK_MGMT_CALLBACK_KERNEL, 33, 1, 2, {16, 8}, {5, 1}, nullptr},
    {VMK_MGMT_CALLBACK_KERNEL, 34, 1, 2, {16, 8}, {5, 1}, nullptr},
    {VMK_MGMT_CALLBACK_KERNEL, 35, 1, 2, {16, 8}, {5, 1}, nullptr},
    {VMK_MGMT_CALLBACK_USER, 24, 0, 0, {0, 0}, {0, 0}, HlMgmtEventCallback},
};
// The signature passes this count and table to the management library, so adding or removing a
// callback has to be confirmed here.
static_assert(sizeof kCallbacks / sizeof kCallbacks[0] == 18);

// Short timeouts, 0 included, are lifted to the minimum; longer ones pass unchanged.
uint32_t raised(uint32_t timeout) { return timeout < IT_MIN_TIMEOUT ? IT_MIN_TIMEOUT : timeout; }

void logAdapterInfo(const ItAdapterInfoRequest& answer)
{
    const ItAdapterInfo& info = answer.info;
    CHLDebug_Log(HL_LOG_INFO, "%s: hdr_ioc num 0x%x", "vmwareNativeDriverDiscovery", answer.header.iocNumber);
    CHLDebug_Log(HL_LOG_INFO, "%s: Adapter_typ 0x%x port_num 0x%x pci_id 0x%x hw_rev 0x%x",
                 "vmwareNativeDriverDiscovery", info.adapterType, info.portNumber, info.pciDeviceId,
                 info.revision);
    CHLDebug_Log(HL_LOG_INFO, "%s: sub_device 0x%x sub_vendor 0x%x fw version 0x%x bios version 0x%x",
                 "vmwareNativeDriverDiscovery", info.subsystemId, info.subsystemVendorId, info.mpiVersion,
                 info.biosVersion);
    CHLDebug_Log(HL_LOG_INFO, "%s: driver version %.32s iocInfo.scsi_id 0x%x pci location 0x%x",
                 "vmwareNativeDriverDiscovery", info.driverVersion, info.scsiId, info.pciLocation);
}

// One probe of the management interface; false ends the discovery with
// *status.
bool probeAdapter(uint32_t probe, ItAdapterInfoRequest* answer, bool* firstAdapter, uint32_t* status)
{
    // The probe number is part of the interface name, so each probe looks for one driver instance.
    vmk_MgmtApiSignature signature = HlMgmtSignature(probe);
    vmk_MgmtUserHandle handle = nullptr;
    // No interface under this number is no error: the discovery goes on to the next one, and gaps
    // in the numbering do no harm.
    if (vmk_MgmtUserInit(&signature, 0, &handle) != 0)
        return true;
    int rc = vmk_MgmtUserBegin(handle);
    if (rc != 0) {
        HL_LOG(HL_LOG_WARNING, "%s: vmk_MgmtUserBegin failed rc = %d", rc);
        return true;
    }
    // Set as soon as a session begins, before the adapter is identified; every later request in
    // the process then takes the management road.
    gHLSystemIT.nativeDriver = 1;
    // The answer record is shared by all probes, so the header is filled in anew each time.
    answer->header.iocNumber = probe;
    answer->header.totalSize = sizeof *answer;
    rc = vmk_MgmtUserCallbackInvokeInt(handle, 0, IT_CB_ADAPTER_INFO, 1, answer, nullptr);
    if (rc != 0) {
        CHLDebug_Log(HL_LOG_WARNING, "%s : vmk_MgmtUserCallbackInvoke failed, rc = 0x%x",
                     "vmwareNativeDriverDiscovery", rc);
        return true;
    }
    logAdapterInfo(*answer);
    // An adapter of another type ends the whole discovery, not just this probe; the controllers
    // found before it stay and the status is success.
    if (answer->info.adapterType != IT_ADAPTER_TYPE_SAS3) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: UNMANAGED controller", "vmwareNativeDriverDiscovery");
        *status = HL_SUCCESS;
        return false;
    }
    HlController* ctrl = HlPrepareController();
    if (!ctrl) {
        CHLDebug_Log(HL_LOG_WARNING, "%s: controller count has reached HL_MAX_CONTROLLERS",
                     "vmwareNativeDriverDiscovery");
        *status = HL_SUCCESS;
        return false;
    }
    uint32_t index = gHLSystemIT.count;
    ctrl->instanceNumber = probe;
    // The handle is stored before the controller is added, because GetNativeDriverParameters below
    // looks it up through the controller's id.
    gHLSystemIT.mgmtHandle[index] = handle;
    uint32_t mutexStatus = HLInitMutex(&ctrl->mutex);
    if (mutexStatus != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: InitMutex Failed Return Value 0x%x!!", "vmwareNativeDriverDiscovery",
                     mutexStatus);
        // Takes the handle back out of the table, so HlMgmtHandle answers null for this index
        // again.
        gHLSystemIT.mgmtHandle[index] = nullptr;
        *status = mutexStatus;
        return false;
    }
    ctrl->mutexCreated = true;
    ctrl->adapterType = static_cast<uint8_t>(answer->info.adapterType);
    ctrl->portNumber = answer->info.portNumber;
    ctrl->driverIocNumber = answer->header.iocNumber;
    // The driver's parameters are asked only once, with the first adapter that gets this far.
    if (*firstAdapter) {
        ItDriverParams params{};
        int paramsStatus = GetNativeDriverParameters(ctrl->ctrlId, &params);
        if (paramsStatus != 0)
            CHLDebug_Log(HL_LOG_ERROR, "%s: GetNativeDriverParameters failed. rval = 0x%x",
                         "vmwareNativeDriverDiscovery", paramsStatus);
        // The parameters start as zeros, so a failed query that fills in nothing is treated like a
        // driver without 64-bit support: the controller is cleaned up and discovery ends with an
        // error.
        if (params.support64BitItCommand == 0) {
            CHLDebug_Log(HL_LOG_ERROR,
                         "%s: Driver doesn't support 64 bit application, please update the driver.",
                         "vmwareNativeDriverDiscovery");
            CtrlCleanUp(ctrl);
            *status = HL_ERR_NO_64BIT_DRIVER;
            return false;
        }
    }
    // The controller is added first and asked by its id afterwards whether it is a switch. A
    // switch is removed again; if the question itself fails, the controller stays.
    HlAddController();
    *firstAdapter = false;
    uint8_t isSwitch = 0;
    if (isSwitchController(ctrl->ctrlId, &isSwitch) == HL_SUCCESS && isSwitch) {
        uint32_t id = ctrl->ctrlId;
        HlRemoveController(id);
        // The next controller found takes the id.
        HlReadCacheDrop(id);
        CHLDebug_Log(HL_LOG_ERROR, "%s: Switch id 0x%x removed", "vmwareNativeDriverDiscovery", id);
        return true;
    }
    // Keeps the information just read, so a later request for it can be answered without asking
    // the driver.
    HlKeepAdapterInfo(ctrl->ctrlId, answer->info);
    return true;
}

// Descriptor 0 is a valid one; -1 is the mark for closed.
bool controlDeviceOpen() { return gHLSystemIT.controlDevice >= 0; }

// The driver's record of one MPI request; both roads carry the same fields,
// in slots of their own widths.
template <typename Command>
Command commandOf(const MpiIoctl& request, uint32_t iocNumber)
{
    // The message frame is left out here because the roads differ: SendMsgptIoctl passes a pointer
    // to it, while sendToDriver appends its bytes to the command.
    Command command{};
    command.header.iocNumber = iocNumber;
    command.timeout = raised(request.timeout);
    command.replyFrame = reinterpret_cast<uintptr_t>(request.pReplyFrame);
    command.dataRead = reinterpret_cast<uintptr_t>(request.pDataRead);
    command.dataWrite = reinterpret_cast<uintptr_t>(request.pDataWrite);
    command.senseData = reinterpret_cast<uintptr_t>(request.pSenseData);
    command.replyFrameSize = request.replyFrameSize;
    command.dataReadSize = request.dataReadSize;
    command.dataWriteSize = request.dataWriteSize;
    command.senseDataSize = request.senseDataSize;
    // The driver counts the frame in 32-bit words: a frame of 32 bytes gives 8.
    command.frameWords = request.messageFrameSize / 4;
    return command;
}

uint32_t sendToDriver(MpiIoctl* request);
uint32_t resetController(uint32_t ctrlId);

// A driver request's key: what it asks and the bytes it sends.
HlReadKey driverAnswerKey(uint32_t ctrlId, uint32_t request, const void* input, uint32_t length)
{
    // Length and input bytes are part of the key, so the same request with other input, such as
    // another page address, does not receive a kept answer meant for the first.
    HlReadKey key(HlReadKind::DriverAnswer, ctrlId);
    key.add(request).add(length).addBytes(input, length);
    return key;
}

// Driver requests that change nothing a kept answer holds.
bool driverRequestReads(uint32_t request)
{
    // Only the requests listed leave the cache alone. A new request falls to the default and
    // empties the controller's cache, which costs time but never leaves an outdated answer; list
    // one here only if it changes nothing on the controller.
    switch (request) {
    case IT_CB_ADAPTER_INFO:
    case IT_CB_PCI_CONFIG:
    case IT_CB_DEVICE_MAPPING:
    case IT_CB_EVENT_QUERY:
    case IT_CB_EVENT_ENABLE:
    case IT_CB_EVENT_PAGE:
        return true;
    default:
        return false;
    }
}

}  // namespace

vmk_MgmtApiSignature HlMgmtSignature(uint32_t probe)
{
    vmk_MgmtApiSignature signature{};
    // The top byte is the fixed major number and the next one the probe: probe 3 gives 0xFC030000
    // and the name "itIoctlInterface3". The version wraps at 256, the name does not.
    signature.version = kSignatureMajor << 24 | (probe % 256) << 16;
    std::snprintf(signature.name, sizeof signature.name, "%s%d", "itIoctlInterface", static_cast<int>(probe));
    std::snprintf(signature.vendor, sizeof signature.vendor, "%s", kVendor);
    signature.numCallbacks = sizeof kCallbacks / sizeof kCallbacks[0];
    signature.callbacks = kCallbacks;
    return signature;
}

vmk_MgmtUserHandle HlMgmtHandle(uint32_t ctrlId)
{
    // The low 16 bits of a controller id are its table index, so id 0x00010002 uses entry 2. An
    // index past the table gives null.
    uint32_t index = ctrlId & 0xFFFF;
    return index < HL_MAX_CONTROLLERS ? gHLSystemIT.mgmtHandle[index] : nullptr;
}

uint32_t OSSpecificInitialize()
{
    // The existence of the VMware directory decides whether the library runs at all; a plain file
    // of that name does not count.
    struct stat st;
    if (host::stat(HL_VMWARE_DIRECTORY, &st) == 0 && S_ISDIR(st.st_mode))
        return HL_SUCCESS;
    HL_LOG(HL_LOG_ERROR, "%s: VmWare Library on Non VmWare System Exiting..");
    return HL_ERR_NOT_VMWARE;
}

uint32_t vmwareNativeDriverDiscovery()
{
    HL_LOG(HL_LOG_ENTRY, "%s: Entry");
    ItAdapterInfoRequest answer{};
    bool firstAdapter = true;
    uint32_t status = HL_SUCCESS;
    // Goes through all probe numbers, since one that finds nothing says nothing about the next. It
    // stops early only when probeAdapter returns false, and then returns the status set there,
    // which may be success.
    for (uint32_t probe = 0; probe < HL_MGMT_PROBES; ++probe)
        if (!probeAdapter(probe, &answer, &firstAdapter, &status))
            return status;
    HL_LOG(HL_LOG_ENTRY, "%s: Exit");
    return HL_SUCCESS;
}

uint32_t init_ioctl_handler()
{
    struct stat st;
    // A missing control device is not an error: controlDevice stays as it was, and the management
    // road works without it. Only a device that exists but cannot be opened makes the start-up
    // fail.
    if (host::stat(HL_CONTROL_DEVICE, &st) != 0) {
        HL_LOG(HL_LOG_WARNING, "%s: stat failed, /dev/zrit3ctl does not exist, creating it now. errno: 0x%x",
               errno);
        return HL_SUCCESS;
    }
    int fd = host::open(HL_CONTROL_DEVICE, O_RDWR);
    if (fd < 0) {
        HL_LOG(HL_LOG_ERROR, "%s: Couldn't open or create /dev/zritctl! errno: 0x%x", errno);
        return HL_ERR_NOT_VMWARE;
    }
    gHLSystemIT.controlDevice = fd;
    return HL_SUCCESS;
}

uint32_t OSSpecificInit() { return init_ioctl_handler(); }

void HlCloseControlDevice()
{
    if (controlDeviceOpen())
        host::close(gHLSystemIT.controlDevice);
    // Reset to -1 so that a second call closes nothing; the number could belong to another open
    // file by then.
    gHLSystemIT.controlDevice = -1;
}

bool HlKeptAdapterInfo(uint32_t ctrlId, ItAdapterInfo* info)
{
    // The key is built from a blank record, as in HlKeepAdapterInfo. DriverPassThru finds the same
    // entry only when its caller passes a blank record of the same size.
    ItAdapterInfo asked{};
    std::vector<uint8_t> kept;
    uint64_t generation = 0;
    // An entry of another size counts as not found, which keeps the copy below within both
    // buffers.
    if (!HlReadCacheFind(driverAnswerKey(ctrlId, IT_CB_ADAPTER_INFO, &asked, sizeof asked), &kept,
                         &generation) ||
        kept.size() != sizeof *info)
        return false;
    std::memcpy(static_cast<void*>(info), kept.data(), sizeof *info);
    return true;
}

void HlKeepAdapterInfo(uint32_t ctrlId, const ItAdapterInfo& info)
{
    ItAdapterInfo asked{};
    HlReadKey key = driverAnswerKey(ctrlId, IT_CB_ADAPTER_INFO, &asked, sizeof asked);
    std::vector<uint8_t> kept;
    uint64_t generation = 0;
    // Called only for the generation, whatever it finds. HlReadCacheKeep takes it to tell whether
    // the cache was emptied in the meantime.
    HlReadCacheFind(key, &kept, &generation);
    HlReadCacheKeep(key, &info, sizeof info, generation);
}

uint32_t DriverPassThru(uint32_t ctrlId, uint32_t request, void* buffer, uint32_t length, uint32_t* out)
{
    HlController* ctrl = GetCtrl(ctrlId);
    if (!ctrl)
        return HL_ERR_INVALID_CTRL;
    // A controller without an adapter type can be asked for its information only through the
    // control device, so the request is refused while that is closed.
    if (request == IT_CB_ADAPTER_INFO && ctrl->adapterType == 0 && !controlDeviceOpen()) {
        HL_LOG(HL_LOG_ERROR, "%s: Invalid device handle for Gen2 controller scan.");
        return HL_ERR_INVALID_CTRL;
    }
    bool reads = driverRequestReads(request);
    // Emptied here and again after the call: the first removes old answers, the second whatever
    // another thread read while the change was under way.
    if (!reads)
        HlReadCacheDrop(ctrlId);
    // The adapter information and the PCI configuration space are asked by
    // the discovery, the version log and the program's controller rows;
    // the driver answers them alike until something changes the controller.
    bool keeps = (request == IT_CB_ADAPTER_INFO || request == IT_CB_PCI_CONFIG) && buffer && !out;
    // The key must be made before the driver is called, because the answer overwrites the input in
    // the same buffer.
    HlReadKey key = driverAnswerKey(ctrlId, request, keeps ? buffer : nullptr, keeps ? length : 0);
    std::vector<uint8_t> kept;
    uint64_t generation = 0;
    if (keeps) {
        // A hit returns without setting *out, which is why requests that pass out are not kept.
        if (HlReadCacheFind(key, &kept, &generation) && kept.size() == length) {
            std::memcpy(buffer, kept.data(), length);
            return HL_SUCCESS;
        }
    }
    uint32_t status = vmwareDriverPassThru(gHLSystemIT.controlDevice, ctrlId, request, buffer, length, out);
    if (!reads)
        HlReadCacheDrop(ctrlId);
    // Only successful answers are kept, with the generation taken before the call, so an answer
    // that crossed a change is not stored.
    if (keeps && status == HL_SUCCESS)
        HlReadCacheKeep(key, buffer, length, generation);
    return status;
}

uint32_t vmwareDriverPassThru(int descriptor, uint32_t ctrlId, uint32_t request, void* buffer,
                              uint32_t length, uint32_t* out)
{
    if (out)
        *out = 0;
    // The driver expects its header in front of the data, and the total counts both: the 256-byte
    // configuration space makes 268, the size callback 17 declares.
    size_t total = size_t{length} + sizeof(ItDriverHeader);
    std::unique_ptr<uint8_t[]> request_buffer(new (std::nothrow) uint8_t[total]());
    if (!request_buffer) {
        HL_LOG(HL_LOG_ERROR, "%s: [thisBuf] Memory Alloc failed");
        return HL_ERR_NO_MEMORY;
    }
    HlController* ctrl = GetCtrl(ctrlId);
    ItDriverHeader header{ctrl ? ctrl->instanceNumber : 0, 0, static_cast<uint32_t>(total)};
    std::memcpy(request_buffer.get(), &header, sizeof header);
    if (buffer && length)
        std::memcpy(request_buffer.get() + sizeof header, buffer, length);
    int rc;
    // Both roads get the same buffer; the management road finds its target by the controller's
    // handle, the other by the descriptor and the instance number in the header.
    if (gHLSystemIT.nativeDriver) {
        HL_LOG(HL_LOG_INFO, "%s: native driver support driver call vmk_mgmtusercallbackinvoke");
        rc =
            vmk_MgmtUserCallbackInvokeInt(HlMgmtHandle(ctrlId), 0, request, 1, request_buffer.get(), nullptr);
    } else {
        rc = host::ioctl(descriptor, request, request_buffer.get());
    }
    if (rc != 0) {
        HL_LOG(HL_LOG_ERROR, "%s: IOCTL Failed, rval = 0x%x, errno = 0x%x", rc, errno);
        return HL_ERR_IOCTL_FAILED;
    }
    // The answer comes back in the place of the input. After a failure this is not reached and the
    // caller's buffer keeps what it sent.
    if (buffer && length)
        std::memcpy(buffer, request_buffer.get() + sizeof header, length);
    CHLDebug_DumpBuffer(HL_LOG_DUMP, "EventData", buffer, length);
    return HL_SUCCESS;
}

uint32_t SendMsgptIoctl(MpiIoctl* request)
{
    int rc = 0;
    for (unsigned attempt = 0; attempt < HL_BUSY_ATTEMPTS; ++attempt) {
        // Looked up again on each attempt, as the controller may have been removed during the
        // pause.
        HlController* ctrl = GetCtrl(request->ctrlId);
        if (!ctrl)
            return HL_ERR_INVALID_CTRL;
        // This road numbers the adapter as the driver reported it at discovery; sendToDriver uses
        // the instance number instead.
        auto command = commandOf<ItMgmtMpiCommand>(*request, ctrl->driverIocNumber);
        command.messageFrame = reinterpret_cast<uintptr_t>(request->pMessageFrame);
        rc = vmk_MgmtUserCallbackInvokeInt(HlMgmtHandle(request->ctrlId), 0, IT_CB_MPI_COMMAND, 1, &command,
                                           nullptr);
        if (rc == 0)
            return HL_SUCCESS;
        // EAGAIN means the driver is busy and is worth another attempt after a pause; any other
        // error ends the request at once.
        if (errno != EAGAIN) {
            HL_LOG(HL_LOG_ERROR, "%s: Vmware Native Driver IOCTL Failed, rval = 0x%x, errno = 0x%x", rc,
                   errno);
            return HL_ERR_IOCTL_FAILED;
        }
        sleepMilliseconds(HL_BUSY_PAUSE_MS);
    }
    // Reached when the driver stayed busy through every attempt. The caller gets the raw return
    // code, so -1 arrives as 0xFFFFFFFF and not as one of the library's own error codes.
    return static_cast<uint32_t>(rc);
}

uint32_t SendMpiIoctl(MpiIoctl* request)
{
    // Kept answers go before and after a change: a read running meanwhile
    // on another thread keeps nothing it read before the change.
    bool reads = HlRequestOnlyReads(*request);
    if (!reads)
        HlReadCacheDrop(request->ctrlId);
    uint32_t status = sendToDriver(request);
    // Runs whatever the status, since a request that failed may still have changed something.
    if (!reads)
        HlReadCacheDrop(request->ctrlId);
    return status;
}

namespace {

uint32_t sendToDriver(MpiIoctl* request)
{
    if (gHLSystemIT.nativeDriver)
        return SendMsgptIoctl(request);
    int rc = 0;
    for (unsigned attempt = 0; attempt < HL_BUSY_ATTEMPTS; ++attempt) {
        // A request never goes to another adapter than the one asked.
        HlController* ctrl = GetCtrl(request->ctrlId);
        if (!ctrl)
            return HL_ERR_INVALID_CTRL;
        // The command and the message frame travel in one block, so its size grows with the frame.
        // The block is built anew for each attempt.
        size_t total = size_t{request->messageFrameSize} + IT_IOCTL_MPI_EXTRA;
        std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[total]());
        if (!buffer) {
            HL_LOG(HL_LOG_ERROR, "%s: [pMpiCmd] Memory Alloc failed");
            return HL_ERR_NO_MEMORY;
        }
        auto command = commandOf<ItIoctlMpiCommand>(*request, ctrl->instanceNumber);
        std::memcpy(buffer.get(), &command, sizeof command);
        // Without a frame pointer the frame part stays zero but keeps its size.
        if (request->pMessageFrame)
            std::memcpy(buffer.get() + sizeof command, request->pMessageFrame, request->messageFrameSize);
        rc = host::ioctl(gHLSystemIT.controlDevice, IT_IOCTL_COMMAND, buffer.get());
        if (rc == 0)
            return HL_SUCCESS;
        if (errno != EAGAIN) {
            HL_LOG(HL_LOG_ERROR, "%s: Linux IOCTL Failed, rval = 0x%x, errno = 0x%x", rc, errno);
            return HL_ERR_IOCTL_FAILED;
        }
        sleepMilliseconds(HL_BUSY_PAUSE_MS);
    }
    return static_cast<uint32_t>(rc);
}

}  // namespace

void HlReleaseMpiContext(MpiIoctl* request)
{
    // The request owns these five buffers and they must come from malloc or calloc. Null ones are
    // skipped by free, and clearing the pointers makes a second release harmless.
    for (void** buffer : {&request->pDataWrite, &request->pMessageFrame, &request->pReplyFrame,
                          &request->pDataRead, &request->pSenseData}) {
        std::free(*buffer);
        *buffer = nullptr;
    }
}

uint16_t HlReplyIocStatus(const void* reply)
{
    uint16_t status = 0;
    std::memcpy(&status, static_cast<const uint8_t*>(reply) + offsetof(MpiDefaultReply, iocStatus),
                sizeof status);
    // The mask removes the bits outside the status code, so callers can compare the result
    // directly with the MPI_IOCSTATUS values.
    return status & MPI_IOCSTATUS_MASK;
}

uint32_t HlReplyLogInfo(const void* reply)
{
    uint32_t info = 0;
    std::memcpy(&info, static_cast<const uint8_t*>(reply) + offsetof(MpiDefaultReply, iocLogInfo),
                sizeof info);
    return info;
}

uint32_t HlSendMpi(MpiIoctl* request, const char* caller, bool* noReply)
{
    if (noReply)
        *noReply = false;
    // The marker is used only on the management road and only if the reply buffer can hold a
    // default reply; otherwise a missing reply goes unnoticed and *noReply stays false.
    bool sentinel = gHLSystemIT.nativeDriver && request->pReplyFrame &&
                    request->replyFrameSize >= sizeof(MpiDefaultReply);
    if (sentinel) {
        // This local hides the noReply parameter inside the block. It is written as the reply's
        // status before sending; a real reply overwrites it.
        uint16_t noReply = MPI_IOCSTATUS_NO_REPLY;
        std::memcpy(static_cast<uint8_t*>(request->pReplyFrame) + offsetof(MpiDefaultReply, iocStatus),
                    &noReply, sizeof noReply);
    }
    uint32_t status = SendMpiIoctl(request);
    // The call succeeded but the marker is still there, so the firmware's reply never arrived.
    // Success becomes HL_ERR_IOCTL_FAILED, and *noReply lets the caller tell this from a refused
    // call.
    if (status == HL_SUCCESS && sentinel &&
        HlReplyIocStatus(request->pReplyFrame) == MPI_IOCSTATUS_NO_REPLY) {
        status = HL_ERR_IOCTL_FAILED;
        if (noReply)
            *noReply = true;
        CHLDebug_Log(HL_LOG_ERROR, "%s: Exit rval = 0x%x", caller, status);
    }
    return status;
}

uint32_t ResetControllerFunc(uint32_t ctrlId)
{
    // As with other changes, answers from before the reset go first, and those read while it ran
    // go afterwards, even if it failed.
    HlReadCacheDrop(ctrlId);
    uint32_t rc = resetController(ctrlId);
    HlReadCacheDrop(ctrlId);
    return rc;
}

namespace {

uint32_t resetController(uint32_t ctrlId)
{
    HlController* ctrl = GetCtrl(ctrlId);
    ItHardResetRequest record{};
    int rc;
    if (gHLSystemIT.nativeDriver) {
        // The handle selects the adapter here, so the record's adapter number stays 0; the ioctl
        // road has to fill it in from the controller.
        rc = vmk_MgmtUserCallbackInvokeInt(HlMgmtHandle(ctrlId), 0, IT_CB_HARD_RESET, 1, &record, nullptr);
        if (rc != 0)
            HL_LOG(HL_LOG_ERROR, "%s: Vmware Native Driver ioctl for ZRIT3HARDRESET failed. retVal = 0x%x",
                   rc);
    } else {
        if (!ctrl)
            return HL_ERR_INVALID_CTRL;
        record.iocNumber = ctrl->instanceNumber;
        rc = host::ioctl(gHLSystemIT.controlDevice, IT_IOCTL_HARD_RESET, &record);
        if (rc != 0)
            HL_LOG(HL_LOG_ERROR, "%s: ioctl for ZRIT3HARDRESET failed. Return value = 0x%x", rc);
    }
    // The driver's code is returned as it is, 0 for success.
    return static_cast<uint32_t>(rc);
}

}  // namespace

int GetNativeDriverParameters(uint32_t ctrlId, void* buffer)
{
    // The buffer must hold a whole ItDriverParams. It is cleared first, so after a failed call the
    // fields the driver did not write read as zero.
    std::memset(buffer, 0, sizeof(ItDriverParams));
    return vmk_MgmtUserCallbackInvokeInt(HlMgmtHandle(ctrlId), 0, IT_CB_DRIVER_PARAMS, 1, buffer, nullptr);
}

void DestroyMgmtHandles()
{
    for (uint32_t i = 0; i < gHLSystemIT.count && i < HL_MAX_CONTROLLERS; ++i) {
        if (!gHLSystemIT.mgmtHandle[i])
            continue;
        // A handle that cannot be destroyed is logged and the loop goes on, so one failure does
        // not keep the others open.
        int rc = vmk_MgmtUserDestroy(gHLSystemIT.mgmtHandle[i]);
        if (rc == 0)
            HL_LOG(HL_LOG_INFO, "%s: vmk_MgmtUserDestroy is successful for mgmtHandle[0x%x] and rval = 0x%x",
                   i, rc);
        else
            HL_LOG(HL_LOG_ERROR, "%s: vmk_MgmtUserDestroy failed for mgmtHandle[0x%x] and rval = 0x%x", i,
                   rc);
    }
}

// The management interface stand-in: a handle keeps the callbacks its
// signature declared, so that no call carries more than declared.
#include "hba/platform/VmkMgmt.h"

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <vector>

#include "hba/platform/SimulatorLink.h"

struct vmk_MgmtUserHandleRecord {
    int64_t simHandle;
    std::vector<vmk_MgmtCallbackInfo> callbacks;
    // Announces the driver's new events through the process's own
    // callback, on a thread of its own, as the management interface does.
    std::thread announcer;
    std::mutex lock;
    std::condition_variable wake;
    uint32_t pending = 0;
    bool stop = false;
};

namespace {

constexpr uint32_t kMaxCallbacks = 64;
constexpr uint32_t kAnnounceCallback = 24;

int answer(ItPlatformCall& call)
{
    if (!callSimulator(&call)) {
        errno = ENODEV;
        return -1;
    }
    if (call.result != 0)
        errno = call.error;
    return static_cast<int>(call.result);
}

void (*announceFunction(const vmk_MgmtUserHandleRecord& record))()
{
    for (const vmk_MgmtCallbackInfo& info : record.callbacks)
        if (info.callbackId == kAnnounceCallback && info.location == VMK_MGMT_CALLBACK_USER)
            return info.function;
    return nullptr;
}

// Announcers still running; a process that exits without destroying its
// handles stops them before the simulator's teardown.
// Never destroyed, so the handles stay reachable until the process ends.
std::mutex announcersLock;
std::set<vmk_MgmtUserHandleRecord*>& announcers = *new std::set<vmk_MgmtUserHandleRecord*>;

void stopAnnouncer(vmk_MgmtUserHandleRecord* record)
{
    {
        std::lock_guard<std::mutex> hold(record->lock);
        record->stop = true;
    }
    record->wake.notify_all();
    if (record->announcer.joinable())
        record->announcer.join();
}

void stopAnnouncersAtExit()
{
    std::lock_guard<std::mutex> hold(announcersLock);
    for (vmk_MgmtUserHandleRecord* record : announcers)
        stopAnnouncer(record);
}

void announce(vmk_MgmtUserHandleRecord* record, void (*function)())
{
    std::unique_lock<std::mutex> hold(record->lock);
    for (;;) {
        record->wake.wait(hold, [record] { return record->stop || record->pending > 0; });
        if (record->stop)
            return;
        --record->pending;
        hold.unlock();
        function();
        hold.lock();
    }
}

}  // namespace

int vmk_MgmtUserInit(const vmk_MgmtApiSignature* signature, uint64_t, vmk_MgmtUserHandle* handle)
{
    if (!signature || !handle || signature->numCallbacks > kMaxCallbacks ||
        (signature->numCallbacks && !signature->callbacks)) {
        errno = EINVAL;
        return -1;
    }
    char name[sizeof signature->name + 1] = {};
    std::memcpy(name, signature->name, sizeof signature->name);
    ItPlatformCall call{};
    call.kind = ItCallKind::MgmtInit;
    call.id = signature->version;
    call.path = name;
    int rc = answer(call);
    if (rc != 0)
        return rc;
    auto* record = new (std::nothrow) vmk_MgmtUserHandleRecord{};
    if (!record) {
        errno = ENOMEM;
        return -1;
    }
    record->simHandle = call.handle;
    record->callbacks.assign(signature->callbacks, signature->callbacks + signature->numCallbacks);
    *handle = record;
    return 0;
}

int vmk_MgmtUserBegin(vmk_MgmtUserHandle handle)
{
    if (!handle) {
        errno = EINVAL;
        return -1;
    }
    ItPlatformCall call{};
    call.kind = ItCallKind::MgmtBegin;
    call.handle = handle->simHandle;
    int rc = answer(call);
    void (*function)() = announceFunction(*handle);
    if (rc == 0 && function && !handle->announcer.joinable()) {
        static bool registered = std::atexit(stopAnnouncersAtExit) == 0;
        (void)registered;
        std::lock_guard<std::mutex> hold(announcersLock);
        handle->announcer = std::thread(announce, handle, function);
        announcers.insert(handle);
    }
    return rc;
}

int vmk_MgmtUserCallbackInvokeInt(vmk_MgmtUserHandle handle, uint64_t instance, uint64_t callbackId,
                                  uint32_t count, void* param1, void* param2)
{
    if (!handle) {
        errno = EINVAL;
        return -1;
    }
    const vmk_MgmtCallbackInfo* declared = nullptr;
    for (const vmk_MgmtCallbackInfo& info : handle->callbacks)
        if (info.callbackId == callbackId && info.location == VMK_MGMT_CALLBACK_KERNEL)
            declared = &info;
    if (!declared || declared->numParameters != count || count > VMK_MGMT_MAX_PARAMS) {
        errno = EINVAL;
        return -1;
    }
    ItPlatformCall call{};
    call.kind = ItCallKind::MgmtInvoke;
    call.handle = handle->simHandle;
    call.id = static_cast<uint32_t>(callbackId);
    call.instance = instance;
    call.paramCount = count;
    call.params[0] = param1;
    call.params[1] = param2;
    call.paramSizes[0] = declared->parameterSizes[0];
    call.paramSizes[1] = declared->parameterSizes[1];
    int rc = answer(call);
    if (call.flags & IT_CALL_ANNOUNCED) {
        {
            std::lock_guard<std::mutex> hold(handle->lock);
            ++handle->pending;
        }
        handle->wake.notify_all();
    }
    return rc;
}

int vmk_MgmtUserDestroy(vmk_MgmtUserHandle handle)
{
    if (!handle) {
        errno = EINVAL;
        return -1;
    }
    {
        std::lock_guard<std::mutex> hold(announcersLock);
        announcers.erase(handle);
    }
    stopAnnouncer(handle);
    ItPlatformCall call{};
    call.kind = ItCallKind::MgmtDestroy;
    call.handle = handle->simHandle;
    int rc = answer(call);
    delete handle;
    return rc;
}

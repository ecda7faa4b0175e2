#include "hba/library/HlEnclMonitor.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "base/Sleep.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlDriveRequests.h"
#include "hba/library/HlEnclosure.h"
#include "hba/library/HlEvents.h"
#include "hba/library/HlHealth.h"
#include "hba/library/HlMutex.h"
#include "hba/library/HlSystem.h"
#include "records/hostlink/HlStatus.h"
#include "records/mfi/ZrLists.h"

namespace {

// The shortest wait between two polls whatever the sleep scale, so that a
// scale of 0 does not turn the monitor into a loop polling its controllers.
constexpr uint64_t kFloorMicroseconds = 100000;

std::mutex monitorLock;
// The library's waits end early when a stop flag is raised under it.
std::mutex sleepLock;
std::condition_variable sleepWake;
bool running = false;
pthread_t thread;

// A stop flag is raised under sleepLock while the monitor reads it between
// its steps without the lock.
bool raised(bool& flag) { return std::atomic_ref<bool>(flag).load(); }

// The driver's stop ends every wait, and the clean-up that raises it stops
// this thread next: polling on without waits until then would spin.
bool stopped()
{
    return raised(gHLSystemIT.enclosureMonitorStop) || raised(gHLSystemIT.driverMonitorStop) ||
           gHLSystemIT.params.enclosurePolling == 0;
}

void* monitorEnclosureFault(void*)
{
    for (;;) {
        if (raised(gHLSystemIT.enclosureMonitorStop))
            break;
        HlEnclosureMonitorPass();
        if (stopped())
            break;
        HlLibrarySleep(gHLSystemIT.params.enclosurePolling);
        if (stopped())
            break;
    }
    return nullptr;
}

}  // namespace

void HlLibrarySleep(uint64_t milliseconds)
{
    if (milliseconds == 0)
        return;
    auto limit = std::chrono::microseconds(std::max(scaledMicroseconds(milliseconds), kFloorMicroseconds));
    std::unique_lock<std::mutex> hold(sleepLock);
    sleepWake.wait_for(hold, limit, [] {
        return raised(gHLSystemIT.enclosureMonitorStop) || raised(gHLSystemIT.driverMonitorStop);
    });
}

void HlRaiseStop(bool* flag, bool* also)
{
    {
        std::lock_guard<std::mutex> hold(sleepLock);
        std::atomic_ref<bool>(*flag).store(true);
        if (also)
            std::atomic_ref<bool>(*also).store(true);
    }
    sleepWake.notify_all();
}

void HlEnclosureMonitorPass()
{
    const char* self = "monitorEnclosureFault";
    for (uint32_t index = 0; index < gHLSystemIT.count && index < HL_MAX_CONTROLLERS; ++index) {
        if (raised(gHLSystemIT.enclosureMonitorStop))
            return;
        HlController* ctrl = HlCtrlByIndex(index);
        if (!ctrl) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: Following controller not found : ctrlInd 0x%x", self, index);
            continue;
        }
        uint32_t ctrlId = ctrl->ctrlId;
        CHLDebug_Log(HL_LOG_INFO, "%s: ctrlId 0x%x", self, ctrlId);
        uint32_t status = HLAcquireMutex(&ctrl->mutex);
        if (status != HL_SUCCESS)
            CHLDebug_Log(HL_LOG_ERROR, "%s: [GetCtrlMutex(ptrCtrl)] HLAcquireMutex Failed 0x%x", self,
                         status);
        HlEventAreaBeginPass(index);
        std::unique_ptr<uint8_t[]> list(new (std::nothrow) uint8_t[HL_PD_LIST_SIZE]());
        bool read = list && GetPDListIT(ctrlId, list.get(), HL_PD_LIST_SIZE) == HL_SUCCESS;
        if (status == HL_SUCCESS && (status = HLReleaseMutex(&ctrl->mutex)) != HL_SUCCESS)
            CHLDebug_Log(HL_LOG_ERROR, "%s: [GetCtrlMutex(ptrCtrl)] HLReleaseMutex Failed 0x%x", self,
                         status);
        if (!list) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: [ptrPdList] Memory alloc failed", self);
            return;
        }
        if (read) {
            CHLDebug_Log(HL_LOG_INFO, "%s: Calling getEnclosureFault", self);
            uint32_t count;
            std::memcpy(&count, list.get() + offsetof(ZR_PD_LIST, count), sizeof count);
            count = std::min<uint32_t>(count, (HL_PD_LIST_SIZE - sizeof(ZR_PD_LIST)) / sizeof(ZR_PD_ADDRESS));
            for (uint32_t i = 0; i < count && !raised(gHLSystemIT.enclosureMonitorStop); ++i) {
                ZR_PD_ADDRESS a;
                std::memcpy(&a, list.get() + sizeof(ZR_PD_LIST) + i * sizeof a, sizeof a);
                if (a.deviceId != a.enclDeviceId || IsEnclHavingMultipleScdnrySubEncl(ctrlId, a.deviceId))
                    continue;
                ItPdInfo* e = GetPdInfoByDeviceId(&ctrl->deviceCache, a.deviceId);
                if (!e)
                    continue;
                status = getEnclosureFault(ctrlId, a.deviceId, e->EnclIndex);
                if (status != HL_SUCCESS)
                    CHLDebug_Log(HL_LOG_ERROR, "%s: Error getEnclosureFault CtrlID:0x%x Result 0x%x", self,
                                 ctrlId, status);
            }
        }
        RetrieveNewAens();
    }
}

uint32_t setupEnclosureFaultMonitor()
{
    std::lock_guard<std::mutex> hold(monitorLock);
    if (running)
        return HL_SUCCESS;
    HlStopThreadsAtExit();
    gHLSystemIT.enclosureMonitorStop = false;
    if (pthread_create(&thread, nullptr, monitorEnclosureFault, nullptr) != 0) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: pthread_create failed", "setupEnclosureFaultMonitor");
        return HL_ERR_FAILURE;
    }
    running = true;
    return HL_SUCCESS;
}

void HlStopEnclosureFaultMonitor()
{
    std::lock_guard<std::mutex> hold(monitorLock);
    HlRaiseStop(&gHLSystemIT.enclosureMonitorStop);
    if (!running)
        return;
    CHLDebug_Log(HL_LOG_INFO, "%s: Calling pthread_join", "CleanupAenHandler");
    pthread_join(thread, nullptr);
    running = false;
}

bool HlEnclosureMonitorRunning()
{
    std::lock_guard<std::mutex> hold(monitorLock);
    return running;
}

#include "hba/library/HlEnclMonitor.h"

#include <pthread.h>

#include <atomic>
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
#include "hba/library/HlStatus.h"
#include "hba/library/HlSystem.h"
#include "records/mfi/ZrLists.h"

namespace {

constexpr uint64_t kSlice = 50;

std::mutex monitorLock;
bool running = false;
pthread_t thread;

bool stopped() { return gHLSystemIT.enclosureMonitorStop || gHLSystemIT.params.enclosurePolling == 0; }

void* monitorEnclosureFault(void*)
{
    for (;;) {
        if (gHLSystemIT.enclosureMonitorStop)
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
    while (milliseconds > 0 && !gHLSystemIT.enclosureMonitorStop && !gHLSystemIT.driverMonitorStop) {
        uint64_t step = milliseconds < kSlice ? milliseconds : kSlice;
        sleepMilliseconds(step);
        milliseconds -= step;
    }
}

void HlEnclosureMonitorPass()
{
    const char* self = "monitorEnclosureFault";
    for (uint32_t index = 0; index < gHLSystemIT.count && index < HL_MAX_CONTROLLERS; ++index) {
        if (gHLSystemIT.enclosureMonitorStop)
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
            for (uint32_t i = 0; i < count && !gHLSystemIT.enclosureMonitorStop; ++i) {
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
    gHLSystemIT.enclosureMonitorStop = true;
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

/*
 * Keeps the controller table in gHLSystemIT and answers look-ups by id or index. A controller is
 * added in two steps: HlPrepareController hands out the zeroed slot at index count, the caller
 * fills it, and HlAddController then raises count. Removal marks the slot free through CtrlCleanUp
 * and lowers count. The instance and PCI look-ups go through GetCtrl, which takes m_mutex once the
 * mutexes exist.
 */
#include "hba/library/HlSystem.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "hba/library/HlDebug.h"
#include "hba/library/HlMutex.h"
#include "records/hostlink/HlStatus.h"

HLSystemIT gHLSystemIT{};

namespace {

// Slots handed out since the process started. The others still hold their
// initial state, a free slot, and stay untouched: the table is megabytes,
// and clearing it would fault in every page of it.
unsigned slotsHandedOut = 0;

// Visits the occupied slots in slot order, the first count of them, until
// visit answers true.
template <typename Visit>
void forEachOccupied(Visit visit)
{
    uint32_t seen = 0;
    // Free slots are passed over without being counted, so with count 1 and slot 0 free the
    // controller in slot 1 is still found. Stopping at count keeps the walk from reading the
    // untouched rest of the table.
    for (unsigned slot = 0; slot < HL_MAX_CONTROLLERS && seen < gHLSystemIT.count; ++slot) {
        HlController& ctrl = gHLSystemIT.controllers[slot];
        if (ctrl.ctrlId == HL_CTRL_FREE)
            continue;
        ++seen;
        if (visit(ctrl))
            return;
    }
}

}  // namespace

void HlResetSystem()
{
    // The mutex has to be destroyed before the memset, which wipes both the handle and the flag
    // that says it exists.
    for (unsigned slot = 0; slot < slotsHandedOut; ++slot) {
        HlController& ctrl = gHLSystemIT.controllers[slot];
        if (ctrl.mutexCreated)
            HLDestroyMutex(&ctrl.mutex);
        std::memset(static_cast<void*>(&ctrl), 0, sizeof ctrl);
        // A zeroed id is not a free slot: the free mark is 0xFF, so it must be set again after the
        // memset.
        ctrl.ctrlId = HL_CTRL_FREE;
    }
    gHLSystemIT.count = 0;
    gHLSystemIT.controlDevice = -1;
    gHLSystemIT.closed = false;
    gHLSystemIT.driverMonitorStop = false;
    gHLSystemIT.enclosureMonitorStop = false;
}

HlController* GetCtrl(uint32_t ctrlId)
{
    // Before the mutexes exist the search runs without a lock. A failed acquire is logged and the
    // search still runs; locked then keeps the release from being called.
    bool locked = gHLSystemIT.mutexesCreated && HLAcquireMutex(&gHLSystemIT.m_mutex) == HL_SUCCESS;
    if (gHLSystemIT.mutexesCreated && !locked)
        CHLDebug_Log(HL_LOG_ERROR, "%s: HLAcquireMutex Failed", "GetCtrl");
    HlController* found = nullptr;
    forEachOccupied([&](HlController& ctrl) {
        if (ctrl.ctrlId == ctrlId)
            found = &ctrl;
        return found != nullptr;
    });
    if (locked)
        HLReleaseMutex(&gHLSystemIT.m_mutex);
    return found;
}

HlController* HlPrepareController()
{
    if (gHLSystemIT.count >= HL_MAX_CONTROLLERS)
        return nullptr;
    HlController* ctrl = &gHLSystemIT.controllers[gHLSystemIT.count];
    // Raised before the slot is filled, so HlResetSystem also clears a slot that was prepared but
    // never counted in.
    slotsHandedOut = std::max(slotsHandedOut, gHLSystemIT.count + 1);
    std::memset(static_cast<void*>(ctrl), 0, sizeof *ctrl);
    // With two controllers present the new one gets 0x05000002.
    ctrl->ctrlId = HL_CTRL_ID_BASE | gHLSystemIT.count;
    return ctrl;
}

void HlAddController()
{
    HLAcquireMutex(&gHLSystemIT.m_mutex);
    if (gHLSystemIT.count < HL_MAX_CONTROLLERS)
        ++gHLSystemIT.count;
    HLReleaseMutex(&gHLSystemIT.m_mutex);
}

HlController* HlCtrlByIndex(uint32_t index)
{
    HLAcquireMutex(&gHLSystemIT.m_mutex);
    HlController* ctrl = nullptr;
    if (index < gHLSystemIT.count && index < HL_MAX_CONTROLLERS &&
        gHLSystemIT.controllers[index].ctrlId != HL_CTRL_FREE)
        ctrl = &gHLSystemIT.controllers[index];
    HLReleaseMutex(&gHLSystemIT.m_mutex);
    return ctrl;
}

uint32_t HlIndexOfCtrl(uint32_t ctrlId)
{
    uint32_t n = gHLSystemIT.count < HL_MAX_CONTROLLERS ? gHLSystemIT.count : HL_MAX_CONTROLLERS;
    for (uint32_t i = 0; i < n; ++i)
        if (gHLSystemIT.controllers[i].ctrlId == ctrlId)
            return i;
    // Valid indexes end at 63, so 255 cannot be mistaken for one.
    return 255;
}

void CtrlCleanUp(HlController* ctrl)
{
    ctrl->ctrlId = HL_CTRL_FREE;
    ctrl->itMarker = 0;
    if (ctrl->mutexCreated) {
        uint32_t status = HLDestroyMutex(&ctrl->mutex);
        if (status != HL_SUCCESS)
            CHLDebug_Log(HL_LOG_ERROR, "%s: Ctrl Mutex HLDestroyMutex Failed 0x%x", "CtrlCleanUp", status);
        // Cleared even when the destroy failed, so neither a second clean-up nor HlResetSystem
        // destroys the mutex again.
        ctrl->mutexCreated = false;
    }
}

void HlRemoveController(uint32_t ctrlId)
{
    HLAcquireMutex(&gHLSystemIT.m_mutex);
    HlController* ctrl = GetCtrl(ctrlId);
    if (ctrl) {
        CtrlCleanUp(ctrl);
        --gHLSystemIT.count;
    }
    HLReleaseMutex(&gHLSystemIT.m_mutex);
}

void HlFreeAllControllers()
{
    if (!gHLSystemIT.mutexesCreated)
        return;
    HLAcquireMutex(&gHLSystemIT.m_mutex);
    forEachOccupied([](HlController& ctrl) {
        // The status blocks belong to the controller record and come from malloc's family; unused
        // entries are null, which free accepts.
        for (void*& status : ctrl.enclosureStatus) {
            std::free(status);
            status = nullptr;
        }
        CtrlCleanUp(&ctrl);
        return false;
    });
    gHLSystemIT.count = 0;
    HLReleaseMutex(&gHLSystemIT.m_mutex);
    // The mutex is released before it is destroyed, and clearing mutexesCreated afterwards makes
    // later GetCtrl calls search without it.
    HLDestroyMutex(&gHLSystemIT.m_mutex);
    HLDestroyMutex(&gHLSystemIT.m_CacheUpdateMutex);
    gHLSystemIT.mutexesCreated = false;
}

void HlFillCtrlList(HlCtrlList* list)
{
    std::memset(list, 0, sizeof *list);
    uint32_t written = 0;
    forEachOccupied([&](const HlController& ctrl) {
        list->ctrlId[written++] = (ctrl.ctrlId & 0x00FFFFFF) | HL_CTRL_ID_BASE;
        return false;
    });
    list->count = static_cast<uint16_t>(written);
}

uint32_t HlGetCtrlList(LibCommand* cmd)
{
    // The size is checked first, so a null buffer with too small a size answers the size error.
    if (cmd->dataSize < sizeof(HlCtrlList))
        return HL_ERR_INCORRECT_DATA_SIZE;
    if (!cmd->data)
        return HL_ERR_NULL_POINTER;
    HlFillCtrlList(static_cast<HlCtrlList*>(cmd->data));
    return HL_SUCCESS;
}

uint32_t HlDeviceHandleToTarget(uint32_t ctrlId, uint32_t number, uint32_t mode, uint32_t* target)
{
    HlController* ctrl = GetCtrl(ctrlId);
    if (!ctrl)
        return HL_ERR_INVALID_CTRL;
    *target = mode == 1 ? static_cast<uint32_t>(ctrl->iocFactsReply.maxDevHandle - number) : number;
    return HL_SUCCESS;
}

uint32_t HlDeviceHandleToBusTarget(uint32_t ctrlId, uint32_t number, uint32_t mode, uint32_t* bus,
                                   uint32_t* target)
{
    *bus = 0xFFFFFFFF;
    *target = 0xFFFFFFFF;
    // Target is written on success alone, so the all-ones preset survives an unknown controller.
    uint32_t status = HlDeviceHandleToTarget(ctrlId, number, mode, target);
    if (status == HL_SUCCESS)
        *bus = 0;
    return status;
}

uint32_t HlInstanceNumberOf(uint32_t ctrlId)
{
    HlController* ctrl = GetCtrl(ctrlId);
    return ctrl ? ctrl->instanceNumber : 0;
}

uint8_t HlPciBusOf(uint32_t ctrlId)
{
    HlController* ctrl = GetCtrl(ctrlId);
    return ctrl ? ctrl->pciBus : 0;
}

uint8_t HlPciDeviceOf(uint32_t ctrlId)
{
    HlController* ctrl = GetCtrl(ctrlId);
    return ctrl ? ctrl->pciDevice : 0;
}

uint8_t HlPciFunctionOf(uint32_t ctrlId)
{
    HlController* ctrl = GetCtrl(ctrlId);
    return ctrl ? ctrl->pciFunction : 0;
}

// 0x1234 becomes 0x123400 | 0x12 = 0x123412 in int arithmetic, and the cast keeps 0x3412.
void HlSwapBytes16(uint16_t* value) { *value = static_cast<uint16_t>(*value << 8 | *value >> 8); }

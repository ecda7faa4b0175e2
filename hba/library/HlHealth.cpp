#include "hba/library/HlHealth.h"

#include <pthread.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "hba/library/HlCtrlInfo.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlDriveRequests.h"
#include "hba/library/HlEnclStatus.h"
#include "hba/library/HlEnclosure.h"
#include "hba/library/HlEventTable.h"
#include "hba/library/HlScsiCache.h"
#include "hba/library/HlSystem.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlEnclSummary.h"
#include "records/hostlink/HlStatus.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "records/mfi/ZrEnclList.h"
#include "records/mpi/HlEnclPages.h"

namespace {

constexpr uint32_t kStatusBuffer = HL_SES_PAGE_SIZE;

// The last 128 records of a controller, oldest overwritten first, so that
// a pass never takes records the event delivery has not read yet.
struct EventArea {
    ZR_EVT_RECORD records[HL_EVENT_AREA_RECORDS];
    uint32_t written;
    uint32_t thisPass;
};

std::mutex& areaLock()
{
    static std::mutex lock;
    return lock;
}

// Each controller's area, made with its first record: the areas of every
// controller the table can hold are megabytes, which most runs never use.
std::unique_ptr<EventArea>* areas()
{
    static auto* all = new std::unique_ptr<EventArea>[HL_MAX_CONTROLLERS];
    return all;
}

struct Snapshot {
    Snapshot() : bytes(static_cast<uint8_t*>(std::calloc(1, HL_ENCL_STATUS_EX_SNAPSHOT))) {}
    ~Snapshot() { std::free(bytes); }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
    uint8_t* release()
    {
        uint8_t* b = bytes;
        bytes = nullptr;
        return b;
    }
    uint8_t* bytes;
};

// The status codes of one kind of element of a status answer: where its
// block starts and how many it holds.
struct Block {
    uint32_t first;
    uint32_t count;
};

Block blockOf(const uint8_t* status, uint8_t type)
{
    EnclStatusEx head;
    std::memcpy(&head, status, sizeof head);
    Block b{0, head.counts[type - 1]};
    for (uint8_t t = 1; t < type; ++t)
        b.first += head.counts[t - 1];
    return b;
}

uint8_t stateByte(const uint8_t* status, const Block& b, uint32_t i)
{
    uint32_t at = HL_ENCL_STATUS_EX_HDR_SIZE + (b.first + i) * sizeof(EnclStatusEntry);
    if (i >= b.count || at + sizeof(EnclStatusEntry) > HL_ENCL_STATUS_EX_SNAPSHOT)
        return 0;
    return status[at + 3];
}

struct BitEvent {
    uint8_t bit;
    bool toSet;
    uint32_t code;
};

void countChange(std::vector<HlEnclosureChange>& out, const Block& p, const Block& c, uint32_t inserted,
                 uint32_t removed)
{
    for (uint32_t i = p.count; i < c.count; ++i)
        out.push_back({inserted, i});
    for (uint32_t i = c.count; i < p.count; ++i)
        out.push_back({removed, i});
}

void bitChanges(std::vector<HlEnclosureChange>& out, uint8_t before, uint8_t now, uint32_t i,
                std::initializer_list<BitEvent> events)
{
    for (const BitEvent& e : events) {
        bool was = before & e.bit;
        bool is = now & e.bit;
        if (e.toSet ? (!was && is) : (was && !is))
            out.push_back({e.code, i});
    }
}

void raise(uint32_t ctrlIndex, uint16_t enclDevId, uint16_t enclIndex, const HlEnclosureChange& change)
{
    const HlEventRow* row = HlEventRowOf(change.code);
    ZR_EVT_RECORD r{};
    HlBuildEnclosureEvent(ctrlIndex, &r, change.code, row->eventClass, static_cast<uint8_t>(enclIndex),
                          enclDevId);
    auto args = recordAt<zr_evt_args::PdIndex>(r.args.bytes);
    args.index = change.element;
    putRecord(r.args.bytes, args);
    char text[HL_DESC_TEXT_SIZE] = {};
    GenerateDescStr(text, HL_ARG_PD_INDEX, row->text, {2, enclIndex, change.element, 0, nullptr});
    std::memcpy(r.description, text, sizeof r.description - 1);
    if (!HlEventAreaAppend(ctrlIndex, r))
        CHLDebug_Log(HL_LOG_ERROR, "%s: event area of controller index 0x%x is full; event 0x%x dropped",
                     "getEnclosureFault", ctrlIndex, change.code);
}

void countElements(HlElementHealth& group, const uint8_t* answer, uint32_t first, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        EnclStatusEntry e;
        uint32_t at = HL_ENCL_STATUS_HDR_SIZE + (first + i) * sizeof e;
        if (at + sizeof e > kStatusBuffer)
            return;
        std::memcpy(&e, answer + at, sizeof e);
        if (e.code >= 1 && e.code <= 7)
            ++group.byCode[e.code - 1];
    }
}

constexpr uint32_t kUnknownCode = 6;

}  // namespace

void HlEventAreaBeginPass(uint32_t ctrlIndex)
{
    if (ctrlIndex >= HL_MAX_CONTROLLERS)
        return;
    std::lock_guard<std::mutex> hold(areaLock());
    if (EventArea* a = areas()[ctrlIndex].get())
        a->thisPass = 0;
}

bool HlEventAreaAppend(uint32_t ctrlIndex, const ZR_EVT_RECORD& record)
{
    if (ctrlIndex >= HL_MAX_CONTROLLERS)
        return false;
    std::lock_guard<std::mutex> hold(areaLock());
    std::unique_ptr<EventArea>& made = areas()[ctrlIndex];
    if (!made)
        made = std::make_unique<EventArea>();
    EventArea& a = *made;
    if (a.thisPass >= HL_EVENT_AREA_RECORDS)
        return false;
    a.records[a.written % HL_EVENT_AREA_RECORDS] = record;
    ++a.written;
    ++a.thisPass;
    return true;
}

std::vector<ZR_EVT_RECORD> HlEventAreaRecords(uint32_t ctrlIndex)
{
    std::vector<ZR_EVT_RECORD> list;
    if (ctrlIndex >= HL_MAX_CONTROLLERS)
        return list;
    std::lock_guard<std::mutex> hold(areaLock());
    if (!areas()[ctrlIndex])
        return list;
    const EventArea& a = *areas()[ctrlIndex];
    uint32_t kept = a.written < HL_EVENT_AREA_RECORDS ? a.written : HL_EVENT_AREA_RECORDS;
    for (uint32_t i = a.written - kept; i < a.written; ++i)
        list.push_back(a.records[i % HL_EVENT_AREA_RECORDS]);
    return list;
}

void HlEventAreasClear()
{
    std::lock_guard<std::mutex> hold(areaLock());
    for (unsigned i = 0; i < HL_MAX_CONTROLLERS; ++i)
        areas()[i].reset();
}

std::vector<HlEnclosureChange> HlCompareEnclosureStatus(const uint8_t* p, const uint8_t* c)
{
    std::vector<HlEnclosureChange> out;
    constexpr uint8_t kFail = 0x40;
    constexpr uint8_t kOff = 0x10;
    constexpr uint8_t kAcFail = 0x02;
    Block pp = blockOf(p, SES_ELEM_POWER_SUPPLY);
    Block cp = blockOf(c, SES_ELEM_POWER_SUPPLY);
    if (pp.count != cp.count)
        countChange(out, pp, cp, ZR_EVT_CODE_ENCL_POWER_SUPPLY_INSERTED,
                    ZR_EVT_CODE_ENCL_POWER_SUPPLY_REMOVED);
    else
        for (uint32_t i = 0; i < cp.count; ++i)
            bitChanges(out, stateByte(p, pp, i), stateByte(c, cp, i), i,
                       {{kFail, true, ZR_EVT_CODE_ENCL_POWER_SUPPLY_FAILED},
                        {kOff, false, ZR_EVT_CODE_ENCL_POWER_SUPPLY_ON},
                        {kOff, true, ZR_EVT_CODE_ENCL_POWER_SUPPLY_OFF},
                        {kAcFail, false, ZR_EVT_CODE_ENCL_POWER_SUPPLY_CABLE_INSERTED},
                        {kAcFail, true, ZR_EVT_CODE_ENCL_POWER_SUPPLY_CABLE_REMOVED}});
    Block pf = blockOf(p, SES_ELEM_COOLING);
    Block cf = blockOf(c, SES_ELEM_COOLING);
    if (pf.count != cf.count) {
        countChange(out, pf, cf, ZR_EVT_CODE_ENCL_FAN_INSERTED, ZR_EVT_CODE_ENCL_FAN_REMOVED);
    } else {
        for (uint32_t i = 0; i < cf.count; ++i) {
            uint8_t before = stateByte(p, pf, i);
            uint8_t now = stateByte(c, cf, i);
            bitChanges(
                out, before, now, i,
                {{kFail, true, ZR_EVT_CODE_ENCL_FAN_FAILED}, {kOff, false, ZR_EVT_CODE_ENCL_FAN_NORMAL}});
            if ((before & 0x07) != (now & 0x07))
                out.push_back({ZR_EVT_CODE_ENCL_FAN_SPEED_CHANGED, i});
        }
    }
    Block pt = blockOf(p, SES_ELEM_TEMPERATURE);
    Block ct = blockOf(c, SES_ELEM_TEMPERATURE);
    for (uint32_t i = 0; i < ct.count; ++i) {
        uint8_t before = stateByte(p, pt, i) & 0x0F;
        uint8_t now = stateByte(c, ct, i) & 0x0F;
        const uint32_t codes[] = {ZR_EVT_CODE_ENCL_TEMP_BELOW_WARNING, ZR_EVT_CODE_ENCL_TEMP_BELOW_ERROR,
                                  ZR_EVT_CODE_ENCL_TEMP_ABOVE_WARNING, ZR_EVT_CODE_ENCL_TEMP_ABOVE_ERROR};
        for (int bit = 0; bit < 4; ++bit)
            if (now & (1u << bit))
                out.push_back({codes[bit], i});
        if (before && !now)
            out.push_back({ZR_EVT_CODE_ENCL_TEMP_NORMAL, i});
    }
    return out;
}

uint32_t GetCtrlHealthwithId(uint32_t ctrlId, HL_CTRL_HEALTH_S* health)
{
    const char* self = "GetCtrlHealthwithId";
    if (!health)
        return HL_ERR_NULL_POINTER;
    std::memset(health, 0, sizeof *health);
    HlController* ctrl = GetCtrl(ctrlId);
    if (!ctrl) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: ERROR: Invalid ctrlId 0x%x", self, ctrlId);
        return HL_ERR_INVALID_CTRL;
    }
    auto info = std::make_unique<ZR_CTRL_INFO>();
    uint32_t status = GetCtrlInfoFunc(ctrlId, info.get());
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: ERROR: GetCtrlInfoFunc failed, rval 0x%x", self, status);
    } else {
        health->vdOptimal =
            static_cast<uint16_t>(info->ldPresentCount - info->ldDegradedCount - info->ldOfflineCount);
        health->vdDegraded = info->ldDegradedCount;
        health->vdOffline = info->ldOfflineCount;
        health->pdPredictiveFailure = info->pdDiskPredFailureCount;
        health->pdFailed = info->pdDiskFailedCount;
        health->memUncorrectableErrors = info->memUncorrectableErrorCount;
    }
    DeviceCache& cache = ctrl->deviceCache;
    uint32_t present = std::min<uint32_t>(cache.m_count, HL_MAX_DEVICES);
    for (uint32_t i = 0; i < present; ++i) {
        const ItPdInfo& e = cache.m_pdInfo[i];
        if (HlPdValid(e) && e.scsiDevType == 0 && e.state != 1 && e.state != 2)
            ++health->pdHealthy;
    }
    std::unique_ptr<uint8_t, decltype(&std::free)> buffer(
        static_cast<uint8_t*>(std::calloc(1, kStatusBuffer)), &std::free);
    auto list = std::make_unique<ZR_ENCL_LIST>();
    if (!buffer) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pEnclStatus] Memory alloc failed", self);
        return HL_ERR_NO_MEMORY;
    }
    status = GetEnclListFunc(ctrlId, list.get());
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: GetEnclListFunc failed, rval 0x%x", self, status);
        return HL_SUCCESS;
    }
    for (uint32_t n = 0; n < list->count && n < ZR_MAX_ENCLOSURES; ++n) {
        const ZR_ENCL_ENTRY& e = list->entries[n];
        HlElementHealth* groups = health->enclosure[n];
        std::memset(buffer.get(), 0, kStatusBuffer);
        status = GetEnclStatusFunc(ctrlId, e.deviceId, kStatusBuffer, buffer.get());
        EnclStatus head;
        std::memcpy(&head, buffer.get(), sizeof head);
        if (status == HL_SUCCESS && head.neededSize <= kStatusBuffer) {
            uint32_t first = head.slotCount;
            countElements(groups[0], buffer.get(), first, head.powerSupplyCount);
            first += head.powerSupplyCount;
            countElements(groups[1], buffer.get(), first, head.coolingCount);
            first += head.coolingCount;
            countElements(groups[2], buffer.get(), first, head.temperatureSensorCount);
            first += head.temperatureSensorCount + head.alarmCount;
            countElements(groups[3], buffer.get(), first, head.escElectronicsCount);
        } else if (status != HL_SUCCESS) {
            CHLDebug_Log(HL_LOG_ERROR,
                         "%s: GetEnclStatusFunc failed. Encl deviceId 0x%x may be turned off, rval 0x%x",
                         self, e.deviceId, status);
            groups[0].byCode[kUnknownCode - 1] = e.powerSupplyCount;
            groups[1].byCode[kUnknownCode - 1] = e.fanCount;
            groups[2].byCode[kUnknownCode - 1] = e.temperatureSensorCount;
            groups[3].byCode[kUnknownCode - 1] = e.simCount;
        }
        ++health->enclosureCount;
    }
    return HL_SUCCESS;
}

uint32_t GetCtrlHealth(LibCommand* plcp)
{
    const char* self = "GetCtrlHealth";
    if (plcp->dataSize < sizeof(HL_CTRL_HEALTH_S)) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Error: dataSize (0x%x) < HL_CTRL_HEALTH_S (0x%lx)", self,
                     plcp->dataSize, static_cast<unsigned long>(sizeof(HL_CTRL_HEALTH_S)));
        return HL_ERR_INCORRECT_DATA_SIZE;
    }
    if (!plcp->data) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Error: [plcp->pData] is NULL ", self);
        return HL_ERR_NULL_POINTER;
    }
    std::memset(plcp->data, 0, sizeof(HL_CTRL_HEALTH_S));
    auto health = std::make_unique<HL_CTRL_HEALTH_S>();
    uint32_t status = GetCtrlHealthwithId(plcp->ctrlId, health.get());
    std::memcpy(plcp->data, health.get(), sizeof *health);
    return status;
}

uint32_t GetSystemHealth(LibCommand* plcp)
{
    const char* self = "GetSystemHealth";
    if (plcp->dataSize < HL_SYSTEM_HEALTH_SIZE)
        return HL_ERR_INCORRECT_DATA_SIZE;
    if (!plcp->data)
        return HL_ERR_NULL_POINTER;
    uint8_t* out = static_cast<uint8_t*>(plcp->data);
    std::memset(out, 0, HL_SYSTEM_HEALTH_SIZE);
    auto health = std::make_unique<HL_CTRL_HEALTH_S>();
    uint16_t count = 0;
    uint32_t status = HL_SUCCESS;
    for (uint32_t i = 0; i < HL_MAX_CONTROLLERS && count < gHLSystemIT.count; ++i) {
        HlController* ctrl = HlCtrlByIndex(i);
        uint32_t id = ctrl ? ctrl->ctrlId : HL_CTRL_FREE;
        status = GetCtrlHealthwithId(id, health.get());
        if (status != HL_SUCCESS)
            CHLDebug_Log(HL_LOG_ERROR, "%s: GetCtrlHealthwithId failed rval 0x%x", self, status);
        std::memcpy(out + sizeof(HL_SYSTEM_HEALTH_HEAD) + sizeof(HL_CTRL_HEALTH_S) * i, health.get(),
                    sizeof *health);
        ++count;
        putRecord(out, HL_SYSTEM_HEALTH_HEAD{count, {}});
    }
    return status;
}

uint32_t initEnclosureStatus(uint32_t ctrlId, uint16_t enclDevId)
{
    const char* self = "initEnclosureStatus";
    HlController* ctrl = GetCtrl(ctrlId);
    if (!ctrl) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: pCtrl is NULL", self);
        return HL_ERR_NULL_POINTER;
    }
    ItPdInfo* e = GetPdInfoByDeviceId(&ctrl->deviceCache, enclDevId);
    uint16_t index = e ? e->EnclIndex : 0xFFFF;
    if (index >= HL_MAX_ENCLOSURES) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: enclosure index 0x%x of device 0x%x has no snapshot slot", self,
                     index, enclDevId);
        return HL_ERR_INVALID_PARAMETER;
    }
    Snapshot current;
    if (!current.bytes) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [ptrCurEnclStatus] Memory alloc failed.", self);
        return HL_ERR_NO_MEMORY;
    }
    Snapshot previous;
    if (!previous.bytes) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [ptrPrevEnclStatus] Memory alloc failed", self);
        return HL_ERR_NULL_POINTER;
    }
    uint32_t status = GetEnclStatusExFunc(ctrlId, enclDevId, HL_ENCL_STATUS_EX_SNAPSHOT, current.bytes);
    if (status == HL_SUCCESS)
        std::memcpy(previous.bytes, current.bytes, HL_ENCL_STATUS_EX_SNAPSHOT);
    std::free(ctrl->enclosureStatus[index]);
    ctrl->enclosureStatus[index] = previous.release();
    return status;
}

uint32_t getEnclosureFault(uint32_t ctrlId, uint16_t enclDevId, uint16_t enclIndex)
{
    const char* self = "getEnclosureFault";
    HlController* ctrl = GetCtrl(ctrlId);
    if (!ctrl) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Null controller pointer.", self);
        return HL_ERR_NULL_POINTER;
    }
    uint32_t ctrlIndex = HlIndexOfCtrl(ctrlId);
    if (ctrlIndex >= HL_MAX_CONTROLLERS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Error: Invalid ctrlId (for ctrlIndex) 0x%x", self, ctrlId);
        return HL_ERR_INVALID_CTRL;
    }
    if (enclIndex >= HL_MAX_ENCLOSURES) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: enclosure index 0x%x has no snapshot slot; skipped", self, enclIndex);
        return HL_ERR_INVALID_PARAMETER;
    }
    Snapshot current;
    if (!current.bytes) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [ptrCurEnclStatus] Memory allocation failed.", self);
        return HL_ERR_NO_MEMORY;
    }
    uint8_t*& slot = reinterpret_cast<uint8_t*&>(ctrl->enclosureStatus[enclIndex]);
    if (!slot) {
        CHLDebug_Log(HL_LOG_INFO, "%s: [ptrPrevEnclStatus] is NULL", self);
        Snapshot first;
        if (!first.bytes) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: [ptrPrevEnclStatus] Memory allocation failed.", self);
            return HL_ERR_NO_MEMORY;
        }
        uint32_t status = GetEnclStatusExFunc(ctrlId, enclDevId, HL_ENCL_STATUS_EX_SNAPSHOT, first.bytes);
        if (status != HL_SUCCESS)
            return status;
        slot = first.release();
    }
    // Each pass reads the enclosure's status anew to see what changed.
    HlFreshReads fresh(SES_PAGE_STATUS);
    uint32_t status = GetEnclStatusExFunc(ctrlId, enclDevId, HL_ENCL_STATUS_EX_SNAPSHOT, current.bytes);
    if (status != HL_SUCCESS)
        std::memset(current.bytes, 0, HL_ENCL_STATUS_EX_SNAPSHOT);
    else
        for (const HlEnclosureChange& change : HlCompareEnclosureStatus(slot, current.bytes))
            raise(ctrlIndex, enclDevId, enclIndex, change);
    std::memcpy(slot, current.bytes, HL_ENCL_STATUS_EX_SNAPSHOT);
    return status;
}

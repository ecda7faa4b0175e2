// The two event sources of an IT controller (the driver's event page and
// the firmware log) read under the controller's lock, their entries
// translated into event records, and the event requests of command type 7.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/Sleep.h"
#include "hba/library/HlCacheRebuild.h"
#include "hba/library/HlConfigPage.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlDriveRequests.h"
#include "hba/library/HlDriver.h"
#include "hba/library/HlEventAddress.h"
#include "hba/library/HlEventTable.h"
#include "hba/library/HlEvents.h"
#include "hba/library/HlMutex.h"
#include "hba/library/HlPages.h"
#include "hba/library/HlPhyLanes.h"
#include "hba/library/HlSystem.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlStatus.h"
#include "records/mfi/ZrEvent.h"
#include "records/mpi/ItDriverRecords.h"
#include "records/mpi/MpiEvents.h"
#include "records/mpi/MpiPages.h"

namespace {

constexpr uint32_t kSecondsTo2000 = 946684800;
constexpr uint32_t kLogHead = sizeof(MpiLogPage0);
constexpr uint32_t kLogEntry = sizeof(MpiLogEntry);
constexpr uint32_t kRecordsAt = 8;
constexpr uint32_t kRecordSize = sizeof(ZR_EVT_RECORD);

// Runs an operation under the controller's recursive mutex.
template <typename Operation>
uint32_t withControllerMutex(uint32_t ctrlId, const char* self, Operation op)
{
    HlController* ctrl = GetCtrl(ctrlId);
    if (!ctrl) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: pCtrl for ctrlId 0x%x is NULL", self, ctrlId);
        return HL_ERR_INVALID_CTRL;
    }
    uint32_t status = HLAcquireMutex(&ctrl->mutex);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: HLAcquireMutex Failed 0x%x", self, status);
        return status;
    }
    uint32_t result = op();
    uint32_t released = HLReleaseMutex(&ctrl->mutex);
    if (released != HL_SUCCESS)
        CHLDebug_Log(HL_LOG_ERROR, "%s: HLReleaseMutex Failed 0x%x", self, released);
    return result;
}

uint32_t nowStamp() { return getLocalTime(static_cast<uint64_t>(time(nullptr))) - kSecondsTo2000; }

uint32_t firmwareStamp(uint64_t t)
{
    if (t > 0xFFFFFFFFull)
        return getLocalTime(t / 1000) - kSecondsTo2000;
    return t ? static_cast<uint32_t>(t) | 0xFF000000u : 0;
}

// The common end of both translators: keeps the record when its row
// passes the registration's class and locale.
bool keep(const HlMapRequest* r, ZR_EVT_RECORD* record, const char* text)
{
    const HlEventRow* row = HlEventRowOf(record->code);
    if (!row)
        return false;
    int8_t minimum = static_cast<int8_t>(r->classLocale >> 24);
    uint16_t locales = static_cast<uint16_t>(r->classLocale & 0xFFFF);
    if (row->eventClass < minimum || (row->locale & locales) == 0)
        return false;
    record->eventClass = row->eventClass;
    record->locale = row->locale;
    record->argType = static_cast<uint8_t>(row->argType);
    std::memset(record->description, 0, sizeof record->description);
    std::memcpy(record->description, text, std::min(std::strlen(text), sizeof record->description - 1));
    return true;
}

// The drive text of a record's drive argument.
void driveText(ZR_EVT_RECORD* r, char* text)
{
    const HlEventRow* row = HlEventRowOf(r->code);
    uint32_t word;
    std::memcpy(&word, r->args.bytes, sizeof word);
    uint8_t kind = static_cast<uint8_t>(row->argType);
    if (kind == HL_ARG_PD_RESET) {
        // The reason code stands for the reset type.
        char pd[64];
        HlDescValues v{1, word, 0, 0, nullptr};
        GenerateDescStr(pd, HL_ARG_PD, "%s", v);
        std::snprintf(text, HL_DESC_TEXT_SIZE, "%s reset (Type %02x)", pd,
                      recordAt<HlEventPdReset>(r->args.bytes).resetType);
        return;
    }
    GenerateDescStr(text, HL_ARG_PD, row->text, {1, word, 0, 0, nullptr});
}

void setDrive(ZR_EVT_RECORD* r, const ItPdInfo* e)
{
    uint16_t id = e ? e->DeviceId : 0xFFFF;
    uint8_t encl = e ? static_cast<uint8_t>(e->EnclIndex & 0xFF) : 0xFF;
    uint8_t slot = e ? e->slotNumber : 0xFF;
    putRecord(r->args.bytes, ZR_EVT_PD_ADDRESS{id, encl, slot});
}

// The enclosure index of the drive argument.
void setEnclosureIndex(ZR_EVT_RECORD* r, uint8_t enclIndex)
{
    auto pd = recordAt<ZR_EVT_PD_ADDRESS>(r->args.bytes);
    pd.enclIndex = enclIndex;
    putRecord(r->args.bytes, pd);
}

// The address argument after the drive word; a drive not found stays
// unknown, and a removed drive has no device id any more.
void fillAddress(ZR_EVT_RECORD* r, uint32_t ctrlId, const ItPdInfo* e, bool removed)
{
    HlEventPdAddress a{HL_NO_DEVICE_ID, HL_NO_DEVICE_ID, 0xFF, 0xFF, 0x1F, 0, {0, 0}};
    FillZrPdAddressArgs(&a, ctrlId, e);
    if (removed)
        a.deviceId = HL_NO_DEVICE_ID;
    auto args = recordAt<HlEventPdWithAddress>(r->args.bytes);
    args.address = a;
    putRecord(r->args.bytes, args);
}

void addressText(ZR_EVT_RECORD* r, char* text)
{
    const HlEventRow* row = HlEventRowOf(r->code);
    uint32_t word;
    std::memcpy(&word, r->args.bytes, sizeof word);
    GenerateDescStr(text, HL_ARG_PD_ADDRESS, row->text,
                    {2, word, 0, 0, r->args.bytes + offsetof(HlEventPdWithAddress, address)});
}

void refresh(HlController* ctrl, uint32_t index, uint32_t sequence, bool addresses)
{
    CAenRegistration& reg = HlRegistration();
    if (index >= 64 || reg.driverEventCell[index] == sequence)
        return;
    reg.driverEventCell[index] = sequence;
    if (addresses && ctrl->discoveryPending)
        return;
    UpdateCtrlCache(ctrl);
    if (addresses)
        SetSASAddresses(ctrl);
    while (HlCacheAccess().updateDone.load() == 0) {
        CHLDebug_Log(HL_LOG_INFO, "%s: Waiting for UpdateCtrlCache to complete", "MapDriverEvents");
        sleepMilliseconds(1000);
    }
}

struct Output {
    const HlMapRequest* request;
    ZR_EVT_RECORD* out;
    uint16_t capacity;
    uint16_t kept = 0;
    bool full() const { return kept >= capacity; }
    ZR_EVT_RECORD* next()
    {
        std::memset(&out[kept], 0, sizeof out[kept]);
        return &out[kept];
    }
    void offer(ZR_EVT_RECORD* r, const char* text)
    {
        if (!full() && keep(request, r, text))
            ++kept;
    }
};

// The two records of a drive that came or went: inserted or removed with
// the drive text, then its address one sequence number on.
void emitChange(Output& o, HlController* ctrl, const ItPdInfo* e, uint32_t seq, uint16_t enclHandle,
                bool added)
{
    // A topology list names the enclosure, unless that is a zoned
    // enclosure's second view.
    bool listEnclosure =
        (enclHandle & 0xFF) != 0 && e && !isZonedEnclosureHandle(&ctrl->deviceCache, enclHandle);
    char text[HL_DESC_TEXT_SIZE];
    uint32_t change = added ? ZR_EVT_CODE_PD_INSERTED : ZR_EVT_CODE_PD_REMOVED;
    uint32_t address = added ? ZR_EVT_CODE_PD_INSERTED_INFO : ZR_EVT_CODE_PD_REMOVED_INFO;
    for (uint32_t code : {change, address}) {
        if (o.full())
            return;
        ZR_EVT_RECORD* r = o.next();
        r->seqNum = code == change ? seq : seq + 1;
        r->timeStamp = nowStamp();
        r->code = code;
        setDrive(r, e);
        if (listEnclosure)
            setEnclosureIndex(r, static_cast<uint8_t>(enclHandle & 0xFF));
        std::memset(text, 0, sizeof text);
        if (code == change) {
            driveText(r, text);
        } else {
            fillAddress(r, ctrl->ctrlId, e, !added);
            addressText(r, text);
        }
        o.offer(r, text);
    }
}

// One PHY entry of a SAS topology change list.
void topologyEntry(HlController* ctrl, uint32_t index, const uint8_t* data, uint32_t n, uint32_t seq,
                   Output& o)
{
    MpiEventDataSasTopologyChangeList list;
    std::memcpy(&list, data, sizeof list);
    MpiSasTopologyPhyEntry entry;
    std::memcpy(&entry, data + sizeof list + sizeof entry * n, sizeof entry);
    uint16_t handle = entry.attachedDevHandle;
    uint8_t rate = entry.linkRate;
    uint8_t status = entry.phyStatus & MPI_EVENT_SAS_TOPO_RC_MASK;
    uint16_t enclHandle = list.enclosureHandle;
    DeviceCache* cache = &ctrl->deviceCache;
    char text[HL_DESC_TEXT_SIZE] = {};
    if (status == MPI_EVENT_SAS_TOPO_RC_PHY_CHANGED) {
        uint8_t now = rate >> 4;
        uint8_t old = rate & 0x0F;
        uint32_t code = 0;
        if (now < 8 && old >= 8)
            code = ZR_EVT_CODE_SAS_PORT_LINK_LOST;
        else if (now >= 8 && old < 8)
            code = ZR_EVT_CODE_SAS_PORT_LINK_RESTORED;
        if (!code || o.full())
            return;
        ZR_EVT_RECORD* r = o.next();
        r->seqNum = seq;
        r->timeStamp = nowStamp();
        r->code = code;
        uint32_t port = list.physicalPort;
        uint32_t phyNumber = list.startPhyNum + n;
        putRecord(r->args.bytes, zr_evt_args::PortPhy{port, phyNumber});
        std::snprintf(text, sizeof text, HlEventRowOf(code)->text, port, phyNumber);
        o.offer(r, text);
        return;
    }
    if (status != MPI_EVENT_SAS_TOPO_RC_TARG_ADDED && status != MPI_EVENT_SAS_TOPO_RC_TARG_NOT_RESPONDING)
        return;
    bool added = status == MPI_EVENT_SAS_TOPO_RC_TARG_ADDED;
    refresh(ctrl, index, seq, added);
    ctrl->discoveryPending = 1;
    const ItPdInfo* e = nullptr;
    if (added) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            e = GetPdInfoByTargetId(cache, handle);
            if (!e)
                e = GetPdInfoForEventByPartnerTargetId(cache, handle);
            if (!e && GetPdInfoForEventByZonedTargetId(cache, handle)) {
                CHLDebug_Log(HL_LOG_INFO,
                             "%s: target = %d is zoned device handle; don't log event (ZR_EVT_PD_INSERTED)",
                             "MapDriverEvents", handle);
                return;
            }
            if (e)
                break;
            CHLDebug_Log(HL_LOG_ERROR, "%s: Invalid device id!!! Retry count = %d", "MapDriverEvents",
                         attempt);
            UpdateCtrlCache(ctrl);
        }
    } else {
        e = GetPdInfoForEventByTargetId(cache, handle);
        if (!e)
            e = GetPdInfoForEventByPartnerTargetId(cache, handle);
    }
    emitChange(o, ctrl, e, seq, enclHandle, added);
}

// Port entry n of a PCIe topology change list.
void pcieTopologyEntry(HlController* ctrl, uint32_t index, const uint8_t* data, uint32_t n, uint32_t seq,
                       Output& o)
{
    const char* self = "MapDriverEvents";
    const auto list = recordAt<MpiEventDataPcieTopologyChangeList>(data);
    const uint8_t* entries = data + sizeof list;
    const auto port = recordAt<MpiPcieTopologyPortEntry>(entries + sizeof(MpiPcieTopologyPortEntry) * n);
    uint16_t handle = port.attachedDevHandle;
    uint16_t firstHandle = recordAt<MpiPcieTopologyPortEntry>(entries).attachedDevHandle;
    switch (port.portStatus) {
    case MPI_PCIE_PORT_ADDED:
    case MPI_PCIE_PORT_NOT_RESPONDING: {
        bool added = port.portStatus == MPI_PCIE_PORT_ADDED;
        refresh(ctrl, index, seq, added);
        ctrl->discoveryPending = 1;
        DeviceCache* cache = &ctrl->deviceCache;
        const ItPdInfo* e = GetPdInfoByDeviceHandle(cache, handle);
        if (!e)
            e = GetPdInfoByAltDeviceHandle(cache, handle);
        if (!e && GetPdInfoForEventByZonedTargetId(cache, firstHandle)) {
            CHLDebug_Log(HL_LOG_INFO,
                         added
                             ? "%s: target = %d is zoned device handle; don't log event (ZR_EVT_PD_INSERTED)"
                             : "%s: target = %d is zoned device handle; don't log event (ZR_EVT_PD_REMOVED)",
                         self, firstHandle);
            return;
        }
        emitChange(o, ctrl, e, seq, 0, added);
        return;
    }
    case MPI_PCIE_PORT_CHANGED:
        CHLDebug_Log(HL_LOG_INFO, "%s: curr_lr=%x, prev_lr=%x ", self, port.currentPortInfo,
                     port.previousPortInfo);
        return;
    case MPI_PCIE_PORT_NO_CHANGE:
        CHLDebug_Log(HL_LOG_INFO, "%s: Skipping port offset 0x%x as it has no CHANGE ", self, n);
        return;
    case MPI_PCIE_PORT_DELAY_NOT_RESPONDING:
        CHLDebug_Log(HL_LOG_INFO, "%s: port %02x devH %04x pending removal event", self,
                     list.startPortNum + n, handle);
        return;
    default:
        return;
    }
}

// The enclosure an enclosure status change names, with the device id and
// enclosure index its drive argument gets.
struct EnclosureOfEvent {
    const ItPdInfo* entry = nullptr;
    uint16_t deviceId = HL_NO_DEVICE_ID;
    uint8_t enclIndex = 0xFF;
};

EnclosureOfEvent discoveredEnclosure(DeviceCache* cache, uint16_t handle)
{
    CacheReadAccess access;
    for (uint32_t i = 0; i < cache->m_count && i < HL_MAX_DEVICES; ++i) {
        const ItPdInfo& e = cache->m_pdInfo[i];
        if (HlPdValid(e) && HlPdIsEnclosure(e) && e.enclType == HL_ENCL_KIND_SEP && e.EnclIndex == handle)
            return {&e, e.DeviceId, static_cast<uint8_t>(e.EnclIndex)};
    }
    return {};
}

// Among the removed devices; an enclosure reached over two paths may be
// recorded under its other path's handle, and then stands for the path
// that was lost: its partner's device id and the event's handle.
EnclosureOfEvent lostEnclosure(DeviceCache* cache, uint16_t handle)
{
    CacheReadAccess access;
    for (uint32_t i = 0; i < cache->m_count && i < HL_MAX_DEVICES; ++i) {
        const ItPdInfo& e = cache->m_removed_pdInfo[i];
        if (!HlPdIsEnclosure(e))
            continue;
        if (e.EnclIndex == handle)
            return {&e, e.DeviceId, static_cast<uint8_t>(e.EnclIndex)};
        if (e.PartnerEnclIndex == handle && handle != HL_INVALID_HANDLE) {
            uint16_t id = e.PartnerEnclDeviceId != HL_NO_DEVICE_ID ? e.PartnerEnclDeviceId : e.DeviceId;
            return {&e, id, static_cast<uint8_t>(handle)};
        }
    }
    return {};
}

// The firmware log as a queue; ready is false for an empty log.
uint32_t logQueue(uint32_t ctrlId, PageBuffer& page, CCircularQueue* q, bool* ready, const char* self)
{
    *ready = false;
    if (!page.ok()) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pLogPage0] Memory alloc failed", self);
        return HL_ERR_NO_MEMORY;
    }
    uint32_t size = 0;
    uint32_t status = GetLogPage0(ctrlId, page.slot(), &size);
    if (status != HL_SUCCESS)
        return status;
    uint16_t entries = HlLogEntries(page.get(), size);
    if (!entries)
        return HL_SUCCESS;
    if (CCircularQueue_Constructor(q, HL_QUEUE_FIRMWARE_LOG, page.get() + kLogHead, entries) != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pFwEvtQueue] Memory alloc failed", self);
        return HL_ERR_NO_MEMORY;
    }
    *ready = true;
    return HL_SUCCESS;
}

}  // namespace

uint32_t getLocalTime(uint64_t seconds)
{
    time_t t = static_cast<time_t>(seconds);
    struct tm local;
    uint64_t adjusted = seconds;
    if (localtime_r(&t, &local) && local.tm_isdst > 0) {
        adjusted += 3600;
        CHLDebug_Log(HL_LOG_INFO,
                     "%s: getLocalTime: Daylight Saving is applicable in this region. Adjusted "
                     "timeInSecondsInLocal  0x%X  ",
                     "getLocalTime", static_cast<unsigned>(adjusted));
    }
    return static_cast<uint32_t>(adjusted);
}

uint32_t GetEventsPageFunc(uint32_t ctrlId, void* buffer, uint32_t length)
{
    std::memset(buffer, 0, length);
    uint32_t status = DriverPassThru(ctrlId, IT_CB_EVENT_PAGE, buffer, length, nullptr);
    CHLDebug_Log(
        HL_LOG_ENTRY,
        "%s: Exit returned 0x%x events (eventPageSize/sizeof(MPI_EVENTS_QUEUE) = 0x%x/0x%x) with rval 0x%x",
        "GetEventsPageFunc", length / IT_DRIVER_EVENT_SIZE, length, IT_DRIVER_EVENT_SIZE, status);
    return status;
}

uint32_t GetDriverEventsWithMutex(uint32_t ctrlId, void* buffer, uint32_t length)
{
    return withControllerMutex(ctrlId, "GetDriverEventsWithMutex",
                               [&] { return GetEventsPageFunc(ctrlId, buffer, length); });
}

uint32_t GetLogPage0(uint32_t ctrlId, uint8_t** page, uint32_t* size)
{
    HlPageIdentity id{MPI_PAGE_TYPE_EXTENDED, MPI_EXT_PAGE_LOG, 0, MPI_LOG_PAGE0_NOMINAL,
                      MPI_CONFIG_ACTION_READ_CURRENT};
    uint32_t status = HlReadPage(ctrlId, id, 0, page, true, size);
    if (status == hlIocStatus(0x22))
        CHLDebug_Log(HL_LOG_ERROR, "%s: LogPage0 may not be supported by this version of the firmware.",
                     "GetLogPage0");
    return status;
}

uint32_t GetFirmwareLogWithMutex(uint32_t ctrlId, uint8_t** page, uint32_t* size)
{
    return withControllerMutex(ctrlId, "GetFirmwareLogWithMutex",
                               [&] { return GetLogPage0(ctrlId, page, size); });
}

uint16_t HlLogEntries(const uint8_t* page, uint32_t size)
{
    if (size < kLogHead)
        return 0;
    MpiLogPage0 head;
    std::memcpy(&head, page, sizeof head);
    // A page whose own length says more than was read is taken as read.
    uint32_t length = std::min(uint32_t{head.header.extPageLength} * 4, size);
    uint32_t room = length > kLogHead ? (length - kLogHead) / kLogEntry : 0;
    return static_cast<uint16_t>(std::min<uint32_t>(head.numLogEntries, room));
}

void MapFirmwareLog(HlMapRequest* request, ZR_EVT_RECORD* out)
{
    const char* self = "MapFirmwareLog";
    Output o{request, out, request->count};
    const CCircularQueue* q = request->queue;
    uint32_t next = request->firstSequence;
    int32_t entries = GetQueueCount(q, &next, request->ctrlId);
    int32_t position = GetElementIndex(q, next);
    if (entries > 0 && position < 0)
        position = GetOldestElementIndex(q);
    uint32_t index = HlIndexOfCtrl(request->ctrlId);
    if (!GetCtrl(request->ctrlId)) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Invalid Ctrl Id %d", self, request->ctrlId);
        request->count = 0;
        return;
    }
    for (int32_t n = 0; position >= 0 && n < entries && q->m_count && !o.full(); ++n) {
        const uint8_t* e = q->m_evtDataQueue + ((position + n) % q->m_count) * size_t{kLogEntry};
        MpiLogEntry entry;
        std::memcpy(&entry, e, sizeof entry);
        ZR_EVT_RECORD* r = o.next();
        r->seqNum = entry.logSequence;
        r->timeStamp = firmwareStamp(entry.timeStamp);
        char text[HL_DESC_TEXT_SIZE] = {};
        const uint8_t* d = entry.logData;
        const auto certificate = recordAt<MpiLogCertificateSlot>(d);
        char slotGroup[32];
        std::snprintf(slotGroup, sizeof slotGroup, "Slot %x Group %x", certificate.slot, certificate.group);
        switch (entry.logEntryQualifier) {
        case 1: {
            r->code = ZR_EVT_CODE_FW_INIT_STARTED;
            const auto ids = recordAt<MpiLogPciIds>(d);
            putRecord(r->args.bytes,
                      zr_evt_args::Pci{ids.vendorId, ids.deviceId, ids.subVendorId, ids.subDeviceId});
            std::snprintf(text, sizeof text, HlEventRowOf(r->code)->text, ids.deviceId, ids.vendorId,
                          ids.subDeviceId, ids.subVendorId);
            if (index < 64)
                HlRegistration().firmwareInitCell[index] = entry.logSequence;
            break;
        }
        case 3: {
            r->code = ZR_EVT_CODE_FLASHING_IMAGE;
            char image[21] = {};
            std::memcpy(image, d, 20);
            std::memcpy(r->args.bytes, image, 20);
            std::snprintf(text, sizeof text, HlEventRowOf(r->code)->text, image);
            break;
        }
        case 27:
        case 93:
        case 94: {
            r->code = entry.logEntryQualifier == 27   ? ZR_EVT_CODE_ENCL_SAS_SATA_MIXING_UNSUPPORTED
                      : entry.logEntryQualifier == 93 ? ZR_EVT_CODE_PD_MICROCODE_UPDATE_STARTED
                                                      : ZR_EVT_CODE_PD_MICROCODE_UPDATE_COMPLETED;
            FillDeviceAddress(request->ctrlId, d, r->args.bytes);
            driveText(r, text);
            break;
        }
        case 2:
        case 4:
        case 30:
        case 97:
        case 99: {
            uint32_t q2 = entry.logEntryQualifier;
            r->code = q2 == 2    ? ZR_EVT_CODE_FLASH_ERROR
                      : q2 == 4  ? ZR_EVT_CODE_FLASH_COMPLETE
                      : q2 == 30 ? ZR_EVT_CODE_NVRAM_MISMATCH
                      : q2 == 97 ? ZR_EVT_CODE_KEY_PAIR_BAD
                                 : ZR_EVT_CODE_CERT_CHAIN_IMPORT_FAILED;
            std::snprintf(text, sizeof text, "%s", HlEventRowOf(r->code)->text);
            break;
        }
        case 96:
        case 98:
        case 100:
        case 101: {
            uint32_t q2 = entry.logEntryQualifier;
            r->code = q2 == 96    ? ZR_EVT_CODE_CERT_BAD
                      : q2 == 98  ? ZR_EVT_CODE_CERT_SLOT_SEALED
                      : q2 == 100 ? ZR_EVT_CODE_CERT_CHAIN_LOADED
                                  : ZR_EVT_CODE_CERT_CHAIN_INVALIDATED;
            std::memcpy(r->args.bytes, slotGroup, std::strlen(slotGroup));
            std::snprintf(text, sizeof text, HlEventRowOf(r->code)->text, slotGroup);
            break;
        }
        default:
            CHLDebug_Log(HL_LOG_INFO, "%s: MapFirmwareLog : Event not mapped; pLogDetail->EventCode = 0x%x",
                         self, entry.logEntryQualifier);
            continue;
        }
        o.offer(r, text);
    }
    request->count = o.kept;
}

void MapDriverEvents(HlMapRequest* request, ZR_EVT_RECORD* out)
{
    const char* self = "MapDriverEvents";
    Output o{request, out, request->count};
    request->count = 0;
    const CCircularQueue* q = request->queue;
    uint32_t next = request->firstSequence;
    int32_t entries = GetQueueCount(q, &next, request->ctrlId);
    int32_t position = GetElementIndex(q, next);
    if (entries > 0 && position < 0)
        position = GetOldestElementIndex(q);
    HlController* ctrl = GetCtrl(request->ctrlId);
    if (!ctrl) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Invalid Ctrl Id 0x%x", self, request->ctrlId);
        return;
    }
    uint32_t index = HlIndexOfCtrl(request->ctrlId);
    uint32_t slots = HlMaxDriverEvents();
    for (int32_t n = 0; position >= 0 && n < entries && q->m_count && !o.full(); ++n) {
        if (gHLSystemIT.closed) {
            CHLDebug_Log(HL_LOG_INFO, "%s: Library Exit is called", self);
            break;
        }
        const uint8_t* e = q->m_evtDataQueue + ((position + n) % std::min<uint32_t>(q->m_count, slots)) *
                                                   size_t{IT_DRIVER_EVENT_SIZE};
        ItDriverEvent event;
        std::memcpy(&event, e, sizeof event);
        CHLDebug_DumpBuffer(HL_LOG_DUMP, "Trigger Data Dump", e, IT_DRIVER_EVENT_SIZE);
        const uint8_t* d = event.data;
        char text[HL_DESC_TEXT_SIZE] = {};
        switch (event.type) {
        case MPI_EVENT_SAS_DEVICE_STATUS_CHANGE: {
            const auto change = recordAt<MpiEventDataDeviceStatusChange>(d);
            if (change.reasonCode != 5) {
                CHLDebug_Log(HL_LOG_INFO, "%s: IOPI_EVENT_SAS_DEVICE_STATUS_CHANGE -> Unknown reasonCode %d",
                             self, change.reasonCode);
                break;
            }
            refresh(ctrl, index, event.sequence, false);
            uint32_t target = 0;
            uint16_t handle = change.devHandle;
            if (HlDeviceHandleToTarget(request->ctrlId, handle, 0, &target) != HL_SUCCESS) {
                request->count = o.kept;
                return;
            }
            const ItPdInfo* pd = GetPdInfoByTargetId(&ctrl->deviceCache, static_cast<uint16_t>(target));
            if (!pd)
                pd = GetPdInfoForEventByPartnerTargetId(&ctrl->deviceCache, static_cast<uint16_t>(target));
            ZR_EVT_RECORD* r = o.next();
            r->seqNum = event.sequence;
            r->timeStamp = nowStamp();
            r->code = ZR_EVT_CODE_PD_PREDICTIVE_FAILURE;
            setDrive(r, pd);
            driveText(r, text);
            o.offer(r, text);
            break;
        }
        case MPI_EVENT_SAS_DISCOVERY: {
            MpiEventDataSasDiscovery found;
            std::memcpy(&found, d, sizeof found);
            uint32_t discovery = found.discoveryStatus;
            uint8_t reason = found.reasonCode;
            if (reason & MPI_EVENT_SAS_DISC_RC_STARTED) {
                ctrl->discoveryPending = 0;
            } else if (reason & MPI_EVENT_SAS_DISC_RC_COMPLETED) {
                refresh(ctrl, index, event.sequence, false);
                SetSASAddresses(ctrl);
                ctrl->discoveryPending = 0;
            }
            static const struct {
                uint8_t bit;
                uint32_t code;
            } kBits[] = {{0, ZR_EVT_CODE_SAS_TOPOLOGY_LOOP_DETECTED},
                         {1, ZR_EVT_CODE_SAS_TOPOLOGY_UNADDRESSABLE_DEVICE},
                         {2, ZR_EVT_CODE_SAS_TOPOLOGY_MULTIPLE_PORTS_SAME_ADDRESS},
                         {4, ZR_EVT_CODE_SAS_TOPOLOGY_SMP_TIMEOUT},
                         {5, ZR_EVT_CODE_SAS_TOPOLOGY_OUT_OF_ROUTE_ENTRIES},
                         {6, ZR_EVT_CODE_SAS_TOPOLOGY_INDEX_NOT_FOUND},
                         {7, ZR_EVT_CODE_SAS_TOPOLOGY_SMP_FUNCTION_FAILED},
                         {8, ZR_EVT_CODE_SAS_TOPOLOGY_SMP_CRC_ERROR},
                         {9, ZR_EVT_CODE_SAS_TOPOLOGY_MULTIPLE_SUBTRACTIVE},
                         {12, ZR_EVT_CODE_SAS_TOPOLOGY_TABLE_TO_TABLE},
                         {13, ZR_EVT_CODE_SAS_TOPOLOGY_MULTIPLE_PATHS}};
            for (const auto& b : kBits)
                if (discovery & (1u << b.bit)) {
                    ZR_EVT_RECORD* r = o.next();
                    r->seqNum = event.sequence;
                    r->timeStamp = nowStamp();
                    r->code = b.code;
                    o.offer(r, HlEventRowOf(b.code)->text);
                    break;
                }
            break;
        }
        case MPI_EVENT_SAS_TOPOLOGY_CHANGE_LIST: {
            uint8_t count = d[offsetof(MpiEventDataSasTopologyChangeList, numEntries)];
            constexpr size_t kHead = sizeof(MpiEventDataSasTopologyChangeList);
            constexpr size_t kEntry = sizeof(MpiSasTopologyPhyEntry);
            for (uint32_t p = 0; p < count && kHead + kEntry * (p + 1) <= sizeof event.data && !o.full(); ++p)
                topologyEntry(ctrl, index, d, p, event.sequence, o);
            if (index < 64)
                HlRegistration().driverEventCell[index] = event.sequence;
            break;
        }
        case MPI_EVENT_SAS_ENCL_DEVICE_STATUS_CHANGE: {
            const auto change = recordAt<MpiEventDataSasEnclDevStatusChange>(d);
            uint16_t handle = change.enclosureHandle;
            if (handle == 0)
                break;
            refresh(ctrl, index, event.sequence, false);
            uint32_t code = change.reasonCode == 1   ? ZR_EVT_CODE_ENCL_DISCOVERED_SES
                            : change.reasonCode == 2 ? ZR_EVT_CODE_ENCL_COMMUNICATION_LOST
                                                     : 0;
            if (!code) {
                CHLDebug_Log(HL_LOG_INFO, "%s: enclosure status change -> Unknown reasonCode %d", self,
                             change.reasonCode);
                break;
            }
            DeviceCache* cache = &ctrl->deviceCache;
            EnclosureOfEvent found = code == ZR_EVT_CODE_ENCL_DISCOVERED_SES
                                         ? discoveredEnclosure(cache, handle)
                                         : lostEnclosure(cache, handle);
            bool sep = code == ZR_EVT_CODE_ENCL_DISCOVERED_SES ||
                       (found.entry && found.entry->enclType == HL_ENCL_KIND_SEP);
            if (sep && isZonedEnclosureHandle(cache, handle)) {
                CHLDebug_Log(HL_LOG_INFO,
                             code == ZR_EVT_CODE_ENCL_DISCOVERED_SES
                                 ? "%s: pDeviceStat->EnclosureHandle = %d is zoned device handle; don't log "
                                   "event (ZR_EVT_ENCL_DISCOVERED_SES)"
                                 : "%s: pDeviceStat->EnclosureHandle = %d is zoned device handle; don't log "
                                   "event (ZR_EVT_ENCL_COMMUNICATION_LOST)",
                             self, handle);
                break;
            }
            ZR_EVT_RECORD* r = o.next();
            r->seqNum = event.sequence;
            r->timeStamp = nowStamp();
            r->code = code;
            setDrive(r, found.entry);
            if (found.entry) {
                auto pd = recordAt<ZR_EVT_PD_ADDRESS>(r->args.bytes);
                pd.deviceId = found.deviceId;
                pd.enclIndex = found.enclIndex;
                putRecord(r->args.bytes, pd);
            }
            driveText(r, text);
            o.offer(r, text);
            break;
        }
        case MPI_EVENT_PCIE_DEVICE_STATUS_CHANGE: {
            const auto change = recordAt<MpiEventDataDeviceStatusChange>(d);
            uint8_t reason = change.reasonCode;
            uint32_t code = reason == 5                     ? ZR_EVT_CODE_PD_PREDICTIVE_FAILURE
                            : (reason == 8 || reason == 14) ? ZR_EVT_CODE_PD_RESET
                                                            : 0;
            if (!code) {
                CHLDebug_Log(HL_LOG_INFO, "%s: MPI2_EVENT_PCIE_DEVICE_STATUS_CHANGE -> Unknown reasonCode %d",
                             self, reason);
                break;
            }
            uint16_t handle = change.devHandle;
            const ItPdInfo* pd = GetPdInfoByDeviceHandle(&ctrl->deviceCache, handle);
            if (!pd)
                pd = GetPdInfoByAltDeviceHandle(&ctrl->deviceCache, handle);
            if (index < 64)
                HlRegistration().driverEventCell[index] = event.sequence;
            ZR_EVT_RECORD* r = o.next();
            r->seqNum = event.sequence;
            r->timeStamp = nowStamp();
            r->code = code;
            setDrive(r, pd);
            auto args = recordAt<HlEventPdReset>(r->args.bytes);
            args.resetType = reason;
            putRecord(r->args.bytes, args);
            driveText(r, text);
            o.offer(r, text);
            break;
        }
        case MPI_EVENT_PCIE_TOPOLOGY_CHANGE_LIST: {
            const auto list = recordAt<MpiEventDataPcieTopologyChangeList>(d);
            uint8_t count = list.numEntries;
            for (uint32_t p = 0;
                 p < count && sizeof list + sizeof(MpiPcieTopologyPortEntry) * (p + 1) <= sizeof event.data &&
                 !o.full();
                 ++p)
                pcieTopologyEntry(ctrl, index, d, p, event.sequence, o);
            if (index < 64)
                HlRegistration().driverEventCell[index] = event.sequence;
            break;
        }
        case MPI_EVENT_PCIE_ENUMERATION: {
            // The line shows the reason code as the port and the flags as
            // the reason, as it always has.
            const auto enumeration = recordAt<MpiEventDataPcieEnumeration>(d);
            CHLDebug_Log(HL_LOG_INFO, "%s: on PhysicalPort %d, reason code %d , Enumeration Status 0x%x",
                         self, enumeration.reasonCode, enumeration.enumerationFlags,
                         static_cast<uint8_t>(enumeration.enumerationStatus));
            break;
        }
        default:
            CHLDebug_Log(HL_LOG_INFO, "%s: MapDriverEvents : Event not mapped; pInfo->EventType = 0x%x", self,
                         event.type);
            break;
        }
    }
    request->count = o.kept;
}

uint32_t MapFirmwareLogWithMutex(uint32_t ctrlId, HlMapRequest* request, ZR_EVT_RECORD* out)
{
    return withControllerMutex(ctrlId, "MapFirmwareLogWithMutex", [&] {
        MapFirmwareLog(request, out);
        return HL_SUCCESS;
    });
}

uint32_t MapDriverEventsWithMutex(uint32_t ctrlId, HlMapRequest* request, ZR_EVT_RECORD* out)
{
    return withControllerMutex(ctrlId, "MapDriverEventsWithMutex", [&] {
        MapDriverEvents(request, out);
        return HL_SUCCESS;
    });
}

uint32_t GetEventSequenceInfoFunc(uint32_t ctrlId, ZR_EVT_LOG_INFO* info)
{
    const char* self = "GetEventSequenceInfoFunc";
    std::memset(info, 0, sizeof *info);
    PageBuffer page(MPI_LOG_PAGE0_NOMINAL);
    CCircularQueue q{};
    bool ready = false;
    uint32_t status = logQueue(ctrlId, page, &q, &ready, self);
    if (status != HL_SUCCESS || !ready)
        return status;
    int32_t newest = GetNewestElementIndex(&q);
    int32_t oldest = GetOldestElementIndex(&q);
    if (newest >= 0)
        info->newestSeqNum = q.m_seqQueue[newest];
    if (oldest >= 0)
        info->oldestSeqNum = info->clearSeqNum = q.m_seqQueue[oldest];
    for (int32_t n = 0; newest >= 0 && n < q.m_count; ++n) {
        int32_t at = (newest - n + q.m_count) % q.m_count;
        MpiLogEntry e;
        std::memcpy(&e, q.m_evtDataQueue + at * size_t{kLogEntry}, sizeof e);
        if (e.timeStamp == 0) {
            info->shutdownSeqNum = info->bootSeqNum = e.logSequence;
            break;
        }
        if (at == oldest)
            break;
    }
    CCircularQueue_Release(&q);
    return HL_SUCCESS;
}

uint32_t GetEventDetailsFunc(uint32_t ctrlId, uint32_t first, uint32_t length, uint32_t classLocale,
                             void* out)
{
    std::memset(out, 0, length);
    PageBuffer page(MPI_LOG_PAGE0_NOMINAL);
    CCircularQueue q{};
    bool ready = false;
    uint32_t status = logQueue(ctrlId, page, &q, &ready, "GetEventDetailsFunc");
    if (status != HL_SUCCESS || !ready)
        return status;
    uint32_t capacity = (length - kRecordsAt) / kRecordSize;
    std::unique_ptr<ZR_EVT_RECORD[]> records(new ZR_EVT_RECORD[capacity]());
    HlMapRequest request{&q, ctrlId, classLocale, first,
                         static_cast<uint16_t>(std::min<uint32_t>(capacity, 0xFFFF))};
    MapFirmwareLog(&request, records.get());
    CCircularQueue_Release(&q);
    uint32_t count = request.count;
    std::memcpy(out, &count, sizeof count);
    std::memcpy(static_cast<uint8_t*>(out) + kRecordsAt, records.get(), size_t{count} * kRecordSize);
    return HL_SUCCESS;
}

uint32_t ClearLogPage0(uint32_t ctrlId)
{
    PageBuffer page(MPI_LOG_PAGE0_NOMINAL);
    if (!page.ok())
        return HL_ERR_NO_MEMORY;
    ConfigPageRequest icp{};
    icp.ctrlId = ctrlId;
    icp.request.header.pageType = MPI_PAGE_TYPE_EXTENDED;
    icp.request.extPageType = MPI_EXT_PAGE_LOG;
    uint32_t status = GetConfigPageSize(&icp);
    if (status != HL_SUCCESS)
        return status;
    if ((icp.request.header.pageType & MPI_PAGE_ATTR_MASK) == MPI_PAGE_ATTR_CHANGEABLE) {
        uint8_t* p = page.get();
        // The request's page header leads the extended one.
        MpiExtPageHeader head{};
        static_assert(sizeof icp.request.header == offsetof(MpiExtPageHeader, extPageLength));
        std::memcpy(&head, &icp.request.header, sizeof icp.request.header);
        head.extPageLength = icp.request.extPageLength;
        head.extPageType = MPI_EXT_PAGE_LOG;
        putRecord(p, head);
        icp.pData = p;
        icp.dataLen = MPI_LOG_PAGE0_NOMINAL;
        status = WriteConfigPage(&icp, MPI_CONFIG_ACTION_WRITE_CURRENT);
        if (status != HL_SUCCESS)
            return status;
    }
    // Not the registrations' mutex here: the request holds the controller's,
    // and an event thread takes the two the other way round.
    HlNoteLogCleared(ctrlId);
    return HL_SUCCESS;
}

uint32_t GetEventSequenceInfo(LibCommand* plcp)
{
    const char* self = "GetEventSequenceInfo";
    if (!plcp || !plcp->data) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [plcp] OR [pData] is NULL", self);
        return HL_ERR_NULL_POINTER;
    }
    if (plcp->dataSize < sizeof(ZR_EVT_LOG_INFO)) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: dataSize (0x%lx) < ZR_EVT_LOG_INFO (0x%x)", self,
                     static_cast<unsigned long>(plcp->dataSize),
                     static_cast<unsigned>(sizeof(ZR_EVT_LOG_INFO)));
        return HL_ERR_INCORRECT_DATA_SIZE;
    }
    ZR_EVT_LOG_INFO info{};
    uint32_t status = GetEventSequenceInfoFunc(plcp->ctrlId, &info);
    std::memcpy(plcp->data, &info, sizeof info);
    return status;
}

uint32_t GetEventDetails(LibCommand* plcp)
{
    const char* self = "GetEventDetails";
    if (!plcp || !plcp->data) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [plcp] OR [pData] is NULL", self);
        return HL_ERR_NULL_POINTER;
    }
    // Room for the count and one record at least.
    if (plcp->dataSize < kRecordsAt + kRecordSize)
        return HL_ERR_INCORRECT_DATA_SIZE;
    const auto fields = recordAt<LibEventFields>(plcp->cmdFields);
    return GetEventDetailsFunc(plcp->ctrlId, fields.firstSequence, plcp->dataSize, fields.classLocale,
                               plcp->data);
}

uint32_t ClearEventLog(LibCommand* plcp) { return ClearLogPage0(plcp->ctrlId); }

/*
 * Answers drive queries by device id, builds the drive list from the controller's device cache,
 * records drive firmware revisions and stamps enclosure events. The request functions that take a
 * LibCommand check its pointers, let a Func routine do the lookup and hand that routine's status
 * back. GetPDListIT works from the cache alone, apart from one Manufacturing Page 7 read that
 * decides how enclosures are numbered. Event records draw on one sequence counter per controller
 * index, shared by all callers in the process.
 */
#include "hba/library/HlDriveRequests.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "hba/library/HlConfigPage.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlDeviceCache.h"
#include "hba/library/HlDevicePages.h"
#include "hba/library/HlOsServices.h"
#include "hba/library/HlPdInfo.h"
#include "hba/library/HlScsi.h"
#include "hba/library/HlSystem.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlStatus.h"
#include "records/mfi/ZrLists.h"
#include "records/mpi/MpiPages.h"

namespace {

constexpr uint32_t kInquirySize = 96;
constexpr uint32_t kRevisionOffset = 32;
constexpr uint32_t kDaylightSeconds = 3600;
constexpr time_t kSeconds1970To2000 = 946684800;
constexpr uint16_t kEnclosureLocale = 0x0004;
constexpr uint8_t kEnclosureArgType = 0x17;

// The device id is the first two bytes of cmdFields; memcpy reads them without relying on their
// alignment.
uint16_t deviceIdOf(const LibCommand* plcp)
{
    uint16_t id;
    std::memcpy(&id, plcp->cmdFields, sizeof id);
    return id;
}

uint32_t libraryEventSequence[HL_MAX_CONTROLLERS];

// Whether the controller's connector entries name receptacles at all.
bool receptaclesValid(uint32_t ctrlId, uint32_t* status)
{
    const char* self = "GetPDListIT";
    PageBuffer page(HL_MFG_PAGE7_SIZE);
    if (!page.ok()) {
        CHLDebug_Log(HL_LOG_ERROR, "%s:  Memory alloc pMnfPage7 failed", self);
        *status = HL_ERR_NO_MEMORY;
        return false;
    }
    // The page call sets size, and HlReceptaclesValid then uses it as the limit for reading
    // connector entries.
    uint32_t size = 0;
    *status = GetManufacturingPage7(ctrlId, page.slot(), MPI_CONFIG_ACTION_READ_CURRENT, &size);
    if (*status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s:  Error getting Man page 7 0x%x", self, *status);
        return false;
    }
    return HlReceptaclesValid(page.get(), size, self);
}

}  // namespace

bool HlReceptaclesValid(const uint8_t* page, uint32_t size, const char* self)
{
    bool valid = false;
    // A page too short to hold numPhys counts as zero PHYs, so the answer is false and nothing is
    // read past its end.
    uint32_t phys =
        size > offsetof(MpiManufacturingPage7, numPhys) ? page[offsetof(MpiManufacturingPage7, numPhys)] : 0;
    for (uint32_t n = 0; n < phys; ++n) {
        // Connector entries follow the fixed part of the page: entry 2 starts two connector sizes
        // after it. An entry that would cross size ends the loop, even if numPhys promises more.
        uint32_t at = sizeof(MpiManufacturingPage7) + n * sizeof(MpiManufacturing7Connector);
        if (at + sizeof(MpiManufacturing7Connector) > size)
            break;
        uint8_t id = page[at + offsetof(MpiManufacturing7Connector, receptacleId)];
        if (id >= 1 && id <= MPI_RECEPTACLE_ID_MAX)
            valid = true;
        else
            CHLDebug_Log(
                HL_LOG_ERROR,
                "%s:  Error Invalid ReceptacleID 0x%x for Ph 0x%x in Man Page 7 must be between (1..%x)",
                self, id, n, MPI_RECEPTACLE_ID_MAX);
    }
    // One id in range is enough; the loop still runs on after finding it so that each bad id gets
    // its log line.
    return valid;
}

uint32_t GetPDInfo(LibCommand* plcp)
{
    if (!plcp || !plcp->data) {
        HL_LOG(HL_LOG_ERROR, "%s: [pclp] OR [pData] is NULL");
        return HL_ERR_NULL_POINTER;
    }
    if (plcp->dataSize < HL_PD_INFO_SIZE) {
        HL_LOG(HL_LOG_ERROR, "%s: dataSize (0x%x) < ZR_D_INFO (0x%lx)", plcp->dataSize,
               static_cast<unsigned long>(sizeof(_ZR_PD_INFO)));
        return HL_ERR_INCORRECT_DATA_SIZE;
    }
    auto record = std::make_unique<_ZR_PD_INFO>();
    uint32_t status = GetPDInfoFunc(plcp->ctrlId, deviceIdOf(plcp), record.get());
    // The record is copied out even when the lookup failed, so the caller's buffer is overwritten
    // either way and only the status tells whether it holds a drive.
    std::memcpy(plcp->data, record.get(), sizeof *record);
    return status;
}

uint32_t GetPDAllowedOperation(LibCommand* plcp)
{
    if (!plcp || !plcp->data) {
        HL_LOG(HL_LOG_ERROR, "%s: [pclp] OR [pData] NULL");
        return HL_ERR_NULL_POINTER;
    }
    if (plcp->dataSize < HL_ALLOWED_OPS_SIZE)
        return HL_ERR_INCORRECT_DATA_SIZE;
    // Cleared before the lookup, so a failed request leaves no operation bits from an earlier use
    // of the buffer.
    std::memset(plcp->data, 0, HL_ALLOWED_OPS_SIZE);
    auto record = std::make_unique<_ZR_PD_INFO>();
    uint32_t status = GetPDInfoFunc(plcp->ctrlId, deviceIdOf(plcp), record.get());
    if (status != HL_SUCCESS)
        return status;
    // An enclosure's own entry carries its device id as its enclosure id too; such a device is
    // refused and the answer stays zero.
    if (record->enclDeviceId == record->deviceId) {
        HL_LOG(HL_LOG_ERROR, "%s: Device is an Enclosure enclId 0x%x", record->enclDeviceId);
        return HL_ERR_INVALID_PARAMETER;
    }
    std::memcpy(plcp->data, record->allowedOps, HL_ALLOWED_OPS_SIZE);
    return HL_SUCCESS;
}

uint32_t GetPartitionInfo(LibCommand* plcp)
{
    if (!plcp || !plcp->data)
        return HL_ERR_NULL_POINTER;
    // The whole caller buffer is cleared first, so bytes the partition lookup does not fill read
    // as zero.
    std::memset(plcp->data, 0, plcp->dataSize);
    uint32_t status = GetPartitionInfoFunc(plcp->ctrlId, recordAt<LibParameterFields>(plcp->cmdFields).kind,
                                           plcp->data, plcp->dataSize);
    if (status != HL_SUCCESS)
        HL_LOG(HL_LOG_ERROR, "%s: GetPartitionInfoFunc failed rval = 0x%x", status);
    return status;
}

uint32_t GetPDListIT(uint32_t ctrlId, void* buffer, uint32_t size)
{
    const char* self = "GetPDListIT";
    HlController* ctrl = GetCtrl(ctrlId);
    if (!ctrl) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: ERROR: Invalid ctrlId 0x%x", self, ctrlId);
        return HL_ERR_INVALID_CTRL;
    }
    DeviceCache* cache = &ctrl->deviceCache;
    uint32_t valid = HlValidDeviceCount(cache);
    if (valid == 0)
        return HL_SUCCESS;
    uint32_t pageStatus = HL_SUCCESS;
    // Only a lack of memory stops the list. After any other page failure receptacles is false,
    // enclosures keep their cached index and slot, and the page's status is returned at the end.
    bool receptacles = receptaclesValid(ctrlId, &pageStatus);
    if (pageStatus == HL_ERR_NO_MEMORY)
        return pageStatus;
    std::vector<ZR_PD_ADDRESS> entries;
    uint32_t leftOut = 0;
    {
        // The left-out count and the entries are read under one access, so they belong together;
        // its scope ends before the answer is built.
        CacheReadAccess access;
        leftOut = cache->m_leftOutCount;
        for (uint32_t i = 0; i < cache->m_count && i < HL_MAX_DEVICES; ++i) {
            const ItPdInfo& e = cache->m_pdInfo[i];
            if (!HlPdValid(e))
                continue;
            ZR_PD_ADDRESS a{};
            a.deviceId = e.DeviceId;
            a.enclDeviceId = e.EnclDeviceId;
            a.enclIndex = static_cast<uint8_t>(e.EnclIndex);
            a.slotNumber = e.slotNumber;
            a.scsiDevType = e.scsiDevType;
            a.sasAddr[0] = e.sasAddr;
            a.sasAddr[1] = e.altSasAddr;
            // With valid receptacle ids, an enclosure's own entry is numbered by its position and
            // has slot 0; drives keep the cached values.
            if (receptacles && HlPdIsEnclosure(e)) {
                a.enclIndex = e.enclosurePosition;
                a.slotNumber = 0;
            }
            entries.push_back(a);
        }
    }
    // Room for one entry more than was found: the list ends with an entry of zeros.
    size_t answerSize = sizeof(ZR_PD_LIST) + (entries.size() + 1) * sizeof(ZR_PD_ADDRESS);
    std::vector<uint8_t> answer(answerSize, 0);
    // The size is that of the list of every device the controller has: when
    // the table had to leave devices out it is more than the count holds.
    const size_t reported = entries.size() + leftOut;
    // With 3 entries listed and 2 left out, the count says 3 while the size covers 5 entries plus
    // 32 bytes.
    ZR_PD_LIST head{static_cast<uint32_t>(sizeof(ZR_PD_ADDRESS) * reported + 32),
                    static_cast<uint32_t>(entries.size())};
    std::memcpy(answer.data(), &head, sizeof head);
    if (!entries.empty())
        std::memcpy(answer.data() + sizeof head, entries.data(), entries.size() * sizeof(ZR_PD_ADDRESS));
    // A smaller buffer gets the front part of the list with the full count in its header and no
    // error; in a larger one the bytes past the answer stay untouched.
    std::memcpy(buffer, answer.data(), std::min<size_t>(answer.size(), size));
    return pageStatus;
}

uint32_t initPdFwRevList(uint32_t ctrlId, uint16_t deviceId)
{
    const char* self = "initPdFwRevList";
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Entry ", self);
    HlController* ctrl = GetCtrl(ctrlId);
    ItPdInfo* found = ctrl ? GetPdInfoByDeviceId(&ctrl->deviceCache, deviceId) : nullptr;
    if (!found)
        return HL_SUCCESS;
    // Works on a copy, so the handle, target and address used below stay the same while the
    // inquiry runs.
    ItPdInfo e = *found;
    DevSel sel = HlSelector(ctrlId, e.DevH, HL_FORM_DEVICE_HANDLE, e.targetId);
    uint8_t inquiry[kInquirySize];
    uint32_t status = FireSCSIInquiry(&sel, sizeof inquiry, inquiry, 0);
    DeviceCache* cache = &ctrl->deviceCache;
    // With the list full the revision is dropped, yet the inquiry's status is still returned.
    if (cache->fwRevCount < HL_MAX_DEVICES) {
        HlFwRevision& entry = cache->fwRevList[cache->fwRevCount];
        entry = HlFwRevision{};
        // A failed inquiry still takes up a list entry, left blank with no address. On success the
        // four revision characters come from bytes 32 to 35 of the standard inquiry data and have
        // no terminator, hence the %.4s.
        if (status == HL_SUCCESS) {
            std::memcpy(entry.revision, inquiry + kRevisionOffset, 4);
            entry.sasAddress = e.sasAddr;
            CHLDebug_Log(HL_LOG_INFO, "%s: DeviceId 0x%x Firmware Revision %.4s", self, deviceId,
                         entry.revision);
        }
        ++cache->fwRevCount;
    }
    if (status != HL_SUCCESS)
        CHLDebug_Log(HL_LOG_ERROR, "%s: FireSCSIInquiry failed!! pageCode 0, deviceId 0x%x, rval0x%x", self,
                     deviceId, status);
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Exit ", self);
    return status;
}

uint32_t GetEventTimeStamp()
{
    time_t now = std::time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    // Ten seconds into 2000 UTC gives 10, or 3610 if daylight saving applies there.
    time_t stamp = now - kSeconds1970To2000;
    if (local.tm_isdst > 0)
        stamp += kDaylightSeconds;
    return static_cast<uint32_t>(stamp);
}

uint32_t HlNextLibraryEventSequence(uint32_t ctrlIndex)
{
    if (ctrlIndex >= HL_MAX_CONTROLLERS)
        return 0;
    // Returns the number and then moves on, so a controller's first event is 0; an index out of
    // range gets 0 and uses up no number.
    return libraryEventSequence[ctrlIndex]++;
}

void HlLibraryEventSequencesClear()
{
    std::fill(std::begin(libraryEventSequence), std::end(libraryEventSequence), 0);
}

void HlBuildEnclosureEvent(uint32_t ctrlIndex, ZR_EVT_RECORD* record, uint32_t code, int8_t eventClass,
                           uint8_t enclIndex, uint16_t enclDeviceId)
{
    // Each call uses up a sequence number, so a record should be built only for an event that is
    // really raised.
    record->seqNum = HlNextLibraryEventSequence(ctrlIndex);
    record->timeStamp = GetEventTimeStamp();
    record->code = code;
    record->locale = kEnclosureLocale;
    record->eventClass = eventClass;
    record->argType = kEnclosureArgType;
    putRecord(record->args.bytes, ZR_EVT_PD_ADDRESS{enclDeviceId, enclIndex, 0});
}

// Patrol read and the consistency-check schedule: their property records in
// the form the LD-extension bit chooses, the status reads, the start and stop
// requests, and start times in local time.
#include <cstring>

#include "base/ControllerTime.h"
#include "base/DebugLog.h"
#include "mfi/AdapterDataMfi.h"
#include "mfi/DcmdRequest.h"
#include "records/RecordBytes.h"
#include "records/mfi/ZrCtlrProp.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrSchedules.h"
#include "records/mfi/ZrStatus.h"

namespace {

// Where a form keeps its fields.
struct ScheduleLayout {
    uint32_t size;
    // Tells how the excluded drives are kept: one bit per id when true, an array of 16-bit ids
    // when false.
    bool bitmap;
    uint32_t maxIds;
    // Byte offset of the start time within the record, for read32 and write32, as is frequency.
    uint32_t start;
    uint32_t frequency;
};

constexpr ScheduleLayout kPrLayout = {sizeof(ZR_PR_PROPERTIES), false, ZR_PR_EXCLUDED_MAX,
                                      offsetof(ZR_PR_PROPERTIES, nextStart),
                                      offsetof(ZR_PR_PROPERTIES, frequency)};
// 256 ids match the 32 bytes of the bitmap, one bit for each id from 0 to 255.
constexpr ScheduleLayout kPrExtLayout = {sizeof(ZR_PR_PROPERTIES_EXT), true, 256,
                                         offsetof(ZR_PR_PROPERTIES_EXT, nextStart),
                                         offsetof(ZR_PR_PROPERTIES_EXT, frequency)};
constexpr ScheduleLayout kCcLayout = {sizeof(ZR_CC_SCHEDULE), false, ZR_CC_EXCLUDED_MAX,
                                      offsetof(ZR_CC_SCHEDULE, start), offsetof(ZR_CC_SCHEDULE, frequency)};
constexpr ScheduleLayout kCcExtLayout = {sizeof(ZR_CC_SCHEDULE_EXT), true, 256,
                                         offsetof(ZR_CC_SCHEDULE_EXT, start),
                                         offsetof(ZR_CC_SCHEDULE_EXT, frequency)};
// Byte offsets shared by patrol read and the consistency check: the count of excluded ids, then
// the id array of the plain form or the bitmap of the extended form.
constexpr uint32_t kExcludedCount = 3;
constexpr uint32_t kExcludedIds = 4;
constexpr uint32_t kExcludedBits = 8;

const ScheduleLayout& layoutOf(const std::vector<uint8_t>& record, bool pr)
{
    // The record's size tells its form, so no separate flag is kept. The patrol-read size is used
    // for both kinds, which relies on the two extended records being equally large.
    bool ext = record.size() == sizeof(ZR_PR_PROPERTIES_EXT);
    return pr ? (ext ? kPrExtLayout : kPrLayout) : (ext ? kCcExtLayout : kCcLayout);
}

uint32_t read32(const std::vector<uint8_t>& record, uint32_t offset)
{
    uint32_t value = 0;
    // Copied byte by byte, since the vector holds plain bytes and an offset need not suit a 32-bit
    // access. The caller must make sure the record is not empty.
    std::memcpy(&value, record.data() + offset, sizeof value);
    return value;
}

void write32(std::vector<uint8_t>& record, uint32_t offset, uint32_t value)
{
    std::memcpy(record.data() + offset, &value, sizeof value);
}

// Replaces the excluded list; -1 and nothing changed when it does not fit.
int storeExcluded(std::vector<uint8_t>& record, const ScheduleLayout& layout, ArrayList<uint16_t>* ids)
{
    // A null list counts as an empty one and so removes all exclusions.
    uint32_t count = ids ? ids->getCount() : 0;
    // The count is stored in a single byte, so 255 is the limit even where the bitmap has room for
    // 256 ids.
    if (count > layout.maxIds || count > 0xFF) {
        debugLog(2, "AdapterDataMfi excluded list of %u ids refused", count);
        return -1;
    }
    record[kExcludedCount] = static_cast<uint8_t>(count);
    if (layout.bitmap) {
        // The bits are only ever added below, so the old ones must be cleared first or former
        // exclusions would stay.
        std::memset(record.data() + kExcludedBits, 0, 32);
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t id = static_cast<uint8_t>(ids->get(static_cast<uint16_t>(i)) & 0xFF);
            // Id 19 lands in byte 8 + 19 / 8 = 10 of the record, as bit 19 % 8 = 3, the value
            // 0x08.
            record[kExcludedBits + id / 8] |= static_cast<uint8_t>(1u << (id % 8));
        }
    } else {
        // Two bytes per id from byte 4 on: the third id is at 4 + 2 * 2 = 8. Slots past the new
        // count keep their old content, and the count keeps readers from them.
        for (uint32_t i = 0; i < count; ++i) {
            uint16_t id = ids->get(static_cast<uint16_t>(i));
            std::memcpy(record.data() + kExcludedIds + 2 * i, &id, sizeof id);
        }
    }
    return 0;
}

// The ids of the excluded list, never more than the form holds.
void readExcluded(const std::vector<uint8_t>& record, const ScheduleLayout& layout, ArrayList<uint16_t>* ids)
{
    // The bitmap is complete in itself, so the count byte is ignored here and the ids come out in
    // ascending order. Ids are added to the caller's list, which is not emptied first.
    if (layout.bitmap) {
        for (uint32_t id = 0; id < 256; ++id)
            if (record[kExcludedBits + id / 8] & (1u << (id % 8)))
                ids->add(static_cast<uint16_t>(id));
        return;
    }
    uint32_t count = record[kExcludedCount];
    // The count comes from the controller; cutting it keeps the loop inside the id array.
    if (count > layout.maxIds) {
        debugLog(2, "AdapterDataMfi excluded count %u cut to %u", count, layout.maxIds);
        count = layout.maxIds;
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t id = 0;
        std::memcpy(&id, record.data() + kExcludedIds + 2 * i, sizeof id);
        ids->add(id);
    }
}

}  // namespace

// Reads ctrlInfo directly, so getCtlrInfo must have succeeded before.
bool AdapterDataMfi::scheduleExtForm() { return testFlag(*ctrlInfo, zr_ctrl_info::ldCountExt); }

// Returns a copy: a change to it reaches the record only through putRecord. The record must have
// been read, as an empty one has no bytes to copy.
ZR_PR_PROPERTIES_HEAD AdapterDataMfi::prHead() const
{
    return recordAt<ZR_PR_PROPERTIES_HEAD>(prProperties.data());
}

int AdapterDataMfi::getPrProperties()
{
    debugLog(3, "Entering AdapterDataMfi::getPrProperties");
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    // Patrol-read properties are fetched anew on every call. The old record is dropped first, so
    // after a failure it is empty and setPrProperties refuses to send it.
    prProperties.clear();
    bool ext = scheduleExtForm();
    std::vector<uint8_t> record(ext ? sizeof(ZR_PR_PROPERTIES_EXT) : sizeof(ZR_PR_PROPERTIES), 0);
    // Byte 0 of the mailbox names the form, 1 for extended, and has to agree with the size of the
    // buffer.
    rc = sendDcmd(controller, ZR_DCMD_CTRL_PR_PROPERTIES_GET, DcmdMailbox::byte0(ext ? 1 : 0), record.data(),
                  static_cast<uint32_t>(record.size()), static_cast<uint32_t>(record.size()));
    if (rc == 0)
        prProperties = std::move(record);
    return rc;
}

int AdapterDataMfi::setPrProperties()
{
    debugLog(3, "Entering AdapterDataMfi::setPrProperties");
    // Nothing has been read, so there is nothing to send; this is answered with a positive 1, not
    // -1.
    if (prProperties.empty())
        return 1;
    // The form is taken from the record's size, so the record goes back in the form in which it
    // was read.
    bool ext = prProperties.size() == sizeof(ZR_PR_PROPERTIES_EXT);
    return sendDcmd(controller, ZR_DCMD_CTRL_PR_PROPERTIES_SET, DcmdMailbox::byte0(ext ? 1 : 0),
                    prProperties.data(), static_cast<uint32_t>(prProperties.size()),
                    static_cast<uint32_t>(prProperties.size()));
}

int AdapterDataMfi::getCcScProperties()
{
    debugLog(3, "Entering AdapterDataMfi::getCcScProperties");
    // Unlike the patrol-read record, this one is fetched once and then reused. ccSchedSupported
    // empties it to force a new request.
    if (!ccSchedule.empty())
        return 0;
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    bool ext = scheduleExtForm();
    std::vector<uint8_t> record(ext ? sizeof(ZR_CC_SCHEDULE_EXT) : sizeof(ZR_CC_SCHEDULE), 0);
    rc = sendDcmd(controller, ZR_DCMD_CTRL_CC_SCHEDULE_GET, DcmdMailbox::byte0(ext ? 1 : 0), record.data(),
                  static_cast<uint32_t>(record.size()), static_cast<uint32_t>(record.size()));
    // Kept only on success; after a failure the member stays empty and the next call asks again.
    if (rc == 0)
        ccSchedule = std::move(record);
    return rc;
}

int AdapterDataMfi::setCcScProperties()
{
    debugLog(3, "Entering AdapterDataMfi::setCcScProperties");
    if (ccSchedule.empty())
        return 1;
    bool ext = ccSchedule.size() == sizeof(ZR_CC_SCHEDULE_EXT);
    return sendDcmd(controller, ZR_DCMD_CTRL_CC_SCHEDULE_SET, DcmdMailbox::byte0(ext ? 1 : 0),
                    ccSchedule.data(), static_cast<uint32_t>(ccSchedule.size()),
                    static_cast<uint32_t>(ccSchedule.size()));
}

int AdapterDataMfi::getPrStatus(uint8_t* status)
{
    debugLog(3, "Entering AdapterDataMfi::getPrStatus");
    // The caller must supply room for a whole ZR_SCHED_STATUS, whatever the byte pointer suggests.
    // Clearing it first keeps old content from passing for an answer.
    std::memset(status, 0, sizeof(ZR_SCHED_STATUS));
    return sendDcmd(controller, ZR_DCMD_CTRL_PR_STATUS_GET, DcmdMailbox::zero(), status,
                    sizeof(ZR_SCHED_STATUS), sizeof(ZR_SCHED_STATUS));
}

int AdapterDataMfi::getCcScStatus(uint8_t* status)
{
    debugLog(3, "Entering AdapterDataMfi::getCcScStatus");
    std::memset(status, 0, sizeof(ZR_SCHED_STATUS));
    return sendDcmd(controller, ZR_DCMD_CTRL_CC_STATUS_GET, DcmdMailbox::zero(), status,
                    sizeof(ZR_SCHED_STATUS), sizeof(ZR_SCHED_STATUS));
}

int AdapterDataMfi::startPr()
{
    debugLog(3, "Entering AdapterDataMfi::startPr");
    return sendDcmd(controller, ZR_DCMD_CTRL_PR_START, DcmdMailbox::zero(), nullptr, 0);
}

int AdapterDataMfi::stopPr()
{
    debugLog(3, "Entering AdapterDataMfi::stopPr");
    return sendDcmd(controller, ZR_DCMD_CTRL_PR_STOP, DcmdMailbox::zero(), nullptr, 0);
}

// Suspend and resume share one command; byte 0 of the mailbox tells them apart, 0 for suspend and
// 1 for resume.
int AdapterDataMfi::suspendPr()
{
    debugLog(3, "Entering AdapterDataMfi::suspendPr");
    return sendDcmd(controller, ZR_DCMD_CTRL_PR_SUSPEND_RESUME, DcmdMailbox::byte0(0), nullptr, 0);
}

int AdapterDataMfi::resumePr()
{
    debugLog(3, "Entering AdapterDataMfi::resumePr");
    return sendDcmd(controller, ZR_DCMD_CTRL_PR_SUSPEND_RESUME, DcmdMailbox::byte0(1), nullptr, 0);
}

int AdapterDataMfi::setPrMode(uint8_t mode)
{
    debugLog(3, "Entering AdapterDataMfi::setPrMode");
    // The whole record is sent back, so it is read first to keep the other fields as the
    // controller has them. The setters that follow work the same way. The read's own status is
    // replaced by -1.
    if (getPrProperties() != 0)
        return -1;
    ZR_PR_PROPERTIES_HEAD head = prHead();
    head.mode = mode;
    putRecord(prProperties.data(), head);
    return setPrProperties();
}

int AdapterDataMfi::setPRSchedExcludedLdList(ArrayList<uint16_t>* targetIds)
{
    debugLog(3, "Entering AdapterDataMfi::setPRSchedExcludedLdList");
    int rc = getPrProperties();
    if (rc != 0)
        return rc;
    // The layout is looked up after the read, since it depends on the size of the record just
    // fetched. A list that does not fit returns before anything is sent.
    if (storeExcluded(prProperties, layoutOf(prProperties, true), targetIds) != 0)
        return -1;
    return setPrProperties();
}

int AdapterDataMfi::getPRSchedExcludedLdList(ArrayList<uint16_t>* targetIds)
{
    debugLog(3, "Entering AdapterDataMfi::getPRSchedExcludedLdList");
    if (!targetIds)
        return -1;
    int rc = getPrProperties();
    if (rc != 0)
        return rc;
    // The ids are appended to whatever the list already holds.
    readExcluded(prProperties, layoutOf(prProperties, true), targetIds);
    return 0;
}

int AdapterDataMfi::setSSDPrStatus(uint8_t value)
{
    debugLog(3, "Entering AdapterDataMfi::setSSDPrStatus");
    // The controller's own properties, read into a buffer of their own: the
    // cached ones may hold changes not written yet.
    ZR_CTLR_PROP fresh{};
    int rc = sendDcmd(controller, ZR_DCMD_CTRL_GET_PROPERTIES, DcmdMailbox::zero(), &fresh, sizeof fresh,
                      sizeof fresh);
    if (rc != 0)
        return rc;
    rc = getPrProperties();
    if (rc != 0)
        return rc;
    // A controller whose properties have the SSD patrol-read field at 0 refuses the change, and
    // nothing is sent.
    if (readZrField(&fresh, zr_ctlr_prop::ssdPatrolRead) == 0)
        return -1;
    ZR_PR_PROPERTIES_HEAD head = prHead();
    head.ssdFlags = value;
    putRecord(prProperties.data(), head);
    return setPrProperties();
}

int AdapterDataMfi::getSSDPrStatus(uint8_t* value)
{
    debugLog(3, "Entering AdapterDataMfi::getSSDPrStatus");
    if (!value)
        return -1;
    // Both reads have to succeed; if the controller properties cannot be read, the patrol-read
    // record is not asked for.
    int rc = getZrCtlrProp();
    if (rc != 0)
        return rc;
    rc = getPrProperties();
    if (rc == 0)
        *value = prHead().ssdFlags;
    return rc;
}

int AdapterDataMfi::setEPDPrStatus(uint8_t value)
{
    debugLog(3, "Entering AdapterDataMfi::setEPDPrStatus");
    // The caller reads the record first; without one there is nothing to change.
    if (prProperties.empty())
        return -1;
    // Changes the record as it was last read; no fetch takes place here.
    ZR_PR_PROPERTIES_HEAD head = prHead();
    head.ssdFlags = value;
    putRecord(prProperties.data(), head);
    return setPrProperties();
}

int AdapterDataMfi::getPrMode()
{
    debugLog(3, "Entering AdapterDataMfi::getPrMode");
    // A failed read answers 0, so a 0 does not prove that the controller reported mode 0.
    return getPrProperties() == 0 ? prHead().mode : 0;
}

int AdapterDataMfi::setPrExecDelay(uint32_t seconds)
{
    debugLog(3, "Entering AdapterDataMfi::setPrExecDelay");
    if (getPrProperties() != 0)
        return -1;
    // The delay is kept in the frequency field, whose offset differs between the forms. A 0 is
    // written as it is, whereas setCcScExecDelay turns it into ZR_SCHED_CONTINUOUS.
    write32(prProperties, layoutOf(prProperties, true).frequency, seconds);
    return setPrProperties();
}

uint32_t AdapterDataMfi::getPrExecDelay()
{
    debugLog(3, "Entering AdapterDataMfi::getPrExecDelay");
    // A failed read and a stored delay of 0 give the same answer.
    return getPrProperties() == 0 ? read32(prProperties, layoutOf(prProperties, true).frequency) : 0;
}

// A failed read answers -1, which no state takes.
int AdapterDataMfi::getPrState()
{
    debugLog(3, "Entering AdapterDataMfi::getPrState");
    ZR_SCHED_STATUS status{};
    if (getPrStatus(reinterpret_cast<uint8_t*>(&status)) != 0)
        return -1;
    return status.state;
}

uint32_t AdapterDataMfi::getPrNumIteration()
{
    debugLog(3, "Entering AdapterDataMfi::getPrNumIteration");
    ZR_SCHED_STATUS status{};
    // The cast fits getPrStatus, which takes bytes but fills a whole status record. A failed
    // request counts as 0 iterations.
    return getPrStatus(reinterpret_cast<uint8_t*>(&status)) == 0 ? status.iterations : 0;
}

int AdapterDataMfi::getPrConcurrentPd()
{
    debugLog(3, "Entering AdapterDataMfi::getPrConcurrentPd");
    return getPrProperties() == 0 ? prHead().maxConcurrentPd : 0;
}

int AdapterDataMfi::getPrNumPdComplete()
{
    debugLog(3, "Entering AdapterDataMfi::getPrNumPdComplete");
    ZR_SCHED_STATUS status{};
    if (getPrStatus(reinterpret_cast<uint8_t*>(&status)) != 0)
        return 0;
    // The done count is passed on only while patrol read is active; in every other state, and
    // after a failed request, the answer is 0.
    return status.state == ZR_PR_STATE_ACTIVE ? status.done : 0;
}

int AdapterDataMfi::setMaxConcurrentPD(uint8_t count)
{
    debugLog(3, "Entering AdapterDataMfi::setMaxConcurrentPD");
    if (getPrProperties() != 0)
        return -1;
    ZR_PR_PROPERTIES_HEAD head = prHead();
    head.maxConcurrentPd = count;
    putRecord(prProperties.data(), head);
    return setPrProperties();
}

int AdapterDataMfi::getMaxConcurrentPD(uint8_t* count)
{
    debugLog(3, "Entering AdapterDataMfi::getMaxConcurrentPD");
    if (!count)
        return -1;
    int rc = getPrProperties();
    // On a failed read the caller's count is left as it was.
    if (rc != 0)
        return rc;
    *count = prHead().maxConcurrentPd;
    debugLog(3, "Exiting AdapterDataMfi::getMaxConcurrentPD maxPD=%d", *count);
    return 0;
}

// The record passed in must be the member that belongs to pr: prProperties for true, ccSchedule
// for false. The call at the end sends that member, not the argument, so any other vector would be
// changed but not sent.
int AdapterDataMfi::storeStartTime(std::vector<uint8_t>& record, bool pr, struct tm* start)
{
    if (!start)
        return -1;
    uint32_t stamp = 0;
    // A time that cannot be converted returns its status before the record is touched or sent.
    int rc = tmToControllerStamp(*start, &stamp);
    if (rc != 0)
        return rc;
    write32(record, layoutOf(record, pr).start, stamp);
    return pr ? setPrProperties() : setCcScProperties();
}

int AdapterDataMfi::setPrStartTime(struct tm* start)
{
    debugLog(3, "Entering AdapterDataMfi::setPrStartTime");
    // The fetch comes before storeStartTime because it fills the record whose layout and start
    // field are used there.
    if (getPrProperties() != 0)
        return -1;
    return storeStartTime(prProperties, true, start);
}

int AdapterDataMfi::getPatrolReadSchedStartTime(struct tm* start)
{
    debugLog(3, "Entering AdapterDataMfi::getPatrolReadSchedStartTime");
    if (!start)
        return -1;
    int rc = getPrProperties();
    // The output is filled only after a successful read; the stamp is converted back to calendar
    // fields.
    if (rc == 0)
        controllerStampToTm(read32(prProperties, layoutOf(prProperties, true).start), start);
    return rc;
}

int AdapterDataMfi::ccSchedSupported()
{
    debugLog(3, "Entering AdapterDataMfi::ccSchedSupported");
    // A kept schedule would answer without asking the controller, so it is dropped to force a real
    // request.
    ccSchedule.clear();
    // Only the "invalid command" status means unsupported. Any other failure still answers 1, so a
    // 1 does not promise that the schedule was read.
    return getCcScProperties() == static_cast<int>(ZR_STATUS_INVALID_COMMAND) ? 0 : 1;
}

int AdapterDataMfi::setCcSchedMode(uint8_t mode, ArrayList<uint16_t>* excluded, struct tm* start,
                                   int32_t frequency)
{
    debugLog(3, "Entering AdapterDataMfi::setCcSchedMode");
    // The schedule may come from the kept copy, which needs no controller information, so ctrlInfo
    // is fetched separately for the maxLds used below.
    int rc = getCcScProperties();
    if (rc == 0)
        rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    const ScheduleLayout& layout = layoutOf(ccSchedule, false);
    // Checked before anything changes, so a refusal leaves the record as read.
    if (excluded && excluded->getCount() > layout.maxIds)
        return -1;
    uint32_t stamp = 0;
    // A null pointer, or a time with both day and year 0, means that no start time is given and
    // the stored one stays.
    bool withTime = start && (start->tm_mday != 0 || start->tm_year != 0);
    if (withTime) {
        rc = tmToControllerStamp(*start, &stamp);
        // A status of -2 ends the call with nothing changed. Any other conversion failure only
        // drops the start time, and the remaining settings are still sent.
        if (rc == -2)
            return -2;
        withTime = rc == 0;
    }
    ccSchedule[0] = mode;
    // Mode 2 also sets byte 1 to the controller's limit of virtual drives; in other modes that
    // byte stays as read.
    if (mode == 2)
        ccSchedule[1] = ctrlInfo->maxLds;
    // A null list keeps the stored exclusions here, while setPRSchedExcludedLdList takes null as
    // "exclude nothing". An empty list clears them in both.
    if (excluded)
        storeExcluded(ccSchedule, layout, excluded);
    if (withTime)
        write32(ccSchedule, layout.start, stamp);
    // -1 keeps the stored frequency, 0 asks for continuous running, and another value is stored as
    // given, for example 3600.
    if (frequency != -1)
        write32(ccSchedule, layout.frequency,
                frequency == 0 ? ZR_SCHED_CONTINUOUS : static_cast<uint32_t>(frequency));
    return setCcScProperties();
}

int AdapterDataMfi::setCcScStartTime(struct tm* start)
{
    debugLog(3, "Entering AdapterDataMfi::setCcScStartTime");
    int rc = getCcScProperties();
    if (rc != 0)
        return rc;
    // Passing false selects both the consistency-check layout and the matching send call.
    return storeStartTime(ccSchedule, false, start);
}

int AdapterDataMfi::setCcScExecDelay(uint32_t seconds)
{
    debugLog(3, "Entering AdapterDataMfi::setCcScExecDelay");
    int rc = getCcScProperties();
    if (rc != 0)
        return rc;
    // 0 is mapped to ZR_SCHED_CONTINUOUS just as setCcSchedMode does, so both ways of setting the
    // delay agree.
    write32(ccSchedule, layoutOf(ccSchedule, false).frequency, seconds == 0 ? ZR_SCHED_CONTINUOUS : seconds);
    return setCcScProperties();
}

int AdapterDataMfi::getCcSchedMode(uint8_t* mode)
{
    debugLog(3, "Entering AdapterDataMfi::getCcSchedMode");
    if (!mode)
        return -1;
    int rc = getCcScProperties();
    // Byte 0 is the mode in both forms, so no layout is needed.
    if (rc == 0)
        *mode = ccSchedule[0];
    return rc;
}

int AdapterDataMfi::getCcSchedExecDelay(uint32_t* seconds)
{
    debugLog(3, "Entering AdapterDataMfi::getCcSchedExecDelay");
    if (!seconds)
        return -1;
    int rc = getCcScProperties();
    // The stored value is passed on unmapped: a schedule set with 0 reads back as
    // ZR_SCHED_CONTINUOUS.
    if (rc == 0)
        *seconds = read32(ccSchedule, layoutOf(ccSchedule, false).frequency);
    return rc;
}

int AdapterDataMfi::getCcSchedStartTime(struct tm* start)
{
    debugLog(3, "Entering AdapterDataMfi::getCcSchedStartTime");
    if (!start)
        return -1;
    int rc = getCcScProperties();
    // Reads from the kept schedule, so a start time changed elsewhere shows only after the copy
    // has been dropped and fetched again.
    if (rc == 0)
        controllerStampToTm(read32(ccSchedule, layoutOf(ccSchedule, false).start), start);
    return rc;
}

// One field of the schedule's status record into out.
template <typename T, typename Field>
int AdapterDataMfi::ccStatusField(const char* name, T* out, Field field)
{
    debugLog(3, "Entering AdapterDataMfi::%s", name);
    ZR_SCHED_STATUS status{};
    // Checked before the request, so a null output sends nothing to the controller.
    if (!out)
        return -1;
    int rc = getCcScStatus(reinterpret_cast<uint8_t*>(&status));
    // The callable picks one field from the local status record; after a failed request it is not
    // called and the output stays as it was.
    if (rc == 0)
        *out = field(status);
    return rc;
}

int AdapterDataMfi::getCcSchedState(uint8_t* state)
{
    // Status is requested anew on each call, unlike the kept schedule, so separate calls may see
    // different moments of the same run.
    return ccStatusField("getCcSchedState", state, [](const ZR_SCHED_STATUS& s) { return s.state; });
}

int AdapterDataMfi::getCcSchedNumIteration(uint32_t* count)
{
    return ccStatusField("getCcSchedNumIteration", count,
                         [](const ZR_SCHED_STATUS& s) { return s.iterations; });
}

int AdapterDataMfi::getCcSchedNumLdDone(uint8_t* count)
{
    return ccStatusField("getCcSchedNumLdDone", count, [](const ZR_SCHED_STATUS& s) { return s.done; });
}

int AdapterDataMfi::getCcSchedExcludedLdList(ArrayList<uint16_t>* targetIds)
{
    debugLog(3, "Entering AdapterDataMfi::getCcSchedExcludedLdList");
    if (!targetIds)
        return -1;
    int rc = getCcScProperties();
    // The ids come from the kept schedule and are appended to the caller's list, so a list used
    // twice holds them twice.
    if (rc == 0)
        readExcluded(ccSchedule, layoutOf(ccSchedule, false), targetIds);
    return rc;
}

// Patrol read and the consistency-check schedule from the controller's
// patrolRead and ccSchedule entries, in the form the ldCountExt flag chooses
// (the request's mailbox byte 0 says which form the program expects).
#include <cstring>
#include <string>
#include <type_traits>

#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrSchedules.h"
#include "records/mfi/ZrStatus.h"
#include "sim/hostlink/BackgroundOperations.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/FirmwareEvents.h"
#include "sim/hostlink/TopologyNames.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

// The patrol read's records, and those that keep the excluded drives as a
// bitmap (the extended forms) rather than as 16-bit ids.
template <typename Record>
constexpr bool kPatrolRead =
    std::is_same_v<Record, ZR_PR_PROPERTIES> || std::is_same_v<Record, ZR_PR_PROPERTIES_EXT>;
template <typename Record>
constexpr bool kBitmap = requires(Record r)
{
    r.excludedBits;
};

// Whether the request asks for the form of the controller: the extended
// one, or the other; a request for the form the controller lacks is
// refused.
enum class Form { Plain, Extended, Refused };

Form formOf(const DcmdCall& call)
{
    bool ext = hasFlag(call.controller, "ldCountExt");
    if (call.mbox(0) != (ext ? 1 : 0))
        return Form::Refused;
    return ext ? Form::Extended : Form::Plain;
}

// The mode, by a name of its table or a number.
uint8_t modeOf(const json& entry, NameTable names, uint8_t fallback)
{
    return static_cast<uint8_t>(namedCodeOrNumber(entry, "mode", names, fallback, 0, 0xFF));
}

template <typename Record>
uint32_t startOf(const Record& record)
{
    if constexpr (kPatrolRead<Record>)
        return record.nextStart;
    else
        return record.start;
}

template <typename Record>
void setStart(Record& record, uint32_t start)
{
    if constexpr (kPatrolRead<Record>)
        record.nextStart = start;
    else
        record.start = start;
}

// The ids an excluded list holds.
template <typename Record>
constexpr uint32_t maxIdsOf()
{
    if constexpr (kBitmap<Record>)
        return sizeof(Record::excludedBits) * 8;
    else
        return std::extent_v<decltype(Record::excluded)>;
}

// The record of an entry: the mode, the patrol read's concurrent drives and
// SSD flags or the check's concurrent drives, the excluded ids, start and
// frequency.
template <typename Record>
Record buildRecord(const json& entry, uint8_t mode)
{
    Record record{};
    record.mode = mode;
    if constexpr (kPatrolRead<Record>) {
        record.maxConcurrentPd = numberAt<uint8_t>(entry, "maxConcurrent");
        record.ssdFlags = numberAt<uint8_t>(entry, "ssdFlags");
    } else {
        record.concurrentLds = numberAt<uint8_t>(entry, "concurrent");
    }
    const json& excluded = listAt(entry, "excluded");
    uint32_t count = 0;
    for (const json& id : excluded) {
        if (count >= maxIdsOf<Record>())
            continue;
        if constexpr (kBitmap<Record>) {
            uint8_t value = numberOf<uint8_t>(id, "excluded");
            record.excludedBits[value / 8] |= static_cast<uint8_t>(1u << (value % 8));
        } else {
            record.excluded[count] = numberOf<uint16_t>(id, "excluded");
        }
        ++count;
    }
    // The bitmap form keeps the count the list had; the id form its ids.
    record.excludedCount = static_cast<uint8_t>(kBitmap<Record> ? excluded.size() : count);
    setStart(record, numberAt<uint32_t>(entry, "start"));
    record.frequency = numberAt<uint32_t>(entry, "frequency", ZR_SCHED_CONTINUOUS);
    return record;
}

// Stores what the program wrote back into the entry.
template <typename Record>
void storeRecord(json& entry, const Record& record)
{
    const char* mode =
        nameOfCode(kPatrolRead<Record> ? NameTable(kPatrolModeNames) : kCcModeNames, record.mode);
    entry["mode"] = mode ? json(mode) : json(record.mode);
    if constexpr (kPatrolRead<Record>) {
        entry["maxConcurrent"] = record.maxConcurrentPd;
        entry["ssdFlags"] = record.ssdFlags;
    } else {
        entry["concurrent"] = record.concurrentLds;
    }
    json excluded = json::array();
    if constexpr (kBitmap<Record>) {
        for (unsigned id = 0; id < maxIdsOf<Record>(); ++id)
            if (record.excludedBits[id / 8] & (1u << (id % 8)))
                excluded.push_back(id);
    } else {
        for (unsigned i = 0; i < record.excludedCount && i < maxIdsOf<Record>(); ++i)
            excluded.push_back(uint16_t{record.excluded[i]});
    }
    entry["excluded"] = excluded;
    entry["start"] = startOf(record);
    entry["frequency"] = uint32_t{record.frequency};
}

// Stores the written record, logging the change when it changes what the
// entry holds.
template <typename Record>
void storeChanged(const DcmdCall& call, const char* key, const Record& record, NameTable modes,
                  uint8_t fallback, uint32_t changed)
{
    json& entry = entryAt(call.controller, key);
    const Record before = buildRecord<Record>(entry, modeOf(entry, modes, fallback));
    storeRecord(entry, record);
    const Record after = buildRecord<Record>(entry, modeOf(entry, modes, fallback));
    if (std::memcmp(&before, &after, sizeof before) != 0)
        logControllerEvent(call.controller, changed);
}

// The record of the entry, in the form the request asks for; its mode by a
// name of its table or a number.
template <typename Plain, typename Extended>
uint32_t answerRecord(const DcmdCall& call, const json& entry, NameTable modes, uint8_t fallback)
{
    const Form form = formOf(call);
    if (form == Form::Refused)
        return ZR_STATUS_INVALID_ARGUMENTS;
    const uint8_t mode = modeOf(entry, modes, fallback);
    if (form == Form::Plain) {
        const Plain record = buildRecord<Plain>(entry, mode);
        return answerWith(call, &record, sizeof record);
    }
    const Extended record = buildRecord<Extended>(entry, mode);
    return answerWith(call, &record, sizeof record);
}

// The record the program wrote, in the form the request says; false when
// it is refused or none came.
template <typename Record>
bool receiveRecord(const DcmdCall& call, Form form, Record* record)
{
    constexpr Form kForm = kBitmap<Record> ? Form::Extended : Form::Plain;
    return form == kForm && receive(call, record, sizeof *record);
}

const json* ccEntry(const DcmdCall& call)
{
    auto it = call.controller.find("ccSchedule");
    return it != call.controller.end() && it->is_object() ? &*it : nullptr;
}

uint32_t getPrProperties(const DcmdCall& call)
{
    json entry = call.controller.value("patrolRead", json::object());
    return answerRecord<ZR_PR_PROPERTIES, ZR_PR_PROPERTIES_EXT>(call, entry, kPatrolModeNames,
                                                                ZR_PR_MODE_AUTO);
}

// No mode beyond disabled, and at least one drive at a time.
template <typename Record>
uint32_t setPr(const DcmdCall& call, const Record& record)
{
    if (record.mode > ZR_PR_MODE_DISABLED || record.maxConcurrentPd == 0)
        return ZR_STATUS_INVALID_ARGUMENTS;
    storeChanged(call, "patrolRead", record, kPatrolModeNames, ZR_PR_MODE_AUTO,
                 ZR_EVT_CODE_PR_PROPERTIES_CHANGED);
    call.changed();
    return ZR_STATUS_OK;
}

uint32_t setPrProperties(const DcmdCall& call)
{
    const Form form = formOf(call);
    ZR_PR_PROPERTIES plain{};
    ZR_PR_PROPERTIES_EXT extended{};
    if (receiveRecord(call, form, &plain))
        return setPr(call, plain);
    if (receiveRecord(call, form, &extended))
        return setPr(call, extended);
    return ZR_STATUS_INVALID_ARGUMENTS;
}

uint32_t statusOf(const DcmdCall& call, const json& entry)
{
    ZR_SCHED_STATUS status{};
    status.iterations = numberAt<uint32_t>(entry, "iterations");
    status.state = numberAt<uint8_t>(entry, "state");
    status.done = numberAt<uint8_t>(entry, "done");
    return answerWith(call, &status, sizeof status);
}

uint32_t getPrStatus(const DcmdCall& call)
{
    return statusOf(call, call.controller.value("patrolRead", json::object()));
}

// Start, stop, suspend and resume move the state as the firmware would. A
// started patrol read runs over the drives it reads in the background.
constexpr uint64_t kPrPaused = 3;

uint32_t startPr(const DcmdCall& call)
{
    json& pr = entryAt(call.controller, "patrolRead");
    if (modeOf(pr, kPatrolModeNames, ZR_PR_MODE_AUTO) == ZR_PR_MODE_DISABLED)
        return ZR_STATUS_PR_DISABLED;
    bool anyDrive = false;
    for (const json& drive : listAt(call.controller, "drives"))
        anyDrive =
            anyDrive || patrolReadReads(call.controller, numberAt(drive, "deviceId", ZR_DEVICE_ID_NONE));
    if (!anyDrive)
        return ZR_STATUS_NO_PR_DRIVES;
    if (patrolReadRunning(call.controller))
        return ZR_STATUS_WRONG_STATE;
    pr["state"] = ZR_PR_STATE_ACTIVE;
    pr["progress"] = startedOperation(call.controller);
    logControllerEvent(call.controller, ZR_EVT_CODE_PR_STARTED);
    call.changed();
    return ZR_STATUS_OK;
}

uint32_t stopPr(const DcmdCall& call)
{
    if (!patrolReadRunning(call.controller))
        return ZR_STATUS_WRONG_STATE;
    json& pr = entryAt(call.controller, "patrolRead");
    pr["state"] = 0;
    pr.erase("progress");
    call.changed();
    return ZR_STATUS_OK;
}

// Byte 0: 0 suspends the running patrol read, 1 resumes the paused one.
uint32_t suspendResumePr(const DcmdCall& call)
{
    if (call.mbox(0) > 1)
        return ZR_STATUS_INVALID_ARGUMENTS;
    json& pr = entryAt(call.controller, "patrolRead");
    bool suspend = call.mbox(0) == 0;
    if (numberAt(pr, "state") != (suspend ? ZR_PR_STATE_ACTIVE : kPrPaused))
        return ZR_STATUS_WRONG_STATE;
    pr["state"] = suspend ? kPrPaused : ZR_PR_STATE_ACTIVE;
    logControllerEvent(call.controller, suspend ? ZR_EVT_CODE_PR_PAUSED : ZR_EVT_CODE_PR_RESUMED);
    call.changed();
    return ZR_STATUS_OK;
}

uint32_t getCcSchedule(const DcmdCall& call)
{
    const json* entry = ccEntry(call);
    if (!entry)
        return ZR_STATUS_INVALID_COMMAND;
    return answerRecord<ZR_CC_SCHEDULE, ZR_CC_SCHEDULE_EXT>(call, *entry, kCcModeNames, 0);
}

// No mode beyond concurrent.
template <typename Record>
uint32_t setCc(const DcmdCall& call, const Record& record)
{
    if (record.mode > 2)
        return ZR_STATUS_INVALID_ARGUMENTS;
    storeChanged(call, "ccSchedule", record, kCcModeNames, 0, ZR_EVT_CODE_CC_SCHEDULE_CHANGED);
    call.changed();
    return ZR_STATUS_OK;
}

uint32_t setCcSchedule(const DcmdCall& call)
{
    if (!ccEntry(call))
        return ZR_STATUS_INVALID_COMMAND;
    const Form form = formOf(call);
    ZR_CC_SCHEDULE plain{};
    ZR_CC_SCHEDULE_EXT extended{};
    if (receiveRecord(call, form, &plain))
        return setCc(call, plain);
    if (receiveRecord(call, form, &extended))
        return setCc(call, extended);
    return ZR_STATUS_INVALID_ARGUMENTS;
}

uint32_t getCcStatus(const DcmdCall& call)
{
    const json* entry = ccEntry(call);
    if (!entry)
        return ZR_STATUS_INVALID_COMMAND;
    return statusOf(call, *entry);
}

constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_CTRL_PR_STATUS_GET, getPrStatus},
    {ZR_DCMD_CTRL_PR_PROPERTIES_GET, getPrProperties},
    {ZR_DCMD_CTRL_PR_PROPERTIES_SET, setPrProperties},
    {ZR_DCMD_CTRL_PR_START, startPr},
    {ZR_DCMD_CTRL_PR_STOP, stopPr},
    {ZR_DCMD_CTRL_PR_SUSPEND_RESUME, suspendResumePr},
    {ZR_DCMD_CTRL_CC_STATUS_GET, getCcStatus},
    {ZR_DCMD_CTRL_CC_SCHEDULE_GET, getCcSchedule},
    {ZR_DCMD_CTRL_CC_SCHEDULE_SET, setCcSchedule},
};

}  // namespace

DcmdRoutes scheduleRoutes() { return kRoutes; }

}  // namespace sim

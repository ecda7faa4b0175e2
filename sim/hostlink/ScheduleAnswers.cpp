// Patrol read and the consistency-check schedule from the controller's
// patrolRead and ccSchedule entries, in the form the ldCountExt flag chooses
// (the request's mailbox byte 0 says which form the program expects).
#include <cstring>
#include <string>

#include "records/mfi/ZrSchedules.h"
#include "records/mfi/ZrStatus.h"
#include "sim/hostlink/BackgroundOperations.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/TopologyNames.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

struct Form {
    uint32_t size;
    bool bitmap;
    uint32_t maxIds;
    uint32_t start;
    uint32_t frequency;
};

constexpr Form kPr = {sizeof(ZR_PR_PROPERTIES), false, ZR_PR_EXCLUDED_MAX,
                      offsetof(ZR_PR_PROPERTIES, nextStart), offsetof(ZR_PR_PROPERTIES, frequency)};
constexpr Form kPrExt = {sizeof(ZR_PR_PROPERTIES_EXT), true, 256, offsetof(ZR_PR_PROPERTIES_EXT, nextStart),
                         offsetof(ZR_PR_PROPERTIES_EXT, frequency)};
constexpr Form kCc = {sizeof(ZR_CC_SCHEDULE), false, ZR_CC_EXCLUDED_MAX, offsetof(ZR_CC_SCHEDULE, start),
                      offsetof(ZR_CC_SCHEDULE, frequency)};
constexpr Form kCcExt = {sizeof(ZR_CC_SCHEDULE_EXT), true, 256, offsetof(ZR_CC_SCHEDULE_EXT, start),
                         offsetof(ZR_CC_SCHEDULE_EXT, frequency)};

// The form of the controller; -1 when the request asks for the other one.
const Form* formOf(const DcmdCall& call, bool pr)
{
    bool ext = hasFlag(call.controller, "ldCountExt");
    if (call.mbox(0) != (ext ? 1 : 0))
        return nullptr;
    return pr ? (ext ? &kPrExt : &kPr) : (ext ? &kCcExt : &kCc);
}

// The mode, by a name of its table or a number.
uint8_t modeOf(const json& entry, NameTable names, uint8_t fallback)
{
    return static_cast<uint8_t>(namedCodeOrNumber(entry, "mode", names, fallback, 0, 0xFF));
}

void put32(uint8_t* record, uint32_t offset, uint32_t value) { std::memcpy(record + offset, &value, 4); }
uint32_t get32(const uint8_t* record, uint32_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, record + offset, 4);
    return value;
}

// The record of an entry: mode, then byte 1 and 2 as named, the excluded ids,
// start and frequency.
void buildRecord(const json& entry, const Form& form, uint8_t mode, const char* byte1, const char* byte2,
                 uint8_t* record)
{
    std::memset(record, 0, form.size);
    record[0] = mode;
    record[1] = numberAt<uint8_t>(entry, byte1);
    if (byte2)
        record[2] = numberAt<uint8_t>(entry, byte2);
    const json& excluded = listAt(entry, "excluded");
    uint32_t count = 0;
    for (const json& id : excluded) {
        if (count >= form.maxIds)
            continue;
        if (form.bitmap) {
            uint8_t value = numberOf<uint8_t>(id, "excluded");
            record[8 + value / 8] |= static_cast<uint8_t>(1u << (value % 8));
        } else {
            auto id16 = numberOf<uint16_t>(id, "excluded");
            std::memcpy(record + 4 + 2 * count, &id16, 2);
        }
        ++count;
    }
    // The bitmap form keeps the count the list had; the id form its ids.
    record[3] = static_cast<uint8_t>(form.bitmap ? excluded.size() : count);
    put32(record, form.start, numberAt<uint32_t>(entry, "start"));
    put32(record, form.frequency, numberAt<uint32_t>(entry, "frequency", ZR_SCHED_CONTINUOUS));
}

// Stores what the program wrote back into the entry.
void storeRecord(json& entry, const Form& form, const uint8_t* record, bool pr, const char* byte1,
                 const char* byte2)
{
    const char* mode = nameOfCode(pr ? NameTable(kPatrolModeNames) : kCcModeNames, record[0]);
    entry["mode"] = mode ? json(mode) : json(record[0]);
    entry[byte1] = record[1];
    if (byte2)
        entry[byte2] = record[2];
    json excluded = json::array();
    if (form.bitmap) {
        for (unsigned id = 0; id < 256; ++id)
            if (record[8 + id / 8] & (1u << (id % 8)))
                excluded.push_back(id);
    } else {
        for (unsigned i = 0; i < record[3] && i < form.maxIds; ++i) {
            uint16_t id = 0;
            std::memcpy(&id, record + 4 + 2 * i, 2);
            excluded.push_back(id);
        }
    }
    entry["excluded"] = excluded;
    entry["start"] = get32(record, form.start);
    entry["frequency"] = get32(record, form.frequency);
}

const json* ccEntry(const DcmdCall& call)
{
    auto it = call.controller.find("ccSchedule");
    return it != call.controller.end() && it->is_object() ? &*it : nullptr;
}

uint32_t getPrProperties(const DcmdCall& call)
{
    const Form* form = formOf(call, true);
    if (!form)
        return ZR_STATUS_INVALID_ARGUMENTS;
    uint8_t record[sizeof(ZR_PR_PROPERTIES)];
    json entry = call.controller.value("patrolRead", json::object());
    buildRecord(entry, *form, modeOf(entry, kPatrolModeNames, ZR_PR_MODE_AUTO), "maxConcurrent", "ssdFlags",
                record);
    return answerWith(call, record, form->size);
}

uint32_t setPrProperties(const DcmdCall& call)
{
    const Form* form = formOf(call, true);
    uint8_t record[sizeof(ZR_PR_PROPERTIES)];
    if (!form || !receive(call, record, form->size))
        return ZR_STATUS_INVALID_ARGUMENTS;
    // No mode beyond disabled, and at least one drive at a time.
    if (record[0] > ZR_PR_MODE_DISABLED || record[1] == 0)
        return ZR_STATUS_INVALID_ARGUMENTS;
    storeRecord(entryAt(call.controller, "patrolRead"), *form, record, true, "maxConcurrent", "ssdFlags");
    call.changed();
    return ZR_STATUS_OK;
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
    call.changed();
    return ZR_STATUS_OK;
}

uint32_t getCcSchedule(const DcmdCall& call)
{
    const json* entry = ccEntry(call);
    if (!entry)
        return ZR_STATUS_INVALID_COMMAND;
    const Form* form = formOf(call, false);
    if (!form)
        return ZR_STATUS_INVALID_ARGUMENTS;
    uint8_t record[sizeof(ZR_CC_SCHEDULE)];
    buildRecord(*entry, *form, modeOf(*entry, kCcModeNames, 0), "concurrent", nullptr, record);
    return answerWith(call, record, form->size);
}

uint32_t setCcSchedule(const DcmdCall& call)
{
    if (!ccEntry(call))
        return ZR_STATUS_INVALID_COMMAND;
    const Form* form = formOf(call, false);
    uint8_t record[sizeof(ZR_CC_SCHEDULE)];
    // No mode beyond concurrent.
    if (!form || !receive(call, record, form->size) || record[0] > 2)
        return ZR_STATUS_INVALID_ARGUMENTS;
    storeRecord(entryAt(call.controller, "ccSchedule"), *form, record, false, "concurrent", nullptr);
    call.changed();
    return ZR_STATUS_OK;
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

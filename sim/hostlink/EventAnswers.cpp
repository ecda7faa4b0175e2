// The event log (information, count, records, clear), the controller clock
// and the cache flush.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "mfi/records/ZrCacheData.h"
#include "mfi/records/ZrCtrlRequests.h"
#include "mfi/records/ZrCtrlTime.h"
#include "mfi/records/ZrEvent.h"
#include "sim/hostlink/CacheAnswers.h"
#include "sim/hostlink/ControllerClock.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/FieldRecords.h"
#include "sim/hostlink/SimStatus.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

struct NamedCode {
    const char* name;
    int value;
};

constexpr NamedCode kLocales[] = {
    {"ld", 0x0001},  {"pd", 0x0002},   {"encl", 0x0004},   {"bbu", 0x0008},
    {"sas", 0x0010}, {"ctrl", 0x0020}, {"config", 0x0040}, {"cluster", 0x0080},
};
constexpr NamedCode kClasses[] = {
    {"debug", -2}, {"progress", -1}, {"info", 0}, {"warning", 1}, {"critical", 2}, {"fatal", 3},
};

// A number, or a name of the table; fallback for anything else.
int codeOf(const json& entry, const char* key, const NamedCode* begin, const NamedCode* end, int fallback)
{
    auto it = entry.find(key);
    if (it == entry.end())
        return fallback;
    if (it->is_number_integer())
        return it->get<int>();
    uint64_t number = 0;
    if (toNumber(*it, &number))
        return static_cast<int>(number);
    if (it->is_string())
        for (const NamedCode* row = begin; row != end; ++row)
            if (it->get<std::string>() == row->name)
                return row->value;
    return fallback;
}

ZR_EVT_RECORD recordOf(const json& entry)
{
    ZR_EVT_RECORD record{};
    record.seqNum = static_cast<uint32_t>(numberAt(entry, "seq"));
    record.timeStamp = static_cast<uint32_t>(numberAt(entry, "time"));
    record.code = static_cast<uint32_t>(numberAt(entry, "code"));
    record.locale = static_cast<uint16_t>(
        codeOf(entry, "locale", std::begin(kLocales), std::end(kLocales), ZR_EVT_LOCALE_ALL) & 0xFFFF);
    record.eventClass = static_cast<int8_t>(
        codeOf(entry, "class", std::begin(kClasses), std::end(kClasses), ZR_EVT_CLASS_INFO));
    record.argType = static_cast<uint8_t>(numberAt(entry, "argType"));
    fromHex(textAt(entry, "args"), record.args.bytes, sizeof record.args.bytes);
    // The description keeps its terminator.
    copyText(record.description, sizeof record.description - 1, textAt(entry, "description"));
    return record;
}

std::vector<ZR_EVT_RECORD> events(const json& controller)
{
    std::vector<ZR_EVT_RECORD> list;
    const json& entries = controller.value("events", json::array());
    if (entries.is_array())
        for (const json& entry : entries)
            if (entry.is_object())
                list.push_back(recordOf(entry));
    std::sort(list.begin(), list.end(),
              [](const ZR_EVT_RECORD& a, const ZR_EVT_RECORD& b) { return a.seqNum < b.seqNum; });
    return list;
}

// From the start on, of the selector's locales and of its class or above.
std::vector<ZR_EVT_RECORD> matching(const DcmdCall& call)
{
    uint32_t start = call.mboxWord(0);
    uint32_t selector = call.mboxWord(1);
    std::vector<ZR_EVT_RECORD> found;
    for (const ZR_EVT_RECORD& event : events(call.controller))
        if (event.seqNum >= start && (event.locale & selectorLocale(selector)) != 0 &&
            event.eventClass >= selectorClass(selector))
            found.push_back(event);
    return found;
}

uint32_t getLogInfo(const DcmdCall& call)
{
    std::vector<ZR_EVT_RECORD> list = events(call.controller);
    uint32_t oldest = list.empty() ? 0 : list.front().seqNum;
    const json& log = call.controller.value("eventLog", json::object());
    ZR_EVT_LOG_INFO info{};
    info.newestSeqNum = list.empty() ? 0 : list.back().seqNum;
    info.oldestSeqNum = oldest;
    info.clearSeqNum = static_cast<uint32_t>(numberAt(log, "clearSeq", oldest));
    info.shutdownSeqNum = static_cast<uint32_t>(numberAt(log, "shutdownSeq", oldest));
    info.bootSeqNum = static_cast<uint32_t>(numberAt(log, "bootSeq", oldest));
    return answerWith(call, &info, sizeof info);
}

// The records stay; the log starts after the newest.
uint32_t clearLog(const DcmdCall& call)
{
    std::vector<ZR_EVT_RECORD> list = events(call.controller);
    entryAt(call.controller, "eventLog")["clearSeq"] = (list.empty() ? 0 : list.back().seqNum) + 1;
    call.changed();
    return kStatusOk;
}

uint32_t countEvents(const DcmdCall& call)
{
    auto count = static_cast<uint32_t>(matching(call).size());
    if (count == 0)
        return ZR_STATUS_NO_EVENTS;
    return answerWith(call, &count, sizeof count);
}

uint32_t listEvents(const DcmdCall& call)
{
    uint32_t length = call.record.dataLength;
    if (!call.buffer || length < offsetof(ZR_EVT_RECORD_LIST, event))
        return kStatusInvalidParameter;
    std::vector<ZR_EVT_RECORD> found = matching(call);
    if (found.empty())
        return ZR_STATUS_NO_EVENTS;
    size_t room = (length - offsetof(ZR_EVT_RECORD_LIST, event)) / sizeof(ZR_EVT_RECORD);
    auto count = static_cast<uint32_t>(std::min(room, found.size()));
    std::memset(call.buffer, 0, length);
    std::memcpy(call.buffer + offsetof(ZR_EVT_RECORD_LIST, count), &count, sizeof count);
    for (uint32_t i = 0; i < count; ++i)
        std::memcpy(call.buffer + eventListSize(i), &found[i], sizeof found[i]);
    return kStatusOk;
}

uint32_t getTime(const DcmdCall& call)
{
    ClockTime clock = controllerClock(call.controller);
    ZR_CTRL_TIME record{};
    record.year = static_cast<uint16_t>(clock.year);
    record.month = static_cast<uint8_t>(clock.month);
    record.day = static_cast<uint8_t>(clock.day);
    record.hour = static_cast<uint8_t>(clock.hour);
    record.minute = static_cast<uint8_t>(clock.minute);
    record.second = static_cast<uint8_t>(clock.second);
    return answerWith(call, &record, sizeof record);
}

// Byte 0 = 3 flushes the caches; 7 and 4 are the SSD cache's force flush.
uint32_t flushCache(const DcmdCall& call)
{
    if (call.mbox(0) == ZR_SSC_FLUSH_FORCE || call.mbox(0) == ZR_SSC_FLUSH_FORCE_OFF)
        return sscForceFlush(call);
    if (call.mbox(0) != ZR_CACHE_FLUSH_CTRL_AND_DRIVES)
        return kStatusInvalidParameter;
    call.controller["cacheFlushes"] = numberAt(call.controller, "cacheFlushes") + 1;
    call.changed();
    return kStatusOk;
}

constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_CTRL_EVENT_GET_INFO, getLogInfo}, {ZR_DCMD_CTRL_EVENT_CLEAR, clearLog},
    {ZR_DCMD_CTRL_EVENT_COUNT, countEvents},   {ZR_DCMD_CTRL_EVENT_GET, listEvents},
    {ZR_DCMD_CTRL_TIME_GET, getTime},          {ZR_DCMD_CTRL_CACHE_FLUSH, flushCache},
};

}  // namespace

DcmdRoutes eventRoutes() { return kRoutes; }

}  // namespace sim

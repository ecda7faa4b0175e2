// The event log (information, count, records, clear), the controller clock
// (read and set) and the cache flush.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "records/mfi/ZrCacheData.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "records/mfi/ZrCtrlTime.h"
#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrStatus.h"
#include "sim/hostlink/CacheAnswers.h"
#include "sim/hostlink/ControllerClock.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/EventLog.h"
#include "sim/hostlink/FieldRecords.h"
#include "sim/hostlink/FirmwareEvents.h"
#include "sim/hostlink/TopologyNames.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

uint16_t localeOf(const json& entry)
{
    return static_cast<uint16_t>(
        namedCodeOrNumber(entry, "locale", kEventLocaleNames, ZR_EVT_LOCALE_ALL, 0, 0xFFFF));
}

int8_t classOf(const json& entry)
{
    return static_cast<int8_t>(
        namedCodeOrNumber(entry, "class", kEventClassNames, ZR_EVT_CLASS_INFO, INT8_MIN, INT8_MAX));
}

// A time stamp: seconds since boot (the 0xFF form), calendar text read as
// seconds since 2000-01-01 00:00:00 in the controller's own local time (so it
// reads the same in every zone), or the stamp itself.
uint32_t stampOf(const json& entry)
{
    if (entry.contains("sinceBoot"))
        return 0xFF000000u | (numberAt<uint32_t>(entry, "sinceBoot") & 0x00FFFFFFu);
    auto it = entry.find("time");
    if (Integer n; it != entry.end() && parseInteger(*it, &n))
        return numberOf<uint32_t>(*it, "time");
    if (it != entry.end() && it->is_string()) {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        if (std::sscanf(it->get<std::string>().c_str(), "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour,
                        &minute, &second) >= 3 &&
            year >= 2000) {
            // Days since 2000-01-01 by the civil calendar.
            auto days = [](int y, int m, int d) {
                y -= m <= 2;
                const int era = y / 400;
                const int yoe = y - era * 400;
                const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
                const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
                return era * 146097 + doe - 719468;
            };
            long long seconds = (static_cast<long long>(days(year, month, day)) - days(2000, 1, 1)) * 86400 +
                                hour * 3600 + minute * 60 + second;
            return static_cast<uint32_t>(seconds);
        }
        return 0;
    }
    return numberAt<uint32_t>(entry, "time");
}

void putField(uint8_t* args, size_t offset, uint64_t value, size_t width)
{
    if (offset + width <= sizeof(ZR_EVT_RECORD::args))
        std::memcpy(args + offset, &value, width);
}

// A drive address {deviceId, enclIndex, slot} at offset.
void putPd(uint8_t* args, size_t offset, const json& pd)
{
    putField(args, offset, numberAt<uint16_t>(pd, "deviceId"), 2);
    putField(args, offset + 2, numberAt<uint8_t>(pd, "enclIndex"), 1);
    putField(args, offset + 3, numberAt<uint8_t>(pd, "slot"), 1);
}

// The named fields of an event's argument type, at the type's offsets.
void putFields(uint8_t type, const json& f, uint8_t* a)
{
    const json& pd = f.value("pd", json::object());
    const uint16_t ld = numberAt<uint16_t>(f, "ld");
    switch (type) {
    case ZR_EVT_ARGS_LD:
        putField(a, 0, ld, 2);
        break;
    case ZR_EVT_ARGS_LD_COUNT:
        putField(a, 0, ld, 2);
        putField(a, 4, numberAt<uint32_t>(f, "count"), 4);
        break;
    case ZR_EVT_ARGS_LD_LBA:
        putField(a, 0, numberAt<uint64_t>(f, "lba"), 8);
        putField(a, 8, ld, 2);
        break;
    case ZR_EVT_ARGS_LD_STATE:
        putField(a, 0, ld, 2);
        putField(a, 4, numberAt<uint32_t>(f, "previous"), 4);
        putField(a, 8, numberAt<uint32_t>(f, "new"), 4);
        break;
    case ZR_EVT_ARGS_LD_STRIP:
        putField(a, 0, numberAt<uint64_t>(f, "strip"), 8);
        putField(a, 8, ld, 2);
        break;
    case ZR_EVT_ARGS_PD:
        putPd(a, 0, pd);
        break;
    case ZR_EVT_ARGS_PD_ERR:
        putPd(a, 0, pd);
        putField(a, 4, numberAt<uint32_t>(f, "error"), 4);
        break;
    case ZR_EVT_ARGS_PD_LBA:
        putField(a, 0, numberAt<uint64_t>(f, "lba"), 8);
        putPd(a, 8, pd);
        break;
    case ZR_EVT_ARGS_PD_STATE:
        putPd(a, 0, pd);
        putField(a, 4, numberAt<uint32_t>(f, "previous"), 4);
        putField(a, 8, numberAt<uint32_t>(f, "new"), 4);
        break;
    case ZR_EVT_ARGS_PD_PAIR:
        putPd(a, 0, pd);
        putPd(a, 4, f.value("source", json::object()));
        break;
    case ZR_EVT_ARGS_STR:
        copyText(reinterpret_cast<char*>(a), 96, textAt(f, "text"));
        break;
    case ZR_EVT_ARGS_TIME:
        putField(a, 0, stampOf(f), 4);
        putField(a, 4, numberAt<uint32_t>(f, "sincePowerOn"), 4);
        break;
    case ZR_EVT_ARGS_PD_SPARE: {
        putPd(a, 0, pd);
        putField(a, 8, numberAt<uint8_t>(f, "spareType"), 1);
        const json& arrays = listAt(f, "arrays");
        putField(a, 11, arrays.size(), 1);
        size_t i = 0;
        for (const json& ref : arrays)
            putField(a, 12 + 2 * i++, numberOf<uint16_t>(ref, "arrays"), 2);
        break;
    }
    case ZR_EVT_ARGS_PD_MEDIA_ERRORS: {
        putPd(a, 0, pd);
        copyText(reinterpret_cast<char*>(a) + 4, 4, textAt(f, "vendor"));
        copyText(reinterpret_cast<char*>(a) + 8, 16, textAt(f, "model"));
        copyText(reinterpret_cast<char*>(a) + 24, 10, textAt(f, "serial"));
        putField(a, 34,
                 static_cast<uint64_t>(numberInRange(f, "capacity", 0, 0, 0x7FFF)) << 1 |
                     namedCode(f, "unit", kCapacityUnitNames, 0),
                 2);
        putField(a, 36, numberAt(f, "periodMinutes") != 0 ? 1 : 0, 1);
        putField(a, 38, numberAt<uint16_t>(f, "badMedia"), 2);
        if (numberAt(f, "periodMinutes") != 0) {
            putField(a, 40, numberAt<uint16_t>(f, "periodMinutes"), 2);
        } else {
            size_t i = 0;
            for (const json& count : listAt(f, "regions")) {
                if (i < 16)
                    putField(a, 40 + i, numberOf<uint8_t>(count, "regions"), 1);
                ++i;
            }
        }
        break;
    }
    default:
        break;
    }
}

ZR_EVT_RECORD recordOf(const json& entry)
{
    ZR_EVT_RECORD record{};
    record.seqNum = numberAt<uint32_t>(entry, "seq");
    record.timeStamp = stampOf(entry);
    record.code = numberAt<uint32_t>(entry, "code");
    record.locale = localeOf(entry);
    record.eventClass = classOf(entry);
    record.argType = numberAt<uint8_t>(entry, "argType");
    fromHex(textAt(entry, "args"), record.args.bytes, sizeof record.args.bytes);
    auto fields = entry.find("fields");
    if (fields != entry.end() && fields->is_object())
        putFields(record.argType, *fields, record.args.bytes);
    // The description keeps its terminator.
    copyText(record.description, sizeof record.description - 1, textAt(entry, "description"));
    return record;
}

// The events from the start on, of the selector's locales and of its class
// or above, in sequence order: at most limit of them.
std::vector<const json*> matching(const DcmdCall& call, size_t limit)
{
    uint32_t start = call.mboxWord(0);
    uint32_t selector = call.mboxWord(1);
    const json& entries = listAt(call.controller, "events");
    const std::vector<LoggedEvent>& log = loggedEvents(call.controller);
    std::vector<const json*> found;
    for (auto it = eventsFrom(log, start); it != log.end() && found.size() < limit; ++it) {
        const json& entry = entries[it->at];
        if ((localeOf(entry) & selectorLocale(selector)) != 0 && classOf(entry) >= selectorClass(selector))
            found.push_back(&entry);
    }
    return found;
}

uint32_t getLogInfo(const DcmdCall& call)
{
    const std::vector<LoggedEvent>& list = loggedEvents(call.controller);
    uint32_t oldest = list.empty() ? 0 : list.front().seq;
    const json& log = call.controller.value("eventLog", json::object());
    ZR_EVT_LOG_INFO info{};
    info.newestSeqNum = list.empty() ? 0 : list.back().seq;
    info.oldestSeqNum = oldest;
    info.clearSeqNum = numberAt<uint32_t>(log, "clearSeq", oldest);
    info.shutdownSeqNum = numberAt<uint32_t>(log, "shutdownSeq", oldest);
    info.bootSeqNum = numberAt<uint32_t>(log, "bootSeq", oldest);
    return answerWith(call, &info, sizeof info);
}

// The records stay; the log starts after the newest, with the clear's own
// event.
uint32_t clearLog(const DcmdCall& call)
{
    const std::vector<LoggedEvent>& list = loggedEvents(call.controller);
    // After 4294967295 comes 0.
    uint32_t next = list.empty() ? 1 : list.back().seq + 1;
    entryAt(call.controller, "eventLog")["clearSeq"] = next;
    logControllerEvent(call.controller, ZR_EVT_CODE_LOG_CLEARED);
    call.changed();
    return ZR_STATUS_OK;
}

uint32_t countEvents(const DcmdCall& call)
{
    auto count = static_cast<uint32_t>(matching(call, SIZE_MAX).size());
    if (count == 0)
        return ZR_STATUS_NO_EVENTS;
    return answerWith(call, &count, sizeof count);
}

uint32_t listEvents(const DcmdCall& call)
{
    uint32_t length = call.record.dataLength;
    if (!call.buffer || length < offsetof(ZR_EVT_RECORD_LIST, event))
        return ZR_STATUS_INVALID_ARGUMENTS;
    size_t room = (length - offsetof(ZR_EVT_RECORD_LIST, event)) / sizeof(ZR_EVT_RECORD);
    // At least one, so that a buffer with no room for a record still tells
    // none from some.
    std::vector<const json*> found = matching(call, std::max<size_t>(room, 1));
    if (found.empty())
        return ZR_STATUS_NO_EVENTS;
    auto count = static_cast<uint32_t>(std::min(room, found.size()));
    std::memset(call.buffer, 0, length);
    std::memcpy(call.buffer + offsetof(ZR_EVT_RECORD_LIST, count), &count, sizeof count);
    for (uint32_t i = 0; i < count; ++i) {
        ZR_EVT_RECORD record = recordOf(*found[i]);
        std::memcpy(call.buffer + eventListSize(i), &record, sizeof record);
    }
    return ZR_STATUS_OK;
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

// A date or time that cannot be is refused, and the clock stays.
uint32_t setTime(const DcmdCall& call)
{
    ZR_CTRL_TIME record{};
    if (!receive(call, &record, sizeof record))
        return ZR_STATUS_INVALID_ARGUMENTS;
    ClockTime clock;
    clock.year = record.year;
    clock.month = record.month;
    clock.day = record.day;
    clock.hour = record.hour;
    clock.minute = record.minute;
    clock.second = record.second;
    if (!isPossibleTime(clock))
        return ZR_STATUS_INVALID_ARGUMENTS;
    call.controller["time"] = clockText(clock);
    call.changed();
    return ZR_STATUS_OK;
}

// Byte 0 = 3 flushes the caches; 7 and 4 are the SSD cache's force flush.
uint32_t flushCache(const DcmdCall& call)
{
    if (call.mbox(0) == ZR_SSC_FLUSH_FORCE || call.mbox(0) == ZR_SSC_FLUSH_FORCE_OFF)
        return sscForceFlush(call);
    if (call.mbox(0) != ZR_CACHE_FLUSH_CTRL_AND_DRIVES)
        return ZR_STATUS_INVALID_ARGUMENTS;
    call.controller["cacheFlushes"] = numberAt(call.controller, "cacheFlushes") + 1;
    call.changed();
    return ZR_STATUS_OK;
}

constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_CTRL_EVENT_GET_INFO, getLogInfo}, {ZR_DCMD_CTRL_EVENT_CLEAR, clearLog},
    {ZR_DCMD_CTRL_EVENT_COUNT, countEvents},   {ZR_DCMD_CTRL_EVENT_GET, listEvents},
    {ZR_DCMD_CTRL_TIME_GET, getTime},          {ZR_DCMD_CTRL_TIME_SET, setTime},
    {ZR_DCMD_CTRL_CACHE_FLUSH, flushCache},
};

}  // namespace

DcmdRoutes eventRoutes() { return kRoutes; }

}  // namespace sim

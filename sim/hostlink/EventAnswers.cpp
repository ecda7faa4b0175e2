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
    // A bit mask, which matching tests against the selector's mask. An entry without a locale
    // takes ZR_EVT_LOCALE_ALL.
    return static_cast<uint16_t>(
        namedCodeOrNumber(entry, "locale", kEventLocaleNames, ZR_EVT_LOCALE_ALL, 0, 0xFFFF));
}

int8_t classOf(const json& entry)
{
    // Signed on purpose: matching compares classes with >=, so a negative class has to rank below
    // 0.
    return static_cast<int8_t>(
        namedCodeOrNumber(entry, "class", kEventClassNames, ZR_EVT_CLASS_INFO, INT8_MIN, INT8_MAX));
}

// A time stamp: seconds since boot (the 0xFF form), calendar text read as
// seconds since 2000-01-01 00:00:00 in the controller's own local time (so it
// reads the same in every zone), or the stamp itself.
uint32_t stampOf(const json& entry)
{
    // The top byte marks the form and the low 24 bits hold the seconds: 5 gives 0xFF000005.
    // Seconds above 0xFFFFFF lose their upper bits. This key wins over "time".
    if (entry.contains("sinceBoot"))
        return 0xFF000000u | (numberAt<uint32_t>(entry, "sinceBoot") & 0x00FFFFFFu);
    auto it = entry.find("time");
    // An integer is the finished stamp and is returned without calendar conversion.
    if (Integer n; it != entry.end() && parseInteger(*it, &n))
        return numberOf<uint32_t>(*it, "time");
    if (it != entry.end() && it->is_string()) {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        // Three fields are enough, so a date alone means midnight: "2000-01-02" gives 86400. Text
        // with fewer fields, or a year before 2000, ends in the 0 below.
        if (std::sscanf(it->get<std::string>().c_str(), "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour,
                        &minute, &second) >= 3 &&
            year >= 2000) {
            // Days since 2000-01-01 by the civil calendar.
            auto days = [](int y, int m, int d) {
                // January and February count as the end of the previous year, which puts the leap
                // day last. As the year is at least 2000, y stays at 1999 or more and the
                // divisions need no care for negative numbers.
                y -= m <= 2;
                const int era = y / 400;
                const int yoe = y - era * 400;
                // Day of a year that starts in March: 1 March gives 0, and 1 January gives (153 *
                // 10 + 2) / 5 = 306.
                const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
                const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
                return era * 146097 + doe - 719468;
            };
            // The constant that days subtracts cancels out here. For 2000-03-01 the difference is
            // 60 days, 31 + 29, or 5184000 seconds. The product is computed as long long, so late
            // dates do not overflow an int.
            long long seconds = (static_cast<long long>(days(year, month, day)) - days(2000, 1, 1)) * 86400 +
                                hour * 3600 + minute * 60 + second;
            return static_cast<uint32_t>(seconds);
        }
        return 0;
    }
    // Reached without a "time", which gives 0.
    return numberAt<uint32_t>(entry, "time");
}

using EventArgs = decltype(ZR_EVT_RECORD::args);

// A drive address {deviceId, enclIndex, slot}.
ZR_EVT_PD_ADDRESS pdOf(const json& pd)
{
    ZR_EVT_PD_ADDRESS address{};
    address.deviceId = numberAt<uint16_t>(pd, "deviceId");
    address.enclIndex = numberAt<uint8_t>(pd, "enclIndex");
    address.slotNumber = numberAt<uint8_t>(pd, "slot");
    return address;
}

// The named fields of an event's argument type, into the type's record.
void putFields(uint8_t type, const json& f, EventArgs& a)
{
    // Read before the switch because many types share them. Missing ones become an empty object
    // and 0, so a type that lacks its fields gets zeros rather than a failure.
    const json& pd = f.value("pd", json::object());
    const uint16_t ld = numberAt<uint16_t>(f, "ld");
    switch (type) {
    case ZR_EVT_ARGS_LD:
        a.ld.ld.targetId = ld;
        break;
    case ZR_EVT_ARGS_LD_COUNT:
        a.ldCount.ld.targetId = ld;
        a.ldCount.count = numberAt<uint32_t>(f, "count");
        break;
    case ZR_EVT_ARGS_LD_LBA:
        a.ldLba.lba = numberAt<uint64_t>(f, "lba");
        a.ldLba.ld.targetId = ld;
        break;
    case ZR_EVT_ARGS_LD_STATE:
        a.ldState.ld.targetId = ld;
        a.ldState.previousState = numberAt<uint32_t>(f, "previous");
        a.ldState.newState = numberAt<uint32_t>(f, "new");
        break;
    case ZR_EVT_ARGS_LD_STRIP:
        a.ldStrip.strip = numberAt<uint64_t>(f, "strip");
        a.ldStrip.ld.targetId = ld;
        break;
    case ZR_EVT_ARGS_PD:
        a.pd.pd = pdOf(pd);
        break;
    case ZR_EVT_ARGS_PD_ERR:
        a.pdError.pd = pdOf(pd);
        a.pdError.error = numberAt<uint32_t>(f, "error");
        break;
    case ZR_EVT_ARGS_PD_LBA:
        a.pdLba.lba = numberAt<uint64_t>(f, "lba");
        a.pdLba.pd = pdOf(pd);
        break;
    case ZR_EVT_ARGS_PD_STATE:
        a.pdState.pd = pdOf(pd);
        a.pdState.previousState = numberAt<uint32_t>(f, "previous");
        a.pdState.newState = numberAt<uint32_t>(f, "new");
        break;
    case ZR_EVT_ARGS_PD_PAIR:
        a.pdPair.pd = pdOf(pd);
        // The second drive of the pair has the same address form under its own key.
        a.pdPair.source = pdOf(f.value("source", json::object()));
        break;
    case ZR_EVT_ARGS_STR:
        copyText(a.text.text, sizeof a.text.text, textAt(f, "text"));
        break;
    case ZR_EVT_ARGS_TIME:
        // The argument has a stamp of its own, read from the fields object with the same rules as
        // the event's stamp.
        a.time.time = stampOf(f);
        a.time.secondsSincePowerOn = numberAt<uint32_t>(f, "sincePowerOn");
        break;
    case ZR_EVT_ARGS_PD_SPARE: {
        a.pdSpare.pd = pdOf(pd);
        a.pdSpare.spare.spareType = numberAt<uint8_t>(f, "spareType");
        const json& arrays = listAt(f, "arrays");
        // Counts the references listed, including those that find no room below.
        a.pdSpare.spare.arrayCount = static_cast<uint8_t>(arrays.size());
        // The record's references, then the room after it; what the
        // arguments cannot hold is left out.
        const size_t kHeld = std::size(a.pdSpare.spare.arrayRef);
        size_t i = 0;
        for (const json& ref : arrays) {
            uint16_t value = numberOf<uint16_t>(ref, "arrays");
            // The index runs on from one array into the other: if arrayRef held 4, reference 5
            // would go to moreArrayRefs[1].
            if (i < kHeld)
                a.pdSpare.spare.arrayRef[i] = value;
            else if (i - kHeld < std::size(a.pdSpare.moreArrayRefs))
                a.pdSpare.moreArrayRefs[i - kHeld] = value;
            ++i;
        }
        break;
    }
    case ZR_EVT_ARGS_PD_MEDIA_ERRORS: {
        zr_evt_args::PdMediaErrors& m = a.pdMediaErrors;
        ZR_EVT_PD_ADDRESS address = pdOf(pd);
        m.deviceId = address.deviceId;
        m.enclId = address.enclIndex;
        m.slotNumber = address.slotNumber;
        copyText(m.vendor, sizeof m.vendor, textAt(f, "vendor"));
        copyText(m.model, sizeof m.model, textAt(f, "model"));
        copyText(m.serial, sizeof m.serial, textAt(f, "serial"));
        // The capacity takes the upper 15 bits, hence the limit of 0x7FFF, and the unit code goes
        // in below it: capacity 100 with unit code 1 gives 100 * 2 + 1 = 201.
        m.capacity =
            static_cast<uint16_t>(static_cast<uint64_t>(numberInRange(f, "capacity", 0, 0, 0x7FFF)) << 1 |
                                  namedCode(f, "unit", kCapacityUnitNames, 0));
        // Flag 1 announces a period. Without one the counts per region are written instead, so the
        // flag and the branch below must test the same thing.
        m.flags = numberAt(f, "periodMinutes") != 0 ? 1 : 0;
        m.badMediaErrorCount = numberAt<uint16_t>(f, "badMedia");
        if (numberAt(f, "periodMinutes") != 0) {
            m.periodMinutes = numberAt<uint16_t>(f, "periodMinutes");
        } else {
            size_t i = 0;
            for (const json& count : listAt(f, "regions")) {
                // Regions beyond the record's array are dropped.
                if (i < std::size(m.regionErrors))
                    m.regionErrors[i] = numberOf<uint8_t>(count, "regions");
                ++i;
            }
        }
        break;
    }
    default:
        break;
    }
}

// Builds the binary record from a log entry. It starts zeroed, so parts the entry does not mention
// read as 0.
ZR_EVT_RECORD recordOf(const json& entry)
{
    ZR_EVT_RECORD record{};
    record.seqNum = numberAt<uint32_t>(entry, "seq");
    record.timeStamp = stampOf(entry);
    record.code = numberAt<uint32_t>(entry, "code");
    record.locale = localeOf(entry);
    record.eventClass = classOf(entry);
    record.argType = numberAt<uint8_t>(entry, "argType");
    // The raw argument bytes come first and the named fields are written over them. An entry can
    // therefore give hex for the whole and correct single fields; in the other order the hex could
    // overwrite the named values.
    fromHex(textAt(entry, "args"), record.args.bytes, sizeof record.args.bytes);
    auto fields = entry.find("fields");
    if (fields != entry.end() && fields->is_object())
        putFields(record.argType, *fields, record.args);
    // The description keeps its terminator.
    copyText(record.description, sizeof record.description - 1, textAt(entry, "description"));
    return record;
}

// The events from the start on, of the selector's locales and of its class
// or above, in sequence order: at most limit of them.
std::vector<const json*> matching(const DcmdCall& call, size_t limit)
{
    // Mailbox word 0 is the first sequence number wanted, word 1 the selector that combines locale
    // and class.
    uint32_t start = call.mboxWord(0);
    uint32_t selector = call.mboxWord(1);
    const json& entries = listAt(call.controller, "events");
    const std::vector<LoggedEvent>& log = loggedEvents(call.controller);
    std::vector<const json*> found;
    // The log list supplies the order and the start, while "at" is the index of the event in the
    // JSON array. The returned pointers lead into that array, so they must be used before the
    // events change.
    for (auto it = eventsFrom(log, start); it != log.end() && found.size() < limit; ++it) {
        const json& entry = entries[it->at];
        // One shared locale bit is enough: 0x0002 matches a selector of 0x0006. The class must
        // also reach the selector's.
        if ((localeOf(entry) & selectorLocale(selector)) != 0 && classOf(entry) >= selectorClass(selector))
            found.push_back(&entry);
    }
    return found;
}

uint32_t getLogInfo(const DcmdCall& call)
{
    const std::vector<LoggedEvent>& list = loggedEvents(call.controller);
    // Serves as the default for the clear, shutdown and boot numbers below, so a log without those
    // marks reports them at its start. An empty log gives 0.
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
    // Set before the event is logged, from the newest number so far: with 41 as the newest,
    // clearSeq becomes 42. After logging, the list could already end with the clear's own event.
    entryAt(call.controller, "eventLog")["clearSeq"] = next;
    logControllerEvent(call.controller, ZR_EVT_CODE_LOG_CLEARED);
    call.changed();
    return ZR_STATUS_OK;
}

uint32_t countEvents(const DcmdCall& call)
{
    // SIZE_MAX lifts the limit, so the full log from the start number on is counted. No match is
    // answered with a status of its own and not with a count of 0.
    auto count = static_cast<uint32_t>(matching(call, SIZE_MAX).size());
    if (count == 0)
        return ZR_STATUS_NO_EVENTS;
    return answerWith(call, &count, sizeof count);
}

uint32_t listEvents(const DcmdCall& call)
{
    uint32_t length = call.record.dataLength;
    // The buffer must at least hold the list's header, or the subtraction below would wrap around.
    if (!call.buffer || length < offsetof(ZR_EVT_RECORD_LIST, event))
        return ZR_STATUS_INVALID_ARGUMENTS;
    // Whole records that fit after the header; a partial one at the end is not used.
    size_t room = (length - offsetof(ZR_EVT_RECORD_LIST, event)) / sizeof(ZR_EVT_RECORD);
    // At least one, so that a buffer with no room for a record still tells
    // none from some.
    std::vector<const json*> found = matching(call, std::max<size_t>(room, 1));
    if (found.empty())
        return ZR_STATUS_NO_EVENTS;
    // With room for 2 records and 5 matches, matching stops at 2 and the count is 2. With no room
    // but a match, the count is 0 and the status is still OK.
    auto count = static_cast<uint32_t>(std::min(room, found.size()));
    // Clears the full buffer first, so the space after the last record holds zeros instead of the
    // caller's old bytes.
    std::memset(call.buffer, 0, length);
    std::memcpy(call.buffer + offsetof(ZR_EVT_RECORD_LIST, count), &count, sizeof count);
    for (uint32_t i = 0; i < count; ++i) {
        ZR_EVT_RECORD record = recordOf(*found[i]);
        // A list of i records ends where record i begins, so its size is the offset. Copying from
        // a local record avoids any demand on the buffer's alignment.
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
    // Nothing is changed until the data has arrived and passed the check below.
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
    // The clock is kept as text in the controller's JSON, so the binary record is converted before
    // it is stored.
    call.controller["time"] = clockText(clock);
    call.changed();
    return ZR_STATUS_OK;
}

// Byte 0 = 3 flushes the caches; 7 and 4 are the SSD cache's force flush.
uint32_t flushCache(const DcmdCall& call)
{
    // Tested first, because these values would otherwise fall under the refusal of unknown ones
    // below.
    if (call.mbox(0) == ZR_SSC_FLUSH_FORCE || call.mbox(0) == ZR_SSC_FLUSH_FORCE_OFF)
        return sscForceFlush(call);
    if (call.mbox(0) != ZR_CACHE_FLUSH_CTRL_AND_DRIVES)
        return ZR_STATUS_INVALID_ARGUMENTS;
    // The flush has no data to move here; it is recorded as a counter, which starts from 0 when
    // the key is missing.
    call.controller["cacheFlushes"] = numberAt(call.controller, "cacheFlushes") + 1;
    call.changed();
    return ZR_STATUS_OK;
}

// Links the command codes to the handlers above. The handlers are local to this namespace and are
// reached through this table, so a new one needs an entry here.
constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_CTRL_EVENT_GET_INFO, getLogInfo}, {ZR_DCMD_CTRL_EVENT_CLEAR, clearLog},
    {ZR_DCMD_CTRL_EVENT_COUNT, countEvents},   {ZR_DCMD_CTRL_EVENT_GET, listEvents},
    {ZR_DCMD_CTRL_TIME_GET, getTime},          {ZR_DCMD_CTRL_TIME_SET, setTime},
    {ZR_DCMD_CTRL_CACHE_FLUSH, flushCache},
};

}  // namespace

DcmdRoutes eventRoutes() { return kRoutes; }

}  // namespace sim

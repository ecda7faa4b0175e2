/*
 * Logs the events of a simulated controller and reads drive states back out of its log. A log
 * function picks a table row by code, pairs the arguments, by name or as raw bytes in hex, with
 * the row's text filled from ready-formatted values, and normally passes the event to append.
 * There it gets the time of a stepped clock, unless it counts from the boot, and then its sequence
 * number. The first event so logged sets "simulatedFrom", the point back to which
 * loggedDriveStates reads. For virtual drives a caller takes vdStates before a change and hands it
 * to logVdStateChanges afterwards.
 */
#include "sim/hostlink/FirmwareEvents.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrPdInfo.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/ControllerClock.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/EventLog.h"
#include "sim/hostlink/FieldRecords.h"
#include "sim/hostlink/TopologyNames.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

// A row of the event table: what every event of its code carries.
struct EventRow {
    uint32_t code;
    uint16_t locale;
    // The class an event gets unless its caller passes another to eventOf, as logDriveState and
    // logVdStateChanges do for a change for the worse.
    int8_t eventClass;
    uint8_t argType;
    // The description's format: %s, %d, %x conversions (with widths), %%.
    const char* text;
};

// The firmware's event table, in code order (the HBA library describes its
// events by it too). An event whose argument type no record lays out (a
// list of virtual drives, a mode) carries what it tells in its description
// alone.
constexpr EventRow kRows[] = {
#define ZR_EVENT_ROW(code, locale, cls, kind, text) {code, locale, cls, kind, text},
#include "records/mfi/ZrEventRows.def"
#undef ZR_EVENT_ROW
};

// The first row of a code wins. An unknown code throws, and since append looks the row up before
// it steps the clock, the failed event leaves clock and log as they were.
const EventRow& rowOf(uint32_t code)
{
    for (const EventRow& row : kRows)
        if (row.code == code)
            return row;
    throw FirmwareFault("the simulated firmware has no event " + std::to_string(code));
}

// The row's text with each conversion replaced by the next value, as the
// caller formatted it, and "%%" by "%".
std::string fill(const char* text, const std::vector<std::string>& values)
{
    std::string out;
    auto value = values.begin();
    for (const char* p = text; *p; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        if (p[1] == '%') {
            out += '%';
            ++p;
            continue;
        }
        // Skips the width and any l. For "%02x" p stops on the 2, the next step takes it to the x,
        // and the loop's own increment goes past it.
        while (p[1] && std::string_view("0123456789l").find(p[1]) != std::string_view::npos)
            ++p;
        // A text that ends in the middle of a conversion must not carry p past its terminator.
        if (p[1])
            ++p;
        // A conversion with no value left vanishes from the text, and values left over are
        // dropped, so the values must follow the order of the row's conversions.
        if (value != values.end())
            out += *value++;
    }
    return out;
}

std::string hexText(uint64_t value, const char* format = "%x")
{
    char text[24];
    std::snprintf(text, sizeof text, format, static_cast<unsigned long long>(value));
    return text;
}

// The firmware's texts of the drive states in its event descriptions.
struct StateText {
    DriveState state;
    const char* text;
};

constexpr StateText kDriveStateTexts[] = {
    {DriveState::UnconfiguredGood, "UNCONFIGURED_GOOD"},
    {DriveState::UnconfiguredBad, "UNCONFIGURED_BAD"},
    {DriveState::HotSpare, "HOT SPARE"},
    {DriveState::Sanitize, "SANITIZE"},
    {DriveState::Offline, "OFFLINE"},
    {DriveState::Failed, "FAILED"},
    {DriveState::Rebuild, "REBUILD"},
    {DriveState::Online, "ONLINE"},
    {DriveState::Copyback, "COPYBACK"},
    {DriveState::Jbod, "JBOD"},
};

// A state the table lacks reads as UNKNOWN; stateText adds the numeric code, so the description
// still tells which it was.
const char* driveStateText(DriveState state)
{
    for (const StateText& row : kDriveStateTexts)
        if (row.state == state)
            return row.text;
    return "UNKNOWN";
}

const char* vdStateText(uint8_t code)
{
    // Indexed by the state code, so the order of the texts is part of their meaning: 0 is OFFLINE
    // and 3 is OPTIMAL.
    static const char* const kTexts[] = {"OFFLINE", "PARTIALLY DEGRADED", "DEGRADED", "OPTIMAL"};
    return code < 4 ? kTexts[code] : "UNKNOWN";
}

// Whether a virtual drive's change from one state code to another is for
// the worse.
bool worsened(uint8_t from, uint8_t to)
{
    // The ranks decide and not the codes: a higher rank is worse, while the lowest code, 0, is
    // OFFLINE. If either code is no state the answer is false, and the event keeps its row's
    // class.
    std::optional<VdState> was = vdStateOfCode(from);
    std::optional<VdState> now = vdStateOfCode(to);
    return was && now && vdStateRank(*now) > vdStateRank(*was);
}

// The drive's address as the event fields and the description give it.
json pdFields(const json& controller, const json& drive)
{
    // The fields carry the enclosure's index, looked up from its device id, while pdText prints
    // the low byte of the id itself.
    return {{"deviceId", numberAt(drive, "deviceId", ZR_DEVICE_ID_NONE)},
            {"enclIndex", enclosureIndex(controller, numberAt(drive, "enclosure", ZR_DEVICE_ID_NONE))},
            {"slot", numberAt(drive, "slot")}};
}

// Device id 10 in enclosure 252, slot 3, reads "PD 0a(e0xfc/s3)"; a drive that names no enclosure
// shows e0xff.
std::string pdText(const json& drive)
{
    char text[32];
    std::snprintf(text, sizeof text, "PD %02x(e0x%02x/s%u)",
                  static_cast<unsigned>(numberAt(drive, "deviceId", ZR_DEVICE_ID_NONE)),
                  static_cast<unsigned>(numberAt(drive, "enclosure", 0xFF) & 0xFF),
                  static_cast<unsigned>(numberAt(drive, "slot")));
    return text;
}

// The target id twice, in hex and in decimal: 10 gives "VD 0a/10".
std::string vdText(uint64_t targetId)
{
    char text[32];
    std::snprintf(text, sizeof text, "VD %02x/%u", static_cast<unsigned>(targetId),
                  static_cast<unsigned>(targetId));
    return text;
}

// The code follows the name in hex, so a virtual drive of code 3 gives "OPTIMAL(3)".
std::string stateText(const char* name, unsigned code)
{
    char text[48];
    std::snprintf(text, sizeof text, "%s(%x)", name, code);
    return text;
}

// An event of the row with its arguments (`fields` by name or `args` as
// hex, as a topology writes them) and its description.
json eventOf(const EventRow& row, json arguments, const std::string& description, int8_t eventClass)
{
    json event = {{"code", row.code}};
    const char* locale = nameOfCode(kEventLocaleNames, row.locale);
    event["locale"] = locale ? json(locale) : json(row.locale);
    event["class"] = nameOfCode(kEventClassNames, eventClass);
    event["argType"] = row.argType;
    // The arguments go in after the row's own keys and would replace one of the same name; the
    // description is set last, so no argument can replace that.
    for (auto& [key, value] : arguments.items())
        event[key] = value;
    event["description"] = description;
    return event;
}

// Appended after the newest as it is stamped; its sequence number.
uint32_t appendStamped(json& controller, json event)
{
    uint32_t seq = appendEvent(controller, std::move(event));
    // The events before it are the topology's.
    json& log = entryAt(controller, "eventLog");
    // Set once and then left alone, even when the ring drops that event. Its place in the log then
    // turns negative, so all the events still held count as simulated, which is what
    // loggedDriveStates needs.
    if (!log.contains("simulatedFrom"))
        log["simulatedFrom"] = seq;
    return seq;
}

// Stamped with the controller's clock moved on a step, unless it counts
// from the boot.
uint32_t append(json& controller, json event)
{
    // The caller decides by putting "sinceBoot" among the arguments, as logBoot does; such an
    // event gets no "time" and leaves the clock where it was.
    if (!event.contains("sinceBoot"))
        event["time"] = clockText(stepClock(controller));
    return appendStamped(controller, std::move(event));
}

// The usual way in, with the row's own class. A caller that needs another class builds the event
// with eventOf and uses the overload above.
uint32_t append(json& controller, uint32_t code, json arguments, const std::vector<std::string>& values)
{
    const EventRow& row = rowOf(code);
    return append(controller, eventOf(row, std::move(arguments), fill(row.text, values), row.eventClass));
}

// The write policy of a cache-policy byte, as the policy-change event names it.
const char* writePolicyText(uint8_t policy)
{
    // AWB needs all the write bits set; short of that, the write-back bit gives WB and its absence
    // WT.
    return (policy & ZR_LD_CACHE_WRITE_BITS) == ZR_LD_CACHE_WRITE_BITS ? "AWB"
           : (policy & ZR_LD_CACHE_WRITE_BACK) != 0                    ? "WB"
                                                                       : "WT";
}

const char* readPolicyText(uint8_t policy)
{
    // The adaptive test compares with the whole constant, so a policy holding only part of its
    // bits goes on to the read-ahead test.
    return (policy & ZR_LD_CACHE_READ_ADAPTIVE) == ZR_LD_CACHE_READ_ADAPTIVE ? "ADRA"
           : (policy & ZR_LD_CACHE_READ_AHEAD) != 0                          ? "RA"
                                                                             : "NR";
}

const char* ioPolicyText(uint8_t policy)
{
    return (policy & ZR_LD_CACHE_CACHED_IO) == ZR_LD_CACHE_CACHED_IO ? "Cached" : "Direct";
}

// The part of a cache-policy byte a change of it changed, as the policy
// change names it: its write policy, else its read policy, else its IO
// policy.
const char* changedPolicyText(uint8_t policy, uint8_t other)
{
    // Compared as string views, since == on the pointers would compare addresses. Only the first
    // difference is named: WB with RA going to WT with NR gives WT one way round and WB the other.
    // Swapping the arguments stops at the same policy, which lets logLdPropertiesChange call this
    // twice for the new and the old text.
    if (std::string_view(writePolicyText(policy)) != writePolicyText(other))
        return writePolicyText(policy);
    if (std::string_view(readPolicyText(policy)) != readPolicyText(other))
        return readPolicyText(policy);
    return ioPolicyText(policy);
}

void logLdProperties(json& controller, uint32_t code, const ZR_LD_PROPERTIES& before,
                     const ZR_LD_PROPERTIES& after, const std::vector<std::string>& texts)
{
    // Zeroed first, so that bytes no assignment reaches have a fixed value in the hex. Both
    // property sets go in whole, which keeps changes the description leaves out.
    zr_evt_args::LdProperties args{};
    args.ld.targetId = after.ldRef.targetId;
    args.previous = before;
    args.current = after;
    std::vector<std::string> values{vdText(after.ldRef.targetId)};
    values.insert(values.end(), texts.begin(), texts.end());
    append(controller, code, {{"args", toHex(&args, sizeof args)}}, values);
}

std::string codeText(NameTable names, uint64_t code)
{
    // A code the table does not name is shown as its decimal number.
    const char* name = nameOfCode(names, static_cast<int64_t>(code));
    return name ? name : std::to_string(code);
}

// The properties besides the cache policy that went from before to after,
// each with its new value ("access RO, disk cache off").
std::string otherPropertiesText(const ZR_LD_PROPERTIES& before, const ZR_LD_PROPERTIES& after)
{
    std::vector<std::string> parts;
    // A name that fills its array has no closing zero, so strnlen bounds the read by the array's
    // size.
    std::string_view was(before.name, strnlen(before.name, sizeof before.name));
    std::string_view is(after.name, strnlen(after.name, sizeof after.name));
    if (was != is)
        parts.push_back("name \"" + std::string(is) + "\"");
    if (before.accessPolicy != after.accessPolicy)
        parts.push_back("access " + codeText(kAccessNames, after.accessPolicy));
    if (before.diskCachePolicy != after.diskCachePolicy)
        parts.push_back("disk cache " + codeText(kDiskCacheNames, after.diskCachePolicy));
    if (before.noBgi != after.noBgi)
        parts.push_back(after.noBgi ? "no background initialization" : "background initialization");
    if (before.powerPolicy != after.powerPolicy)
        parts.push_back("power policy " + std::to_string(after.powerPolicy));
    if (before.flags != after.flags)
        parts.push_back("flags " + hexText(after.flags, "0x%02llx"));
    if (before.cacheBypass != after.cacheBypass)
        parts.push_back("cache bypass " + hexText(after.cacheBypass, "0x%02llx"));
    // Stays empty when nothing differs, by which logLdPropertiesChange knows that there is no
    // second event to log.
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

}  // namespace

// Meant for rows whose text has no conversion: with no values given, fill would leave a gap in
// place of one.
void logControllerEvent(json& controller, uint32_t code) { append(controller, code, json::object(), {}); }

void logVdEvent(json& controller, uint32_t code, uint64_t targetId)
{
    append(controller, code, {{"fields", {{"ld", targetId}}}}, {vdText(targetId)});
}

void logDriveEvent(json& controller, uint32_t code, const json& drive)
{
    append(controller, code, {{"fields", {{"pd", pdFields(controller, drive)}}}}, {pdText(drive)});
}

void logDriveError(json& controller, uint32_t code, const json& drive, uint32_t error)
{
    append(controller, code, {{"fields", {{"pd", pdFields(controller, drive)}, {"error", error}}}},
           {pdText(drive), hexText(error, "%02llx")});
}

// The target is the event's "pd", so it is the drive eventDrive returns; the source comes second
// in the fields and in the text.
void logDrivePair(json& controller, uint32_t code, const json& target, const json& source)
{
    append(controller, code,
           {{"fields", {{"pd", pdFields(controller, target)}, {"source", pdFields(controller, source)}}}},
           {pdText(target), pdText(source)});
}

void logSpareEvent(json& controller, uint32_t code, const json& drive, const json& spare)
{
    bool dedicated = spareType(spare) == SpareType::Dedicated;
    auto type = static_cast<uint8_t>((dedicated ? ZR_SPARE_DEDICATED : 0) |
                                     (flagSet(spare, "revertible") ? ZR_SPARE_REVERTIBLE : 0) |
                                     (flagSet(spare, "enclAffinity") ? ZR_SPARE_ENCL_AFFINITY : 0));
    // Only a dedicated spare passes its arrays on; a global one logs an empty list whatever its
    // entry holds.
    json arrays = dedicated ? listAt(spare, "arrays") : json::array();
    append(controller, code,
           {{"fields", {{"pd", pdFields(controller, drive)}, {"spareType", type}, {"arrays", arrays}}}},
           {pdText(drive), dedicated ? "dedicated" : "global"});
}

void logSpareMade(json& controller, const json& drive, const json& spare)
{
    bool dedicated = spareType(spare) == SpareType::Dedicated;
    logSpareEvent(controller,
                  dedicated ? ZR_EVT_CODE_DEDICATED_SPARE_CREATED : ZR_EVT_CODE_GLOBAL_SPARE_CREATED, drive,
                  spare);
}

// Type, flags and arrays are all read from the spare's entry, so the caller must pass it as it was
// before the removal.
void logSpareRemoved(json& controller, const json& drive, const json& spare)
{
    bool dedicated = spareType(spare) == SpareType::Dedicated;
    logSpareEvent(controller,
                  dedicated ? ZR_EVT_CODE_DEDICATED_SPARE_DISABLED : ZR_EVT_CODE_GLOBAL_SPARE_DISABLED, drive,
                  spare);
}

void logRateEvent(json& controller, uint32_t code, uint32_t rate)
{
    zr_evt_args::Rate args{rate};
    append(controller, code, {{"args", toHex(&args, sizeof args)}}, {std::to_string(rate)});
}

void logTextEvent(json& controller, uint32_t code, const std::string& text)
{
    append(controller, code, {{"fields", {{"text", text}}}}, {text});
}

void logModeEvent(json& controller, uint32_t code, uint32_t mode)
{
    // In the base the row's conversion gives.
    std::string_view text = rowOf(code).text;
    // The first d, s or x from the first % on is taken for the conversion letter: mode 10 is
    // written "a" for %x and "10" for %d. In a text without a % the search starts at npos and
    // finds nothing, and fill then has no use for the decimal text.
    size_t kind = text.find_first_of("dsx", text.find('%'));
    append(controller, code, json::object(),
           {kind != std::string_view::npos && text[kind] == 'x' ? hexText(mode) : std::to_string(mode)});
}

void logVdListEvent(json& controller, uint32_t code, const std::vector<uint64_t>& targetIds)
{
    // Ids 0, 2 and 5 become "0,2,5", a single value for a single conversion; no ids give an empty
    // text.
    std::string list;
    for (uint64_t id : targetIds)
        list += (list.empty() ? "" : ",") + std::to_string(id);
    append(controller, code, json::object(), {list});
}

void logLdPropertiesChange(json& controller, const ZR_LD_PROPERTIES& before, const ZR_LD_PROPERTIES& after)
{
    // This looks at the default policy alone; a change of the current policy goes through
    // logPolicyChange. The new policy's text comes before the old one's.
    if (before.defaultCachePolicy != after.defaultCachePolicy)
        logLdProperties(controller, ZR_EVT_CODE_LD_POLICY_CHANGE, before, after,
                        {changedPolicyText(after.defaultCachePolicy, before.defaultCachePolicy),
                         changedPolicyText(before.defaultCachePolicy, after.defaultCachePolicy)});
    // The remaining changes share one event, so a single call logs none, one or two, the cache
    // policy's first.
    std::string others = otherPropertiesText(before, after);
    if (!others.empty())
        logLdProperties(controller, ZR_EVT_CODE_LD_PROPERTIES_UPDATED, before, after, {others});
}

void logDriveState(json& controller, const json& drive, DriveState from, DriveState to, bool byUser)
{
    const EventRow& row = rowOf(byUser ? ZR_EVT_CODE_PD_STATE_CHANGE_BY_USER : ZR_EVT_CODE_PD_STATE_CHANGE);
    // The enumerators' values are the codes the event carries, so a cast is enough;
    // loggedDriveStates turns "new" back with driveStateOfCode.
    auto fromCode = static_cast<uint16_t>(from);
    auto toCode = static_cast<uint16_t>(to);
    // A drive lost to its arrays is a warning.
    bool worse = to == DriveState::Offline || to == DriveState::Failed;
    // Goes through eventOf and not the overload taking a code, because the class may differ from
    // the row's.
    append(
        controller,
        eventOf(row,
                {{"fields", {{"pd", pdFields(controller, drive)}, {"previous", fromCode}, {"new", toCode}}}},
                fill(row.text, {pdText(drive), stateText(driveStateText(from), fromCode),
                                stateText(driveStateText(to), toCode)}),
                worse ? ZR_EVT_CLASS_WARNING : row.eventClass));
}

void logRebuild(json& controller, const json& drive, RebuildEvent event)
{
    // Indexed by the enumerator's value, so the codes must stay in the order of RebuildEvent.
    static constexpr uint32_t kCodes[] = {
        ZR_EVT_CODE_PD_REBUILD_AUTO_STARTED, ZR_EVT_CODE_PD_REBUILD_STARTED, ZR_EVT_CODE_PD_REBUILD_COMPLETE,
        ZR_EVT_CODE_PD_REBUILD_FAILED_SOURCE, ZR_EVT_CODE_PD_REBUILD_FAILED_TARGET};
    logDriveEvent(controller, kCodes[static_cast<int>(event)], drive);
}

void logCopybackAborted(json& controller, const json& target, const json& source, bool byUser)
{
    logDrivePair(controller,
                 byUser ? ZR_EVT_CODE_PD_COPYBACK_ABORTED_BY_USER : ZR_EVT_CODE_PD_COPYBACK_ABORTED, target,
                 source);
}

void logCopybackAutoStarted(json& controller, const json& target, const json& source)
{
    logDrivePair(controller, ZR_EVT_CODE_PD_COPYBACK_AUTO_STARTED, target, source);
}

void logPredictiveFailure(json& controller, const json& drive)
{
    logDriveEvent(controller, ZR_EVT_CODE_PD_PREDICTIVE_FAILURE, drive);
}

void logEnclosureLink(json& controller, const json& enclosure, bool lost)
{
    // The enclosure's own device, as the firmware names it: by its id, on
    // the connector it hangs off.
    uint64_t id = numberAt(enclosure, "deviceId", ZR_DEVICE_ID_NONE);
    // Id 32 on connector 1 reads "PD 20(c None/p1)".
    char name[48];
    std::snprintf(name, sizeof name, "PD %02x(c None/p%u)", static_cast<unsigned>(id),
                  static_cast<unsigned>(numberAt(enclosure, "connector")));
    // The enclosure's own id serves both as the device and to find the index; the slot is fixed at
    // 0xFF, as in absentDrive.
    append(controller, lost ? ZR_EVT_CODE_ENCL_COMMUNICATION_LOST : ZR_EVT_CODE_ENCL_COMMUNICATION_RESTORED,
           {{"fields",
             {{"pd", {{"deviceId", id}, {"enclIndex", enclosureIndex(controller, id)}, {"slot", 0xFF}}}}}},
           {name});
}

void logForeignFound(json& controller) { logControllerEvent(controller, ZR_EVT_CODE_FOREIGN_DETECTED); }

void logInserted(json& controller, const json& drive)
{
    logDriveEvent(controller, ZR_EVT_CODE_PD_INSERTED, drive);
}

void logRemoved(json& controller, const json& drive)
{
    logDriveEvent(controller, ZR_EVT_CODE_PD_REMOVED, drive);
}

void logShutdown(json& controller)
{
    uint32_t seq = append(controller, ZR_EVT_CODE_SHUTDOWN_RECEIVED, json::object(), {});
    // The number is known only once the event is appended, so the key is set after it; a later
    // shutdown overwrites it.
    entryAt(controller, "eventLog")["shutdownSeq"] = seq;
}

void logBoot(json& controller)
{
    // The value is a copy that the reference keeps alive, so the appends below do not touch it.
    const json& pci = controller.value("pci", json::object());
    // The record holds each vendor id before its device id; the description below gives them the
    // other way round.
    zr_evt_args::Pci ids{numberAt<uint16_t>(pci, "vendorId"), numberAt<uint16_t>(pci, "deviceId"),
                         numberAt<uint16_t>(pci, "subVendorId"), numberAt<uint16_t>(pci, "subDeviceId")};
    // The clock is not set yet: the first events count from the boot.
    uint32_t seq =
        append(controller, ZR_EVT_CODE_FW_INIT_STARTED, {{"sinceBoot", 0}, {"args", toHex(&ids, sizeof ids)}},
               {hexText(ids.deviceId, "%04llx"), hexText(ids.vendorId, "%04llx"),
                hexText(ids.subDeviceId, "%04llx"), hexText(ids.subVendorId, "%04llx")});
    // Taken from the boot's first event, not from the two logged after it, so that reading from
    // this number on covers the whole boot.
    entryAt(controller, "eventLog")["bootSeq"] = seq;
    std::string version = textAt(controller.value("firmware", json::object()), "package");
    append(controller, ZR_EVT_CODE_FW_VERSION, {{"sinceBoot", 0}, {"fields", {{"text", version}}}},
           {version});
    // The time is established at the clock's next step, 0 seconds after the
    // boot.
    const EventRow& row = rowOf(ZR_EVT_CODE_TIME_ESTABLISHED);
    // The text and the fields need the time before the event is built, so the clock is stepped
    // here and the event goes straight to appendStamped. Going through append would step the clock
    // again and stamp a time other than the one described.
    ClockTime clock = stepClock(controller);
    char established[32];
    // The hour is padded with a space and not a zero: seven hours, four minutes and nine seconds
    // end the text as " 7:04:09".
    std::snprintf(established, sizeof established, "%02u/%02u/%02u %2u:%02u:%02u", clock.month, clock.day,
                  clock.year % 100, clock.hour, clock.minute, clock.second);
    json event = eventOf(row, {{"fields", {{"time", clockText(clock)}, {"sincePowerOn", 0}}}},
                         fill(row.text, {established, "0"}), row.eventClass);
    event["time"] = clockText(clock);
    appendStamped(controller, std::move(event));
}

void logModule(json& controller, ModuleEvent event)
{
    // The order must follow ModuleEvent, whose value is the index.
    static constexpr uint32_t kCodes[] = {ZR_EVT_CODE_BBU_FAILED,   ZR_EVT_CODE_BBU_REMOVED,
                                          ZR_EVT_CODE_BBU_PRESENT,  ZR_EVT_CODE_BBU_CHARGING,
                                          ZR_EVT_CODE_BBU_DISABLED, ZR_EVT_CODE_BBU_ENABLED};
    logControllerEvent(controller, kCodes[static_cast<int>(event)]);
}

void logPolicyChange(json& controller, const json& vd, uint8_t from, uint8_t to)
{
    ZR_LD_PROPERTIES after;
    // Both sets start from the drive's properties and then differ in the current policy alone, so
    // the event shows this change whatever policy the entry holds by now.
    fillLdProperties(controller, vd, &after);
    after.currentCachePolicy = to;
    ZR_LD_PROPERTIES before = after;
    before.currentCachePolicy = from;
    // Names the write policies only, unlike logLdPropertiesChange, which looks for the part that
    // changed.
    logLdProperties(controller, ZR_EVT_CODE_LD_POLICY_CHANGE, before, after,
                    {writePolicyText(to), writePolicyText(from)});
}

const json& eventFields(const json& event)
{
    // Static, so that the reference returned for an event without fields stays valid after the
    // call.
    static const json kNone = json::object();
    auto fields = event.is_object() ? event.find("fields") : event.end();
    return event.is_object() && fields != event.end() && fields->is_object() ? *fields : kNone;
}

// An event without a "pd" object, such as one about a virtual drive or one with raw "args", gives
// ZR_DEVICE_ID_NONE.
uint64_t eventDrive(const json& event)
{
    const json& fields = eventFields(event);
    auto pd = fields.find("pd");
    return pd != fields.end() && pd->is_object() ? numberAt(*pd, "deviceId", ZR_DEVICE_ID_NONE)
                                                 : ZR_DEVICE_ID_NONE;
}

// Walks from the newest event back, so the first one met for a drive is its latest and decides it.
// A state change at 10 followed by an insertion at 11 leaves the drive out of the result; the
// other order gives it the new state. A drive without such an event is left out too, so a caller
// must expect missing ids.
std::map<uint64_t, DriveState> loggedDriveStates(const json& controller, const std::set<uint64_t>& drives)
{
    std::map<uint64_t, DriveState> states;
    const json& log = controller.value("eventLog", json::object());
    // Without "simulatedFrom" no event was logged here, and the topology's own events do not count
    // as the drive's state.
    if (drives.empty() || !log.is_object() || !log.contains("simulatedFrom"))
        return states;
    const json& events = listAt(controller, "events");
    const std::vector<LoggedEvent>& bySeq = loggedEvents(controller);
    // Places are compared, not numbers, because a newer event may have the smaller number after a
    // wrap: with 4294967290 as the oldest, 4294967295 stands at 5 and 2 at 8.
    int64_t own = logPlace(bySeq, numberAt<uint32_t>(log, "simulatedFrom"));
    std::set<uint64_t> settled;
    // No id is in both states and settled, so the sum of their sizes is the number of drives
    // decided, and the walk ends early once that covers them all.
    for (auto it = bySeq.rbegin(); it != bySeq.rend() && logPlace(bySeq, it->seq) >= own &&
                                   states.size() + settled.size() < drives.size();
         ++it) {
        const json& event = events[it->at];
        uint64_t code = numberAt(event, "code");
        bool inserted = code == ZR_EVT_CODE_PD_INSERTED;
        if (code != ZR_EVT_CODE_PD_STATE_CHANGE && code != ZR_EVT_CODE_PD_STATE_CHANGE_BY_USER && !inserted)
            continue;
        uint64_t id = eventDrive(event);
        if (drives.count(id) == 0 || states.count(id) != 0 || settled.count(id) != 0)
            continue;
        // The events before its insertion are another drive's under its id,
        // or the drive's before it left: none tells its state since.
        if (inserted) {
            settled.insert(id);
            continue;
        }
        // A new state that is no state reads as online, as none would.
        states[id] = driveStateOfCode(numberAt(eventFields(event), "new")).value_or(DriveState::Online);
    }
    return states;
}

// An entry with just enough for the functions that log a drive: id 10 reads "PD 0a(e0xff/s255)".
json absentDrive(uint64_t deviceId) { return {{"deviceId", deviceId}, {"slot", 0xFF}}; }

// Keyed by target id, so that a snapshot taken before a change can be matched with the drives
// found after it.
VdStates vdStates(const json& controller)
{
    VdStates states;
    for (const json& vd : listAt(controller, "virtualDrives"))
        states[numberAt(vd, "targetId")] = static_cast<uint8_t>(vdState(controller, vd));
    return states;
}

bool logVdStateChanges(json& controller, const VdStates& before)
{
    bool any = false;
    // The states are a map of their own, worked out before the first append, so adding events to
    // the controller does not disturb the walk.
    for (const auto& [targetId, now] : vdStates(controller)) {
        auto was = before.find(targetId);
        // A virtual drive made since the snapshot has no earlier state to compare, and one deleted
        // since is not walked at all; neither logs a state change.
        if (was == before.end() || was->second == now)
            continue;
        const EventRow& row = rowOf(ZR_EVT_CODE_LD_STATE_CHANGE);
        append(controller,
               eventOf(row, {{"fields", {{"ld", targetId}, {"previous", was->second}, {"new", now}}}},
                       fill(row.text, {vdText(targetId), stateText(vdStateText(was->second), was->second),
                                       stateText(vdStateText(now), now)}),
                       worsened(was->second, now) ? ZR_EVT_CLASS_WARNING : row.eventClass));
        any = true;
    }
    return any;
}

}  // namespace sim

#include "sim/hostlink/FirmwareEvents.h"

#include <cstdio>
#include <string>

#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrPdInfo.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/ControllerClock.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/EventLog.h"
#include "sim/hostlink/FieldRecords.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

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

const char* driveStateText(DriveState state)
{
    for (const StateText& row : kDriveStateTexts)
        if (row.state == state)
            return row.text;
    return "UNKNOWN";
}

const char* vdStateText(uint8_t code)
{
    static const char* const kTexts[] = {"OFFLINE", "PARTIALLY DEGRADED", "DEGRADED", "OPTIMAL"};
    return code < 4 ? kTexts[code] : "UNKNOWN";
}

// Whether a virtual drive's change from one state code to another is for
// the worse.
bool worsened(uint8_t from, uint8_t to)
{
    std::optional<VdState> was = vdStateOfCode(from);
    std::optional<VdState> now = vdStateOfCode(to);
    return was && now && vdStateRank(*now) > vdStateRank(*was);
}

// The drive's address as the event fields and the description give it.
json pdFields(const json& controller, const json& drive)
{
    return {{"deviceId", numberAt(drive, "deviceId", ZR_DEVICE_ID_NONE)},
            {"enclIndex", enclosureIndex(controller, numberAt(drive, "enclosure", ZR_DEVICE_ID_NONE))},
            {"slot", numberAt(drive, "slot")}};
}

std::string pdText(const json& drive)
{
    char text[32];
    std::snprintf(text, sizeof text, "PD %02x(e0x%02x/s%u)",
                  static_cast<unsigned>(numberAt(drive, "deviceId", ZR_DEVICE_ID_NONE)),
                  static_cast<unsigned>(numberAt(drive, "enclosure", 0xFF) & 0xFF),
                  static_cast<unsigned>(numberAt(drive, "slot")));
    return text;
}

std::string vdText(uint64_t targetId)
{
    char text[32];
    std::snprintf(text, sizeof text, "VD %02x/%u", static_cast<unsigned>(targetId),
                  static_cast<unsigned>(targetId));
    return text;
}

std::string stateText(const char* name, unsigned code)
{
    char text[48];
    std::snprintf(text, sizeof text, "%s(%x)", name, code);
    return text;
}

// Appended after the newest event, stamped with the controller's clock
// unless it counts from the boot; its sequence number.
uint32_t append(json& controller, json event)
{
    if (!event.contains("sinceBoot"))
        event["time"] = clockText(controllerClock(controller));
    uint32_t seq = appendEvent(controller, std::move(event));
    // The events before it are the topology's.
    json& log = entryAt(controller, "eventLog");
    if (!log.contains("simulatedFrom"))
        log["simulatedFrom"] = seq;
    return seq;
}

// An event of the controller, without arguments.
uint32_t logPlain(json& controller, uint32_t code, const char* locale, const char* eventClass,
                  const char* description)
{
    return append(controller, {{"code", code},
                               {"locale", locale},
                               {"class", eventClass},
                               {"argType", ZR_EVT_ARGS_NONE},
                               {"description", description}});
}

// The write policy of a cache-policy byte, as the policy-change event names it.
const char* writePolicyText(uint8_t policy)
{
    return (policy & ZR_LD_CACHE_WRITE_BITS) == ZR_LD_CACHE_WRITE_BITS ? "AWB"
           : (policy & ZR_LD_CACHE_WRITE_BACK) != 0                    ? "WB"
                                                                       : "WT";
}

// An event of one drive, of argument type 10: the drive's name between
// the two texts.
void logPdEvent(json& controller, const json& drive, uint32_t code, const char* eventClass, const char* what,
                const char* after = "")
{
    append(controller, {{"code", code},
                        {"locale", "pd"},
                        {"class", eventClass},
                        {"argType", ZR_EVT_ARGS_PD},
                        {"fields", {{"pd", pdFields(controller, drive)}}},
                        {"description", what + pdText(drive) + after}});
}

// An event of a copyback's target and source, of argument type 32.
void logPdPair(json& controller, uint32_t code, const json& target, const json& source,
               const std::string& text)
{
    append(controller,
           {{"code", code},
            {"locale", "pd"},
            {"class", "info"},
            {"argType", ZR_EVT_ARGS_PD_PAIR},
            {"fields", {{"pd", pdFields(controller, target)}, {"source", pdFields(controller, source)}}},
            {"description", text}});
}

}  // namespace

void logDriveState(json& controller, const json& drive, DriveState from, DriveState to, bool byUser)
{
    bool worse = to == DriveState::Offline || to == DriveState::Failed;
    auto fromCode = static_cast<uint16_t>(from);
    auto toCode = static_cast<uint16_t>(to);
    append(controller,
           {{"code", byUser ? ZR_EVT_CODE_PD_STATE_CHANGE_BY_USER : ZR_EVT_CODE_PD_STATE_CHANGE},
            {"locale", "pd"},
            {"class", worse ? "warning" : "info"},
            {"argType", ZR_EVT_ARGS_PD_STATE},
            {"fields", {{"pd", pdFields(controller, drive)}, {"previous", fromCode}, {"new", toCode}}},
            {"description", std::string(byUser ? "State change by user on " : "State change on ") +
                                pdText(drive) + " from " + stateText(driveStateText(from), fromCode) +
                                " to " + stateText(driveStateText(to), toCode)}});
}

void logRebuild(json& controller, const json& drive, RebuildEvent event)
{
    switch (event) {
    case RebuildEvent::AutoStarted:
        return logPdEvent(controller, drive, ZR_EVT_CODE_PD_REBUILD_AUTO_STARTED, "info",
                          "Rebuild automatically started on ");
    case RebuildEvent::Started:
        return logPdEvent(controller, drive, ZR_EVT_CODE_PD_REBUILD_STARTED, "info", "Rebuild started on ");
    case RebuildEvent::Complete:
        return logPdEvent(controller, drive, ZR_EVT_CODE_PD_REBUILD_COMPLETE, "info", "Rebuild complete on ");
    case RebuildEvent::Failed:
        return logPdEvent(controller, drive, ZR_EVT_CODE_PD_REBUILD_FAILED_SOURCE, "critical",
                          "Rebuild failed on ", " due to source drive error");
    case RebuildEvent::TargetFailed:
        return logPdEvent(controller, drive, ZR_EVT_CODE_PD_REBUILD_FAILED_TARGET, "critical",
                          "Rebuild failed on ", " due to target drive error");
    }
}

void logCopybackAborted(json& controller, const json& target, const json& source, bool byUser)
{
    logPdPair(controller, byUser ? ZR_EVT_CODE_PD_COPYBACK_ABORTED_BY_USER : ZR_EVT_CODE_PD_COPYBACK_ABORTED,
              target, source,
              std::string(byUser ? "Copyback aborted by user on " : "CopyBack aborted on ") + pdText(target) +
                  " and src is " + pdText(source));
}

void logCopybackAutoStarted(json& controller, const json& target, const json& source)
{
    logPdPair(controller, ZR_EVT_CODE_PD_COPYBACK_AUTO_STARTED, target, source,
              "CopyBack automatically started on " + pdText(target) + " from " + pdText(source));
}

void logPredictiveFailure(json& controller, const json& drive)
{
    logPdEvent(controller, drive, ZR_EVT_CODE_PD_PREDICTIVE_FAILURE, "warning", "Predictive failure: ");
}

void logEnclosureLink(json& controller, const json& enclosure, bool lost)
{
    // The enclosure's own device, as the firmware names it: by its id, on
    // the connector it hangs off.
    uint64_t id = numberAt(enclosure, "deviceId", ZR_DEVICE_ID_NONE);
    char name[48];
    std::snprintf(name, sizeof name, "PD %02x(c None/p%u)", static_cast<unsigned>(id),
                  static_cast<unsigned>(numberAt(enclosure, "connector")));
    append(controller,
           {{"code", lost ? ZR_EVT_CODE_ENCL_COMMUNICATION_LOST : ZR_EVT_CODE_ENCL_COMMUNICATION_RESTORED},
            {"locale", "encl"},
            {"class", lost ? "critical" : "info"},
            {"argType", ZR_EVT_ARGS_PD},
            {"fields",
             {{"pd", {{"deviceId", id}, {"enclIndex", enclosureIndex(controller, id)}, {"slot", 0xFF}}}}},
            {"description",
             std::string("Enclosure ") + name + (lost ? " communication lost" : " communication restored")}});
}

void logForeignFound(json& controller)
{
    logPlain(controller, ZR_EVT_CODE_FOREIGN_DETECTED, "config", "info", "Foreign Configuration Detected");
}

void logInserted(json& controller, const json& drive)
{
    logPdEvent(controller, drive, ZR_EVT_CODE_PD_INSERTED, "info", "Inserted: ");
}

void logRemoved(json& controller, const json& drive)
{
    logPdEvent(controller, drive, ZR_EVT_CODE_PD_REMOVED, "warning", "Removed: ");
}

void logShutdown(json& controller)
{
    uint32_t seq = logPlain(controller, ZR_EVT_CODE_SHUTDOWN_RECEIVED, "ctrl", "info",
                            "Shutdown command received from host");
    entryAt(controller, "eventLog")["shutdownSeq"] = seq;
}

void logBoot(json& controller)
{
    const json& pci = controller.value("pci", json::object());
    zr_evt_args::Pci ids{numberAt<uint16_t>(pci, "vendorId"), numberAt<uint16_t>(pci, "deviceId"),
                         numberAt<uint16_t>(pci, "subVendorId"), numberAt<uint16_t>(pci, "subDeviceId")};
    char started[96];
    std::snprintf(started, sizeof started, "Firmware initialization started (PCI ID %04x/%04x/%04x/%04x)",
                  ids.deviceId, ids.vendorId, ids.subDeviceId, ids.subVendorId);
    // The clock is not set yet: the first event counts from the boot.
    uint32_t seq = append(controller, {{"code", ZR_EVT_CODE_FW_INIT_STARTED},
                                       {"locale", "ctrl"},
                                       {"class", "info"},
                                       {"sinceBoot", 0},
                                       {"argType", ZR_EVT_ARGS_PCI},
                                       {"args", toHex(&ids, sizeof ids)},
                                       {"description", started}});
    entryAt(controller, "eventLog")["bootSeq"] = seq;
    ClockTime clock = controllerClock(controller);
    char established[96];
    std::snprintf(established, sizeof established,
                  "Time established as %02u/%02u/%02u %2u:%02u:%02u; (0 seconds since power on)", clock.month,
                  clock.day, clock.year % 100, clock.hour, clock.minute, clock.second);
    append(controller, {{"code", ZR_EVT_CODE_TIME_ESTABLISHED},
                        {"locale", "ctrl"},
                        {"class", "info"},
                        {"argType", ZR_EVT_ARGS_TIME},
                        {"fields", {{"time", clockText(clock)}, {"sincePowerOn", 0}}},
                        {"description", established}});
}

void logModule(json& controller, ModuleEvent event)
{
    switch (event) {
    case ModuleEvent::Failed:
        logPlain(controller, ZR_EVT_CODE_BBU_FAILED, "bbu", "fatal",
                 "Battery has failed and cannot support data retention. Please replace the battery");
        return;
    case ModuleEvent::Removed:
        logPlain(controller, ZR_EVT_CODE_BBU_REMOVED, "bbu", "warning", "Battery removed");
        return;
    case ModuleEvent::WriteBackOff:
        logPlain(controller, ZR_EVT_CODE_BBU_DISABLED, "bbu", "warning",
                 "BBU disabled; changing WB virtual disks to WT, Forced WB VDs are not affected");
        return;
    case ModuleEvent::WriteBackOn:
        logPlain(controller, ZR_EVT_CODE_BBU_ENABLED, "bbu", "info",
                 "BBU enabled; changing WT virtual disks to WB");
        return;
    }
}

void logPolicyChange(json& controller, const json& vd, uint8_t from, uint8_t to)
{
    zr_evt_args::LdProperties args{};
    args.ld.targetId = numberAt<uint16_t>(vd, "targetId");
    fillLdProperties(controller, vd, &args.current);
    args.current.currentCachePolicy = to;
    args.previous = args.current;
    args.previous.currentCachePolicy = from;
    append(controller, {{"code", ZR_EVT_CODE_LD_POLICY_CHANGE},
                        {"locale", "ld"},
                        {"class", "info"},
                        {"argType", ZR_EVT_ARGS_LD_PROP},
                        {"args", toHex(&args, sizeof args)},
                        {"description", "Policy change on " + vdText(args.ld.targetId) + " to " +
                                            writePolicyText(to) + " from " + writePolicyText(from)}});
}

const json& eventFields(const json& event)
{
    static const json kNone = json::object();
    auto fields = event.is_object() ? event.find("fields") : event.end();
    return event.is_object() && fields != event.end() && fields->is_object() ? *fields : kNone;
}

uint64_t eventDrive(const json& event)
{
    const json& fields = eventFields(event);
    auto pd = fields.find("pd");
    return pd != fields.end() && pd->is_object() ? numberAt(*pd, "deviceId", ZR_DEVICE_ID_NONE)
                                                 : ZR_DEVICE_ID_NONE;
}

std::map<uint64_t, DriveState> loggedDriveStates(const json& controller, const std::set<uint64_t>& drives)
{
    std::map<uint64_t, DriveState> states;
    const json& log = controller.value("eventLog", json::object());
    if (drives.empty() || !log.is_object() || !log.contains("simulatedFrom"))
        return states;
    const json& events = listAt(controller, "events");
    const std::vector<LoggedEvent>& bySeq = loggedEvents(controller);
    int64_t own = logPlace(bySeq, numberAt<uint32_t>(log, "simulatedFrom"));
    std::set<uint64_t> settled;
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

json absentDrive(uint64_t deviceId) { return {{"deviceId", deviceId}, {"slot", 0xFF}}; }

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
    for (const auto& [targetId, now] : vdStates(controller)) {
        auto was = before.find(targetId);
        if (was == before.end() || was->second == now)
            continue;
        append(controller, {{"code", ZR_EVT_CODE_LD_STATE_CHANGE},
                            {"locale", "ld"},
                            {"class", worsened(was->second, now) ? "warning" : "info"},
                            {"argType", ZR_EVT_ARGS_LD_STATE},
                            {"fields", {{"ld", targetId}, {"previous", was->second}, {"new", now}}},
                            {"description", "State change on " + vdText(targetId) + " from " +
                                                stateText(vdStateText(was->second), was->second) + " to " +
                                                stateText(vdStateText(now), now)}});
        any = true;
    }
    return any;
}

}  // namespace sim

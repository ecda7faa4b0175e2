#include "sim/hostlink/FirmwareEvents.h"

#include <cstdio>
#include <string>

#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrPdInfo.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/ControllerClock.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/EventLog.h"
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

// Appended after the newest event, stamped with the controller's clock.
void append(json& controller, json event)
{
    event["time"] = clockText(controllerClock(controller));
    uint32_t seq = appendEvent(controller, std::move(event));
    // The events before it are the topology's.
    json& log = entryAt(controller, "eventLog");
    if (!log.contains("simulatedFrom"))
        log["simulatedFrom"] = seq;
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
    append(controller,
           {{"code", byUser ? ZR_EVT_CODE_PD_COPYBACK_ABORTED_BY_USER : ZR_EVT_CODE_PD_COPYBACK_ABORTED},
            {"locale", "pd"},
            {"class", "info"},
            {"argType", ZR_EVT_ARGS_PD_PAIR},
            {"fields", {{"pd", pdFields(controller, target)}, {"source", pdFields(controller, source)}}},
            {"description", std::string(byUser ? "Copyback aborted by user on " : "CopyBack aborted on ") +
                                pdText(target) + " and src is " + pdText(source)}});
}

void logInserted(json& controller, const json& drive)
{
    logPdEvent(controller, drive, ZR_EVT_CODE_PD_INSERTED, "info", "Inserted: ");
}

void logRemoved(json& controller, const json& drive)
{
    logPdEvent(controller, drive, ZR_EVT_CODE_PD_REMOVED, "warning", "Removed: ");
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
    for (auto it = bySeq.rbegin();
         it != bySeq.rend() && logPlace(bySeq, it->seq) >= own && states.size() < drives.size(); ++it) {
        const json& event = events[it->at];
        uint64_t code = numberAt(event, "code");
        if (code != ZR_EVT_CODE_PD_STATE_CHANGE && code != ZR_EVT_CODE_PD_STATE_CHANGE_BY_USER)
            continue;
        uint64_t id = eventDrive(event);
        if (drives.count(id) == 0 || states.count(id) != 0)
            continue;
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

/*
 * Checks the given options against the installed module, then sends the resulting changes one by
 * one. process first reads the design, property and status records, because the checks depend on
 * the battery type and a property write sends the whole record back. Each accepted option becomes
 * a PlannedSet, and a second loop applies it to the working record, sends it through sendDcmd and
 * has buildSetRows turn the outcome into a row. The durakeep flag is set from the status record
 * before any check or row uses it.
 */
#include "commands/raid/module/StBbuCp.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/ProcessorCatalogue.h"
#include "commands/raid/module/BbuClock.h"
#include "grammar/Tokens.h"
#include "mfi/DcmdRequest.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrBbu.h"
#include "records/mfi/ZrDiagnostics.h"
#include "transport/Controller.h"
#include "transport/ControllerId.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(StBbuCp);

namespace {

// One checked option: the request it sends and, for a properties write, the
// change it makes to the working record first.
struct PlannedSet {
    // Only ZR_DCMD_BBU_SET_PROPERTIES carries the working record. The sleep, seal and learn
    // requests keep field at -1, so they change nothing in it.
    uint32_t opcode;
    std::string name;
    std::string success;
    std::string failure;
    int field = -1;  // ZR_BBU_PROPERTIES byte offset changed, or -1
    // Stored as one byte at the field's offset, so the option checks must keep it at 255 or below.
    uint32_t value = 0;
    uint32_t nextLearn = 0;
    bool setsNextLearn = false;
};

// The option's number in full width; a text beyond 64 bits saturates.
uint64_t optionNumber(const KeyValue* kv)
{
    if (!kv)
        return 0;
    // strtoull reports overflow only through errno and does not reset it, so an old ERANGE would
    // make a good number look too large.
    errno = 0;
    const char* text = kv->getValueCStr();
    while (*text == ' ')
        ++text;
    // strtoull accepts a minus sign and wraps the number, so "-1" would become the largest 64-bit
    // value. Such a text counts as 0 here.
    if (*text == '-')
        return 0;
    unsigned long long value = std::strtoull(text, nullptr, 10);
    // The saturated value lies above each range limit checked in process, so an overlong number is
    // refused and not cut to a small one.
    return errno == ERANGE ? ~uint64_t{0} : value;
}

std::string upper(std::string text)
{
    // toupper is undefined for negative values other than EOF, and a plain char may be negative,
    // hence the cast to unsigned char.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

CommandProcessor* StBbuCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> kinds(2);
    return createForKinds<StBbuCp>(kind, kinds, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* StBbuCp::getSubTokenIds() { return makeIdList({cur::TOKEN_CPID_CTRL_BBUSET}); }

int StBbuCp::sendDcmd(uint32_t opcode, void* buffer, CpController* controller)
{
    // The size follows from the opcode alone, so the caller's buffer must be the record that
    // belongs to it. An opcode not listed here, such as the one for sleep, keeps size 0 and is
    // sent without a buffer even if the caller passed one.
    uint32_t size = 0;
    if (opcode == ZR_DCMD_BBU_GET_PROPERTIES || opcode == ZR_DCMD_BBU_SET_PROPERTIES)
        size = sizeof(ZR_BBU_PROPERTIES);
    else if (opcode == ZR_DCMD_BBU_GET_STATUS)
        size = sizeof(ZR_BBU_STATUS);
    else if (opcode == ZR_DCMD_BBU_GET_DESIGN_INFO)
        size = sizeof(ZR_BBU_DESIGN_INFO);
    else if (opcode == ZR_DCMD_CTRL_GET_TIME_SECS)
        size = sizeof(uint32_t);
    // The leading :: is needed, because the plain name would find this member function and not the
    // free one.
    return ::sendDcmd(controller ? controller->getController() : nullptr, opcode, DcmdMailbox::zero(),
                      size ? buffer : nullptr, size);
}

void StBbuCp::buildSetRows(uint8_t ctrl, int rc, const std::string& name, const std::string& text,
                           json::Object& failureRow, json::Object& successRow)
{
    // Only one of the two rows is filled and the other is left as it was, so the caller must pick
    // its row by the same rc.
    if (rc != 0) {
        failureRow["Ctrl"] = json::Signed(ctrl);
        failureRow["Status"] = json::String("Failed");
        failureRow[durakeep ? "Durakeep-Prop" : "Bbu-Prop"] = json::String(name);
        failureRow["ErrMsg"] = json::String(text);
        failureRow["ErrCd"] = json::Signed(rc);
    } else {
        successRow[durakeep ? "Durakeep-Prop" : "BBU-Prop"] = json::String(name);
        successRow["Description"] = json::String(text);
    }
}

int StBbuCp::getCtrlTime(CpController* controller, uint32_t* seconds)
{
    return sendDcmd(ZR_DCMD_CTRL_GET_TIME_SECS, seconds, controller);
}

int64_t StBbuCp::getDstOffset() { return bbu::dstOffset(); }

int StBbuCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering StBbuCp::process");
    Controller* domain = controller->getController();
    // Falls back to index 0 when the controller or its id is missing; the number only labels the
    // failure rows.
    uint8_t ctrl = domain && domain->getControllerId() ? domain->getControllerId()->getIndex() : 0;
    KeyValueListHandle options(cmd);
    uint32_t count = options.size();
    auto refuse = [&](const std::string& text) { return handleOuput(-1, text); };

    RaidManager* manager = RaidManager::getInstance(domain);
    if (!manager)
        return refuse("Memory Allocation Failed");
    rootRaidManager = manager;
    manager->initialize();
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || !adapter)
        return refuse("Failed to communicate with the controller");
    // The call's own result is not looked at, so this starting 0 is what makes a query that sets
    // nothing count as no module.
    uint8_t present = 0;
    adapter->isBBUPresent(&present);
    debugLog(4, "StBbuCp::process bbupresent=%d", present);
    bool dk = options.countKey(cur::TOKEN_OBJ_DK) > 0;
    if (!present)
        return refuse(dk ? "Durakeep not present" : "BBU not present");

    ZR_BBU_DESIGN_INFO design{};
    if (sendDcmd(ZR_DCMD_BBU_GET_DESIGN_INFO, &design, controller) != 0) {
        // Only the module mode and the auto-learn mode options consult the design record, so a
        // failed read stops just the commands that use them.
        if (options.countKey(cur::TOKEN_BBUMODE) || options.countKey(cur::TOKEN_BBUAUTOLEARNMODE))
            return refuse("Get BBU Design Info Failed");
        // Clears whatever a failed read may have left in the record.
        std::memset(&design, 0, sizeof design);
    }
    // This is the working record. A property write sends all of it, so it must start from the
    // module's present values, or a change to one field would overwrite the rest.
    ZR_BBU_PROPERTIES properties{};
    if (sendDcmd(ZR_DCMD_BBU_GET_PROPERTIES, &properties, controller) != 0)
        return refuse("Get BBU Properties Failed");
    ZR_BBU_STATUS status{};
    if (sendDcmd(ZR_DCMD_BBU_GET_STATUS, &status, controller) != 0)
        return refuse("Get BBU Status Failed");
    uint8_t type = status.batteryType;
    durakeep = type == ZR_BBU_TYPE_DURAKEEP;
    if (dk && !durakeep)
        return refuse("Durakeep doesn't exist");
    // Only an explicit battery path is turned away from a DuraKeep module; a command that names
    // neither object goes on with the detected type.
    if (!dk && options.countKey(cur::TOKEN_OBJ_BBU) && durakeep)
        return refuse("use /cx/dk");

    // Every option is checked before anything is sent, so a refusal never
    // leaves the module half changed.
    std::vector<PlannedSet> plan;
    char text[200];
    for (uint32_t i = 0; i < count; ++i) {
        KeyValue* kv = options.at(i);
        if (!kv)
            continue;
        uint64_t value = optionNumber(kv);
        debugLog(4, "StBbuCp::process processing subTokenId=%d value32=%u", kv->getKey(),
                 static_cast<unsigned>(value));
        PlannedSet set{ZR_DCMD_BBU_SET_PROPERTIES, "", "", ""};
        switch (kv->getKey()) {
        case cur::TOKEN_BBULEARN_INT:
            if (durakeep)
                return refuse("learnDelayInterval Not supported ");
            // The limit of 168 hours is 7 * 24, which also fits the one-byte field.
            if (value > 168)
                return refuse("learnDelayInterval shouldn't be not greater than 168 hours (7days)");
            std::snprintf(text, sizeof text, "%d hour(s)", static_cast<int>(value));
            set = {ZR_DCMD_BBU_SET_PROPERTIES,
                   "learnDelayInterval",
                   text,
                   "BBU set prop failed",
                   static_cast<int>(offsetof(ZR_BBU_PROPERTIES, learnDelayInterval)),
                   static_cast<uint32_t>(value)};
            break;
        case cur::TOKEN_BBUMODE:
            // Needs both the design record's support flag and battery type 5.
            if (design.texts.moduleModeSupported == 0 || type != 5)
                return refuse("BBU Mode not supported ");
            if (value > 255)
                return refuse("bbuMode range 0-255");
            std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
            set = {ZR_DCMD_BBU_SET_PROPERTIES,
                   "bbuMode",
                   text,
                   "BBUMode set prop failed",
                   static_cast<int>(offsetof(ZR_BBU_PROPERTIES, bbuMode)),
                   static_cast<uint32_t>(value)};
            break;
        case cur::TOKEN_BBUAUTOLEARNMODE:
            // A mode beyond one byte would be cut into another mode.
            if (value > 255)
                return refuse("Invalid AutoLearn mode.");
            // Mode 2 is refused where the module supports transparent learns, and modes above 2
            // pass only for battery type 1: with type 1 a value of 3 is accepted, with type 2 it
            // is refused.
            if (design.transparentLearnsSupport != 0 && value == 2)
                return refuse("Invalid AutoLearn mode.");
            if (value > 2 && type != 1)
                return refuse("Invalid AutoLearn mode.");
            std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
            set = {ZR_DCMD_BBU_SET_PROPERTIES,
                   "autolearnmode",
                   text,
                   "autoLearnmode set prop failed",
                   static_cast<int>(offsetof(ZR_BBU_PROPERTIES, autoLearnMode)),
                   static_cast<uint32_t>(value)};
            break;
        case cur::TOKEN_BBULEARN_STARTTIME: {
            if (durakeep)
                return refuse("learnStartTime Not supported ");
            std::string word = upper(kv->getValue());
            // Starts out as the plan for OFF, which writes 1 to autoLearnMode and leaves the next
            // learn time alone. A weekday with an hour replaces the value and the success text
            // further down.
            set = {ZR_DCMD_BBU_SET_PROPERTIES,
                   "learnStartTime",
                   "OFF",
                   "startlearntime set prop failed",
                   static_cast<int>(offsetof(ZR_BBU_PROPERTIES, autoLearnMode)),
                   1};
            if (word == "OFF")
                break;
            int day = -1;
            for (int d = 0; d < 7; ++d)
                if (word == bbu::kWeekdays[d])
                    day = d;
            // A weekday and its hour arrive as two neighbouring options with the same key: for
            // "mon" and "3" this entry holds the day and the next one the hour.
            KeyValue* hourOption = i + 1 < count ? options.at(i + 1) : nullptr;
            if (day < 0 || !hourOption || hourOption->getKey() != cur::TOKEN_BBULEARN_STARTTIME)
                return refuse("not valid hour.");
            // Steps over the hour, which the loop would otherwise take for a start time of its own
            // and refuse.
            ++i;
            int hour = keyValueToInt(hourOption);
            // Both readings are needed: optionNumber turns a negative text into 0, so only the int
            // shows it, while optionNumber still catches a number too large for an int.
            if (hour < 0 || hour > 23 || optionNumber(hourOption) > 23)
                return refuse("not valid hour.");
            // The schedule is counted from the controller's clock and not the host's, because
            // nextLearnTime is kept in controller seconds. This request only reads, so planning
            // still changes nothing on the module.
            uint32_t clock = 0;
            int rc = getCtrlTime(controller, &clock);
            if (rc != 0) {
                handleOuput(-1, "Failed to get controller time");
                return rc;
            }
            uint32_t next = 0;
            // Fails when the clock stands in the first minute of the chosen hour; the command then
            // ends without sending any change.
            if (bbu::nextLearnTime(clock, day, hour, &next) != 0)
                return handleOuput(-1, std::string());
            std::snprintf(text, sizeof text, "%s %d", bbu::kWeekdays[day], hour);
            set.success = text;
            // Value 0 turns automatic learning on, and the new time goes out in the same property
            // write.
            set.value = 0;
            set.nextLearn = next;
            set.setsNextLearn = true;
            break;
        }
        case cur::TOKEN_POWERMODE:
            if (durakeep)
                return refuse("Power Mode Not supported ");
            set = {ZR_DCMD_BBU_SLEEP, "Power Mode Sleep", "Success", "Set bbu sleep prop failed"};
            break;
        case cur::TOKEN_WRITEACCESS:
            if (durakeep)
                return refuse("write access Not supported ");
            set = {ZR_DCMD_BBU_SEAL, "set write access to Sealed", "Success", "Set bbu seal prop failed"};
            break;
        case cur::TOKEN_LEARNJOB:
            set = {ZR_DCMD_BBU_LEARN, "Start Learn", "Success",
                   durakeep ? "Start Durakeep learn failed" : "Start bbu learn failed"};
            break;
        default:
            // This continues the loop and not the switch, so an option that is not handled here
            // never reaches the plan.
            continue;
        }
        plan.push_back(set);
    }

    json::Array errors;
    json::Array sets;
    bool failed = false;
    for (const PlannedSet& set : plan) {
        // Changes pile up in the one record: with a delay interval followed by a BBU mode, the
        // second write carries both new values.
        if (set.field >= 0)
            reinterpret_cast<uint8_t*>(&properties)[set.field] = static_cast<uint8_t>(set.value);
        if (set.setsNextLearn)
            properties.nextLearnTime = set.nextLearn;
        // A failed request does not end the loop. Later entries are still sent, and the response
        // can hold rows of both kinds.
        int rc = sendDcmd(set.opcode, set.opcode == ZR_DCMD_BBU_SET_PROPERTIES ? &properties : nullptr,
                          controller);
        json::Object failureRow;
        json::Object successRow;
        buildSetRows(ctrl, rc, set.name, rc == 0 ? set.success : set.failure, failureRow, successRow);
        if (rc != 0) {
            errors.Insert(failureRow);
            failed = true;
        } else {
            sets.Insert(successRow);
        }
    }
    if (!errors.Empty())
        *detailedStatus = errors;
    if (!sets.Empty())
        (*responseData)[durakeep ? "Durakeep_Set_Prop" : "BBU_Set_Prop"] = sets;
    // The exit status follows the printed one, whatever the last request said.
    return handleOuput(failed ? 1 : 0, std::string());
}

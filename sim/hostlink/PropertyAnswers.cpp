// The controller properties in both forms, the alarm, the key id and the
// factory defaults.
#include <cstring>
#include <string>

#include "records/mfi/ZrBbu.h"
#include "records/mfi/ZrCtlrProp.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrField.h"
#include "records/mfi/ZrStatus.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/DriveDcmdAnswers.h"
#include "sim/hostlink/FirmwareEvents.h"
#include "sim/hostlink/PropertyRecords.h"
#include "sim/hostlink/StateChanges.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

bool extendedForm(const DcmdCall& call) { return call.mbox(0) == ZR_CTLR_PROP_EXT_FORM; }

// The rates of the properties, each with the event of its change.
struct RateField {
    uint8_t ZR_CTLR_PROP::*rate;
    uint32_t changed;
};

constexpr RateField kRates[] = {
    {&ZR_CTLR_PROP::bgiRate, ZR_EVT_CODE_BGI_RATE_CHANGED},
    {&ZR_CTLR_PROP::ccRate, ZR_EVT_CODE_CC_RATE_CHANGED},
    {&ZR_CTLR_PROP::patrolReadRate, ZR_EVT_CODE_PR_RATE_CHANGED},
    {&ZR_CTLR_PROP::rebuildRate, ZR_EVT_CODE_REBUILD_RATE_CHANGED},
    {&ZR_CTLR_PROP::reconRate, ZR_EVT_CODE_RECON_RATE_CHANGED},
};

// The properties without what has an event of its own (and the sequence
// number, which every write moves).
ZR_CTLR_PROP_EXT withoutOwnEvents(ZR_CTLR_PROP_EXT record)
{
    record.base.seqNum = 0;
    for (const RateField& field : kRates)
        record.base.*field.rate = 0;
    record.base.cacheFlushInterval = 0;
    record.base.alarmEnable = 0;
    return record;
}

// What a write changed, each change by its own event: a rate, the cache
// flush interval, the alarm; any other property by one event for them all.
void logPropertyChanges(json& controller, const ZR_CTLR_PROP_EXT& before, const ZR_CTLR_PROP_EXT& after)
{
    for (const RateField& field : kRates)
        if (before.base.*field.rate != after.base.*field.rate)
            logRateEvent(controller, field.changed, after.base.*field.rate);
    if (before.base.cacheFlushInterval != after.base.cacheFlushInterval)
        logRateEvent(controller, ZR_EVT_CODE_FLUSH_RATE_CHANGED, after.base.cacheFlushInterval);
    if ((before.base.alarmEnable != 0) != (after.base.alarmEnable != 0))
        logControllerEvent(controller,
                           after.base.alarmEnable ? ZR_EVT_CODE_ALARM_ENABLED : ZR_EVT_CODE_ALARM_DISABLED);
    ZR_CTLR_PROP_EXT was = withoutOwnEvents(before);
    ZR_CTLR_PROP_EXT is = withoutOwnEvents(after);
    if (std::memcmp(&was, &is, sizeof was) != 0)
        logControllerEvent(controller, ZR_EVT_CODE_CTRL_PROPERTIES_CHANGED);
}

// The extended form only where the controller has it.
uint32_t getProperties(const DcmdCall& call)
{
    if (extendedForm(call) && !hasFlag(call.controller, "ctlrPropExt"))
        return ZR_STATUS_INVALID_COMMAND;
    ZR_CTLR_PROP_EXT record;
    buildProperties(call.controller, &record);
    return answerWith(call, &record, extendedForm(call) ? sizeof record : sizeof record.base);
}

uint32_t setProperties(const DcmdCall& call)
{
    if (extendedForm(call) && !hasFlag(call.controller, "ctlrPropExt"))
        return ZR_STATUS_INVALID_COMMAND;
    ZR_CTLR_PROP_EXT record;
    buildProperties(call.controller, &record);
    const uint16_t current = record.base.seqNum;
    if (!receive(call, &record, extendedForm(call) ? sizeof record : sizeof record.base))
        return ZR_STATUS_INVALID_ARGUMENTS;
    // A record read before another write took effect would undo it.
    if (record.base.seqNum != current)
        return ZR_STATUS_CONFIG_STALE;
    record.base.seqNum = static_cast<uint16_t>(current + 1);
    ZR_CTLR_PROP_EXT before;
    buildProperties(call.controller, &before);
    storeProperties(call.controller, record);
    logPropertyChanges(call.controller, before, record);
    // Out of JBOD mode the JBOD drives are unconfigured drives again.
    if (readZrField(&before.base, zr_ctlr_prop::jbod) != 0 &&
        readZrField(&record.base, zr_ctlr_prop::jbod) == 0 && call.controller.contains("drives") &&
        call.controller["drives"].is_array()) {
        StateChanges changes(call.controller);
        for (json& drive : call.controller["drives"])
            if (driveState(drive) == DriveState::Jbod)
                changes.setDrive(drive, DriveState::UnconfiguredGood);
    }
    call.changed();
    return ZR_STATUS_OK;
}

// The alarm's state: 0 off, 1 on, 2 silenced; its switch in the properties.
uint32_t getAlarm(const DcmdCall& call)
{
    if (!hasFlag(call.controller, "alarmPresent"))
        return ZR_STATUS_HW_ABSENT;
    ZR_CTLR_PROP_EXT record;
    buildProperties(call.controller, &record);
    auto state = numberAt<uint8_t>(call.controller, "alarm", record.base.alarmEnable);
    return answerWith(call, &state, sizeof state);
}

uint32_t switchAlarm(const DcmdCall& call, uint8_t on)
{
    if (!hasFlag(call.controller, "alarmPresent"))
        return ZR_STATUS_HW_ABSENT;
    ZR_CTLR_PROP_EXT record;
    buildProperties(call.controller, &record);
    // Logged when it switches (a silenced alarm is on).
    if ((numberAt<uint8_t>(call.controller, "alarm", record.base.alarmEnable) != 0) != (on != 0))
        logControllerEvent(call.controller, on ? ZR_EVT_CODE_ALARM_ENABLED : ZR_EVT_CODE_ALARM_DISABLED);
    record.base.alarmEnable = on;
    storeProperties(call.controller, record);
    call.controller["alarm"] = on;
    call.changed();
    return ZR_STATUS_OK;
}

uint32_t enableAlarm(const DcmdCall& call) { return switchAlarm(call, 1); }
uint32_t disableAlarm(const DcmdCall& call) { return switchAlarm(call, 0); }

uint32_t silenceAlarm(const DcmdCall& call)
{
    if (!hasFlag(call.controller, "alarmPresent"))
        return ZR_STATUS_HW_ABSENT;
    call.controller["alarm"] = 2;
    call.changed();
    return ZR_STATUS_OK;
}

bool controllerForm(const DcmdCall& call) { return (call.mboxWord(0) & 0xFFFF) == ZR_KEY_ID_CONTROLLER; }

uint32_t getKeyId(const DcmdCall& call)
{
    if (!controllerForm(call))
        return driveKeyId(call);
    char text[ZR_KEY_ID_SIZE] = {};
    copyText(text, sizeof text, textAt(call.controller, "keyId"));
    return answerWith(call, text, sizeof text);
}

uint32_t setKeyId(const DcmdCall& call)
{
    if (!controllerForm(call))
        return ZR_STATUS_INVALID_COMMAND;
    char text[ZR_KEY_ID_SIZE + 1] = {};
    if (!receive(call, text, ZR_KEY_ID_SIZE))
        return ZR_STATUS_INVALID_ARGUMENTS;
    call.controller["keyId"] = std::string(text);
    call.changed();
    return ZR_STATUS_OK;
}

// Forgets what was set, so that the factory values answer again; answers
// factoryDefaultsStatus (0, or 116: in force after a reboot).
uint32_t factoryDefaults(const DcmdCall& call)
{
    for (const char* key : {"properties", "bios", "alarm"})
        call.controller.erase(key);
    logControllerEvent(call.controller, ZR_EVT_CODE_FACTORY_DEFAULTS);
    call.changed();
    return numberAt<uint32_t>(call.controller, "factoryDefaultsStatus");
}

constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_CTRL_GET_PROPERTIES, getProperties},
    {ZR_DCMD_CTRL_SET_PROPERTIES, setProperties},
    {ZR_DCMD_CTRL_ALARM_GET, getAlarm},
    {ZR_DCMD_CTRL_ALARM_ENABLE, enableAlarm},
    {ZR_DCMD_CTRL_ALARM_DISABLE, disableAlarm},
    {ZR_DCMD_CTRL_ALARM_SILENCE, silenceAlarm},
    {ZR_DCMD_CTRL_LOCK_KEY_KEYID_GET, getKeyId},
    {ZR_DCMD_CTRL_LOCK_KEY_KEYID_SET, setKeyId},
    {ZR_DCMD_CTRL_FACTORY_DEFAULTS, factoryDefaults},
};

}  // namespace

DcmdRoutes propertyRoutes() { return kRoutes; }

}  // namespace sim

// The set cases that write a record of their own at once: the BIOS
// settings, boot mode and device exposure, the alarm, the manufacturing
// defaults' direct drive mapping and the controller clock.
#include <cstdio>
#include <ctime>
#include <iterator>

#include "base/CmdObject.h"
#include "base/HostClock.h"
#include "commands/raid/controller/StCtPrCp.h"
#include "grammar/Tokens.h"
#include "mfi/DcmdRequest.h"
#include "model/Adapter.h"
#include "records/mfi/ZrCtrlTime.h"
#include "records/mfi/ZrMfcData.h"

namespace {

// A BIOS setting and the values its setter takes for on and off.
struct BiosCase {
    int token;
    const char* label;
    uint8_t on;
    uint8_t off;
    int (Adapter::*set)(uint8_t);
    const char* failure;
};

constexpr BiosCase kBiosCases[] = {
    // The boot-error modes: off gives pause on error for stop on error, and
    // stop on error for the others.
    {cur::TOKEN_STOPONERROR, "Stop On Error", 1, 0, &Adapter::setbiosSOEStatus, "setbiosSOEStatus failed"},
    {cur::TOKEN_BYPASSERROR, "Pause On Error", 1, 0, &Adapter::setbiosBEStatus, "setbiosPEStatus failed"},
    {cur::TOKEN_HEADLESSCONTINUEONERROR, "Head Less Continue On Error", 2, 0, &Adapter::setbiosHCOEStatus,
     "setbiosIEStatus failed"},
    {cur::TOKEN_HEADLESSAFEMODE, "HeadLess Safe Mode", 3, 0, &Adapter::setbiosHSMStatus,
     "setbiosSMEStatus failed"},
    {cur::TOKEN_BIOS, "BIOS", 1, 0, &Adapter::setbiosStatus, "setbiosStatus failed"},
    {cur::TOKEN_ABS, "Auto Select Boot Logical Drive", 0, 1, &Adapter::setbiosABS, "setbiosABS failed"},
};

const BiosCase* biosCase(int token)
{
    for (const BiosCase& c : kBiosCases)
        if (c.token == token)
            return &c;
    return nullptr;
}

constexpr const char* kTimeFailed = "controller set time failed";

// The boot mode of a mode keyword's token, and its value text.
struct BiosMode {
    int token;
    uint8_t mode;
    const char* text;
};

constexpr BiosMode kBiosModes[] = {
    {cur::TOKEN_STOPONERROR, 0, "SOE"},
    {cur::TOKEN_BYPASSERROR, 1, "PE"},
    {cur::TOKEN_HEADLESSCONTINUEONERROR, 2, "IE"},
    {cur::TOKEN_HEADLESSAFEMODE, 3, "SME"},
};

constexpr uint32_t kMaxExposure = 255;

// The alarm requests by value: enable, disable, silence.
struct AlarmCode {
    const char* word;
    uint8_t code;
};

constexpr AlarmCode kAlarmCodes[] = {{"ON", 1}, {"OFF", 0}, {"SILENCE", 2}};

}  // namespace

void StCtPrCp::checkBiosMode(const Option& option)
{
    const char* label = "BIOS Mode";
    const char* failed = "Set BIOS Boot Mode failed";
    const BiosMode* mode = nullptr;
    for (const BiosMode& m : kBiosModes)
        if (option.integer == m.token)
            mode = &m;
    // The language gives only the four modes' tokens.
    if (!mode)
        return refuse(label, -1, failed);
    int status = adapter->beginBIOSDataUpdate();
    if (status != 0)
        return refuse(label, status, failed);
    Adapter* a = adapter;
    const uint8_t code = mode->mode;
    planRequest(label, mode->text, failed, [a, code] {
        int rc = a->setBIOSBootMode(code);
        return rc != 0 ? rc : a->endBIOSDataUpdate();
    });
}

void StCtPrCp::checkDeviceExposure(const Option& option)
{
    const char* label = "Device Exposure";
    const char* failed = "setbios Device exposure failed";
    if (option.integer < 0 || option.integer > kMaxExposure)
        return refuse(label, -1, "Valid range for  Maximum device is from 0 to 255");
    if (ctrlInfo.maxLds < option.integer)
        return refuse(label, -1, "MaxLDs supported by the Controller is " + std::to_string(ctrlInfo.maxLds));
    int status = adapter->beginBIOSDataUpdate();
    if (status != 0)
        return refuse(label, status, failed);
    Adapter* a = adapter;
    const auto count = static_cast<uint8_t>(option.integer);
    planRequest(label, std::to_string(count), failed, [a, count] {
        int rc = a->setbiosDeviceExposure(count);
        return rc != 0 ? rc : a->endBIOSDataUpdate();
    });
}

void StCtPrCp::checkAlarm(const Option& option)
{
    const char* label = "Alarm";
    const AlarmCode* alarm = nullptr;
    for (const AlarmCode& c : kAlarmCodes)
        if (option.upper == c.word)
            alarm = &c;
    // The language gives only the three words.
    if (!alarm)
        return refuse(label, -1, "setalarmState failed");
    Adapter* a = adapter;
    const uint8_t code = alarm->code;
    planRequest(
        label, option.upper, "setalarmState failed", [a, code] { return a->setalarmState(code); },
        ctrl_setting::Failure::kDescription);
}

void StCtPrCp::checkBiosSetting(const Option& option)
{
    const BiosCase* c = biosCase(option.key);
    if (!c)
        return;
    // The setter fetches the settings first; a fetch that fails refuses now.
    int status = adapter->beginBIOSDataUpdate();
    if (status != 0)
        return refuse(c->label, status, c->failure);
    Adapter* a = adapter;
    auto set = c->set;
    const uint8_t value = option.on() ? c->on : c->off;
    planRequest(c->label, option.upper, c->failure, [a, set, value] {
        int rc = (a->*set)(value);
        return rc != 0 ? rc : a->endBIOSDataUpdate();
    });
}

void StCtPrCp::checkDirectPdMapping(const Option& option)
{
    const char* label = "Directpdmapping";
    ZR_MFC_DATA record{};
    int status = sendDcmd(domain, ZR_DCMD_CTRL_MFC_DATA_GET, DcmdMailbox::zero(), &record, sizeof record,
                          sizeof record);
    if (status != 0)
        return refuse(label, status, "Directpdmapping failed for get cmd");
    // Only the mapping changes; the other bytes go back as they came.
    record.directPdMapping = option.on() ? 1 : 0;
    Controller* target = domain;
    planRequest(label, option.upper + " (Requires reboot for effect)", "Directpdmapping failed for set cmd",
                [target, record]() mutable {
                    return sendDcmd(target, ZR_DCMD_CTRL_MFC_DATA_SET, DcmdMailbox::zero(), &record,
                                    sizeof record, sizeof record);
                });
}

void StCtPrCp::checkTime(KeyValueListHandle& options, uint32_t& index)
{
    const Option option = optionOf(options.at(index));
    std::string label = "Time";
    int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (option.upper == "SYSTEMTIME") {
        label = "systemtime";
        std::time_t now = hostNow();
        std::tm local{};
        localtime_r(&now, &local);
        year = local.tm_year + 1900;
        month = local.tm_mon + 1;
        day = local.tm_mday;
        hour = local.tm_hour;
        minute = local.tm_min;
        second = local.tm_sec;
    } else {
        // The date's option is followed by the hour, minute and second.
        if (options.size() - index < 4) {
            index = options.size();
            return refuse(label, -1, kTimeFailed);
        }
        const uint32_t date = option.number;
        year = date / 10000;
        month = date % 10000 / 100;
        day = date % 100;
        hour = optionOf(options.at(++index)).number;
        minute = optionOf(options.at(++index)).number;
        second = optionOf(options.at(++index)).number;
    }
    if (year < 2000) {
        refuse(label, -1, "Year should be greater than or equal to 2000");
        return refuse(label, -1, kTimeFailed);
    }
    // A field is never cut to fit its byte; the controller judges the rest.
    if (year > 0xFFFF || hour > 0xFF || minute > 0xFF || second > 0xFF)
        return refuse(label, -1, kTimeFailed);
    ZR_CTRL_TIME record{};
    record.year = static_cast<uint16_t>(year);
    record.month = static_cast<uint8_t>(month);
    record.day = static_cast<uint8_t>(day);
    record.hour = static_cast<uint8_t>(hour);
    record.minute = static_cast<uint8_t>(minute);
    record.second = static_cast<uint8_t>(second);
    char value[64];
    std::snprintf(value, sizeof value, "%02d/%02d/%02d %02d:%02d:%02d", static_cast<int>(year),
                  static_cast<int>(month), static_cast<int>(day), static_cast<int>(hour),
                  static_cast<int>(minute), static_cast<int>(second));
    Controller* target = domain;
    planRequest(
        label, value, kTimeFailed,
        [target, record]() mutable {
            return sendDcmd(target, ZR_DCMD_CTRL_TIME_SET, DcmdMailbox::zero(), &record, sizeof record,
                            sizeof record);
        },
        ctrl_setting::Failure::kDescription);
}

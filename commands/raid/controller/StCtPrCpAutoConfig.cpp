// The auto-configuration, host LED and personality cases of the set
// command. The first two read the auto-configuration record, change it and
// write it back whole; the personality request goes out after the
// properties the line changed before it, and ends the line.
#include <cstring>
#include <string>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "commands/common/CtrlStatusRows.h"
#include "commands/raid/controller/AutoConfigRows.h"
#include "commands/raid/controller/StCtPrCp.h"
#include "grammar/ObjectNumbers.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "records/mfi/ZrAutoConfig.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrStatus.h"

namespace {

// Compared with the OEM code in personalityCode, where it decides which of two words stands for
// personality 8.
constexpr uint32_t kOemEhba = 2;
constexpr uint8_t kHostLedBit = 1u << 2;
constexpr uint8_t kExecuteOnceBit = 1u << 0;
// The answer that a controller cannot use the current settings with NONE.
constexpr int kUseCurrentRefused = 1;

// A type word of the line and the behaviour it asks for.
struct Type {
    // Token looked up in the line, the value stored in the record's behaviour field, and the word
    // shown in the result row. OFF and NONE share mode 0 and differ only in their text and in the
    // extra handling NONE gets.
    int key;
    uint16_t mode;
    const char* text;
};

// The first type the line names wins, in this order.
constexpr Type kTypes[] = {
    {cur::TOKEN_NONSSCR, 2, "R0"},
    {cur::TOKEN_TAG_JBOD, 6, "JBOD"},
    {cur::TOKEN_OFF, 0, "OFF"},
    {cur::TOKEN_NONE, 0, "NONE"},
};

// Gives the adapter calls a byte view of the record itself, not a copy, so a read fills the
// caller's struct in place.
uint8_t* bytesOf(ZR_AUTO_CONFIG_PARAMS& record) { return reinterpret_cast<uint8_t*>(&record); }

}  // namespace

// Expects the word already in upper case. JBOD and EHBA both mean code 8, but each controller
// accepts just one of them: with OEM code 2, EHBA gives 8 and JBOD gives -1; with any other OEM
// code it is the reverse.
int StCtPrCp::personalityCode(const std::string& upper, uint32_t oem)
{
    if (upper == "RAID")
        return 1;
    if (upper == "HBA")
        return 2;
    if (upper == "SDS")
        return 4;
    // One code, named after the controller's maker.
    if (upper == "JBOD")
        return oem == kOemEhba ? -1 : 8;
    if (upper == "EHBA")
        return oem == kOemEhba ? 8 : -1;
    return 0;
}

void StCtPrCp::checkPersonality(const Option& option)
{
    const std::string label = "Set Personality";
    const int code = personalityCode(option.upper, oem);
    // A word that belongs to the other kind of controller ends the whole line, so rows of earlier
    // options are dropped too, unlike the refusal below.
    if (code < 0)
        return endLine(-1, "Invalid input");
    // Starts at 0 and the call's status is not looked at, so a call that leaves it untouched leads
    // to the refusal.
    uint8_t support = 0;
    adapter->getsupportPersonalityChange(&support);
    if (support != 1)
        return refuse(label, -1, "Controller does not support setting personality");

    // The properties the line changed so far go first; the options after
    // this one are not looked at.
    planCommit();
    Adapter* a = adapter;
    Change change;
    change.cached = false;
    change.write = [a, code] { return a->setPersonality(code); };
    // Copied because the report runs after the checks, when the option reference may no longer be
    // valid.
    const std::string word = option.upper;
    change.report = [this, label, word](int status) {
        std::string text = word;
        // A required reboot counts as success: the status becomes 0, so the row lands among the
        // changes made and the line does not end as failed. The next case keeps its status and
        // goes to the failure rows.
        if (status == ZR_STATUS_REBOOT_REQUIRED) {
            text += " (Reboot the system for the change to take effect.)";
            status = 0;
        } else if (status == ZR_STATUS_PERSONALITY_REFUSED) {
            text += " (The requested operation is not possible at this time.)";
        } else if (status != 0) {
            text = getfwerrordescription(status);
        }
        json::Object row;
        addCtrlPropRow(this, ctrlNumber, status, label, text, row);
        if (status != 0)
            failureRows.Insert(row);
        else
            showMade(std::move(row), false);
        return status;
    };
    plan(std::move(change));
    stopped = true;
}

void StCtPrCp::checkAutoConfig(KeyValueListHandle& options, const Option& option)
{
    const std::string label = option.key == cur::TOKEN_AUTOPDCACHE ? "AutoPDCache" : "AutoConfig";
    // Shared by the three reads below; the fixed text is used only when the firmware has none for
    // the status.
    auto readFailed = [&](int status) {
        std::string text = getfwerrordescription(status);
        refuse(label, status, text.empty() ? "getautoconfig failed" : text);
    };
    // A number is checked whole before anything is read: 5 is no 1.
    for (const auto_config::SetRow& row : auto_config::setRows())
        if (options.countKey(row.key) > 0 &&
            !auto_config::settingFits(row.id, options.getKeyValue(row.key)->getValue()))
            return refuse(row.label, -1, kInvalidObjectRange);
    // The current settings are the base of the write, so whatever the line does not name goes back
    // as it was read.
    ZR_AUTO_CONFIG_PARAMS record{};
    int status = adapter->getAutoConfigParam(bytesOf(record), 0, 0, 0);
    if (status != 0)
        return readFailed(status);
    const bool useCurrent = options.countKey(cur::TOKEN_USECURRENT) > 0;
    const bool none = options.countKey(cur::TOKEN_NONE) > 0;
    const bool noneSupported = testFlag(ctrlInfo, zr_ctrl_info::autoConfigNone);
    const Type* type = nullptr;
    for (const Type& t : kTypes)
        if (!type && options.countKey(t.key) > 0)
            type = &t;

    if (type) {
        const uint16_t mode = record.behaviour;
        debugLog(4, "StCtPrCp::process usecurrent=%d ivalue8=%d currMode=%d suppNone=%d", useCurrent ? 1 : 0,
                 type->mode, mode, noneSupported ? 1 : 0);
        // The status 1 comes from this check and not from a request, hence the false: the line's
        // description must not look up a firmware text for it.
        if (useCurrent && !noneSupported && none)
            return refuse(label, kUseCurrentRefused,
                          "suboption useCurrent is not supported in this controller", false);
        if (!noneSupported && none && type->mode != mode) {
            auto_config::resetSettings(record);
        } else if (type->mode != mode) {
            // The settings the current behaviour has are the ones just read.
            const ZR_AUTO_CONFIG_PARAMS saved = record;
            // Example: behaviour 6 is current and the line asks for R0. The support record and
            // then the settings are read for mode 2, and with usecurrent the saved settings of
            // mode 6 are carried into the new record. If the mode already matches, the record
            // stays as first read.
            ZR_AUTO_CONFIG_PARAMS support{};
            const auto target = static_cast<uint8_t>(type->mode);
            status = adapter->getAutoConfigParam(bytesOf(support), 1, target, noneSupported ? 1 : 0);
            if (status == 0)
                status = adapter->getAutoConfigParam(bytesOf(record), 0, target, noneSupported ? 1 : 0);
            if (status != 0)
                return readFailed(status);
            if (useCurrent)
                auto_config::carryOver(saved, support, record);
        }
        // Set after the reads, since the second one overwrites the whole record.
        record.behaviour = type->mode;
    }
    debugLog(4, "StCtPrCp::process autoCfgChngd=%d, targetMode=%d execOnce=%d", type ? 1 : 0,
             record.behaviour, (record.controlFlags & kExecuteOnceBit) ? 1 : 0);

    // The sub-options the line gives, each with its text as typed.
    std::vector<std::pair<std::string, std::string>> given;
    // Runs after the type switch so that values typed in the line win over reset, reread or
    // carried settings. Without a type word, only these values change and the behaviour stays.
    for (const auto_config::SetRow& row : auto_config::setRows()) {
        if (options.countKey(row.key) == 0)
            continue;
        const std::string text = options.getKeyValue(row.key)->getValue();
        auto_config::applySetting(record, row.id, text);
        given.emplace_back(row.label, text);
    }
    const uint8_t immediate = options.countKey(cur::TOKEN_IMMEDIATE) > 0 ? 1 : 0;
    Adapter* a = adapter;
    Change change;
    change.cached = false;
    // The lambda owns its copy of the record, and mutable lets bytesOf take it by non-const
    // reference.
    change.write = [a, record, immediate]() mutable {
        return a->setAutoConfigParam(bytesOf(record), immediate);
    };
    const std::string typeText = type ? type->text : "";
    // One write answers for several rows: the type's row, if a type was given, and one per
    // sub-option, all with the same status.
    change.report = [this, label, typeText, given](int status) {
        const std::string firmware = status != 0 ? getfwerrordescription(status) : "";
        json::Array& rows = failureRows;
        auto add = [&](const std::string& name, const std::string& text) {
            json::Object row;
            addCtrlPropRow(this, ctrlNumber, status, name, text, row);
            if (status != 0)
                rows.Insert(row);
            else
                showMade(std::move(row), false);
        };
        if (!typeText.empty())
            add(label, status != 0 ? (firmware.empty() ? "setautoPDCache failed" : firmware) : typeText);
        for (const auto& [name, text] : given)
            add(name, status != 0 ? firmware : text);
        return status;
    };
    plan(std::move(change));
}

void StCtPrCp::checkHostLed(const Option& option)
{
    const std::string label = "Host LED Management for JBOD";
    // Zeroed first, so the bit reads as unsupported if the call fills nothing in.
    ZR_AUTO_CONFIG_PARAMS support{};
    adapter->getAutoConfigParam(bytesOf(support), 1, 0, 0);
    if (!(support.controlFlags & kHostLedBit))
        return refuse(label, -1, "Controller does not support Host LED Management for JBOD");
    ZR_AUTO_CONFIG_PARAMS record{};
    int status = adapter->getAutoConfigParam(bytesOf(record), 0, 0, 0);
    if (status != 0) {
        std::string text = getfwerrordescription(status);
        return refuse(label, status, text.empty() ? "getautoconfig failed" : text);
    }
    // Anything but on is off.
    const uint8_t on = option.on() ? 1 : 0;
    // Changes the one bit and keeps the others: flags 0x05 become 0x01 for off, and 0x01 becomes
    // 0x05 for on. The cast is needed because the bit operations yield int.
    record.controlFlags =
        static_cast<uint8_t>(on ? record.controlFlags | kHostLedBit : record.controlFlags & ~kHostLedBit);
    Adapter* a = adapter;
    // The enclosure devices are exposed as the LEDs are managed; that part
    // goes with the properties.
    Change change{label, option.upper};
    change.failure = ctrl_setting::Failure::kDescription;
    // The record goes first; if that fails, the exposure property is left unchanged. The change
    // stays marked as cached, as its second half waits for the commit.
    change.write = [a, record, on]() mutable {
        int rc = a->setAutoConfigParam(bytesOf(record), 0);
        if (rc != 0)
            return rc;
        // A local copy, because the captured value is const and the setter takes a pointer to a
        // modifiable one.
        uint8_t expose = on;
        return a->setExposeEnclDevicesState(&expose);
    };
    plan(std::move(change));
}

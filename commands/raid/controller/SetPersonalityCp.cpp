/*
 * Changes the auto-configuration record in memory and writes it back once. process first checks
 * the two-bit numbers, then reads the record, tests whether an immediate change is allowed,
 * switches the behaviour and lays the options over the result. That order matters, because a new
 * behaviour makes the adapter fill the record again. A row is collected for each change as it is
 * applied, but the rows are shown only when the final write returns 0.
 */
#include "commands/raid/controller/SetPersonalityCp.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "cli/CpController.h"
#include "cli/CpRegistry.h"
#include "cli/CtrlResultRows.h"
#include "cli/ProcessorCatalogue.h"
#include "grammar/ObjectNumbers.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrAutoConfig.h"
#include "records/mfi/ZrStatus.h"
#include "transport/ControllerTypes.h"

PROCESSOR_BINDING(SetPersonalityCp);

namespace {

constexpr uint32_t kOemSecureJbod = 2;
// The same byte as kControl. The options there use masks 0x04 and 0x02, so apply never alters this
// bit 0x01.
constexpr unsigned kImmediateByte = offsetof(ZR_AUTO_CONFIG_PARAMS, controlFlags);
constexpr uint8_t kImmediateAllowed = 0x01;

using E = SetPersonalityCp::Encoding;
constexpr unsigned kFlagsA = offsetof(ZR_AUTO_CONFIG_PARAMS, behaviourFlagsA);
constexpr unsigned kFlagsB = offsetof(ZR_AUTO_CONFIG_PARAMS, behaviourFlagsB);
constexpr unsigned kControl = offsetof(ZR_AUTO_CONFIG_PARAMS, controlFlags);

// The rows follow the command's order, not this table's.
const SetPersonalityCp::Option kOptions[] = {
    {cur::TOKEN_LOW_LATENCY, "Low Latency", kFlagsA, 0x03, 0, E::LowIsOne},
    {cur::TOKEN_BADBBU_LATENCY, "BadBBU Latency", kFlagsA, 0x04, 2, E::LowIsOne},
    {cur::TOKEN_ERROR_RECOVERY, "Error Recovery", kFlagsA, 0x08, 3, E::OnClears},
    {cur::TOKEN_SESMGMT, "SES Management", kControl, 0x04, 2, E::OnClears},
    {cur::TOKEN_SECURE_SED, "Secure SED", kControl, 0x02, 1, E::OnIsOne},
    {cur::TOKEN_FAIL_PDON_ERROR, "Fail PD On Error", kFlagsA, 0x10, 4, E::OnClears},
    {cur::TOKEN_ZRIE_MODE, "SMART Mode", kFlagsA, 0x60, 5, E::LowTwoBits},
    {cur::TOKEN_PINNED_CACHE, "Pinned Cache", kFlagsA, 0x80, 7, E::OnClears},
    {cur::TOKEN_MULTI_INIT, "Multi Init", kFlagsB, 0x04, 2, E::OnIsOne},
    {cur::TOKEN_MULTIPATH, "Multipath", kFlagsB, 0x01, 0, E::OnIsOne},
    {cur::TOKEN_XCOPY, "Extended Copy", kFlagsB, 0x02, 1, E::OnIsOne},
    {cur::TOKEN_AUTOPINNEDCACHEDISCARD, "Discard PinnedCache ", kFlagsB, 0x30, 4, E::LowTwoBits},
    {cur::TOKEN_FAILPDONREADME, "Fail Pd On Read Error", kFlagsB, 0x08, 3, E::OnIsOne},
};

// The upper-cased word of the command, the code the record takes and the text the row shows; the
// two texts differ for SINGLEPDR, shown as SINGLEPDR0.
struct Behaviour {
    const char* word;
    uint16_t code;
    const char* text;
};

const Behaviour kBehaviours[] = {
    {"JBOD", 6, "JBOD"},
    {"SINGLEPDR", 2, "SINGLEPDR0"},
    {"EPD", 5, "EPD"},
    {"NONE", 0, "NONE"},
};

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Returns a reference into the buffer, so an assignment to the result changes the record itself.
uint16_t& behaviourOf(uint8_t* record)
{
    return *reinterpret_cast<uint16_t*>(record + offsetof(ZR_AUTO_CONFIG_PARAMS, behaviour));
}

}  // namespace

// The immediate and behaviour keys are not in the table, so they give null and process's option
// loop skips them. The pointer is into a static table and stays valid.
const SetPersonalityCp::Option* SetPersonalityCp::optionOf(int key)
{
    for (const Option& option : kOptions)
        if (option.key == key)
            return &option;
    return nullptr;
}

void SetPersonalityCp::apply(const Option& option, const std::string& value, uint8_t* record)
{
    // The values are compared in capitals, so the caller must have folded them. One-bit encodings
    // know a single word; whatever else is given counts as its opposite.
    unsigned bits = 0;
    switch (option.encoding) {
    case Encoding::LowIsOne:
        bits = value == "LOW" ? 1 : 0;
        break;
    case Encoding::OnIsOne:
        bits = value == "ON" ? 1 : 0;
        break;
    case Encoding::OnClears:
        // The record's bit means "disabled" here: Error Recovery ON clears 0x08, OFF sets it.
        bits = value == "ON" ? 0 : 1;
        break;
    case Encoding::LowTwoBits:
        bits = static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10)) & 0x03;
        break;
    }
    uint8_t& byte = record[option.byte];
    // Clears the whole field, then puts the new bits in and leaves the rest of the byte alone.
    // SMART Mode 2 on a byte of 0xFF: 0xFF without 0x60 is 0x9F, 2 shifted by 5 is 0x40, together
    // 0xDF.
    byte = static_cast<uint8_t>((byte & ~option.mask) | ((bits << option.shift) & option.mask));
}

uint16_t SetPersonalityCp::behaviourCode(const std::string& value)
{
    for (const Behaviour& b : kBehaviours)
        if (value == b.word)
            return b.code;
    // A value that is none of the words is read as the decimal code itself, so "6" and "JBOD" give
    // the same code.
    return static_cast<uint16_t>(std::strtoul(value.c_str(), nullptr, 10));
}

std::string SetPersonalityCp::behaviourText(const std::string& value)
{
    for (const Behaviour& b : kBehaviours)
        if (value == b.word)
            return b.text;
    // A code given as a number is shown as that number: "6" gives a row of 6, not JBOD.
    return value;
}

CommandProcessor* SetPersonalityCp::create(unsigned short kind)
{
    static ArrayList<unsigned short> served(1);
    return createForKinds<SetPersonalityCp>(kind, served, {CTRL_TYPE_ZR_HWR});
}

ArrayList<unsigned short>* SetPersonalityCp::getSubTokenIds()
{
    return makeIdList({cur::TOKEN_CPID_SET_PERSONALITY});
}

int SetPersonalityCp::process(CpController* controller, CmdObject* cmd)
{
    debugLog(3, "Entering SetPersonalityCp::process");
    Controller* domain = controller ? controller->getController() : nullptr;
    RaidManager* manager = domain ? RaidManager::getInstance(domain) : nullptr;
    if (!manager) {
        handleOuput(-1, "Failed to get RAID Manager Instance.");
        return -1;
    }
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || !adapter) {
        handleOuput(-1, "Failed to communicate with the adapter.");
        return -1;
    }
    // A two-bit number is checked whole before anything is read or written:
    // 5 is no 1.
    KeyValueListHandle given(cmd);
    for (uint32_t i = 0; i < given.size(); ++i) {
        const KeyValue* kv = given.at(i);
        const Option* option = kv ? optionOf(kv->getKey()) : nullptr;
        if (option && option->encoding == Encoding::LowTwoBits &&
            std::strtoul(kv->getValue().c_str(), nullptr, 10) > 3) {
            handleOuput(-1, kInvalidObjectRange);
            return -1;
        }
    }
    uint8_t number = static_cast<uint8_t>(getControllerNumber());
    // Serves only to choose a label further down; 0 selects the option's own.
    uint32_t oem = 0;
    adapter->getOem(&oem);

    json::Array rows;
    json::Object row;
    // Reports a failed read of the record and hands the firmware status back for process to
    // return. Both uses come before a success row is added, so the detailed status holds the
    // failure row alone.
    auto queryFailed = [&](const char* label, int status) {
        row = json::Object();
        addCtrlMethodResultRow(number, status, label, getfwerrordescription(status), row, kMethodDashResult);
        rows.Insert(row);
        *detailedStatus = rows;
        handleOuput(1, std::string());
        return status;
    };

    uint8_t record[sizeof(ZR_AUTO_CONFIG_PARAMS)] = {};
    int status = adapter->getAutoConfigParam(record, 0, 0, 0);
    debugLog(3, "SetPersonalityCp::process called getAutoConfigParam and autoCfgParam=%d",
             behaviourOf(record));
    if (status != 0)
        return queryFailed("Personality Options", status);

    KeyValueListHandle options(cmd);
    bool immediate = false;
    // Points into options, which therefore has to outlive it. With several behaviours given, the
    // first one counts.
    const KeyValue* behaviour = nullptr;
    for (uint32_t i = 0; i < options.size(); ++i) {
        KeyValue* kv = options.at(i);
        if (!kv)
            continue;
        if (kv->getKey() == cur::TOKEN_IMMEDIATE)
            immediate = true;
        else if (kv->getKey() == cur::TOKEN_BEHAVIOR && !behaviour)
            behaviour = kv;
    }
    // Whether the current behaviour allows it, before any change of behaviour.
    if (immediate && !(record[kImmediateByte] & kImmediateAllowed)) {
        handleOuput(-1, "Option Immediate is not supported in this behavior mode.");
        return -1;
    }

    if (behaviour) {
        debugLog(3, "SetPersonalityCp::process processing-behavior subToken=%d", behaviour->getKey());
        std::string word = upper(behaviour->getValue());
        uint16_t code = behaviourCode(word);
        // A behaviour that is already set needs no second read, and the fields read above are
        // kept.
        if (code != behaviourOf(record)) {
            // Fills the record anew for the wanted behaviour. It must come before the options are
            // applied, or their bits would be overwritten.
            status = adapter->getAutoConfigParam(record, 0, static_cast<uint8_t>(code), 0);
            if (status != 0)
                return queryFailed("Behavior Mode", status);
        }
        // Set explicitly in both cases, so the write carries the wanted code whatever the second
        // read put there.
        behaviourOf(record) = code;
        row = json::Object();
        addCtrlMethodResultRow(number, 0, "Behavior Mode", behaviourText(word), row, kMethodDashResult);
        rows.Insert(row);
    }

    // A second pass, so that options given before the behaviour in the command still land on the
    // final record. An option given twice is applied twice: the later value stays, and each has
    // its row.
    for (uint32_t i = 0; i < options.size(); ++i) {
        KeyValue* kv = options.at(i);
        if (!kv)
            continue;
        std::string value = upper(kv->getValue());
        debugLog(3, "SetPersonalityCp::process processing subTokenId=%d value=%s", kv->getKey(),
                 value.c_str());
        const Option* option = optionOf(kv->getKey());
        if (!option)
            continue;
        apply(*option, value, record);
        const char* label = option->key == cur::TOKEN_SECURE_SED && oem == kOemSecureJbod
                                ? "Auto Secure JBOD SED"
                                : option->label;
        row = json::Object();
        addCtrlMethodResultRow(number, 0, label, value, row, kMethodDashResult);
        rows.Insert(row);
    }

    // The single write of the command; until here the controller's settings have not been changed
    // by it.
    status = adapter->setAutoConfigParam(record, immediate ? 1 : 0);
    if (status == 0) {
        if (!rows.Empty())
            (*responseData)["Controller Properties"] = rows;
        handleOuput(0, "Set personality property success");
        return 0;
    }
    std::string text = getfwerrordescription(status);
    if (text.empty())
        text = "Set personality property failed";
    // The firmware took the change but needs a restart, so the command ends with 0 and the
    // firmware's text.
    if (status == ZR_STATUS_REBOOT_REQUIRED) {
        handleOuput(0, text);
        return 0;
    }
    // The printed status is 1, while the caller gets the firmware's own status.
    handleOuput(1, text);
    return status;
}

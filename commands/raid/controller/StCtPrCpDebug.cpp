// The firmware-debug case of the set command: one request that sets,
// clears, dumps or resets a debug variable of the firmware. Its level is a
// hexadecimal number; a level that is none ends the line unsent.
#include <cctype>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "commands/common/CtrlStatusRows.h"
#include "commands/raid/controller/StCtPrCp.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"

namespace {

constexpr uint32_t kMostType = 128;
constexpr uint32_t kOptionClear = 2;
constexpr uint32_t kOptionReset = 3;
constexpr uint32_t kMostOption = 4;
constexpr size_t kMostDigits = 16;

const char* optionText(uint32_t option)
{
    switch (option) {
    case 1:
        return "SET";
    case kOptionClear:
        return "CLEAR";
    case kOptionReset:
        return "RESET";
    case kMostOption:
        return "DUMP";
    default:
        return "";
    }
}

}  // namespace

uint8_t StCtPrCp::hexDigitValue(char c, int base)
{
    if (c >= '0' && c <= '9' && (base == 10 || base == 16))
        return static_cast<uint8_t>(c - '0');
    if (base != 16)
        return 255;
    if (c >= 'a' && c <= 'f')
        return static_cast<uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<uint8_t>(c - 'A' + 10);
    return 255;
}

int StCtPrCp::ConvertHex(const std::string& text, uint32_t* low, uint32_t* high)
{
    debugLog(3, "Entering StCtPrCp::ConvertHex str=%s", text.c_str());
    size_t at = text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') ? 2 : 0;
    const size_t digits = text.size() - at;
    if (digits == 0 || digits > kMostDigits)
        return 0;
    uint64_t value = 0;
    for (; at < text.size(); ++at) {
        uint8_t digit = hexDigitValue(text[at], 16);
        if (digit == 255)
            return 0;
        value = value << 4 | digit;
    }
    *low = static_cast<uint32_t>(value);
    *high = static_cast<uint32_t>(value >> 32);
    return 1;
}

void StCtPrCp::checkDebug(KeyValueListHandle& options)
{
    const char* label = "FW Debug Option";
    uint32_t type = 0;
    uint32_t option = 0;
    uint64_t level = 0;
    if (options.countKey(cur::TOKEN_RAID_TYPE) > 0) {
        type = optionOf(options.getKeyValue(cur::TOKEN_RAID_TYPE)).number;
        if (options.countKey(cur::TOKEN_OPTION) == 0)
            return;
        option = optionOf(options.getKeyValue(cur::TOKEN_OPTION)).number;
        json::Object refusal;
        refusal["Ctrl"] = json::Signed(ctrlNumber);
        refusal["Status"] = json::String("Failed");
        refusal["Description"] = json::String("Invalid Input Parameter");
        // The reset has a form of its own.
        if (option == kOptionReset || type > kMostType || option > kMostOption)
            return refuseWith(refusal, -1);
        if (options.countKey(cur::TOKEN_LEVEL) > 0) {
            if (option == kOptionClear)
                return refuseWith(refusal, -1);
            uint32_t lowWord = 0, highWord = 0;
            if (!ConvertHex(optionOf(options.getKeyValue(cur::TOKEN_LEVEL)).text, &lowWord, &highWord))
                return endLine(1, "Given String is not a valid number!");
            level = uint64_t{highWord} << 32 | lowWord;
        }
    } else if (options.countKey(cur::TOKEN_RESET) > 0) {
        option = kOptionReset;
    } else {
        return;
    }
    Adapter* a = adapter;
    Change change;
    change.cached = false;
    change.write = [a, type, option, level] {
        return a->setFirmwareDebug(static_cast<uint16_t>(type), static_cast<uint8_t>(option), level);
    };
    change.report = [this, label, option](int status) {
        if (status != 0) {
            json::Object row;
            row["Ctrl"] = json::Signed(ctrlNumber);
            row["Status"] = json::String(getfwerrordescription(status));
            failureRows.Insert(row);
            return status;
        }
        json::Object row;
        addCtrlPropRow(this, ctrlNumber, 0, label, optionText(option), row);
        showMade(std::move(row), false);
        return 0;
    };
    plan(std::move(change));
}

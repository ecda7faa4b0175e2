/*
 * Translates between the packed bytes of an auto-configuration record and the texts shown or typed
 * for them. One table, kRows, gives each behaviour its byte, mask, shift and shape, and the
 * display, the set command and the carry-over all go through it, so a bit is described in one
 * place. The order in which rows appear or are copied comes from separate lists or from the
 * caller, not from the table. The functions keep no state; those that change a record change the
 * one passed in.
 */
#include "commands/raid/controller/AutoConfigRows.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>

#include "grammar/Tokens.h"

namespace auto_config {

namespace {

enum class Field : uint8_t { kFlagsA, kFlagsB, kControl };

enum class Shape : uint8_t {
    kSetOn,   // set "ON", clear "OFF"
    kSetOff,  // set "OFF", clear "ON"
    kSetLow,  // any set "LOW", none "OFF"
    kNumber,  // the bits as a number
};

// A behaviour's bits; the set command's key and row label where it sets it.
struct Row {
    Behaviour id;
    const char* name;
    Field field;
    uint8_t mask;
    uint8_t shift;
    Shape shape;
    int setKey = 0;
    const char* setLabel = nullptr;
};

// The shift has to be the position of the mask's lowest bit, as in 0x60 with 5, because numbers
// are moved by the shift and then cut by the mask. Rows without a set key stay out of kSetOrder,
// where their null label would reach the caller. The display name and the set label can differ, so
// both are kept.
const Row kRows[] = {
    {Behaviour::kSesManagement, "SES Management", Field::kControl, 0x04, 2, Shape::kSetOff,
     cur::TOKEN_SESMGMT, "SES Management"},
    {Behaviour::kSecureSed, "Secure SED", Field::kControl, 0x02, 1, Shape::kSetOn, cur::TOKEN_SECURE_SED,
     "Secure SED"},
    {Behaviour::kMultipath, "Multipath", Field::kFlagsB, 0x01, 0, Shape::kSetOn, cur::TOKEN_MULTIPATH,
     "Multi Path"},
    {Behaviour::kMultiInit, "Multi Init", Field::kFlagsB, 0x04, 2, Shape::kSetOn, cur::TOKEN_MULTI_INIT,
     "Multi Init"},
    {Behaviour::kLowLatency, "Low Latency", Field::kFlagsA, 0x03, 0, Shape::kSetLow, cur::TOKEN_LOW_LATENCY,
     "Low Latency"},
    {Behaviour::kBadBbuLatency, "BadBBU Latency", Field::kFlagsA, 0x04, 2, Shape::kSetLow},
    {Behaviour::kErrorRecovery, "Error Recovery", Field::kFlagsA, 0x08, 3, Shape::kSetOff},
    {Behaviour::kFailPdOnError, "Fail PD on Error", Field::kFlagsA, 0x10, 4, Shape::kSetOff},
    {Behaviour::kSmartMode, "SMART Mode", Field::kFlagsA, 0x60, 5, Shape::kNumber},
    {Behaviour::kPinnedCache, "Pinned Cache", Field::kFlagsA, 0x80, 7, Shape::kSetOff},
    {Behaviour::kExtendedCopy, "Extended copy", Field::kFlagsB, 0x02, 1, Shape::kSetOn},
    {Behaviour::kFailOnReadMediumError, "Fail Pd On Read MEError", Field::kFlagsB, 0x08, 3, Shape::kSetOn,
     cur::TOKEN_FAILPDONREADME, "Fail Pd On Read Error"},
    {Behaviour::kDiscardPinnedCache, "Discard PinnedCache ", Field::kFlagsB, 0x30, 4, Shape::kNumber,
     cur::TOKEN_AUTOPINNEDCACHEDISCARD, "Discard PinnedCache"},
};

// The set command's rows, in the order they are shown.
constexpr Behaviour kSetOrder[] = {Behaviour::kSecureSed,         Behaviour::kSesManagement,
                                   Behaviour::kMultiInit,         Behaviour::kMultipath,
                                   Behaviour::kLowLatency,        Behaviour::kFailOnReadMediumError,
                                   Behaviour::kDiscardPinnedCache};
// The settings a new behaviour keeps from the old one, in the firmware's
// order.
constexpr Behaviour kCarryOrder[] = {Behaviour::kSesManagement,      Behaviour::kSecureSed,
                                     Behaviour::kLowLatency,         Behaviour::kFailOnReadMediumError,
                                     Behaviour::kDiscardPinnedCache, Behaviour::kMultiInit,
                                     Behaviour::kMultipath};

// Each Behaviour has a row at present, so the fallback is not reached. A new enumerator without a
// row would silently read and write the SES Management bits.
const Row& rowOf(Behaviour id)
{
    for (const Row& row : kRows)
        if (row.id == id)
            return row;
    return kRows[0];
}

// The word must be given in upper case, since only the text is converted. Both have to end
// together: "on" equals "ON", but "one" and "o" do not. The cast matters because toupper is
// undefined for negative char values.
bool equalsUpper(const std::string& text, const char* word)
{
    size_t i = 0;
    for (; i < text.size() && word[i]; ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != word[i])
            return false;
    return i == text.size() && !word[i];
}

// Indexed by behaviour code; the null holds place 4 so that "EPD" stays at 5 and "JBOD" at 6.
const char* const kCodeNames[] = {"NONE", "SSCR0", "R0", "ALLR0", nullptr, "EPD", "JBOD"};

uint8_t& fieldOf(ZR_AUTO_CONFIG_PARAMS& record, Field field)
{
    switch (field) {
    case Field::kFlagsA:
        return record.behaviourFlagsA;
    case Field::kFlagsB:
        return record.behaviourFlagsB;
    case Field::kControl:
        break;
    }
    return record.controlFlags;
}

// The const is cast away only to share the switch above; the byte is returned by value, so the
// record cannot be changed through it.
uint8_t fieldOf(const ZR_AUTO_CONFIG_PARAMS& record, Field field)
{
    return fieldOf(const_cast<ZR_AUTO_CONFIG_PARAMS&>(record), field);
}

// Expects the bits masked but not yet shifted: SMART Mode bits of 0x40 are moved down by 5 and
// give "2".
std::string valueOf(const Row& row, uint8_t bits)
{
    switch (row.shape) {
    case Shape::kSetOn:
        return bits ? "ON" : "OFF";
    case Shape::kSetOff:
        return bits ? "OFF" : "ON";
    case Shape::kSetLow:
        return bits ? "LOW" : "OFF";
    case Shape::kNumber:
        break;
    }
    return std::to_string(bits >> row.shift);
}

}  // namespace

std::vector<SetRow> setRows()
{
    std::vector<SetRow> rows;
    for (Behaviour id : kSetOrder)
        rows.push_back({id, rowOf(id).setKey, rowOf(id).setLabel});
    return rows;
}

// A text other than the expected word is not refused but takes the opposite state: under kSetOn
// "yes" clears the bits, and under kSetOff it sets them.
void applySetting(ZR_AUTO_CONFIG_PARAMS& record, Behaviour id, const std::string& text)
{
    const Row& row = rowOf(id);
    uint8_t bits = 0;
    switch (row.shape) {
    case Shape::kSetOn:
        bits = equalsUpper(text, "ON") ? row.mask : 0;
        break;
    case Shape::kSetOff:
        bits = equalsUpper(text, "ON") ? 0 : row.mask;
        break;
    case Shape::kSetLow:
        // Only the lowest bit of the mask is set, so "low" stores 0x01 for Low Latency although
        // its mask is 0x03.
        bits = equalsUpper(text, "LOW") ? static_cast<uint8_t>(1u << row.shift) : 0;
        break;
    case Shape::kNumber:
        // The mask protects neighbouring bits but can change the number: 5 for the pinned-cache
        // discard becomes 0x50, is cut to 0x10 and reads back as 1. settingFits detects such a
        // number beforehand.
        bits = static_cast<uint8_t>(std::atoi(text.c_str()) << row.shift) & row.mask;
        break;
    }
    uint8_t& field = fieldOf(record, row.field);
    field = static_cast<uint8_t>((field & ~row.mask) | bits);
}

bool settingFits(Behaviour id, const std::string& text)
{
    const Row& row = rowOf(id);
    // The mask moved down is the largest number that fits: 0x30 >> 4 is 3, so "3" passes and "4"
    // does not. "-1" wraps to a huge unsigned value and fails as well.
    return row.shape != Shape::kNumber ||
           std::strtoul(text.c_str(), nullptr, 10) <= static_cast<unsigned long>(row.mask >> row.shift);
}

void carryOver(const ZR_AUTO_CONFIG_PARAMS& saved, const ZR_AUTO_CONFIG_PARAMS& support,
               ZR_AUTO_CONFIG_PARAMS& target)
{
    for (Behaviour id : kCarryOrder) {
        const Row& row = rowOf(id);
        // Only the bits the support record marks are replaced. With support 0x03, saved 0x01 and
        // target 0x02, Low Latency becomes 0x01; with support 0 the target keeps 0x02.
        const uint8_t keep = fieldOf(support, row.field) & row.mask;
        uint8_t& field = fieldOf(target, row.field);
        field = static_cast<uint8_t>((field & ~keep) | (fieldOf(saved, row.field) & keep));
    }
}

void resetSettings(ZR_AUTO_CONFIG_PARAMS& record)
{
    record.behaviourFlagsA = 0;
    record.behaviourFlagsB = 0;
    std::fill(std::begin(record.reserved10), std::end(record.reserved10), 0);
    // Secure SED (0x02) and SES Management (0x04) are cleared together with the two top bits, and
    // the other control bits survive: 0xFF becomes 0x39.
    record.controlFlags &= static_cast<uint8_t>(~(0x02 | 0x04 | 0x40 | 0x80));
    record.reserved13 = 0;
}

std::string behaviourName(unsigned code)
{
    // The bound is tested first, so a code of 7 or more never indexes the table; code 4 is inside
    // it but has no name.
    if (code >= std::size(kCodeNames) || !kCodeNames[code])
        return "";
    return kCodeNames[code];
}

// Bit n stands for code n: 0x0025 gives "NONE R0 EPD", and 0x0014 gives "R0 -" because code 4 has
// no name.
std::string allowedList(uint16_t allowed)
{
    std::string text;
    for (unsigned bit = 0; bit < 16; ++bit) {
        if (!(allowed >> bit & 1))
            continue;
        if (!text.empty())
            text += " ";
        std::string name = behaviourName(bit);
        text += name.empty() ? "-" : name;
    }
    return text;
}

// These texts differ from behaviourName on purpose of display: the trailing blanks are part of
// them, and codes 1 and 3 give an empty text here.
std::string personalityBehaviour(unsigned code)
{
    switch (code) {
    case 0:
        return "NONE";
    case 2:
        return "SINGLE DRIVE R0 ";
    case 5:
        return "EPD ";
    case 6:
        return "JBOD ";
    default:
        return "";
    }
}

// Bits above 3 are ignored. A mask of 0x05 gives "RAID SDS " with its trailing blank, while "eHBA"
// ends without one.
std::string personalityMask(uint8_t mask, bool oem2)
{
    const char* const texts[] = {"RAID ", "HBA ", "SDS ", oem2 ? "eHBA" : "JBOD "};
    std::string text;
    for (unsigned bit = 0; bit < std::size(texts); ++bit)
        if (mask >> bit & 1)
            text += texts[bit];
    return text;
}

std::vector<std::pair<std::string, std::string>> behaviourRows(const ZR_AUTO_CONFIG_PARAMS& support,
                                                               const ZR_AUTO_CONFIG_PARAMS& current,
                                                               const std::vector<Behaviour>& order,
                                                               Names names)
{
    std::vector<std::pair<std::string, std::string>> rows;
    for (Behaviour id : order) {
        for (const Row& row : kRows) {
            // The support record decides whether a row appears and the current record only
            // supplies its value, so a supported behaviour that is switched off is still listed.
            if (row.id != id || !(fieldOf(support, row.field) & row.mask))
                continue;
            std::string name = row.name;
            if (id == Behaviour::kSecureSed && names.oem2)
                name = "Auto Secure JBOD SED";
            if (id == Behaviour::kFailPdOnError && names.driveWording)
                name = "Fail Drive on Error";
            rows.emplace_back(name, valueOf(row, fieldOf(current, row.field) & row.mask));
        }
    }
    return rows;
}

}  // namespace auto_config

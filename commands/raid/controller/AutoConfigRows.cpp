#include "commands/raid/controller/AutoConfigRows.h"

#include <iterator>

namespace auto_config {

namespace {

enum class Field : uint8_t { kFlagsA, kFlagsB, kControl };

enum class Shape : uint8_t {
    kSetOn,   // set "ON", clear "OFF"
    kSetOff,  // set "OFF", clear "ON"
    kSetLow,  // any set "LOW", none "OFF"
    kNumber,  // the bits as a number
};

struct Row {
    Behaviour id;
    const char* name;
    Field field;
    uint8_t mask;
    uint8_t shift;
    Shape shape;
};

const Row kRows[] = {
    {Behaviour::kSesManagement, "SES Management", Field::kControl, 0x04, 2, Shape::kSetOff},
    {Behaviour::kSecureSed, "Secure SED", Field::kControl, 0x02, 1, Shape::kSetOn},
    {Behaviour::kMultipath, "Multipath", Field::kFlagsB, 0x01, 0, Shape::kSetOn},
    {Behaviour::kMultiInit, "Multi Init", Field::kFlagsB, 0x04, 2, Shape::kSetOn},
    {Behaviour::kLowLatency, "Low Latency", Field::kFlagsA, 0x03, 0, Shape::kSetLow},
    {Behaviour::kBadBbuLatency, "BadBBU Latency", Field::kFlagsA, 0x04, 2, Shape::kSetLow},
    {Behaviour::kErrorRecovery, "Error Recovery", Field::kFlagsA, 0x08, 3, Shape::kSetOff},
    {Behaviour::kFailPdOnError, "Fail PD on Error", Field::kFlagsA, 0x10, 4, Shape::kSetOff},
    {Behaviour::kSmartMode, "SMART Mode", Field::kFlagsA, 0x60, 5, Shape::kNumber},
    {Behaviour::kPinnedCache, "Pinned Cache", Field::kFlagsA, 0x80, 7, Shape::kSetOff},
    {Behaviour::kExtendedCopy, "Extended copy", Field::kFlagsB, 0x02, 1, Shape::kSetOn},
    {Behaviour::kFailOnReadMediumError, "Fail Pd On Read MEError", Field::kFlagsB, 0x08, 3, Shape::kSetOn},
    {Behaviour::kDiscardPinnedCache, "Discard PinnedCache ", Field::kFlagsB, 0x30, 4, Shape::kNumber},
};

const char* const kCodeNames[] = {"NONE", "SSCR0", "R0", "ALLR0", nullptr, "EPD", "JBOD"};

uint8_t fieldOf(const ZR_AUTO_CONFIG_PARAMS& record, Field field)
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

std::string behaviourName(unsigned code)
{
    if (code >= std::size(kCodeNames) || !kCodeNames[code])
        return "";
    return kCodeNames[code];
}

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

// The single-setting properties of /cx show and /cx set: one table row per
// keyword with its show half (row name, support test, read and value texts)
// and its set half (label, argument, bounds, support test, setter, texts).
// A keyword either half does not serve leaves that half empty.
#pragma once

#include <cstdint>
#include <string>

#include "base/MessageTable.h"
#include "records/mfi/ZrCtrlInfoFields.h"

class Adapter;

namespace ctrl_setting {

// How an answer becomes its value text: a number through a format, or up to
// two matched answers with their texts and a text for every other answer.
struct ValueText {
    const char* format;
    int64_t first;
    const char* firstText;
    int64_t second;
    const char* secondText;
    const char* otherText;
    int64_t third = -1;
    const char* thirdText = nullptr;
};

std::string valueText(const ValueText& form, uint32_t answer);

enum class Support : uint8_t {
    kAlways,
    kInfoBit,
    kLimitSata,
    kThermalPoll,
    kLdExtension,
    // A query whose status becomes the option status first.
    kMaintenance,
    // The read comes first, so its status goes with a not-supported row.
    kInfoBitAfterRead,
};

enum class Failure : uint8_t {
    kFixed,        // the table's text
    kNamed,        // the table's format with the row name
    kDescription,  // the firmware's description, else the table's text
};

// How a set option's value becomes its setter's argument.
enum class SetArgument : uint8_t {
    kOn,      // 1 when the upper-cased value is "ON", else 0
    kOff,     // the inverse, for a field the firmware keeps as a disable bit
    kNumber,  // the number, within the bounds
    kNormal,  // 0 when the upper-cased value is "NORMAL", else 1
    kChoice,  // the code of the upper-cased value's word, else otherCode
};

// A value word and the code its setter takes.
struct WordCode {
    const char* word;
    uint8_t code;
};

// The support test of a set option; an absent feature refuses the option.
enum class SetSupport : uint8_t {
    kAlways,
    kInfoBit,      // the bit of the controller information the command read
    kLimitSata,    // Adapter::isSupportLimitMaxRateSATA
    kThermalPoll,  // Adapter::isSupportThermalPollInterval
    // Queries whose failed status goes with the refusal.
    kPi,           // Adapter::isPISupported
    kMaintenance,  // Adapter::isMaintenanceModeSupported
};

// What the success row's format is given: the upper-cased value text, or the
// number's low 8 or 16 bits.
enum class SetShown : uint8_t {
    kText,
    kByte,
    kWord,
    kNamed,  // the text of the number in valueTexts
};

// The back-plane detection modes 0 to 3, as the show and set rows name them.
inline constexpr const char* kBackplaneTexts[] = {"auto detect logic of backplanes like SGPIO & i2c SEP",
                                                  "disable auto detect SGPIO", "disable i2c SEP auto detect",
                                                  "disable both auto detect"};

// The terminology word that fills a set half's "%s".
enum class SetWord : uint8_t { kNone, kRecon, kSpare, kPi };

// A bound that is the controller's largest spin-up drive count (at most 255,
// the field's width).
inline constexpr uint32_t kSpinUpLimit = 0xFFFFFFFF;

struct SetHalf {
    // Null: the keyword has no set case in the table. May hold "%s" (the word).
    const char* label = nullptr;
    // The label under the alternative terminology, where it differs.
    const char* altLabel = nullptr;
    SetArgument argument = SetArgument::kOn;
    // Inclusive bounds of a number, compared with all 32 bits of it; the
    // range text may hold "%s" (the word) or "%d" (the upper bound).
    uint32_t lowest = 0;
    uint32_t highest = 0;
    const char* rangeText = nullptr;
    SetSupport support = SetSupport::kAlways;
    ZrFlag infoBit = {0, 0};
    const char* notSupported = "Operation not supported";
    // Changes the cached properties, or with immediate sends its request.
    int (*apply)(Adapter& adapter, uint32_t argument) = nullptr;
    bool immediate = false;
    const char* valueFormat = "%s";
    SetShown shown = SetShown::kText;
    // kNamed formats the failure text with the label, kFixed with the word.
    Failure failure = Failure::kFixed;
    const char* failureText = nullptr;
    SetWord word = SetWord::kNone;
    // kChoice: the words and their codes; a word outside them gives
    // otherCode, or the number when that is negative.
    const WordCode* words = nullptr;
    uint8_t wordCount = 0;
    int otherCode = -1;
    // On asks for force on the line too.
    bool forceOn = false;
    // kNamed: a text per number, up to highest.
    const char* const* valueTexts = nullptr;
};

// The refusal of a switch on without force.
inline constexpr const char* kForceText =
    "This command can have side effects. Please use 'force' option to confirm";

struct Setting {
    int token;
    const char* name;
    Support support;
    ZrFlag infoBit;
    const char* notSupported;
    int (*read)(Adapter& adapter, uint32_t& answer);
    ValueText value;
    Failure failure;
    const char* failureText;
    // The next entry is a further row of the same keyword, after one support
    // test; a failed read does not end the keyword.
    bool moreRows;
    // Resource texts in place of the row name and the not-supported text;
    // kMsgOk (row 0) for none.
    ResourceText nameResource = kMsgOk;
    ResourceText notSupportedResource = kMsgOk;
    SetHalf set = {};
};

// The show entry of a keyword, null for one the table does not show.
const Setting* find(int token);
// The set half of a keyword, null for one the table does not set.
const SetHalf* findSet(int token);

}  // namespace ctrl_setting

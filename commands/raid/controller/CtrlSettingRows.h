// The single-setting properties of /cx show: one table row per keyword with
// its row name, support test, read and value texts.
#pragma once

#include <cstdint>
#include <string>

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
    // Resource texts in place of the row name and the not-supported text.
    int16_t nameResource = 0;
    int16_t notSupportedResource = 0;
};

// The entry of a keyword, null for one the table does not serve.
const Setting* find(int token);

}  // namespace ctrl_setting

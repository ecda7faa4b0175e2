// Small helpers of the controller report's section builders: value words,
// rows of one bit each, and the size of the texts the rows are formatted in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "json/Json.h"
#include "records/mfi/ZrCtrlInfoFields.h"

namespace show_all {

// Every composed row name and value fits this size.
constexpr size_t kScratchSize = 100;

// A ZR_CTRL_INFO bit by its member and the byte within the member.
#define SHOW_ALL_INFO_BIT(member, index, bit) \
    ZrFlag { static_cast<uint16_t>(offsetof(ZR_CTRL_INFO, member) + (index)), (bit) }

struct FlagRow {
    const char* name;
    ZrFlag flag;
};

inline json::String text(const std::string& value) { return json::String(value); }
inline json::String text(const char* value) { return json::String(std::string(value)); }
inline const char* yesNo(bool on) { return on ? "Yes" : "No"; }
inline const char* yesNo(const ZR_CTRL_INFO& info, ZrFlag flag) { return yesNo(testFlag(info, flag)); }

// A strip size by its exponent: 0 is 512 bytes, n is 2^(n-1) KB; an exponent
// whose size does not fit is "Unknown".
std::string stripSizeText(uint8_t exponent);

// "Yes" or "No" rows, one per table entry, in table order.
inline void addFlagRows(json::Object& section, const ZR_CTRL_INFO& info, const FlagRow* begin,
                        const FlagRow* end)
{
    for (const FlagRow* row = begin; row != end; ++row)
        section[row->name] = text(yesNo(info, row->flag));
}

}  // namespace show_all

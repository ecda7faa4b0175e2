// Whether an event's description is what its code's row of the event table
// gives: the row's text, each conversion filled with a value of its kind.
#pragma once

#include <cstdint>
#include <regex>
#include <string>

#include "hba/library/HlEventTable.h"

// The row's text as a pattern: %s any text, %d a signed number, %x (also
// %02x, %lx) hex digits, %% a percent sign.
inline std::regex eventRowPattern(const char* text)
{
    static const std::regex conversion("%(%|[0-9]*l*[dsx])");
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    std::string pattern;
    std::string format = text;
    std::smatch m;
    auto from = format.cbegin();
    while (std::regex_search(from, format.cend(), m, conversion)) {
        pattern += std::regex_replace(std::string(from, m[0].first), special, R"(\$&)");
        char kind = m[1].str().back();
        pattern += kind == '%' ? "%" : kind == 's' ? ".*" : kind == 'd' ? "-?[0-9]+" : "[0-9a-fA-F]+";
        from = m[0].second;
    }
    pattern += std::regex_replace(std::string(from, format.cend()), special, R"(\$&)");
    return std::regex(pattern);
}

inline bool readsAsItsRow(uint32_t code, const std::string& description)
{
    const HlEventRow* row = HlEventRowOf(code);
    return row && row->text && std::regex_match(description, eventRowPattern(row->text));
}

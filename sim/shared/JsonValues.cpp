#include "sim/shared/JsonValues.h"

#include <cstring>

namespace sim {

namespace {

int digitValue(char c, unsigned base)
{
    int v = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : 99;
    return v < static_cast<int>(base) ? v : -1;
}

// Decimal digits, or hex digits after "0x": nothing else, no blanks.
bool parseText(const std::string& text, Integer* out)
{
    size_t i = 0;
    bool negative = !text.empty() && text[0] == '-';
    if (negative)
        ++i;
    unsigned base = 10;
    if (!negative && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        i = 2;
    }
    if (i == text.size())
        return false;
    uint64_t value = 0;
    for (; i < text.size(); ++i) {
        int d = digitValue(text[i], base);
        if (d < 0 || value > (~uint64_t{0} - static_cast<uint64_t>(d)) / base)
            return false;
        value = value * base + static_cast<uint64_t>(d);
    }
    out->negative = negative && value != 0;
    out->magnitude = value;
    return true;
}

}  // namespace

bool parseInteger(const json& value, Integer* out)
{
    if (value.is_number_unsigned()) {
        *out = {false, value.get<uint64_t>()};
        return true;
    }
    if (value.is_number_integer()) {
        int64_t v = value.get<int64_t>();
        *out = {v < 0, v < 0 ? ~static_cast<uint64_t>(v) + 1 : static_cast<uint64_t>(v)};
        return true;
    }
    return value.is_string() && parseText(value.get_ref<const std::string&>(), out);
}

bool integerIn(const Integer& n, int64_t min, uint64_t max)
{
    if (!n.negative)
        return n.magnitude <= max;
    return min < 0 && n.magnitude - 1 <= static_cast<uint64_t>(-(min + 1));
}

std::string shownValue(const json& value)
{
    std::string text = value.dump();
    return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

std::string rangeText(int64_t min, uint64_t max)
{
    return "a number from " + std::to_string(min) + " to " + std::to_string(max);
}

std::string badValueMessage(const char* key, const json& value, const std::string& why)
{
    return std::string("the topology key \"") + key + "\" holds " + shownValue(value) + ": " + why;
}

Integer checkedInteger(const char* key, const json& value, int64_t min, uint64_t max)
{
    Integer n;
    if (!parseInteger(value, &n))
        throw BadValue(badValueMessage(key, value, "not " + rangeText(min, max)));
    if (!integerIn(n, min, max))
        throw BadValue(badValueMessage(key, value, "beyond " + rangeText(min, max)));
    return n;
}

uint64_t numberOfBits(const json& value, const char* key, unsigned bits)
{
    if (bits >= 64) {
        Integer n = checkedInteger(key, value, std::numeric_limits<int64_t>::min(), ~uint64_t{0});
        return n.negative ? ~n.magnitude + 1 : n.magnitude;
    }
    uint64_t max = (uint64_t{1} << bits) - 1;
    int64_t min = bits == 0 ? 0 : -static_cast<int64_t>(uint64_t{1} << (bits - 1));
    Integer n = checkedInteger(key, value, min, max);
    return (n.negative ? ~n.magnitude + 1 : n.magnitude) & max;
}

bool holdsName(const json& object, const char* key)
{
    if (!object.is_object())
        return false;
    auto it = object.find(key);
    Integer n;
    return it != object.end() && it->is_string() && !parseInteger(*it, &n);
}

int64_t numberInRange(const json& object, const char* key, int64_t fallback, int64_t min, int64_t max)
{
    if (!object.is_object())
        return fallback;
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return fallback;
    Integer n = checkedInteger(key, *it, min, static_cast<uint64_t>(max));
    return n.negative ? -static_cast<int64_t>(n.magnitude - 1) - 1 : static_cast<int64_t>(n.magnitude);
}

const json& listAt(const json& object, const char* key)
{
    static const json empty = json::array();
    if (!object.is_object())
        return empty;
    auto it = object.find(key);
    return it != object.end() && it->is_array() ? *it : empty;
}

std::string textAt(const json& object, const char* key, const std::string& fallback)
{
    if (!object.is_object())
        return fallback;
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

void copyText(char* field, size_t width, const std::string& text)
{
    std::memset(field, 0, width);
    std::memcpy(field, text.data(), text.size() < width ? text.size() : width);
}

}  // namespace sim

#include "sim/shared/JsonValues.h"

#include <cstring>

#include "sim/shared/DeviceStates.h"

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

// The bytes of {"hex": "..."}; false for any other value.
bool rawText(const json& value, std::string* bytes)
{
    if (!value.is_object() || value.size() != 1)
        return false;
    auto it = value.find("hex");
    if (it == value.end() || !it->is_string())
        return false;
    std::vector<uint8_t> given;
    if (!parseHex(it->get_ref<const std::string&>(), &given))
        return false;
    bytes->assign(given.begin(), given.end());
    return true;
}

}  // namespace

std::string hexOf(const void* bytes, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    const auto* b = static_cast<const unsigned char*>(bytes);
    std::string text;
    text.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        text += digits[b[i] >> 4];
        text += digits[b[i] & 0x0F];
    }
    return text;
}

bool parseHex(std::string_view text, std::vector<uint8_t>* out)
{
    if (out)
        out->clear();
    int high = -1;
    for (char c : text) {
        if (c == ' ' || c == ':' || c == '-')
            continue;
        int digit = digitValue(c, 16);
        if (digit < 0) {
            high = 0;
            break;
        }
        if (high < 0) {
            high = digit;
        } else {
            if (out)
                out->push_back(static_cast<uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    if (high >= 0 && out)
        out->clear();
    return high < 0;
}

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
        return n.magnitude <= max && (min <= 0 || n.magnitude >= static_cast<uint64_t>(min));
    return min < 0 && n.magnitude - 1 <= static_cast<uint64_t>(-(min + 1));
}

namespace {

constexpr size_t kShownCharacters = 64;

// The characters of UTF-8 text (its bytes that start one), and the byte
// where the one after the first `count` starts.
size_t characters(std::string_view text, size_t count, size_t* cut)
{
    size_t n = 0;
    *cut = text.size();
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (n == count)
            *cut = i;
        ++n;
    }
    return n;
}

}  // namespace

std::string cutText(std::string_view text)
{
    size_t cut = 0;
    size_t n = characters(text, kShownCharacters, &cut);
    if (n <= kShownCharacters)
        return std::string(text);
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(n) + " characters)";
}

std::string shownValue(const json& value) { return cutText(value.dump()); }

std::string shownKey(std::string_view key)
{
    size_t cut = 0;
    size_t n = characters(key, kShownCharacters, &cut);
    if (n <= kShownCharacters)
        return "\"" + std::string(key) + "\"";
    return "\"" + std::string(key.substr(0, cut)) + "...\" (" + std::to_string(n) + " characters)";
}

void appendPointerKey(std::string& at, std::string_view key)
{
    at += '/';
    if (key.find_first_of("~/") == std::string_view::npos) {
        at += key;
        return;
    }
    for (char c : key)
        at += c == '~' ? "~0" : c == '/' ? "~1" : std::string_view(&c, 1);
}

std::string shownPointer(std::string_view at)
{
    std::string shown;
    while (!at.empty()) {
        size_t next = at.find('/', 1);
        std::string_view key = at.substr(0, next);
        size_t cut = 0;
        shown += characters(key, kShownCharacters + 1, &cut) <= kShownCharacters + 1
                     ? std::string(key)
                     : std::string(key.substr(0, cut)) + "...";
        at = next == std::string_view::npos ? std::string_view() : at.substr(next);
    }
    return shown;
}

std::string rangeText(int64_t min, uint64_t max)
{
    if (min >= 0 && static_cast<uint64_t>(min) == max)
        return "the number " + std::to_string(max);
    return "a number from " + std::to_string(min) + " to " + std::to_string(max);
}

std::string badValueMessage(const char* key, const json& value, const std::string& why)
{
    return "the topology key " + shownKey(key) + " holds " + shownValue(value) + ": " + why;
}

Integer checkedInteger(const char* key, const json& value, int64_t min, uint64_t max)
{
    Integer n;
    if (!parseInteger(value, &n))
        throw BadValue(badValueMessage(key, value, "not " + rangeText(min, max)));
    if (!integerIn(n, min, max))
        throw BadValue(badValueMessage(
            key, value,
            (min >= 0 && static_cast<uint64_t>(min) == max ? "not " : "beyond ") + rangeText(min, max)));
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

bool holds(const json& list, uint64_t wanted)
{
    for (const json& value : list) {
        uint64_t id = 0;
        if (toNumber(value, &id) && id == wanted)
            return true;
    }
    return false;
}

std::string textAt(const json& object, const char* key, const std::string& fallback)
{
    if (!object.is_object())
        return fallback;
    auto it = object.find(key);
    // A typed state is read through its enumeration, never as a text.
    if (it != object.end() && it->is_binary())
        throw FirmwareFault("the typed key \"" + std::string(key) + "\" read as a text");
    std::string text;
    return it != object.end() && textValue(*it, &text) ? text : fallback;
}

bool textValue(const json& value, std::string* text)
{
    if (!value.is_string())
        return rawText(value, text);
    *text = value.get_ref<const std::string&>();
    return true;
}

bool isUtf8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        size_t more = c < 0x80             ? 0
                      : (c & 0xE0) == 0xC0 ? 1
                      : (c & 0xF0) == 0xE0 ? 2
                      : (c & 0xF8) == 0xF0 ? 3
                                           : 9;
        if (more == 9 || (more == 1 && c < 0xC2) || i + more >= text.size() + (more == 0 ? 1 : 0))
            return false;
        uint32_t code = more == 0 ? c : c & (0x3F >> more);
        for (size_t k = 1; k <= more; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = code << 6 | (next & 0x3F);
        }
        // No overlong form, no surrogate, nothing beyond U+10FFFF.
        if ((more == 2 && code < 0x800) || (more == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += more + 1;
    }
    return true;
}

void keepRawTexts(json& document)
{
    if (document.is_string()) {
        const std::string& text = document.get_ref<const std::string&>();
        if (!isUtf8(text))
            document = json{{"hex", hexOf(text.data(), text.size())}};
        return;
    }
    if (document.is_structured())
        for (json& element : document)
            keepRawTexts(element);
}

void copyText(char* field, size_t width, const std::string& text)
{
    std::memset(field, 0, width);
    std::memcpy(field, text.data(), text.size() < width ? text.size() : width);
}

}  // namespace sim

// Reading numbers and texts out of the topology, which may write numbers in
// decimal or as "0x..." strings. Every number is read through one checked
// path: a value that is not a number, or does not fit the field it is read
// into, is refused and never cut to the field's width.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace sim {

using nlohmann::json;

// A topology value of the wrong form: text where a number belongs, a number
// beyond the range of the field it is read into. The message names the key.
class BadValue : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A whole number as the topology writes it.
struct Integer {
    bool negative = false;
    uint64_t magnitude = 0;
};

// The bytes as lower-case hex digits, two a byte.
std::string hexOf(const void* bytes, size_t size);
// Hex bytes as a state holds them: two digits a byte, in either case, with
// blanks, ':' or '-' between them if wanted; false (out empty) for any other
// character or a digit without its pair. Every reader of hex bytes takes
// them through this, and so does the state's check. Out may be null.
bool parseHex(std::string_view text, std::vector<uint8_t>* out);

// A JSON integer, or text holding one (decimal with an optional '-', or hex
// after "0x"); false for anything else, fractions and numbers beyond 64
// bits included.
bool parseInteger(const json& value, Integer* out);
// Whether the number lies in [min, max].
bool integerIn(const Integer& n, int64_t min, uint64_t max);
// Text as a message shows it: its first 64 characters, and for a longer
// text "..." and how many characters it has, so that a line stays a line.
std::string cutText(std::string_view text);
// The value as shown in a message, cut as cutText cuts.
std::string shownValue(const json& value);
// A key's name as a message quotes it, cut as cutText cuts.
std::string shownKey(std::string_view key);
// Appends "/" and the key, as a JSON pointer writes it.
void appendPointerKey(std::string& at, std::string_view key);
// A JSON pointer as a message shows it: each key cut to its first 64
// characters.
std::string shownPointer(std::string_view at);
// "the topology key \"KEY\" holds VALUE: WHY".
std::string badValueMessage(const char* key, const json& value, const std::string& why);
// "a number from MIN to MAX" ("the number N" for one).
std::string rangeText(int64_t min, uint64_t max);

template <class T>
constexpr int64_t minOf()
{
    return static_cast<int64_t>(std::numeric_limits<T>::min());
}
template <class T>
constexpr uint64_t maxOf()
{
    return static_cast<uint64_t>(std::numeric_limits<T>::max());
}

// A number given as JSON number or text that fits T; false when it is
// neither a number nor in T's range.
template <class T = uint64_t>
bool toNumber(const json& value, T* out)
{
    static_assert(std::is_integral_v<T> && sizeof(T) <= 8);
    Integer n;
    if (!parseInteger(value, &n) || !integerIn(n, minOf<T>(), maxOf<T>()))
        return false;
    *out =
        n.negative ? static_cast<T>(-static_cast<int64_t>(n.magnitude - 1) - 1) : static_cast<T>(n.magnitude);
    return true;
}

// Throws BadValue unless the value is a number that fits [min, max].
Integer checkedInteger(const char* key, const json& value, int64_t min, uint64_t max);

// The value read as the value of key (an element of its list, say): throws
// BadValue unless it is a number that fits T.
template <class T = uint64_t>
T numberOf(const json& value, const char* key)
{
    static_assert(std::is_integral_v<T> && sizeof(T) <= 8);
    Integer n = checkedInteger(key, value, minOf<T>(), maxOf<T>());
    return n.negative ? static_cast<T>(-static_cast<int64_t>(n.magnitude - 1) - 1)
                      : static_cast<T>(n.magnitude);
}

// The number at key, or fallback when the object lacks the key (or holds
// null there); throws BadValue when the key holds anything but a number
// that fits T.
template <class T = uint64_t>
T numberAt(const json& object, const char* key, std::type_identity_t<T> fallback = 0)
{
    if (!object.is_object())
        return fallback;
    auto it = object.find(key);
    return it == object.end() || it->is_null() ? fallback : numberOf<T>(*it, key);
}

// The value read into a field of the given width in bits, which takes a
// negative number as its two's complement: throws BadValue unless it fits.
uint64_t numberOfBits(const json& value, const char* key, unsigned bits);

// Whether the key holds text that is not a number: a name, for keys that
// take a name or a number.
bool holdsName(const json& object, const char* key);

// A code given by one of its names or as a number that fits T (numberAt's
// checks); fallback when the key is absent or holds another name.
template <class T>
T codeAt(const json& object, const char* key, std::initializer_list<std::pair<const char*, T>> names,
         std::type_identity_t<T> fallback)
{
    if (!holdsName(object, key))
        return numberAt<T>(object, key, fallback);
    const std::string& text = object.find(key)->template get_ref<const std::string&>();
    for (const auto& [name, code] : names)
        if (text == name)
            return code;
    return fallback;
}

// The number at key as numberAt reads it, for a field whose range is not a
// type's: [min, max].
int64_t numberInRange(const json& object, const char* key, int64_t fallback, int64_t min, int64_t max);

// The array at key, or an empty one.
const json& listAt(const json& object, const char* key);
// Whether the list holds the number (its entries read as numbers).
bool holds(const json& list, uint64_t wanted);
// The text at key, given as a string or as {"hex": "..."} (its bytes, for
// text that is not UTF-8); fallback for anything else.
std::string textAt(const json& object, const char* key, const std::string& fallback = "");
// The text a value holds in either form; false for any other value.
bool textValue(const json& value, std::string* text);

// Whether the bytes are well-formed UTF-8.
bool isUtf8(const std::string& text);
// Turns every string of the document that is not UTF-8 (bytes the program
// wrote: a name, a version text) into {"hex": "..."}, which textAt reads
// back unchanged, so that the document can be written as JSON. Member
// names are left as they are.
void keepRawTexts(json& document);

// Copies text into a fixed field, zero-filled, cut to the field's width.
void copyText(char* field, size_t width, const std::string& text);

}  // namespace sim

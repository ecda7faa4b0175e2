// The scalar values of a result document: numbers, booleans and texts, each
// with the one display flag the writers read, and the null value.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

namespace json {

// The flag means, by kind: signed numbers 1 = shown in hexadecimal in text
// output, 2 = a measurement that keeps its sign; unsigned numbers 2 = an
// integer, anything else a quantity shown with two decimals; strings 1 = a
// long text the text writer wraps; booleans unused.
template <typename T>
class TrivialType_T {
public:
    TrivialType_T(const T& value = T(), int32_t flag = 0) : value(value), flag(flag) {}
    TrivialType_T(const char* text, int32_t wrap) requires std::is_same_v<T, std::string>
        : value(text ? text : ""), flag(wrap)
    {
    }

    const T& Value() const { return value; }
    T& Value() { return value; }
    int32_t getFlag() const { return flag; }
    void setFlag(int32_t f) { flag = f; }

private:
    T value;
    int32_t flag;
};

using Signed = TrivialType_T<long>;
using Unsigned = TrivialType_T<unsigned long long>;
using Boolean = TrivialType_T<bool>;
using String = TrivialType_T<std::string>;

// Number kind of unsigned numbers that are counts rather than quantities.
constexpr int32_t kUnsignedInteger = 2;
// Display flag of signed numbers shown in hexadecimal.
constexpr int32_t kSignedHex = 1;
// Display flag of signed measurements (a temperature): where every other
// negative number, a status or a code, is shown as 255, a measurement is
// shown with its sign.
constexpr int32_t kSignedMeasurement = 2;
// Wrap flag of long texts.
constexpr int32_t kStringWrap = 1;

// A signed number flagged as a measurement.
class Measurement : public Signed {
public:
    explicit Measurement(long value) : Signed(value, kSignedMeasurement) {}
};

class Null {};

}  // namespace json

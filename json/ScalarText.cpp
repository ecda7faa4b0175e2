/*
 * Formats signed and unsigned numbers for display, with the value's flag choosing the form.
 */
#include "json/ScalarText.h"

#include <cstdint>
#include <cstdio>

namespace json {

long shownSigned(const Signed& number)
{
    // For example, -1 shows as 255 when it is a plain status and as -1 when flagged as a
    // measurement.
    if (number.Value() < 0 && number.getFlag() != kSignedMeasurement)
        return 255;
    return number.Value();
}

std::string signedText(const Signed& number)
{
    long value = shownSigned(number);
    char text[32];
    if (number.getFlag() == kSignedHex)
        std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(static_cast<uint32_t>(value)));
    else
        std::snprintf(text, sizeof text, "%ld", value);
    return text;
}

std::string unsignedText(const Unsigned& number)
{
    char text[512];
    // A count of 5 prints as 5, a quantity of 5 as 5.00.
    if (number.getFlag() == kUnsignedInteger)
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(number.Value()));
    else
        std::snprintf(text, sizeof text, "%.2lf", static_cast<double>(number.Value()));
    return text;
}

}  // namespace json

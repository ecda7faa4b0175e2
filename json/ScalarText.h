// The display texts of numbers shared by the string visitors and the text
// writer: a negative signed number shows as 255, unless it is a measurement.
#pragma once

#include <string>

#include "json/TrivialType.h"

namespace json {

// The value both writers show for a signed number.
long shownSigned(const Signed& number);
std::string signedText(const Signed& number);
std::string unsignedText(const Unsigned& number);

}  // namespace json

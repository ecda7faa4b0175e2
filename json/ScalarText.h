// The display texts of numbers shared by the string visitors and the text
// writer: a negative signed number shows as 255.
#pragma once

#include <string>

#include "json/TrivialType.h"

namespace json {

std::string signedText(const Signed& number);
std::string unsignedText(const Unsigned& number);

}  // namespace json

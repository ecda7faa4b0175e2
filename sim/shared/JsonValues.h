// Reading numbers and texts out of the topology, which may write numbers in
// decimal or as "0x..." strings.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace sim {

using nlohmann::json;

// The number at key, or fallback when absent or not a number.
uint64_t numberAt(const json& object, const char* key, uint64_t fallback = 0);
// A number given as JSON number or text; false when it is neither.
bool toNumber(const json& value, uint64_t* out);
// The array at key, or an empty one.
const json& listAt(const json& object, const char* key);
std::string textAt(const json& object, const char* key, const std::string& fallback = "");

// Copies text into a fixed field, zero-filled, cut to the field's width.
void copyText(char* field, size_t width, const std::string& text);

}  // namespace sim

// The one line that refuses a key of a RAID controller's state: the key,
// what it holds (or that it is missing), why, and where it stands.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace sim {

// Throws BadValue: "the topology key "KEY" holds VALUE: WHY (at WHERE)".
[[noreturn]] void refuseKey(const char* key, const nlohmann::json& value, const std::string& why,
                            const std::string& where);
// Throws BadValue: "the topology key "KEY" is missing: WHY (at WHERE)".
[[noreturn]] void refuseMissing(const char* key, const std::string& why, const std::string& where);
// The entry's key as it holds it, or as missing where the entry reads the
// default in its place; `at` the entry's place.
[[noreturn]] void refuseEntryKey(const nlohmann::json& entry, const char* key, const std::string& why,
                                 const std::string& at);

}  // namespace sim

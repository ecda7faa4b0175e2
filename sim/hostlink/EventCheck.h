// The controller's event log as a firmware holds it, checked when the file
// is read: numbers its 32-bit counter gave, in order. The schema holds the
// ids its fields name to their record fields.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace sim {

// Throws BadValue naming the key, what it holds, why, and where (the JSON
// pointer `at` of the controller, then the key's path) for the first event
// whose sequence number is not after the one before it in the list (the
// counter may wrap at 2^32 once), or lies farther from the oldest than the
// ring's capacity (or the list's length, where longer) allows.
void checkEvents(const nlohmann::json& controller, const std::string& at);

}  // namespace sim

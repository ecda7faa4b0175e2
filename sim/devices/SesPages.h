// The SES diagnostic pages of a simulated enclosure, built from its typed
// element lists: configuration (1), enclosure status (2) and element
// descriptors (7).
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

namespace sim {

// False for a page the enclosure does not build.
bool sesPage(const nlohmann::json& controller, const nlohmann::json& enclosure, uint8_t code,
             std::vector<uint8_t>* page);

// The enclosure's element count of a type key ("powerSupplies", "fans", ...),
// the same the enclosure lists report.
uint8_t sesElementCount(const nlohmann::json& enclosure, const char* key);

}  // namespace sim

// Lookups in the topology: the controllers one library serves.
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

namespace sim {

// Controller kinds: "mfi" (served here) and "it" (served by the HBA side).
constexpr const char* kKindMfi = "mfi";

// The library ids of the controllers of a kind, in file order.
std::vector<uint32_t> controllerIds(const nlohmann::json& state, const char* kind);
// Null when no controller of the kind has the id.
nlohmann::json* findController(nlohmann::json& state, uint32_t id, const char* kind);

}  // namespace sim

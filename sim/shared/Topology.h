// Lookups in the topology: the controllers each simulated library serves.
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

namespace sim {

// Controller kinds: "mfi" (the RAID library) and "it" (the IT controllers
// behind the HBA library's platform).
constexpr const char* kKindMfi = "mfi";
constexpr const char* kKindIt = "it";
inline constexpr const char* kControllerKinds[] = {kKindMfi, kKindIt};

// The library ids of the controllers of a kind, in file order.
std::vector<uint32_t> controllerIds(const nlohmann::json& state, const char* kind);
// Null when no controller of the kind has the id.
nlohmann::json* findController(nlohmann::json& state, uint32_t id, const char* kind);
// The controllers of a kind, in file order.
std::vector<nlohmann::json*> controllersOfKind(nlohmann::json& state, const char* kind);

}  // namespace sim

// The cache-protection module as the firmware's cache policy sees it, and
// the write policy each virtual drive has in force by it: write back holds
// only while a module is there and neither failed nor missing.
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

namespace sim {

using nlohmann::json;

enum class ModuleCondition { Well, Failed, Missing, None };

// The module's status bits: its `fwStatus` (a number or bit names), else
// those of its `state`.
uint32_t moduleStatusBits(const json& module);
// None when the controller has no module entry.
ModuleCondition moduleCondition(const json& controller);
inline bool protectsCache(ModuleCondition condition) { return condition == ModuleCondition::Well; }

// The cache-policy byte in force for a virtual drive whose set byte is
// given: a write back that the module does not protect writes through,
// an always-write-back drive writes back whatever the module.
uint8_t cachePolicyInForce(const json& vd, uint8_t setPolicy, bool protectedCache);

// The module's changes since the firmware last saw it, as its own log
// tells (its newest 150, 161 or 194): at its start it logs a module that
// failed (150) or went (161), write back put out of force (195) or back in
// (194), and each virtual drive whose policy in force that changed (54).
// With nothing logged, a module there was well and a controller without
// one never had one. True when it logged any.
bool noticeModuleChange(json& controller);

}  // namespace sim

// The drive information record (_ZR_PD_INFO) the simulated firmware keeps
// for each drive and for each enclosure's own device, built from the
// topology: identity from the INQUIRY answer, state, sizes and spare bits
// from the configuration model, paths from the enclosure's connector and the
// PHYs.
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

struct _ZR_PD_INFO;

namespace sim {

// The drive's sequence number (the topology's "seqNum", else 0).
uint16_t seqNumOf(const nlohmann::json& device);

// False when the controller has no device of that id.
bool buildPdInfo(const nlohmann::json& controller, uint64_t deviceId, _ZR_PD_INFO* info);

}  // namespace sim

// The controller properties and the BIOS settings as the simulated
// controller holds them: factory values with what the topology and the
// writes stored on top.
#pragma once

#include <nlohmann/json.hpp>

#include "records/mfi/ZrBiosData.h"
#include "records/mfi/ZrCtlrProp.h"

namespace sim {

// The 128-byte form; its first 64 bytes are the properties.
void buildProperties(const nlohmann::json& controller, ZR_CTLR_PROP_EXT* record);
void storeProperties(nlohmann::json& controller, const ZR_CTLR_PROP_EXT& record);
// With the checksum that makes its bytes sum to 0.
void buildBiosData(const nlohmann::json& controller, ZR_BIOS_DATA* record);
void storeBiosData(nlohmann::json& controller, const ZR_BIOS_DATA& record);

// For forgetBootVd: every virtual drive went.
constexpr uint64_t kEveryVd = ~uint64_t{0};
// A virtual drive that goes (by target id, or kEveryVd) takes the boot
// device with it: the BIOS data that named it names none, so no later
// drive of that target id boots unasked; true when it did.
bool forgetBootVd(nlohmann::json& controller, uint64_t targetId);

}  // namespace sim

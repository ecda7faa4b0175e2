// Builds a controller's ZR_CTRL_INFO field by field from its topology entry.
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "records/mfi/ZrCtrlInfo.h"

namespace sim {

void buildCtrlInfo(const nlohmann::json& controller, ZR_CTRL_INFO* info);

// The primary level (PRL) of RAID 1E.
constexpr uint8_t kPrlRaid1E = 0x11;

// Whether the controller offers a logical drive of a primary level (PRL)
// over so many spans, and how many drives each span may have: the level's
// drive counts, which count both spans of a spanned level (half the minimum
// then, and at most maxDrivesPerSpan).
struct LevelLimits {
    bool supported;
    unsigned minPerSpan;
    unsigned maxPerSpan;
};
LevelLimits levelLimits(const ZR_CTRL_INFO& info, uint8_t prl, unsigned spanDepth);
// One image component of the topology ({name, version, buildDate, buildTime}).
void fillImageComponent(const nlohmann::json& entry, ZR_IMAGE_COMPONENT* component);

}  // namespace sim

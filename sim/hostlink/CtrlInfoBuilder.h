// Builds a controller's ZR_CTRL_INFO field by field from its topology entry.
#pragma once

#include <nlohmann/json.hpp>

#include "records/mfi/ZrCtrlInfo.h"

namespace sim {

void buildCtrlInfo(const nlohmann::json& controller, ZR_CTRL_INFO* info);
// One image component of the topology ({name, version, buildDate, buildTime}).
void fillImageComponent(const nlohmann::json& entry, ZR_IMAGE_COMPONENT* component);

}  // namespace sim

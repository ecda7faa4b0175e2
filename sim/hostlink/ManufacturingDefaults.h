// The manufacturing defaults a controller keeps (`mfc`): the factory's over
// which the state's named fields lie, as the one record every reader takes
// them from.
#pragma once

#include <nlohmann/json.hpp>

#include "records/mfi/ZrMfcData.h"

namespace sim {

ZR_MFC_DATA manufacturingDefaults(const nlohmann::json& controller);

}  // namespace sim

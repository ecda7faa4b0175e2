// A virtual drive of a state as the configuration add would take it: its
// level over the drives of its spans and its strip size, by the
// controller's information (its flags, drive counts per level and strip
// sizes, their defaults where the state gives none).
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "records/mfi/ZrCtrlInfo.h"
#include "sim/hostlink/ConfigModel.h"

namespace sim {

// Throws BadValue naming the virtual drive's key (`raidLevel`,
// `stripSizeKB`; `where` its place) when the add would refuse its layout
// over its spans (vdSpans):
// a level the controller does not offer over its spans, a span of more or
// fewer drives than the level takes (the rows of the array, less those a
// reconstruction under way adds), spans of different sizes, or a strip
// outside the controller's.
void checkLayout(const nlohmann::json& vd, const std::vector<SpanPlace>& spans, const ZR_CTRL_INFO& info,
                 const std::string& where);

}  // namespace sim

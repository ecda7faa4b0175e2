// SCSI requests addressed to a virtual drive of a simulated controller.
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "records/hostlink/LibCommand.h"

namespace sim {

// READ(10) of the drive's sector image; other commands answer the
// firmware's invalid-command status.
uint32_t serveVdScsi(LibCommand& cmd, nlohmann::json& controller);

}  // namespace sim

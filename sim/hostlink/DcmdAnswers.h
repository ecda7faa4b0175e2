// The DCMDs the simulated firmware answers, by opcode.
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "records/hostlink/HlRecords.h"
#include "sim/shared/StateFile.h"

namespace sim {

// Answers one DCMD for the controller; an opcode the table does not list
// answers the firmware's invalid-command status.
uint32_t answerDcmd(const HlDcmdRecord& record, nlohmann::json& controller, StateFile& state);

}  // namespace sim

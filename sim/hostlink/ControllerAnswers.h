// Answers of the library-level and controller-level requests: the controller
// list, controller, PCI and driver information.
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "records/hostlink/LibCommand.h"

namespace sim {

uint32_t answerCtrlList(LibCommand& cmd, const nlohmann::json& state);
uint32_t answerCtrlInfo(LibCommand& cmd, const nlohmann::json& controller);
uint32_t answerPciInfo(LibCommand& cmd, const nlohmann::json& controller);
uint32_t answerDriverInfo(LibCommand& cmd, const nlohmann::json& controller);

}  // namespace sim

// The SMART Command Transport of simulated SATA drives: a command block
// written to SMART log 0xE0, its data read from log 0xE1 and the transport's
// status read from log 0xE0. The drive keeps the pending command in its
// topology entry between the exchanges.
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "records/scsi/AtaData.h"

namespace sim {

// Serves a SMART READ LOG or WRITE LOG of log 0xE0 or 0xE1 (the FIS's
// features and LBA low); false for any other ATA command, which the caller
// serves. status is the request's, changed set when the pending command
// changed.
bool serveSctLog(const AtaRegisterFisH2D& fis, uint8_t* data, uint32_t length, nlohmann::json& drive,
                 uint32_t* status, bool* changed);

}  // namespace sim

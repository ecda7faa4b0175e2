// The SCSI commands the simulated drives and enclosures answer, by
// operation code.
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

namespace sim {

// A command to one device; statuses as records/mfi/ZrStatus.h names them.
struct ScsiExchange {
    const nlohmann::json& controller;
    nlohmann::json& device;
    bool enclosure;
    const uint8_t* cdb = nullptr;
    uint8_t cdbLength = 0;
    // The caller's data area: data out, or room for the answer.
    uint8_t* data = nullptr;
    uint32_t dataLength = 0;
    // Answer: the bytes returned and the SCSI status byte.
    uint32_t returned = 0;
    uint8_t scsiStatus = 0;
    // Set when the command changed the device's state.
    bool changed = false;
};

// 0, or the invalid-command status for a CDB the device does not know.
uint32_t answerScsi(ScsiExchange& x);

}  // namespace sim

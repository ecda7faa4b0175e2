// Faults on demand from the topology: a request kind, optionally for one
// controller and one DCMD opcode, answers a given status, always or for a
// number of times.
#pragma once

#include <cstdint>
#include <optional>

#include "sim/hostlink/StateFile.h"

namespace sim {

struct FaultKey {
    // "init", "ctrlList", "close", "ctrlInfo", "pciInfo", "driverInfo",
    // "dcmd", "scsi", "stp", "nvme", "smp".
    const char* request;
    std::optional<uint32_t> controller;
    std::optional<uint32_t> opcode;
};

// The status of the first active fault that matches; a counted fault uses
// up one turn, which is a change of state.
std::optional<uint32_t> takeFault(StateFile& state, const FaultKey& key);

}  // namespace sim

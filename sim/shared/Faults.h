// Faults on demand from the topology's "faults" list: an entry names the
// request it stands for, narrows it with further keys (a controller, an
// opcode, a callback, a page, ...), and says what the request answers
// instead, always or for a number of times.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>

#include <nlohmann/json.hpp>

#include "sim/shared/StateFile.h"

namespace sim {

// The requests an entry may stand for: the RAID library's, "any" of one
// controller's, and the IT side's platform calls and MPI requests.
inline constexpr const char* kFaultRequests[] = {"init",       "ctrlList", "close",    "ctrlInfo", "pciInfo",
                                                 "driverInfo", "dcmd",     "scsi",     "stp",      "nvme",
                                                 "smp",        "any",      "platform", "mpi"};

// One narrowing key of a request: a number or a text. An entry with the key
// matches only a request that gives it with the same value.
struct FaultField {
    const char* name;
    std::optional<uint64_t> number;
    const char* text = nullptr;
};

// The first active entry for the request that matches; a counted entry uses
// up one turn, which is a change of state.
std::optional<nlohmann::json> takeFault(StateFile& state, const char* request,
                                        std::initializer_list<FaultField> fields);

struct FaultKey {
    // "init", "ctrlList", "close", "ctrlInfo", "pciInfo", "driverInfo",
    // "dcmd", "scsi", "stp", "nvme", "smp".
    const char* request;
    std::optional<uint32_t> controller;
    std::optional<uint32_t> opcode;
};

// The status of the first active fault of the RAID library's request.
std::optional<uint32_t> takeFault(StateFile& state, const FaultKey& key);

}  // namespace sim

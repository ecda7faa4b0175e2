// The MPI 2 requests a simulated IT controller answers: IOC Facts, Port
// Facts, Config (every action over the page copies), FW Upload, the
// two-wire bus tool of Tool Box, and the requests to its devices. Every
// reply carries an IOCStatus; a function it does not know answers Invalid
// Function.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sim/it/ConfigPages.h"
#include "sim/it/ItAdapter.h"
#include "sim/shared/StateFile.h"

namespace sim::it {

struct MpiRequest {
    const uint8_t* frame;
    uint32_t frameSize;
    uint8_t* reply;
    uint32_t replySize;
    uint8_t* dataRead;
    uint32_t dataReadSize;
    const uint8_t* dataWrite;
    uint32_t dataWriteSize;
    uint8_t* sense = nullptr;
    uint32_t senseSize = 0;
};

// What the trace line tells of one request.
struct MpiOutcome {
    uint8_t function = 0;
    bool config = false;
    uint8_t action = 0;
    PageId page{};
    // Of requests to a device, and of SAS IO Unit Control.
    std::optional<uint64_t> handle;
    std::optional<uint64_t> operation;
    uint16_t iocStatus = 0;
    // False when no reply was written (a fault, or no room for one).
    bool replied = true;
    std::string detail;
};

MpiOutcome executeMpi(const Adapter& adapter, StateFile& state, const MpiRequest& request);

}  // namespace sim::it

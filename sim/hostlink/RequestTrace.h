// The trace line of one request of the RAID library: type, command,
// controller, the DCMD's opcode, length, direction and mailbox, status.
#pragma once

#include <cstdint>

struct HlDcmdRecord;
struct LibCommand;

namespace sim {

// dcmd is the request's DCMD record, or null for other requests.
void traceRequest(const LibCommand& cmd, const HlDcmdRecord* dcmd, uint32_t status);

}  // namespace sim

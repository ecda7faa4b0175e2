// The trace line of one request of the RAID library: type, command,
// controller, the DCMD's opcode, length, direction and mailbox, or a
// pass-through's device, buffer size and request frame, then the status.
#pragma once

#include <cstdint>
#include <string>

struct HlDcmdRecord;
struct LibCommand;

namespace sim {

// The request bytes of a pass-through other than a DCMD (its header, and an
// SMP request frame), taken before the answer overwrites them; empty for
// every other request.
std::string passThruFrame(const LibCommand& cmd);

// dcmd is the request's DCMD record, or null for other requests; frame is
// what passThruFrame took before the request was served.
void traceRequest(const LibCommand& cmd, const HlDcmdRecord* dcmd, const std::string& frame, uint32_t status);

}  // namespace sim

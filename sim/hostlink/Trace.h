// ARCADM_SIM_TRACE=FILE: one line per library request, appended, so tests and
// the benchmark can count firmware requests.
#pragma once

#include <cstdint>

struct HlDcmdRecord;
struct LibCommand;

namespace sim {

// dcmd is the request's DCMD record, or null for other requests.
void traceRequest(const LibCommand& cmd, const HlDcmdRecord* dcmd, uint32_t status);

}  // namespace sim

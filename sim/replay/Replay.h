// Sends the requests of a trace again, through a library's entry, with
// buffers of the lengths the traced requests had; nothing else.
#pragma once

#include <cstddef>
#include <istream>

#include "records/hostlink/LibCommand.h"
#include "records/mpi/ItPlatformCall.h"

namespace sim {

struct ReplayResult {
    size_t sent = 0;
    // Requests whose status differs from the traced one.
    size_t differing = 0;
    // The HBA platform's calls sent again (lines traced with their input),
    // and those whose result differs from the traced one.
    size_t platformSent = 0;
    size_t platformDiffering = 0;
};

// The platform's lines go through platform, in their place among the RAID
// requests; without one they are passed over.
ReplayResult replayTrace(std::istream& trace, LibEntry entry, ItSimEntry platform = nullptr);

}  // namespace sim

// Sends the requests of a trace again, through a library's entry, with
// buffers of the lengths the traced requests had; nothing else.
#pragma once

#include <cstddef>
#include <istream>

#include "records/hostlink/LibCommand.h"

namespace sim {

struct ReplayResult {
    size_t sent = 0;
    // Requests whose status differs from the traced one.
    size_t differing = 0;
};

ReplayResult replayTrace(std::istream& trace, LibEntry entry);

}  // namespace sim

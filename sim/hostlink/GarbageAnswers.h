// A controller with broken firmware: answers a request with pseudo-random
// bytes in place of its record, from a seed the topology's fault gives.
#pragma once

#include <cstdint>

#include "records/hostlink/HlRecords.h"
#include "records/hostlink/LibCommand.h"

namespace sim {

// Fills the answer area of the request (the DCMD's buffer, the controller
// request's data, a pass-through record's data area) and answers success.
// False for a request that carries no answer: it is served as usual.
bool answerGarbage(LibCommand& cmd, const HlDcmdRecord* dcmd, uint64_t seed);

}  // namespace sim

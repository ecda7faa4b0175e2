// What the LD requests share: the virtual drive a request's LD reference
// names.
#pragma once

#include <cstdint>

#include "sim/hostlink/DcmdCall.h"

namespace sim {

// The virtual drive of the LD reference in mailbox bytes 0-3: null with
// 0x0C for a target id the controller lacks, 0x04 for a stale sequence
// number.
json* vdByReference(const DcmdCall& call, uint32_t* status);

}  // namespace sim

// The SSD-cache force flush, which shares its request with the cache flush.
#pragma once

#include <cstdint>

#include "sim/hostlink/DcmdCall.h"

namespace sim {

// Mailbox byte 0 = 7 starts a force flush (byte 1 its value), 4 ends it.
uint32_t sscForceFlush(const DcmdCall& call);

}  // namespace sim

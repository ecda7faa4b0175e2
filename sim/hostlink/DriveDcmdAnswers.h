// The drive DCMDs the simulated firmware answers besides the lists, the
// drive information and spin-up (driveOperationRoutes): summary, error
// statistics, progress and allowed operations, key ids, DPM data, hot spares,
// EPDs, and the drive operations without data, which change the state later
// reads see.
#pragma once

#include <cstdint>

#include "sim/hostlink/DcmdCall.h"

namespace sim {

// The key id of the drive whose device id mailbox bytes 0-1 name.
uint32_t driveKeyId(const DcmdCall& call);
// The drive the reference in mailbox bytes 0-3 names, with its sequence
// number checked; none, and the status to answer, when it names none.
json* driveByReference(const DcmdCall& call, uint32_t* status);

}  // namespace sim

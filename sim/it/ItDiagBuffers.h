// The simulated driver's diagnostic buffers and trigger tables (management
// callbacks 28 and 30 to 35), kept in the adapter's "diagBuffers" and
// "diagTriggers".
#pragma once

#include <cstdint>

#include "records/mpi/ItPlatformCall.h"
#include "sim/it/ItAdapter.h"
#include "sim/shared/StateFile.h"

namespace sim::it {

// The keys of "diagBuffers", by buffer type, and of "diagTriggers", by
// trigger type less one.
inline constexpr const char* kDiagBufferTypes[] = {"trace", "snapshot", "extended"};
inline constexpr const char* kDiagTriggerTables[] = {"master", "event", "scsiSense", "mpi"};

bool isDiagRequest(uint32_t callback);
// 0 when the call was delivered (the driver status says whether it was
// done), else an errno.
int diagRequest(const Adapter& adapter, StateFile& state, ItPlatformCall* call);

}  // namespace sim::it

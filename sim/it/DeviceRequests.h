// The MPI requests a simulated IT controller passes to what is attached to
// it: SCSI IO to drives and SEP devices, the enclosure processor request
// with each slot's status kept, SATA and NVMe pass-through, SMP frames to
// expanders, and SAS IO Unit Control on the controller's PHYs.
#pragma once

#include "sim/it/MpiEngine.h"

namespace sim::it {

// What the trace tells of such a request, in outcome->detail.
void describeDeviceRequest(const MpiRequest& request, MpiOutcome* outcome);
// False when the function is none of these.
bool executeDeviceRequest(const Adapter& adapter, StateFile& state, const MpiRequest& request,
                          MpiOutcome* outcome);

}  // namespace sim::it

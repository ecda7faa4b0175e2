// What one platform call brought in, as fields of its trace line, so that
// arcadm-replay can send the call again.
#pragma once

#include <string>

#include "records/mpi/ItPlatformCall.h"

namespace sim::it {

// Whether ARCADM_SIM_TRACE_CALLS asks for the inputs (anything but "0").
bool tracingInputs();

// " in=kind,id,handle,instance,count,size0,size1,outSize" and the hex of the
// parameters, path, arguments, MPI frame and data written; empty for a call
// that cannot be sent again (a disk ioctl or a diagnostic buffer call, whose
// records point at the caller's memory).
std::string callInput(const ItPlatformCall& call, bool controlDevice);

}  // namespace sim::it

// The PSoC bootloader of a simulated HBA board, on the PSoC channel's
// device selector: the requests of records/mpi/PsocBoot.h against the
// board's `psocBoot` entry, which keeps the applications' rows and the
// active application.
#pragma once

#include <cstdint>

#include "records/mpi/MpiMessages.h"
#include "sim/it/MpiCall.h"

namespace sim::it {

// Whether the request is for the bootloader (the channel's selector on a
// board with one); it is then answered.
bool psocBootRequest(MpiCall& call, const MpiIstwiRequest& frame);

}  // namespace sim::it

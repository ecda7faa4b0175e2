// The simulated IT controllers' library behind the platform stand-in,
// loaded on first use from the program's directory; without it no call
// finds an adapter or a host item.
#pragma once

#include "records/mpi/ItPlatformCall.h"

// False when the library is absent; the call then stays unanswered.
bool callSimulator(ItPlatformCall* call);

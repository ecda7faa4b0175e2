// The one entry of the simulated IT controllers' library.
#include "records/mpi/ItPlatformCall.h"
#include "sim/it/ItSimulator.h"

extern "C" __attribute__((visibility("default"))) int32_t ItPlatformCallSim(ItPlatformCall* call)
{
    return sim::it::Simulator::instance().serve(call) ? 0 : 1;
}

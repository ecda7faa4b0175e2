// The one entry of the simulated IT controllers' library. Nothing thrown
// inside reaches the caller: the call fails as an I/O error.
#include <cerrno>
#include <cstdio>
#include <exception>

#include "records/mpi/ItPlatformCall.h"
#include "sim/it/ItSimulator.h"
#include "sim/shared/SharedState.h"

extern "C" __attribute__((visibility("default"))) int32_t ItPlatformCallSim(ItPlatformCall* call)
{
    try {
        return sim::it::Simulator::instance().serve(call) ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "IT controller simulator: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "IT controller simulator: the call failed\n");
    }
    sim::SharedState::instance().abandonCall();
    if (!call)
        return 1;
    call->result = -1;
    call->error = EIO;
    return 0;
}

// The one entry of the simulated RAID controller-access library. Nothing
// thrown inside reaches the caller: the request fails as a state that
// cannot be served.
#include <cstdio>
#include <exception>

#include "records/hostlink/HlStatus.h"
#include "records/hostlink/LibCommand.h"
#include "sim/hostlink/SimLibrary.h"
#include "sim/shared/SharedState.h"

extern "C" __attribute__((visibility("default"))) uint32_t ProcessLibCommand(LibCommand* cmd)
{
    try {
        return sim::Library::instance().serve(cmd);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hostlink simulator: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "hostlink simulator: the request failed\n");
    }
    sim::SharedState::instance().abandonCall();
    return HL_ERR_FAILURE;
}

#include "sim/shared/SharedState.h"

#include "sim/shared/Trace.h"

namespace sim {

SharedState& SharedState::instance()
{
    static SharedState shared;
    return shared;
}

void SharedState::abandonCall()
{
    std::lock_guard<std::mutex> one(callMutex);
    if (state.isLocked()) {
        state.markDirty();
        state.release();
    }
}

void SharedState::restartForTests()
{
    std::lock_guard<std::mutex> one(callMutex);
    flushTrace();
    state.close();
    ++restartCount;
}

}  // namespace sim

// Looked up by name in a test binary, which loads the simulators but does not
// link them.
extern "C" __attribute__((visibility("default"))) void SimRestartForTests()
{
    sim::SharedState::instance().restartForTests();
}

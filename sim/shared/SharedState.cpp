#include "sim/shared/SharedState.h"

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

}  // namespace sim

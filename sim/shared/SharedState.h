// The one state of a process's simulated controllers: both simulators are
// loaded into the program at once and serve their calls from the same
// document under the same per-request lock, one call at a time.
#pragma once

#include <cstdint>
#include <mutex>

#include "sim/shared/StateFile.h"

namespace sim {

class SharedState {
public:
    static SharedState& instance();

    // Held for the whole of one call of either simulator.
    std::mutex& calls() { return callMutex; }
    StateFile& file() { return state; }
    // After a call that ended in an exception: what it half changed is
    // dropped (the file is read again) and the lock is let go.
    void abandonCall();

    // Tests only: a test binary run whole serves many tests in one process.
    // A restart ends the state file's session; a simulator that finds the
    // count changed at its next call starts its own session state again, as
    // a new process would find them.
    void restartForTests();
    uint64_t restarts() const { return restartCount; }

private:
    std::mutex callMutex;
    StateFile state;
    uint64_t restartCount = 0;
};

}  // namespace sim

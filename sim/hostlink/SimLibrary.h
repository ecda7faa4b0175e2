// One session of the simulated RAID controller-access library, from the
// initialisation request to the close request; each request locks the state
// file while it is served. Routes every request to its answer.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "records/hostlink/HlRecords.h"
#include "records/hostlink/LibCommand.h"
#include "sim/shared/SharedState.h"

namespace sim {

class Library {
public:
    static Library& instance();

    uint32_t serve(LibCommand* cmd);

private:
    uint32_t handle(LibCommand& cmd, HlDcmdRecord* dcmd, bool* isDcmd);
    uint32_t init();
    uint32_t close();
    uint32_t serveController(LibCommand& cmd, HlDcmdRecord* dcmd, bool* isDcmd);
    // The answer of the controller's own entry, after the faults.
    uint32_t serveOnController(LibCommand& cmd, HlDcmdRecord* dcmd, bool isDcmd, nlohmann::json& controller);
    // Checks the RAID controllers of a state read since the last check, and
    // fixes the sizes of their arrays.
    bool stateIsSound(std::string* error);
    // What the firmware does on its own at each start and after each change:
    // hot spares take the rows that need a drive, and copy members found
    // predicting their failure (a controller shut down does nothing). True
    // when it changed anything.
    bool firmwareActs();

    // Shared with the IT controllers' simulator of the same process.
    StateFile& state = SharedState::instance().file();
    bool initialized = false;
    // The last initialisation failed and no close has followed it yet.
    bool initFailed = false;
    // A served fault's wait after its change reached the file, in ms.
    uint32_t delayAfterChange = 0;
    // The state generation last found sound.
    uint64_t checkedGeneration = 0;
    // The shared state's restarts this session began after.
    uint64_t restarts = 0;
};

}  // namespace sim

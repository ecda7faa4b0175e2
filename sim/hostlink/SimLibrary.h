// One session of the simulated RAID controller-access library: from the
// initialisation request, which locks and reads the state, to the close
// request, which releases it. Routes every request to its answer.
#pragma once

#include <cstdint>

#include "sim/hostlink/StateFile.h"
#include "transport/HlRecords.h"
#include "transport/LibCommand.h"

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

    StateFile state;
    bool initialized = false;
};

}  // namespace sim

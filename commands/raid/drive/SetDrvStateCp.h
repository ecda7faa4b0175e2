// The drive state processor: online, offline, missing, unconfigured good,
// JBOD, boot drive on or off, security on a JBOD, a task-management request
// and the deletion of a JBOD, for each selected drive with one row each. A
// refused drive does not stop the others.
#pragma once

#include "cli/NXCliRootCp.h"

class SetDrvStateCp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~SetDrvStateCp() override = default;
};

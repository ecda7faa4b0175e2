// The error-counter reset processor: the PHY error counters a drive keeps
// (a command sent to the drive), and the counters the controller keeps for
// a drive or for a slot, also one without a drive.
#pragma once

#include "cli/NXCliRootCp.h"

class ResetDrvPhyErrorCcounters : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~ResetDrvPhyErrorCcounters() override = default;
};

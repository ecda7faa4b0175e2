// The drive insertion processor: a drive the user names takes a missing row
// of a drive group's array, and the controller rebuilds onto it.
#pragma once

#include "cli/NXCliRootCp.h"

class InsertDrvCp : public NXCliRootCp {
public:
    InsertDrvCp();
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~InsertDrvCp() override = default;
};

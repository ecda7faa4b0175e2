// /cx erase on an HBA: only the persistent configuration pages are erased
// here; the new pages take effect at the next controller reset.
#pragma once

#include "cli/NXCliRootCp.h"

class ITEraseCp : public NXCliRootCp {
public:
    ~ITEraseCp() override = default;

    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
};

// The JBOD view: the drives the controller exposes one to one as logical
// drives of their own, as a table, in detail, or with their unmap setting.
#pragma once

#include "cli/NXCliRootCp.h"

class ShowEpdInfoCp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~ShowEpdInfoCp() override = default;
};

// Stops the initialisation, consistency check, background initialisation
// (through the consistency check's abort) or erase of the selected virtual
// drives, EPDs or JBODs of a RAID controller.
#pragma once

#include "commands/raid/vd/VdOpFrame.h"

class StopVdOpCp : public VdOpFrame {
public:
    StopVdOpCp();
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~StopVdOpCp() override = default;

    struct Branch;

private:
    void stop(const Branch& branch, VirtualDisk* vd, int number);
};

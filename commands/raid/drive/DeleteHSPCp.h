// Takes the hot-spare role from the selected drives; a drive whose allowed
// operations forbid it gets a refusal row and nothing is sent for it.
#pragma once

#include "commands/raid/drive/DriveOpLoop.h"

class DeleteHSPCp : public DriveOpLoop {
public:
    DeleteHSPCp();
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~DeleteHSPCp() override = default;
};

// Resumes the paused rebuild or copyback of the selected drives of a RAID
// controller.
#pragma once

#include "commands/raid/drive/DriveSuspendResume.h"

class ResumeDrvOps : public DriveSuspendResume {
public:
    ResumeDrvOps();
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();
    ~ResumeDrvOps() override = default;
};

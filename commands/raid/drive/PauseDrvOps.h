// Pauses the rebuild or copyback of the selected drives of a RAID
// controller.
#pragma once

#include "commands/raid/drive/DriveSuspendResume.h"

class PauseDrvOps : public DriveSuspendResume {
public:
    PauseDrvOps();
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();
    ~PauseDrvOps() override = default;
};

// Pauses the consistency check, background initialisation or
// reconstruction of the selected virtual drives of a RAID controller.
#pragma once

#include "commands/raid/vd/VdPauseResume.h"

class SuspendVdOpCp : public VdPauseResume {
public:
    SuspendVdOpCp();
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();
    ~SuspendVdOpCp() override = default;
};

// Resumes the paused consistency check, background initialisation or
// reconstruction of the selected virtual drives of a RAID controller.
#pragma once

#include "commands/raid/vd/VdPauseResume.h"

class ResumeVdOpCp : public VdPauseResume {
public:
    ResumeVdOpCp();
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();
    ~ResumeVdOpCp() override = default;
};

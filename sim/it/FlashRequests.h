// The simulated controller's flash: downloads in pieces that the flash
// keeps and that run from the next hard reset, and the Tool Box clean tool.
#pragma once

#include "sim/it/MpiCall.h"

namespace sim::it {

void fwDownload(MpiCall& call);
void toolBoxClean(MpiCall& call);
// What was downloaded becomes what runs: the firmware, its versions and
// the option-ROM area.
void applyPendingFlash(const Adapter& adapter, StateFile& state);

}  // namespace sim::it

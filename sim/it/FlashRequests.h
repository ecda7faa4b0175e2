// The simulated controller's flash: downloads in pieces that the flash
// keeps and that run from the next hard reset, and the Tool Box clean tool.
#pragma once

#include <string>

#include "sim/it/MpiCall.h"
#include "sim/shared/SideFile.h"

namespace sim::it {

void fwDownload(MpiCall& call);
void toolBoxClean(MpiCall& call);
// What was downloaded becomes what runs: the firmware, its versions and
// the option-ROM area.
void applyPendingFlash(const Adapter& adapter, StateFile& state);
// A hard reset ends a download under way (a killed run's too): its pieces
// go, the images the flash holds stay.
void dropFlashDownload(const Adapter& adapter, StateFile& state);
// The file beside the state that keeps what the flash holds of a kind
// ("firmware", "optionRom", "cpld"), a pending one ("pending.KIND") or the
// download under way ("download").
SideFile flashFile(const Adapter& adapter, const StateFile& state, const std::string& what);

}  // namespace sim::it

// The library's information requests: its two version records (0,4) and
// (0,12), a copy of its parameters (0,6), and a controller's driver and
// operating-system information (1,19).
#pragma once

#include <cstdint>

#include "records/hostlink/HlRecords.h"
#include "records/hostlink/LibCommand.h"
#include "records/mpi/HlLibRecords.h"

uint32_t HlGetLibVersion(LibCommand* plcp);
uint32_t HlGetLibVersionLong(LibCommand* plcp);
uint32_t HlGetLibParameters(LibCommand* plcp);
uint32_t HlGetDriverInfo(LibCommand* plcp);

void HlLibVersionLong(HL_LIB_VERSION_LONG_S* record);
uint32_t GetDriverAndOsInfo(uint32_t ctrlId, HlDriverInfo* answer);

// The element status of an enclosure (8/1 and its extended form 8/5, the
// monitor's snapshot), its temperature thresholds (8/2) and the shutdown of
// its power supplies (8/4).
#pragma once

#include <cstdint>

#include "records/hostlink/LibCommand.h"
#include "records/mpi/HlEnclPages.h"

// Each writes the header and, when dataSize holds the whole answer, the
// entries; a smaller dataSize learns the size from the header.
uint32_t GetEnclStatusFunc(uint32_t ctrlId, uint16_t enclDevId, uint32_t dataSize, void* answer);
uint32_t GetEnclStatusExFunc(uint32_t ctrlId, uint16_t enclDevId, uint32_t dataSize, void* answer);
void FillEnclStatus(const HlEnclConfig* config, void* answer, const uint8_t* page);
void FillEnclStatusEx(const HlEnclConfig* config, void* answer, const uint8_t* page);
uint32_t ShutdownEnclWithId(uint32_t ctrlId, uint16_t enclDevId);

uint32_t GetEnclStatus(LibCommand* plcp);
uint32_t GetEnclStatusEx(LibCommand* plcp);
uint32_t SetEnclElement(LibCommand* plcp);
uint32_t ShutdownEncl(LibCommand* plcp);

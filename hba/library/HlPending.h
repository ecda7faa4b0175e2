// The steps of the library that a later part fills in, in one place. Until
// it does, each answers as the library does without it.
#pragma once

#include <cstdint>

#include "transport/LibCommand.h"

// The enclosure-fault monitor.
uint32_t setupEnclosureFaultMonitor();

// The handler of a request that a later part of the library serves.
uint32_t HlNotYetServed(LibCommand* cmd);

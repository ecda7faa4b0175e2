// The requests of the command table that a later part of the library
// serves answer through here until it does.
#pragma once

#include <cstdint>

#include "transport/LibCommand.h"

uint32_t HlNotYetServed(LibCommand* cmd);

// The entry of the HBA library: serves one library request record for the
// controllers with IT firmware.
#pragma once

#include <cstdint>

#include "records/hostlink/LibCommand.h"

uint32_t ProcessLibCommandIT(LibCommand* record);

// A handler of the command table.
using HlHandler = uint32_t (*)(LibCommand*);
struct HlCommandRow {
    uint8_t type;
    uint8_t cmd;
    HlHandler handler;
};
// The command table, for tests that walk it.
const HlCommandRow* HlCommandTable(unsigned* count);

// The entry of the HBA library: serves one library request record for the
// controllers with IT firmware.
#pragma once

#include <cstdint>

#include "transport/LibCommand.h"

uint32_t ProcessLibCommandIT(LibCommand* record);

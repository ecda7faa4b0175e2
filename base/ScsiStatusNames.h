// The names the debug logs give the SCSI status byte of a pass-through.
#pragma once

#include <cstdint>
#include <string>

// "Check condition" for 0x02 and so on; "0x%X (Not Defined)" for a status
// without a name.
std::string scsiStatusName(uint8_t status);

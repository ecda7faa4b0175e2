// The chip names of HBAs by PCI device id, as the system summary and the
// HBA controller report show them in the adapter type.
#pragma once

#include <cstdint>

struct HbaChipName {
    const char* name;
    // The controller report writes one blank before this name.
    bool leadingBlank;
};

// 0xE5 and 0xE6 name the chip by its PHY count (byte 4 of manufacturing
// page 5); an id outside the table is "UNKNOWN".
HbaChipName hbaChipName(uint16_t deviceId, uint8_t phyCount);

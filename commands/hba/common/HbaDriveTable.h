// The drives an HBA's drive list reports, in enclosure and slot order, as
// the drive selection and the controller report walk them.
#pragma once

#include <cstdint>
#include <vector>

struct HbaDriveEntry {
    uint16_t enclosure;
    uint16_t slot;
    uint16_t device;
    uint64_t address;
};

// The entries of a drive list (the 6152-byte answer of request 1/4), at most
// as many as it holds, sorted by enclosure device id and then slot; drives
// with equal keys keep the list's order.
std::vector<HbaDriveEntry> sortedDriveTable(const uint8_t* list);

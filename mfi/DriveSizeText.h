// The size texts of a drive: its capacity from a block count and its
// logical sector size, shared by the drive rows and the drive detail.
#pragma once

#include <cstdint>
#include <string>

// KB units of 1024: half the count for 512-byte blocks, else count x size.
std::string formatDriveSize(uint64_t blockCount, uint16_t blockSize);
// "512B" for 0 and 512, "%dB" below 1024, else in KB units.
std::string formatSectorSize(uint16_t blockSize);
// The same rule for a sector size of any width (a physical sector size).
std::string formatSectorBytes(uint64_t bytes);

// The size texts of "Size" columns (steps of 1024 in KB or KiB units, and a
// drive's marketed capacity), and the parsing of size options into blocks.
#pragma once

#include <cstdint>
#include <string>

// A size text that cannot be taken as typed (more than three fraction
// digits, a sign, or a value past 64 bits).
constexpr int kSizeTextInvalid = -1;

// Decimal digits of the value, without leading zeros; returns 0.
int formatUnsignedDecimal(uint32_t value, std::string& out);

// "512 KB", "1.500 MB": three decimals, cut rather than rounded; return 0.
int formatSizeKB(uint64_t sizeKB, std::string& out);
int formatSizeKiB(uint64_t sizeKB, std::string& out);
// The size text of the terminology in force: KiB units in the alternate
// set, else KB units.
std::string sizeTextForTerminology(uint64_t sizeKB);
// The number (with its trailing blank) and the unit name apart.
int formatSizeKB(uint64_t sizeKB, std::string& number, std::string& unit);

// The marketed capacity of a drive of blockCount blocks of blockSize bytes,
// "%.2f" in GB, TB, ...; returns 0.
int formatIdemaCapacity(uint64_t blockCount, std::string& out, uint32_t blockSize);

// "1.5" gives 1 and 500 thousandths; returns 0 or kSizeTextInvalid.
int parseSizeText(const char* text, uint64_t& whole, uint32_t& thousandths);

// Unit codes 0 KB, 1 MB, 2 GB, 3 TB; any other code leaves blocks unchanged.
// Returns 0, or kSizeTextInvalid when the size does not fit.
int sizeToBlocks(int unitCode, uint64_t whole, uint32_t thousandths, bool hasFraction, uint64_t& blocks);

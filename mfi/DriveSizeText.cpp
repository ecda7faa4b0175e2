/*
 * Turns block counts and sector sizes into text, passing whole KB of 1024 bytes to formatSizeKB
 * and writing sector sizes below 1024 as bytes.
 */
#include "mfi/DriveSizeText.h"

#include "base/SizeFormat.h"

std::string formatDriveSize(uint64_t blockCount, uint16_t blockSize)
{
    std::string text;
    // A block size of 0 is taken as 512: 2001 blocks give 1000 KB, the odd half dropped.
    if (blockSize == 0 || blockSize == 512) {
        formatSizeKB(blockCount >> 1, text);
        return text;
    }
    // (count x size) / 1024 without overflowing 64 bits; exact also for
    // sizes that are no multiple of 1024.
    uint64_t kb = (blockCount / 1024) * blockSize + (blockCount % 1024) * blockSize / 1024;
    formatSizeKB(kb, text);
    return text;
}

std::string formatSectorSize(uint16_t blockSize) { return formatSectorBytes(blockSize); }

std::string formatSectorBytes(uint64_t bytes)
{
    if (bytes == 0 || bytes == 512)
        return "512B";
    if (bytes < 1024)
        return std::to_string(bytes) + "B";
    std::string text;
    formatSizeKB(bytes / 1024, text);
    return text;
}

#include "sim/devices/AtaData.h"

#include <cstring>
#include <string>

namespace sim {

namespace {

void putWord(uint8_t* sector, unsigned word, uint16_t value)
{
    sector[2 * word] = static_cast<uint8_t>(value);
    sector[2 * word + 1] = static_cast<uint8_t>(value >> 8);
}

void putAtaString(uint8_t* at, size_t width, const std::string& text)
{
    putPadded(at, width, text);
    for (size_t i = 0; i + 1 < width; i += 2)
        std::swap(at[i], at[i + 1]);
}

// Makes the sector's bytes sum to 0, the last byte the checksum.
void sealChecksum(uint8_t* sector, uint8_t signature)
{
    sector[510] = signature;
    uint8_t sum = 0;
    for (uint32_t i = 0; i < kAtaSectorSize - 1; ++i)
        sum = static_cast<uint8_t>(sum + sector[i]);
    sector[511] = static_cast<uint8_t>(-sum);
}

struct Attribute {
    uint8_t id;
    uint16_t flags;
    uint8_t value;
    uint64_t raw;
};

}  // namespace

void ataIdentify(const DriveFacts& drive, uint8_t* out)
{
    std::memset(out, 0, kAtaSectorSize);
    putWord(out, 0, 0x0040);
    putAtaString(out + 20, 20, drive.serial);
    putAtaString(out + 46, 8, drive.firmware);
    putAtaString(out + 54, 40, drive.model);
    // LBA and 48-bit addressing, SMART, the PHY event counters and SATA
    // Gen 1 to 3 (1.5, 3 and 6 Gb/s).
    putWord(out, 49, 0x0300);
    putWord(out, 82, 0x0001);
    putWord(out, 83, 0x4400);
    putWord(out, 84, 0x4020);
    putWord(out, 76, 0x040E);
    uint64_t blocks = drive.sizeBlocks;
    uint32_t small = blocks > 0x0FFFFFFF ? 0x0FFFFFFF : static_cast<uint32_t>(blocks);
    putWord(out, 60, static_cast<uint16_t>(small));
    putWord(out, 61, static_cast<uint16_t>(small >> 16));
    for (unsigned i = 0; i < 4; ++i)
        putWord(out, 100 + i, static_cast<uint16_t>(blocks >> (16 * i)));
    putWord(out, 217, drive.ssd ? 1 : 7200);
    sealChecksum(out, 0xA5);
}

void ataSmartData(const DriveFacts& drive, uint8_t* out)
{
    std::memset(out, 0, kAtaSectorSize);
    putWord(out, 0, 0x0010);
    const Attribute attributes[] = {
        {1, 0x000F, 100, 0},
        {5, 0x0033, 100, 0},
        // Hours in the first four raw bytes, milliseconds in the next three.
        {9, 0x0032, 99, drive.powerOnHours},
        {12, 0x0032, 100, 10},
        {194, 0x0022, static_cast<uint8_t>(100 - drive.temperature % 100), drive.temperature},
    };
    uint8_t* entry = out + 2;
    for (const Attribute& a : attributes) {
        entry[0] = a.id;
        entry[1] = static_cast<uint8_t>(a.flags);
        entry[2] = static_cast<uint8_t>(a.flags >> 8);
        entry[3] = a.value;
        entry[4] = a.value;
        for (int i = 0; i < 7; ++i)
            entry[5 + i] = static_cast<uint8_t>(a.raw >> (8 * i));
        entry += 12;
    }
    sealChecksum(out, 0);
}

void ataPhyEventLog(const PhyErrors& errors, uint8_t* out)
{
    std::memset(out, 0, kAtaSectorSize);
    struct Counter {
        uint16_t id;
        uint32_t value;
    };
    // Phy resets as PHYRDY transitions, lost sync as COMRESET signatures,
    // disparity as CRC and invalid dwords as non-CRC errors of received FISes.
    const Counter counters[] = {
        {0x001, 0},
        {0x009, errors.phyReset},
        {0x00A, errors.lossOfSync},
        {0x00B, errors.disparity},
        {0x00D, errors.invalidDword},
    };
    uint8_t* at = out + 4;
    for (const Counter& c : counters) {
        uint16_t word = static_cast<uint16_t>(0x2000 | c.id);
        at[0] = static_cast<uint8_t>(word);
        at[1] = static_cast<uint8_t>(word >> 8);
        std::memcpy(at + 2, &c.value, sizeof c.value);
        at += 6;
    }
    sealChecksum(out, 0);
}

}  // namespace sim

#include "sim/devices/AtaData.h"

#include <cstring>
#include <string>

#include "records/RecordBytes.h"
#include "records/scsi/AtaData.h"

namespace sim {

namespace {

template <size_t N>
void putAtaString(uint8_t (&at)[N], const std::string& text)
{
    putPadded(at, N, text);
    for (size_t i = 0; i + 1 < N; i += 2)
        std::swap(at[i], at[i + 1]);
}

// Makes the sector's bytes sum to 0, the last byte the checksum, and puts
// it into out.
template <typename Sector>
void seal(Sector& sector, uint8_t* out)
{
    static_assert(sizeof sector == kAtaSectorSize);
    sector.checksum = 0;
    putRecord(out, sector);
    uint8_t sum = 0;
    for (uint32_t i = 0; i < kAtaSectorSize; ++i)
        sum = static_cast<uint8_t>(sum + out[i]);
    sector.checksum = static_cast<uint8_t>(-sum);
    putRecord(out, sector);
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
    AtaIdentifyData id{};
    id.generalConfiguration = 0x0040;
    putAtaString(id.serialNumber, drive.serial);
    putAtaString(id.firmwareRevision, drive.firmware);
    putAtaString(id.modelNumber, drive.model);
    // LBA and 48-bit addressing, SMART, the PHY event counters and SATA
    // Gen 1 to 3 (1.5, 3 and 6 Gb/s).
    id.capabilities = 0x0300;
    id.commandSets82 = 0x0001;
    id.commandSets83 = 0x4400;
    id.commandSets84 = 0x4020;
    id.sataCapabilities = 0x040E;
    uint64_t blocks = drive.sizeBlocks;
    id.totalSectors28 = blocks > 0x0FFFFFFF ? 0x0FFFFFFF : static_cast<uint32_t>(blocks);
    id.totalSectors48 = blocks;
    id.nominalMediaRotationRate = drive.ssd ? 1 : 7200;
    id.signature = 0xA5;
    seal(id, out);
}

void ataSmartData(const DriveFacts& drive, uint8_t* out)
{
    AtaSmartData data{};
    data.revision = 0x0010;
    const Attribute attributes[] = {
        {1, 0x000F, 100, 0},
        {5, 0x0033, 100, 0},
        // Hours in the first four raw bytes, milliseconds in the next three.
        {9, 0x0032, 99, drive.powerOnHours},
        {12, 0x0032, 100, 10},
        {194, 0x0022, static_cast<uint8_t>(100 - drive.temperature % 100), drive.temperature},
    };
    AtaSmartAttribute* entry = data.attributes;
    for (const Attribute& a : attributes) {
        entry->id = a.id;
        entry->flags = a.flags;
        entry->currentValue = a.value;
        entry->worstValue = a.value;
        for (size_t i = 0; i < sizeof entry->raw; ++i)
            entry->raw[i] = static_cast<uint8_t>(a.raw >> (8 * i));
        ++entry;
    }
    seal(data, out);
}

void ataPhyEventLog(const PhyErrors& errors, uint8_t* out)
{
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
    AtaPhyEventLog log{};
    AtaPhyEventCounter* at = log.counters;
    for (const Counter& c : counters) {
        // Two words of value.
        at->identifier = static_cast<uint16_t>(0x2000 | c.id);
        at->value = c.value;
        ++at;
    }
    seal(log, out);
}

}  // namespace sim

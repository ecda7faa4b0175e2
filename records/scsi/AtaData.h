// The ATA data of SATA drives the program reads and the simulated drives
// answer: IDENTIFY DEVICE data, SMART READ DATA with its attribute table,
// the SATA PHY event counter log, and the host-to-device and
// device-to-host register FISes. Each data record is one 512-byte sector of
// little-endian 16-bit words; ATA texts hold the two characters of each
// word exchanged.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct AtaIdentifyData {
    uint16_t generalConfiguration;
    uint16_t words1[9];
    uint8_t serialNumber[20];
    uint16_t words20[3];
    uint8_t firmwareRevision[8];
    uint8_t modelNumber[40];
    uint16_t words47[2];
    // LBA and DMA support.
    uint16_t capabilities;
    uint16_t words50[10];
    // The user addressable sectors for 28-bit commands.
    uint32_t totalSectors28;
    uint16_t words62[14];
    // The SATA generations and the PHY event counters.
    uint16_t sataCapabilities;
    uint16_t words77[5];
    // The command sets supported: SMART, 48-bit addressing, the general
    // purpose logging.
    uint16_t commandSets82;
    uint16_t commandSets83;
    uint16_t commandSets84;
    uint16_t words85[15];
    // The user addressable sectors for 48-bit commands.
    uint64_t totalSectors48;
    uint16_t words104[113];
    // 1 for a solid-state drive, else the spindle's rounds per minute.
    uint16_t nominalMediaRotationRate;
    uint16_t words218[37];
    // 0xA5, then the sum that makes the sector's bytes sum to 0.
    uint8_t signature;
    uint8_t checksum;
};

struct AtaSmartAttribute {
    uint8_t id;
    uint16_t flags;
    uint8_t currentValue;
    uint8_t worstValue;
    // Power-on hours: the hours in the first four bytes, milliseconds in the
    // next three.
    uint8_t raw[7];
};

// The raw value of the power-on hours attribute.
constexpr uint8_t ATA_SMART_POWER_ON_HOURS = 9;
struct AtaSmartPowerOnHours {
    uint32_t hours;
    // Little-endian.
    uint8_t milliseconds[3];
};

struct AtaSmartData {
    uint16_t revision;
    AtaSmartAttribute attributes[30];
    uint8_t reserved362[149];
    uint8_t checksum;
};

// A counter of the SATA PHY event counter log (0x11): bits 0-11 the
// counter's id, 12-14 its width in 16-bit words.
struct AtaPhyEventCounter {
    uint16_t identifier;
    uint32_t value;
};

struct AtaPhyEventLog {
    uint8_t reserved0[4];
    AtaPhyEventCounter counters[84];
    uint8_t reserved508[3];
    uint8_t checksum;
};

struct AtaRegisterFisH2D {
    // 0x27.
    uint8_t fisType;
    // Bit 7: a command, not a control update.
    uint8_t flags;
    uint8_t command;
    uint8_t features;
    uint8_t lbaLow;
    uint8_t lbaMid;
    uint8_t lbaHigh;
    uint8_t device;
    uint8_t lbaLowExp;
    uint8_t lbaMidExp;
    uint8_t lbaHighExp;
    uint8_t featuresExp;
    uint8_t count;
    uint8_t countExp;
    uint8_t icc;
    uint8_t control;
    uint8_t reserved16[4];
};

struct AtaRegisterFisD2H {
    // 0x34.
    uint8_t fisType;
    uint8_t flags;
    uint8_t status;
    uint8_t error;
    uint8_t lbaLow;
    uint8_t lbaMid;
    uint8_t lbaHigh;
    uint8_t device;
    uint8_t lbaLowExp;
    uint8_t lbaMidExp;
    uint8_t lbaHighExp;
    uint8_t reserved11;
    uint8_t count;
    uint8_t countExp;
    uint8_t reserved14[6];
};

// The texts of IDENTIFY DEVICE data in their reading order, each word's
// characters put back in turn, as the program hands them on.
struct AtaIdentityTexts {
    uint8_t serialNumber[20];
    uint8_t modelNumber[40];
    uint8_t firmwareRevision[8];
};

#pragma pack(pop)

template <size_t N>
void ataTextInOrder(const uint8_t (&from)[N], uint8_t (&to)[N])
{
    for (size_t i = 0; i + 1 < N; i += 2) {
        to[i] = from[i + 1];
        to[i + 1] = from[i];
    }
}

inline AtaIdentityTexts ataIdentityTexts(const AtaIdentifyData& id)
{
    AtaIdentityTexts texts{};
    ataTextInOrder(id.serialNumber, texts.serialNumber);
    ataTextInOrder(id.modelNumber, texts.modelNumber);
    ataTextInOrder(id.firmwareRevision, texts.firmwareRevision);
    return texts;
}

static_assert(sizeof(AtaIdentifyData) == 512);
static_assert(offsetof(AtaIdentifyData, serialNumber) == 20);
static_assert(offsetof(AtaIdentifyData, firmwareRevision) == 46);
static_assert(offsetof(AtaIdentifyData, modelNumber) == 54);
static_assert(offsetof(AtaIdentifyData, capabilities) == 2 * 49);
static_assert(offsetof(AtaIdentifyData, totalSectors28) == 2 * 60);
static_assert(offsetof(AtaIdentifyData, sataCapabilities) == 2 * 76);
static_assert(offsetof(AtaIdentifyData, commandSets82) == 2 * 82);
static_assert(offsetof(AtaIdentifyData, totalSectors48) == 2 * 100);
static_assert(offsetof(AtaIdentifyData, nominalMediaRotationRate) == 2 * 217);
static_assert(offsetof(AtaIdentifyData, signature) == 510);
static_assert(sizeof(AtaSmartAttribute) == 12);
static_assert(offsetof(AtaSmartAttribute, currentValue) == 3);
static_assert(offsetof(AtaSmartAttribute, raw) == 5);
static_assert(sizeof(AtaSmartPowerOnHours) == sizeof(AtaSmartAttribute::raw));
static_assert(sizeof(AtaSmartData) == 512);
static_assert(offsetof(AtaSmartData, attributes) == 2);
static_assert(sizeof(AtaPhyEventCounter) == 6);
static_assert(sizeof(AtaPhyEventLog) == 512);
static_assert(offsetof(AtaPhyEventLog, counters) == 4);
static_assert(sizeof(AtaRegisterFisH2D) == 20);
static_assert(offsetof(AtaRegisterFisH2D, command) == 2);
static_assert(offsetof(AtaRegisterFisH2D, features) == 3);
static_assert(offsetof(AtaRegisterFisH2D, lbaLow) == 4);
static_assert(offsetof(AtaRegisterFisH2D, lbaMid) == 5);
static_assert(offsetof(AtaRegisterFisH2D, lbaHigh) == 6);
static_assert(offsetof(AtaRegisterFisH2D, count) == 12);
static_assert(sizeof(AtaRegisterFisD2H) == 20);
static_assert(sizeof(AtaIdentityTexts) == 68);
static_assert(offsetof(AtaIdentityTexts, modelNumber) == 20);
static_assert(offsetof(AtaIdentityTexts, firmwareRevision) == 60);
static_assert(offsetof(AtaRegisterFisD2H, status) == 2);
static_assert(offsetof(AtaRegisterFisD2H, error) == 3);

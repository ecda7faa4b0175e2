// The partition tables the partition scans read from a drive's first
// blocks: the MBR with its four entries, and the GPT header and entries that
// a protective MBR points to; with their fields' offsets in bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct MbrPartitionEntry {
    uint8_t bootIndicator;
    uint8_t firstChs[3];
    uint8_t type;
    uint8_t lastChs[3];
    uint32_t firstLba;
    uint32_t sectorCount;
};

struct MbrSector {
    uint8_t bootCode[446];
    MbrPartitionEntry entries[4];
    // 0x55 0xAA.
    uint8_t signature[2];
};

// The GPT header at LBA 1.
struct GptHeader {
    char signature[8];
    uint32_t revision;
    uint32_t headerSize;
    uint32_t headerCrc;
    uint32_t reserved20;
    uint64_t currentLba;
    uint64_t backupLba;
    uint64_t firstUsableLba;
    uint64_t lastUsableLba;
    uint8_t diskGuid[16];
    uint64_t entriesLba;
    uint32_t entryCount;
    uint32_t entrySize;
    uint32_t entriesCrc;
};

struct GptEntry {
    uint8_t typeGuid[16];
    uint8_t uniqueGuid[16];
    uint64_t firstLba;
    uint64_t lastLba;
    uint64_t attributes;
    uint16_t name[36];
};

#pragma pack(pop)

static_assert(sizeof(MbrPartitionEntry) == 16);
static_assert(offsetof(MbrPartitionEntry, type) == 4);
static_assert(offsetof(MbrPartitionEntry, firstLba) == 8);
static_assert(offsetof(MbrPartitionEntry, sectorCount) == 12);
static_assert(sizeof(MbrSector) == 512);
static_assert(offsetof(MbrSector, entries) == 446);
static_assert(offsetof(MbrSector, signature) == 510);
static_assert(sizeof(GptHeader) == 92);
static_assert(offsetof(GptHeader, revision) == 8);
static_assert(offsetof(GptHeader, headerSize) == 12);
static_assert(offsetof(GptHeader, currentLba) == 24);
static_assert(offsetof(GptHeader, backupLba) == 32);
static_assert(offsetof(GptHeader, firstUsableLba) == 40);
static_assert(offsetof(GptHeader, lastUsableLba) == 48);
static_assert(offsetof(GptHeader, entriesLba) == 72);
static_assert(offsetof(GptHeader, entryCount) == 80);
static_assert(offsetof(GptHeader, entrySize) == 84);
static_assert(sizeof(GptEntry) == 128);
static_assert(offsetof(GptEntry, uniqueGuid) == 16);
static_assert(offsetof(GptEntry, firstLba) == 32);
static_assert(offsetof(GptEntry, lastLba) == 40);

constexpr uint32_t kMbrEntriesOffset = offsetof(MbrSector, entries);
constexpr uint32_t kMbrEntrySize = sizeof(MbrPartitionEntry);
constexpr uint32_t kMbrEntryCount = 4;
// In an entry: the boot indicator, the type, the first LBA and the count.
constexpr uint32_t kMbrEntryBoot = offsetof(MbrPartitionEntry, bootIndicator);
constexpr uint32_t kMbrEntryType = offsetof(MbrPartitionEntry, type);
constexpr uint32_t kMbrEntryStart = offsetof(MbrPartitionEntry, firstLba);
constexpr uint32_t kMbrEntryCountOffset = offsetof(MbrPartitionEntry, sectorCount);
constexpr uint8_t kMbrBootable = 0x80;
constexpr uint8_t kMbrTypeNtfs = 0x07;
constexpr uint8_t kMbrTypeProtectiveGpt = 0xEE;
// 0x55 0xAA at 510 and 511.
constexpr uint32_t kMbrSignatureOffset = offsetof(MbrSector, signature);

constexpr char kGptSignature[8] = {'E', 'F', 'I', ' ', 'P', 'A', 'R', 'T'};
constexpr uint32_t kGptEntriesLbaOffset = offsetof(GptHeader, entriesLba);
constexpr uint32_t kGptEntryCountOffset = offsetof(GptHeader, entryCount);
constexpr uint32_t kGptEntrySizeOffset = offsetof(GptHeader, entrySize);
constexpr uint32_t kGptEntrySize = sizeof(GptEntry);
// In an entry: the type GUID, then the first and the last LBA.
constexpr uint32_t kGptEntryFirstLba = offsetof(GptEntry, firstLba);
constexpr uint32_t kGptEntryLastLba = offsetof(GptEntry, lastLba);

// Type GUIDs in their on-disk (mixed-endian) byte order.
constexpr uint8_t kGptTypeEfiSystem[16] = {0x28, 0x73, 0x2A, 0xC1, 0x1F, 0xF8, 0xD2, 0x11,
                                           0xBA, 0x4B, 0x00, 0xA0, 0xC9, 0x3E, 0xC9, 0x3B};
constexpr uint8_t kGptTypeMicrosoftReserved[16] = {0x16, 0xE3, 0xC9, 0xE3, 0x5C, 0x0B, 0xB8, 0x4D,
                                                   0x81, 0x7D, 0xF9, 0x2D, 0xF0, 0x02, 0x15, 0xAE};

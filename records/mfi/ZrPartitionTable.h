// The partition tables the partition scans read from a drive's first
// blocks: the MBR with its four entries, and the GPT header and entries that
// a protective MBR points to. Offsets in bytes.
#pragma once

#include <cstdint>

constexpr uint32_t kMbrEntriesOffset = 446;
constexpr uint32_t kMbrEntrySize = 16;
constexpr uint32_t kMbrEntryCount = 4;
// In an entry: the boot indicator, the type, the first LBA and the count.
constexpr uint32_t kMbrEntryBoot = 0;
constexpr uint32_t kMbrEntryType = 4;
constexpr uint32_t kMbrEntryStart = 8;
constexpr uint32_t kMbrEntryCountOffset = 12;
constexpr uint8_t kMbrBootable = 0x80;
constexpr uint8_t kMbrTypeNtfs = 0x07;
constexpr uint8_t kMbrTypeProtectiveGpt = 0xEE;
// 0x55 0xAA at 510 and 511.
constexpr uint32_t kMbrSignatureOffset = 510;

// The GPT header at LBA 1.
constexpr char kGptSignature[8] = {'E', 'F', 'I', ' ', 'P', 'A', 'R', 'T'};
constexpr uint32_t kGptEntriesLbaOffset = 72;
constexpr uint32_t kGptEntryCountOffset = 80;
constexpr uint32_t kGptEntrySizeOffset = 84;
constexpr uint32_t kGptEntrySize = 128;
// In an entry: the type GUID, then the first and the last LBA.
constexpr uint32_t kGptEntryFirstLba = 32;
constexpr uint32_t kGptEntryLastLba = 40;

// Type GUIDs in their on-disk (mixed-endian) byte order.
constexpr uint8_t kGptTypeEfiSystem[16] = {0x28, 0x73, 0x2A, 0xC1, 0x1F, 0xF8, 0xD2, 0x11,
                                           0xBA, 0x4B, 0x00, 0xA0, 0xC9, 0x3E, 0xC9, 0x3B};
constexpr uint8_t kGptTypeMicrosoftReserved[16] = {0x16, 0xE3, 0xC9, 0xE3, 0x5C, 0x0B, 0xB8, 0x4D,
                                                   0x81, 0x7D, 0xF9, 0x2D, 0xF0, 0x02, 0x15, 0xAE};

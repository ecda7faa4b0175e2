// A controller firmware image as the flash requests carry it: a run of
// components, each led by a 1084-byte flash header; the component tags the
// firmware knows, the gas-gauge component's CRC, and the flash requests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Mailbox word 0: the image size in bytes. No data.
constexpr uint32_t ZR_DCMD_CTRL_FLASH_FW_OPEN = 0x010F0100;
// Mailbox word 0: the chunk's offset in the image; written, 1 to 32768 bytes.
constexpr uint32_t ZR_DCMD_CTRL_FLASH_FW_DOWNLOAD = 0x010F0200;
// Mailbox bytes: see ZR_FLASH_* below. No data.
constexpr uint32_t ZR_DCMD_CTRL_FLASH_FW_FLASH = 0x010F0300;
constexpr uint32_t ZR_DCMD_CTRL_FLASH_FW_CLOSE = 0x010F0400;
// The opcode table lists it; nothing here sends it, so its name gives only
// its family and code.
constexpr uint32_t ZR_DCMD_CTRL_FLASH_OP_08 = 0x010F0800;
// Private: mailbox bytes 0-3 5, 0x52, 1, 0, word 2 the VPD length; written:
// the 32-bit total length, three zero bytes, the VPD bytes.
constexpr uint32_t ZR_DCMD_MFC_GG_VPD_WRITE = 0x010EE101;
constexpr uint32_t kZrGgVpdWriteHead = 7;

// Flash mailbox: byte 0 reset now, byte 1 force or boot block, byte 2 locale.
constexpr unsigned ZR_FLASH_MAILBOX_MODE = 1;
constexpr unsigned ZR_FLASH_MAILBOX_LOCALE = 2;
constexpr uint8_t ZR_FLASH_RESET_NOW = 1;
constexpr uint8_t ZR_FLASH_FORCE = 1;
constexpr uint8_t ZR_FLASH_BOOT_BLOCK = 2;

constexpr uint32_t kZrFlashChunk = 32768;

#pragma pack(push, 1)

struct _FLASH_HDR {
    uint32_t checkWord;
    uint8_t reserved4[12];
    char tag[4];
    uint8_t reserved20[4];   // byte 20 is zero
    uint32_t length;         // header included
    uint32_t versionOffset;  // from the header's first byte
    uint8_t reserved32[8];
    uint32_t envOffset;
    uint8_t reserved44[4];
    char subTag[4];  // gas gauge: "FEXP"
    uint8_t reserved52[4];
    uint32_t crc;  // gas gauge
    uint8_t reserved60[2];
    char moduleVersion[8];  // gas gauge with FEXP, not always terminated
    uint8_t reserved70[8];
    uint32_t vpdOffset;  // from the component's start; 0 none
    uint32_t vpdLength;
    uint8_t reserved86[998];
};

#pragma pack(pop)

static_assert(sizeof(_FLASH_HDR) == 1084);
static_assert(offsetof(_FLASH_HDR, tag) == 16);
static_assert(offsetof(_FLASH_HDR, length) == 24);
static_assert(offsetof(_FLASH_HDR, versionOffset) == 28);
static_assert(offsetof(_FLASH_HDR, envOffset) == 40);
static_assert(offsetof(_FLASH_HDR, subTag) == 48);
static_assert(offsetof(_FLASH_HDR, crc) == 56);
static_assert(offsetof(_FLASH_HDR, moduleVersion) == 62);
static_assert(offsetof(_FLASH_HDR, vpdOffset) == 78);
static_assert(offsetof(_FLASH_HDR, vpdLength) == 82);

constexpr uint32_t kFlashHeaderSize = sizeof(_FLASH_HDR);

// A component's environment block (at envOffset): the length of its texts,
// then NUL-ended texts ("PACKAGE=..."), an empty one last.
struct _FLASH_ENV_HEAD {
    uint32_t length;
};
constexpr uint32_t kFlashEnvHeadSize = sizeof(_FLASH_ENV_HEAD);
static_assert(kFlashEnvHeadSize == 4);

// The PnP block of an SBR component, from its byte 1024: u32 at 4 the start
// of the register table (which begins that value + 34 bytes into the block),
// u32 at 8 its end value (the table's length is that value - 34, modulo
// 256); 6-byte entries of a u32 register value and a 10-bit index (byte 4,
// bits 8-9 in bits 0-1 of byte 5). Index 0 holds the vendor and device ids,
// index 11 the subsystem's, each pair low word first.
constexpr uint32_t kSbrPnpBlockAt = 1024;
constexpr uint32_t kSbrPnpBlockSize = 1280;
constexpr uint32_t kSbrPnpTableStartAt = 4;
constexpr uint32_t kSbrPnpTableEndAt = 8;
constexpr uint32_t kSbrPnpTableBias = 34;
constexpr uint32_t kSbrPnpEntrySize = 6;
constexpr uint16_t kSbrPnpIndexIds = 0;
constexpr uint16_t kSbrPnpIndexSubsystem = 11;

// Four characters in file order as the 32-bit word they make.
constexpr uint32_t flashWord(const char (&text)[5])
{
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}

inline uint32_t flashLoad32(const uint8_t* bytes)
{
    uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// The component tags the firmware knows, in table order ("CBB " twice, as
// the table has it).
constexpr uint32_t kFlashComponentTags[] = {
    flashWord("SBR\0"), flashWord("APP "), flashWord("CTLR"), flashWord("BCON"),
    flashWord("BIOS"),  flashWord("HIIM"), flashWord("PCLI"), flashWord("BOOT"),
    flashWord("NVDT"),  flashWord("CBB "), flashWord("BQMI"), flashWord("TMMC"),
    flashWord("TMMB"),  flashWord("CBB "), flashWord("BTBL"), flashWord("PBLP"),
};
constexpr size_t kFlashComponentTagCount = sizeof kFlashComponentTags / sizeof kFlashComponentTags[0];
static_assert(kFlashComponentTagCount == 16);

constexpr bool isFlashComponentTag(uint32_t tag)
{
    for (uint32_t known : kFlashComponentTags)
        if (known == tag)
            return true;
    return false;
}

// The reflected CRC-32 of IEEE 802.3, bytes least significant bit first,
// without the final inversion; the register starts where the caller says.
inline uint32_t crc32Update(const uint8_t* bytes, size_t count, uint32_t crc)
{
    for (size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

// A gas-gauge component's CRC: bytes 0-55 and 60 to length - 1, from 0.
// The caller makes sure the component holds length bytes (at least 60).
inline uint32_t flashComponentCrc(const uint8_t* component, uint32_t length)
{
    constexpr uint32_t at = offsetof(_FLASH_HDR, crc);
    uint32_t crc = crc32Update(component, at, 0);
    return crc32Update(component + at + 4, length - at - 4, crc);
}

// The heads of the images an IT controller's flash holds: the firmware in
// its two layouts (generic components, or the MPI 2 image header) and the
// PCI expansion-ROM images of the option-ROM area. Shared with the simulated
// controllers, so each head is defined once.
#pragma once

#include <cstddef>
#include <cstdint>

// The first word of an image in the generic component layout.
constexpr uint32_t FW_COMPONENT_SIGNATURE = 0xEB000042;
// The component kinds as four characters, little-endian.
constexpr uint32_t FW_COMPONENT_CBB = 0x20424243;
constexpr uint32_t FW_COMPONENT_APP = 0x20505041;
// Every bit of it is set in Signature0 of an MPI 2 layout head.
constexpr uint32_t FW_MPI2_SIGNATURE0_BITS = 0x5AEAA500;

#pragma pack(push, 1)

// The 256-byte head of one component of the generic layout.
struct FwComponentHeader {
    uint32_t signature0;
    uint8_t reserved4[12];
    uint32_t signature1;
    uint8_t reserved20[4];
    // Bytes of the component, head included: the next head follows.
    uint32_t length;
    // From the head's first byte: the component's version text (ends in a
    // NUL within the first 1084 bytes) and its environment block (a 32-bit
    // length, then NAME=value texts each ending in a NUL, an empty one last).
    uint32_t versionOffset;
    uint8_t reserved32[8];
    uint32_t envOffset;
    uint32_t packageVersion;
    uint8_t reserved48[8];
    uint32_t crc;
    uint8_t reserved60[2];
    uint16_t productSpecificFlags;
    uint8_t reserved64[20];
    // Bytes dev, unit, minor, major: read as one word, major first.
    uint32_t version;
    // The NVDATA version the firmware was built with, as version.
    uint32_t nvdataVersion;
    uint8_t reserved92[32];
    uint32_t nextImageHeaderOffset;
    uint8_t reserved128[128];
};
static_assert(sizeof(FwComponentHeader) == 256);
static_assert(offsetof(FwComponentHeader, signature1) == 0x10);
static_assert(offsetof(FwComponentHeader, length) == 0x18);
static_assert(offsetof(FwComponentHeader, versionOffset) == 28);
static_assert(offsetof(FwComponentHeader, envOffset) == 40);
static_assert(offsetof(FwComponentHeader, packageVersion) == 44);
static_assert(offsetof(FwComponentHeader, crc) == 0x38);
static_assert(offsetof(FwComponentHeader, productSpecificFlags) == 0x3E);
static_assert(offsetof(FwComponentHeader, version) == 0x54);
static_assert(offsetof(FwComponentHeader, nvdataVersion) == 0x58);
static_assert(offsetof(FwComponentHeader, nextImageHeaderOffset) == 0x7C);
// The CRC covers the component's bytes less its own four.
constexpr uint32_t FW_COMPONENT_CRC_AT = offsetof(FwComponentHeader, crc);
constexpr uint32_t FW_COMPONENT_CRC_END = FW_COMPONENT_CRC_AT + sizeof(FwComponentHeader::crc);

// The MPI 2 firmware image header; in the MPI 2 layout the image begins with
// one whose ImageSize is the offset of the header proper.
struct FwMpi2ImageHeader {
    uint32_t signature;
    uint32_t signature0;
    uint32_t signature1;
    uint32_t signature2;
    uint32_t mpiVersion;
    uint32_t fwVersion;
    uint32_t nvdataVersion;
    uint32_t packageVersion;
    uint16_t vendorId;
    uint16_t productId;
    uint16_t protocolFlags;
    uint16_t reserved38;
    uint32_t iocCapabilities;
    uint32_t imageSize;
    uint32_t nextImageHeaderOffset;
    uint32_t checksum;
    uint8_t reserved56[200];
};
static_assert(sizeof(FwMpi2ImageHeader) == 256);
static_assert(offsetof(FwMpi2ImageHeader, signature0) == 4);
static_assert(offsetof(FwMpi2ImageHeader, fwVersion) == 20);
static_assert(offsetof(FwMpi2ImageHeader, packageVersion) == 28);
static_assert(offsetof(FwMpi2ImageHeader, productId) == 34);
static_assert(offsetof(FwMpi2ImageHeader, imageSize) == 44);
static_assert(offsetof(FwMpi2ImageHeader, nextImageHeaderOffset) == 0x30);
// The bits of a following header's Signature0 that a 64-bit capable
// processor's image leaves clear, bit 0 aside.
constexpr uint32_t FW_MPI2_64BIT_MASK = 0xA5155AFF;
// The MPI set of an image header's Signature0 to Signature2, its type word
// (0: a firmware image), and where its two what-string markers lie.
constexpr uint32_t FW_MPI2_SIGNATURE1_BITS = 0xA55AEAA5;
constexpr uint32_t FW_MPI2_SIGNATURE2_BITS = 0x5AA55AEA;
constexpr uint32_t FW_MPI2_TYPE_WORD = offsetof(FwMpi2ImageHeader, protocolFlags);
constexpr uint32_t FW_MPI2_WHAT_AT[2] = {100, 136};

// The head of a signed image: the signed-image marker word, the component's
// tag ("CBB " boot block, "APP "), where the inner header lies (a
// FwComponentHeader, from the head's first byte), "FEXP" and the head's size.
struct FwSignedImageHeader {
    uint32_t marker;
    uint8_t reserved4[12];
    char tag[4];
    uint8_t reserved20[4];
    uint32_t innerOffset;
    uint8_t reserved28[20];
    char subTag[4];
    uint32_t headSize;
    uint8_t reserved56[200];
};
static_assert(sizeof(FwSignedImageHeader) == 256);
static_assert(offsetof(FwSignedImageHeader, tag) == 16);
static_assert(offsetof(FwSignedImageHeader, innerOffset) == 24);
static_assert(offsetof(FwSignedImageHeader, subTag) == 48);
static_assert(offsetof(FwSignedImageHeader, headSize) == 52);
constexpr uint32_t FW_SIGNED_HEAD_SIZE = 256;
// A signed inner header's extended-image offset that names none.
constexpr uint32_t FW_NO_EXT_IMAGE = 0xFFFFFFFF;

// The head of a PCI expansion-ROM image.
constexpr uint16_t ROM_SIGNATURE = 0xAA55;
constexpr uint16_t ROM_SIGNATURE_BLANK = 0xBB55;
struct RomImageHeader {
    uint16_t signature;
    uint8_t reserved2[2];
    // An EFI image's: ROM_EFI_SIGNATURE.
    uint16_t efiSignature;
    uint8_t reserved6[18];
    uint16_t pcirOffset;
};
constexpr uint16_t ROM_EFI_SIGNATURE = 0x0EF1;
static_assert(sizeof(RomImageHeader) == 26);
static_assert(offsetof(RomImageHeader, efiSignature) == 4);
static_assert(offsetof(RomImageHeader, pcirOffset) == 0x18);
// The u16 of an EFI image that completes its version word.
constexpr uint32_t ROM_EFI_VERSION_OFFSET = 0x1A;
// The two bytes of a legacy image's PCI data structure that complete its
// version word, before and from structure revision 3.
constexpr uint32_t ROM_X86_VERSION_AT = 24;
constexpr uint32_t ROM_X86_VERSION_AT_REV3 = 28;

// The PCI data structure of a ROM image.
struct RomPcir {
    char signature[4];
    uint16_t vendorId;
    uint16_t deviceId;
    uint16_t reserved8;
    uint16_t length;
    uint8_t revision;
    uint8_t classCode[3];
    // In 512-byte units.
    uint16_t imageLength;
    uint16_t revisionLevel;
    uint8_t codeType;
    uint8_t indicator;
    uint16_t reserved22;
};
static_assert(sizeof(RomPcir) == 24);
static_assert(offsetof(RomPcir, deviceId) == 6);
static_assert(offsetof(RomPcir, revision) == 0x0C);
static_assert(offsetof(RomPcir, imageLength) == 0x10);
static_assert(offsetof(RomPcir, revisionLevel) == 0x12);
static_assert(offsetof(RomPcir, codeType) == 0x14);
static_assert(offsetof(RomPcir, indicator) == 0x15);
constexpr uint8_t ROM_CODE_X86 = 0;
constexpr uint8_t ROM_CODE_FCODE = 1;
constexpr uint8_t ROM_CODE_EFI = 3;
constexpr uint8_t ROM_INDICATOR_LAST = 0x80;
constexpr uint32_t ROM_UNIT = 512;
// The SCCS what-string marker "@(#)" that precedes an image's version text.
constexpr uint8_t ROM_WHAT_MARKER[4] = {0x40, 0x28, 0x23, 0x29};

#pragma pack(pop)

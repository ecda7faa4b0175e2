// Reading images back out of an IT controller's flash with the MPI firmware
// upload, and the version words they carry: the firmware package and
// version, the 64-bit processor test, and the option-ROM versions.
#pragma once

#include <cstdint>

// Reads bufferSize bytes of an image from startOffset in pieces of at most
// 64 KiB; with no buffer (size 0) it only asks the image's size.
uint32_t UploadImage(uint32_t ctrlId, uint8_t imageType, uint8_t* buffer, uint32_t bufferSize,
                     uint32_t startOffset, uint32_t* actualImageSize);

// Sizes a controller answers are bounded before anything is allocated or
// walked by them. No IT controller's flash is larger than this; every image
// is part of the flash.
constexpr uint32_t HL_MAX_FLASH_SIZE = 32u << 20;
// The most of the option-ROM area a walk looks at: a controller that reports
// a larger area (up to 4 GiB) would otherwise be asked for millions of
// windows.
constexpr uint32_t HL_MAX_ROM_AREA = 0x200000;
// The largest image the controller can hold: the size of its whole flash as
// it reports it, when it reports one of at most HL_MAX_FLASH_SIZE, else
// HL_MAX_FLASH_SIZE.
uint32_t HlLargestImage(uint32_t ctrlId);

// The x86 BIOS, FCode and EFI versions, in that order; 0 where there is none.
struct HlBiosVersions {
    uint32_t x86;
    uint32_t fcode;
    uint32_t efi;
};
uint32_t GetAllBiosVersions(uint32_t ctrlId, HlBiosVersions* versions);
// The same, handed out separately; nothing is written when the read fails.
uint32_t GetAllBiosVersionsSplit(uint32_t ctrlId, uint32_t* x86, uint32_t* efi, uint32_t* fcode);

// 0-9, a-f, A-F as 0 to 15; any other character 0.
uint8_t HexDigitValue(char c);

// "%.2d.%.2d.%.2d.%.2d" of a version word, most significant byte first.
void HlFormatVersion(uint32_t version, char* text, unsigned size);

uint32_t GetPackageVersion(uint32_t ctrlId, char* text);
uint32_t GetFirmwareVersion(uint32_t ctrlId, char* text);
uint8_t is64BitProcessorCapable(uint32_t ctrlId);

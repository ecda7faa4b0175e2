// The option-ROM area of an IT controller: a chain of PCI expansion-ROM
// images (x86 BIOS, EFI, FCode). A flash of one kind rebuilds the whole
// area from the new image and the controller's current images of the other
// kinds, each patched for this controller.
#pragma once

#include <cstdint>
#include <vector>

#include "records/hostlink/LibCommand.h"
#include "records/mpi/MpiPages.h"

constexpr uint32_t HL_ERR_ROM_SIGNATURE = 0x810C;
constexpr uint32_t HL_ERR_ROM_CHECKSUM = 0x810D;
constexpr uint32_t HL_ERR_ROM_IMAGE = 0x810E;

uint32_t verifyBiosFcodeImage(uint32_t deviceId, const uint8_t* image, uint32_t length, uint8_t codeType,
                              bool generic);

// One part of an option-ROM file: where it starts and how long it is.
struct HlRomPart {
    uint32_t offset = 0;
    uint32_t length = 0;
    bool present() const { return length != 0; }
};
struct HlRomParts {
    HlRomPart x86;
    HlRomPart efi;
    HlRomPart fcode;
    HlRomPart extra;
};
void GetCoreImage(const uint8_t* image, uint32_t length, HlRomParts* parts);
uint32_t fixupBiosFcodeImage(uint32_t deviceId, std::vector<uint8_t>* part, bool last);
// The controller's current image of a code type; none leaves it empty.
uint32_t doBiosFcodeUpload(uint32_t ctrlId, std::vector<uint8_t>* image, uint8_t codeType);
void SplitImageTail(std::vector<uint8_t>* image, std::vector<uint8_t>* tail);
void printWhatString(const char* name, const uint8_t* image, uint32_t length);

// The checks of an option-ROM component that need nothing from the
// controller; doBiosFcodeDownload makes them too.
uint32_t HlCheckRomComponent(const LibCommand& component, uint32_t deviceId, bool generic);
uint32_t doBiosFcodeDownload(const LibCommand& component, const MpiIocPage0& ioc, bool generic);

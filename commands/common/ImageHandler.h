// A whole firmware image file in memory: its components found by signature
// word and tag, their environment values, and the flash of one component to
// a RAID controller through the open, download, flash and close requests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "records/mfi/ZrFlashImage.h"

class CpController;

constexpr uint32_t kImageHandlerSlots = 64;

struct FlashHeaderSlot {
    _FLASH_HDR header{};
    const uint8_t* headerInImage = nullptr;
    // Set by callers (componentStart + envOffset) before a look-up.
    const uint8_t* envData = nullptr;
    // The lengths of the components accepted before this one.
    int32_t imageOffset = 0;
    const uint8_t* componentStart = nullptr;
};

class ImageHandler {
public:
    ImageHandler() = default;
    ImageHandler(const ImageHandler&) = delete;
    ImageHandler& operator=(const ImageHandler&) = delete;

    // The new buffer, or null when the file cannot be read whole or is
    // larger than bound.
    uint8_t* readFile2Buffer(const char* path, uint64_t bound);
    // Holds a copy of an image already read.
    void useImage(const uint8_t* image, uint32_t size);
    // The number of components found (0 to 64).
    uint32_t getFlashHeadersInMem();
    // The value text of the entry NAME=value in an environment block (its
    // 32-bit length, then the texts), or null. The block is read no further
    // than available bytes from its start.
    static const char* getEnvValue(const char* name, const uint8_t* block, uint64_t available);
    // The same over the texts alone, length bytes of them.
    static const char* findEnvText(const char* name, const uint8_t* texts, uint64_t length);
    // The slot's environment block inside the buffer, stored as its envData,
    // or null when the offset, its length word or its texts leave the
    // component.
    const uint8_t* envBlockOf(uint32_t slot);
    // The bytes of the buffer from p to its end (0 outside it).
    uint64_t bytesFrom(const uint8_t* p) const;
    // 0 when the slot's component was downloaded and flashed, else the
    // status of the request that failed.
    int FlashImage(uint32_t slot, CpController* controller);
    int SendFlashCmd(uint32_t opcode, uint32_t mbox0, void* data, CpController* controller, uint32_t length);

    FlashHeaderSlot slots[kImageHandlerSlots];
    uint32_t headerCount = 0;
    std::unique_ptr<uint8_t[]> imageBuffer;
    uint32_t imageSize = 0;
};

// Sends one request of the flash sequences: mailbox word 0 as given, the
// rest zero; length 0 is the opcode's default (the controller information
// and the module design record have one, the others carry no data).
int sendFlashRequest(uint32_t opcode, uint32_t mbox0, void* data, CpController* controller, uint32_t length);

// The largest image a controller's flash takes: its flash size as the
// controller reports it (megabytes), else the bound of any input file.
uint64_t flashImageBound(uint16_t flashMegabytes);

// The version text at the header's versionOffset, when it ends inside the
// header; else the empty text.
std::string flashVersionText(const _FLASH_HDR& header);

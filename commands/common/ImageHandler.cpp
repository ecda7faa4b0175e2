/*
 * Loads a firmware image into an owned buffer, splits it into components and downloads one of them
 * to a controller. readFile2Buffer or useImage comes first, then getFlashHeadersInMem, which fills
 * the slots that envBlockOf and FlashImage take by index. The slots hold raw pointers into the
 * buffer, so they are good only until the next image is loaded.
 */
#include "commands/common/ImageHandler.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/CommandSettings.h"
#include "base/DebugLog.h"
#include "base/FileIO.h"
#include "cli/CpController.h"
#include "commands/common/FlashSignatures.h"
#include "mfi/DcmdRequest.h"
#include "records/mfi/ZrBbu.h"
#include "records/mfi/ZrCtrlInfo.h"

uint8_t* ImageHandler::readFile2Buffer(const char* path, uint64_t bound)
{
    debugLog(3, "Entering ImageHandler::readFile2Buffer");
    std::vector<uint8_t> bytes;
    // imageSize has 32 bits, so the bound is capped to keep the cast of the size below lossless.
    int status = FileIO::readInputFile(path, std::min<uint64_t>(bound, UINT32_MAX), &bytes);
    if (status == kInputNoFile || status == kInputOpenFailed) {
        std::fprintf(noticeStream(), "Image file %s open failed \n\n", path ? path : "");
        return nullptr;
    }
    // A short read or an I/O error leaves no buffer: nothing is flashed from
    // a part of a file.
    if (status != kInputRead || bytes.empty()) {
        if (status != kInputRead)
            std::fprintf(noticeStream(), "Could not read file into buffer \n");
        return nullptr;
    }
    useImage(bytes.data(), static_cast<uint32_t>(bytes.size()));
    debugLog(3, "Exiting ImageHandler::readFile2Buffer");
    return imageBuffer.get();
}

// The image must not lie in the current buffer: the assignment below frees that buffer before the
// copy is made.
void ImageHandler::useImage(const uint8_t* image, uint32_t size)
{
    imageBuffer = std::make_unique<uint8_t[]>(size ? size : 1);
    if (size)
        std::memcpy(imageBuffer.get(), image, size);
    imageSize = size;
    // The slots still point into the freed buffer; a count of 0 makes envBlockOf and FlashImage
    // refuse them until the next scan.
    headerCount = 0;
}

uint64_t flashImageBound(uint16_t flashMegabytes)
{
    // Widened before the shift, since 4096 megabytes already need 33 bits. 16 megabytes give
    // 16777216 bytes.
    return flashMegabytes ? uint64_t{flashMegabytes} << 20 : kInputFileBound;
}

// Walks the buffer in 4-byte steps until a signature word is followed by a header with a component
// tag, records it in the next slot and jumps over the component.
uint32_t ImageHandler::getFlashHeadersInMem()
{
    debugLog(3, "Entering ImageHandler::getFlashHeadersInMem");
    for (FlashHeaderSlot& slot : slots)
        slot = FlashHeaderSlot{};
    headerCount = 0;
    const uint8_t* image = imageBuffer.get();
    uint64_t end = image ? imageSize : 0;
    uint64_t cursor = 0;
    int64_t running = 0;
    bool fixed = false;
    uint32_t signature = 0;
    while (cursor < end && end - cursor >= 4 && headerCount < kImageHandlerSlots) {
        uint32_t word = flashLoad32(image + cursor);
        // Any known signature starts the list, but the first accepted component fixes it: from
        // then on other signature words are passed over.
        if (fixed ? word != signature : !isFlashSignature(word)) {
            cursor += 4;
            continue;
        }
        // A header cut by the end of the image is no component.
        if (end - cursor < kFlashHeaderSize)
            break;
        FlashHeaderSlot& slot = slots[headerCount];
        std::memcpy(&slot.header, image + cursor, kFlashHeaderSize);
        uint32_t tag = 0;
        std::memcpy(&tag, slot.header.tag, sizeof tag);
        // A signature word without a component tag is no header. The slot is cleared for the next
        // candidate, and the fixed signature stays as it was.
        if (!isFlashComponentTag(tag)) {
            slot = FlashHeaderSlot{};
            cursor += kFlashHeaderSize;
            continue;
        }
        slot.headerInImage = image + cursor;
        slot.componentStart = image + cursor;
        // Gaps between components do not count: after components of 0x1000 and 0x800 bytes the
        // third gets 0x1800, wherever it lies in the file.
        slot.imageOffset = static_cast<int32_t>(running);
        running += slot.header.length;
        fixed = true;
        signature = word;
        ++headerCount;
        // Words inside the component are not taken for headers this way. A length past the end of
        // the image just ends the loop; the slot is kept, and FlashImage refuses it.
        cursor += slot.header.length;
    }
    debugLog(3, "Exiting ImageHandler::getFlashHeadersInMem - Total flash headers:%d", headerCount);
    return headerCount;
}

// The end of the buffer itself also gives 0, so 0 means that nothing can be read at p.
uint64_t ImageHandler::bytesFrom(const uint8_t* p) const
{
    const uint8_t* image = imageBuffer.get();
    if (!image || !p || p < image || p > image + imageSize)
        return 0;
    return static_cast<uint64_t>(image + imageSize - p);
}

const uint8_t* ImageHandler::envBlockOf(uint32_t index)
{
    if (index >= headerCount)
        return nullptr;
    FlashHeaderSlot& slot = slots[index];
    // The component's stated length may exceed the buffer, so the smaller of the two is the limit.
    uint64_t inComponent = std::min<uint64_t>(slot.header.length, bytesFrom(slot.componentStart));
    uint64_t offset = slot.header.envOffset;
    // The head must lie inside before its length word is read; the second check then covers the
    // texts. The sums are made in 64 bits, so a large offset cannot wrap around.
    if (offset + kFlashEnvHeadSize > inComponent)
        return nullptr;
    const uint8_t* block = slot.componentStart + offset;
    if (offset + kFlashEnvHeadSize + flashLoad32(block) > inComponent)
        return nullptr;
    slot.envData = block;
    return block;
}

// A length word larger than the available bytes is cut down here, not refused as in envBlockOf.
const char* ImageHandler::getEnvValue(const char* name, const uint8_t* block, uint64_t available)
{
    if (!block || available < kFlashEnvHeadSize)
        return nullptr;
    return findEnvText(name, block + kFlashEnvHeadSize,
                       std::min<uint64_t>(flashLoad32(block), available - kFlashEnvHeadSize));
}

// The result points into the block and lives as long as it does. Looking for VER in "VERSION=1",
// "VER=2" skips the first text, because S and not = follows the name, and returns "2".
const char* ImageHandler::findEnvText(const char* name, const uint8_t* block, uint64_t length)
{
    if (!name || !block)
        return nullptr;
    const char* texts = reinterpret_cast<const char*>(block);
    size_t nameLength = std::strlen(name);
    uint64_t at = 0;
    while (at < length) {
        const char* text = texts + at;
        const void* nul = std::memchr(text, '\0', static_cast<size_t>(length - at));
        // An empty text ends the list; an unterminated one is not read.
        if (!nul || text[0] == '\0')
            return nullptr;
        size_t textLength = static_cast<size_t>(static_cast<const char*>(nul) - text);
        // The length test comes first, so that text[nameLength] is still inside the text.
        if (textLength > nameLength && std::strncmp(text, name, nameLength) == 0 && text[nameLength] == '=')
            return text + nameLength + 1;
        at += textLength + 1;
    }
    return nullptr;
}

int sendFlashRequest(uint32_t opcode, uint32_t mbox0, void* data, CpController* controller, uint32_t length)
{
    // For these two opcodes a length of 0 stands for the whole record, so data must have room for
    // it. For the others it sends the request without data, even if a pointer was given.
    if (length == 0) {
        if (opcode == ZR_DCMD_CTRL_GET_INFO)
            length = sizeof(ZR_CTRL_INFO);
        else if (opcode == ZR_DCMD_BBU_GET_DESIGN_INFO)
            length = sizeof(ZR_BBU_DESIGN_INFO);
    }
    DcmdMailbox mailbox;
    mailbox.set32(0, mbox0);
    return sendDcmd(controller ? controller->getController() : nullptr, opcode, mailbox,
                    length ? data : nullptr, length, length);
}

int ImageHandler::SendFlashCmd(uint32_t opcode, uint32_t mbox0, void* data, CpController* controller,
                               uint32_t length)
{
    debugLog(3, "Entering ImageHandler::SendFlashCmd");
    return sendFlashRequest(opcode, mbox0, data, controller, length);
}

// Refuses a bad slot with -1 before the controller gets a request. The steps then run in order:
// close, open with the total length, download by chunks, flash.
int ImageHandler::FlashImage(uint32_t index, CpController* controller)
{
    debugLog(3, "Entering ImageHandler::FlashImage");
    if (index >= headerCount)
        return -1;
    const FlashHeaderSlot& slot = slots[index];
    uint32_t length = slot.header.length;
    // A component that runs past the image is never sent in part.
    if (length == 0 || length > bytesFrom(slot.componentStart))
        return -1;
    // The status is ignored, so it does not matter whether a download was open before.
    SendFlashCmd(ZR_DCMD_CTRL_FLASH_FW_CLOSE, 0, nullptr, controller, 0);
    int rc = SendFlashCmd(ZR_DCMD_CTRL_FLASH_FW_OPEN, length, nullptr, controller, 0);
    if (rc != 0)
        return rc;
    for (uint32_t offset = 0; offset < length;) {
        // The last chunk is whatever remains. Mailbox word 0 tells its offset in the component,
        // while n is the transfer length.
        uint32_t n = std::min(length - offset, kZrFlashChunk);
        rc = SendFlashCmd(ZR_DCMD_CTRL_FLASH_FW_DOWNLOAD, offset,
                          const_cast<uint8_t*>(slot.componentStart + offset), controller, n);
        // The download is closed, but the caller gets the status of the request that failed, not
        // that of the close.
        if (rc != 0) {
            SendFlashCmd(ZR_DCMD_CTRL_FLASH_FW_CLOSE, 0, nullptr, controller, 0);
            return rc;
        }
        offset += n;
    }
    rc = SendFlashCmd(ZR_DCMD_CTRL_FLASH_FW_FLASH, 0, nullptr, controller, 0);
    if (rc != 0) {
        SendFlashCmd(ZR_DCMD_CTRL_FLASH_FW_CLOSE, 0, nullptr, controller, 0);
        return rc;
    }
    debugLog(3, "Exiting ImageHandler::FlashImage");
    return 0;
}

std::string flashVersionText(const _FLASH_HDR& header)
{
    // The offset counts from the header's first byte. At or past the header size, the search
    // length below would be zero or wrap around.
    if (header.versionOffset >= kFlashHeaderSize)
        return {};
    const char* bytes = reinterpret_cast<const char*>(&header);
    const void* nul =
        std::memchr(bytes + header.versionOffset, '\0', kFlashHeaderSize - header.versionOffset);
    return nul ? std::string(bytes + header.versionOffset) : std::string();
}

/*
 * Reads images back from a controller's flash with MPI firmware-upload requests and picks the
 * version words out of their headers. UploadImage is the one way to the controller here: it splits
 * a read into pieces, answers a piece from the read cache when it can and keeps what it had to
 * fetch. The version functions read a head, tell the generic layout from the MPI 2 layout by the
 * first word, and take the field at that layout's offset. The option-ROM walk goes from image to
 * image by the length each one states, with its upload status and last reported size held in a
 * RomWalk. Sizes that come from the controller are bounded before they steer an allocation or a
 * loop.
 */
#include "hba/library/HlImages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hba/library/HlBytes.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlDriver.h"
#include "hba/library/HlPages.h"
#include "hba/library/HlReadCache.h"
#include "hba/library/HlSystem.h"
#include "records/hostlink/HlStatus.h"
#include "records/mpi/FirmwareImage.h"
#include "records/mpi/MpiMessages.h"

namespace {

constexpr uint32_t kSenseSize = 256;
// Both the first read at each option-ROM position and the distance the walk moves on when nothing
// there gives an image length.
constexpr uint32_t kBiosWindow = 512;
// The head reads at offset 0 in GetFirmwareVersion and is64BitProcessorCapable share this size, so
// the second of them finds the first one's piece in the read cache. A different size would make a
// different key.
constexpr uint32_t kHeaderRead = 256;
// The most of one option-ROM image read to find its version text.
constexpr uint32_t kMaxRomImage = 0x100000;

// The characters that end a what-string. fcodeVersion uses the test twice: to turn down an empty
// string and to find where the text stops.
bool isTerminator(uint8_t c) { return c == '\0' || c == '\n' || c == '"' || c == '>'; }

// The FCode version word from the image's first what-string.
uint32_t fcodeVersion(const std::vector<uint8_t>& image)
{
    auto marker =
        std::search(image.begin(), image.end(), std::begin(ROM_WHAT_MARKER), std::end(ROM_WHAT_MARKER));
    // An image without the marker has no version, reported as 0.
    if (marker == image.end())
        return 0;
    // start is the first byte behind the marker. A marker that ends the image, or is followed
    // directly by a terminator, also gives 0.
    size_t start = static_cast<size_t>(marker - image.begin()) + sizeof ROM_WHAT_MARKER;
    if (start >= image.size() || isTerminator(image[start]))
        return 0;
    size_t end = start;
    while (end < image.size() && !isTerminator(image[end]))
        ++end;
    std::string text(image.begin() + static_cast<long>(start), image.begin() + static_cast<long>(end));
    size_t word = text.find("Version");
    size_t d = word == std::string::npos ? end : start + word + 7 + 1;
    auto digit = [&](size_t i) -> uint32_t {
        // The positions are not checked against the end of the text, so this bound keeps a short
        // or cut-off image from being read past its end; a missing digit counts as 0.
        return i < image.size() ? HexDigitValue(static_cast<char>(image[i])) : 0;
    };
    uint32_t major = digit(d);
    uint32_t minor = digit(d + 2) << 4 | digit(d + 3);
    uint32_t unit = digit(d + 5) << 4 | digit(d + 6);
    // A text may have a bracket where the fourth part would be: "Version 1.23.45 (" has it at d +
    // 8 and gives 0x01234500.
    uint32_t dev = d + 8 < image.size() && image[d + 8] == '(' ? 0 : digit(d + 8) << 4 | digit(d + 9);
    return major << 24 | minor << 16 | unit << 8 | dev;
}

// Carries the outcome of the latest upload from one step of the walk to the next, since the loop
// in GetAllBiosVersions ends on either a bad status or an offset past lastActual.
struct RomWalk {
    uint32_t ctrlId;
    uint32_t lastActual = 0;
    uint32_t status = HL_SUCCESS;

    // A window of the option-ROM area; false when the upload failed.
    bool read(uint32_t offset, uint32_t size, std::vector<uint8_t>* window)
    {
        // Resizes and clears the window, so bytes the upload does not fill read as 0 and not as
        // the previous image's data.
        window->assign(size, 0);
        status = UploadImage(ctrlId, MPI_FW_IMAGE_OPTION_ROM, window->data(), size, offset, &lastActual);
        if (status != HL_SUCCESS)
            CHLDebug_Log(HL_LOG_ERROR, "%s: UploadImage failed. Return value = 0x%x", "GetAllBiosVersions",
                         status);
        return status == HL_SUCCESS;
    }
};

}  // namespace

// A character that is no hex digit gives the same 0 as '0', so a caller that must tell them apart
// has to check first. 'b' and 'B' both give 11.
uint8_t HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<uint8_t>(c - 'A' + 10);
    return 0;
}

void HlFormatVersion(uint32_t version, char* text, unsigned size)
{
    // Each byte is printed in decimal: 0x10000C00 becomes 16.00.12.00. Four two-digit parts, three
    // dots and the terminator take exactly the 12 bytes the callers here pass; snprintf cuts
    // longer text and still terminates it.
    std::snprintf(text, size, "%.2d.%.2d.%.2d.%.2d", static_cast<int>(version >> 24 & 0xFF),
                  static_cast<int>(version >> 16 & 0xFF), static_cast<int>(version >> 8 & 0xFF),
                  static_cast<int>(version & 0xFF));
}

// Fills the buffer piece by piece and stops at the first failure, with the pieces already read
// left in the buffer. A read of 0x18000 bytes from offset 0 becomes one of 0x10000 at 0 and one of
// 0x8000 at 0x10000.
uint32_t UploadImage(uint32_t ctrlId, uint8_t imageType, uint8_t* buffer, uint32_t bufferSize,
                     uint32_t startOffset, uint32_t* actualImageSize)
{
    if (!GetCtrl(ctrlId)) {
        HL_LOG(HL_LOG_ERROR, "%s: pCtrl is Null, ctrlId 0x%x", ctrlId);
        return HL_ERR_INVALID_CTRL;
    }
    HL_LOG(HL_LOG_INFO, "%s: Uploading image...");
    HL_LOG(HL_LOG_INFO, "%s: type 0x%x bufferSize 0x%x pImageBuf 0x%x ", imageType, bufferSize,
           static_cast<unsigned>(reinterpret_cast<uintptr_t>(buffer)));
    // Without a buffer the size is taken as 0 whatever the caller passed, so no data is ever
    // written through a null pointer.
    uint32_t remaining = buffer ? bufferSize : 0;
    uint32_t offset = startOffset;
    uint32_t position = 0;
    // The test stands at the end because a size query has nothing remaining and must still make
    // one pass to get the size word.
    do {
        uint32_t piece = std::min(remaining, MPI_FW_UPLOAD_PIECE);
        HL_LOG(HL_LOG_INFO, "%s: fwUpload.ImageSize 0x%x", piece);
        // A piece read before comes from what was kept of it: its size
        // word and its bytes.
        HlReadKey key(HlReadKind::ImageUpload, ctrlId);
        // Offset and piece length are both part of the key, so the same bytes read in other
        // portions are fetched anew.
        key.add(imageType).add(offset).add(piece);
        std::vector<uint8_t> kept;
        uint64_t generation = 0;
        if (HlReadCacheFind(key, &kept, &generation)) {
            uint32_t actual = 0;
            // A kept piece is the four-byte size word followed by the data. For a size query it is
            // the size word alone, and the data copy is skipped.
            std::memcpy(&actual, kept.data(), sizeof actual);
            if (piece)
                std::memcpy(buffer + position, kept.data() + sizeof actual, piece);
            if (actualImageSize)
                *actualImageSize = actual;
            position += piece;
            offset += piece;
            remaining -= piece;
            // In a do loop this jumps to the condition, so a read answered wholly from the cache
            // ends here without a request.
            continue;
        }
        MpiFwUploadRequest request{};
        request.imageType = imageType;
        request.function = MPI_FUNCTION_FW_UPLOAD;
        request.imageOffset = offset;
        request.imageSize = piece;
        MpiFwUploadReply reply{};
        uint8_t sense[kSenseSize] = {};
        MpiIoctl ioctl{};
        ioctl.ctrlId = ctrlId;
        ioctl.pMessageFrame = &request;
        ioctl.messageFrameSize = sizeof request;
        ioctl.pReplyFrame = &reply;
        ioctl.replyFrameSize = sizeof reply;
        ioctl.pSenseData = sense;
        ioctl.senseDataSize = sizeof sense;
        // A size query has no data phase: null pointer and length 0.
        ioctl.pDataRead = piece ? buffer + position : nullptr;
        ioctl.dataReadSize = piece;
        uint32_t status = HlSendMpi(&ioctl, "UploadImage");
        if (status != HL_SUCCESS) {
            HL_LOG(HL_LOG_ERROR, "%s: SendMpiIoctl failed retVal %x", status);
            HL_LOG(HL_LOG_ERROR, "%s: Upload Failed, retVal 0x%x", status);
            return status;
        }
        uint16_t masked = reply.iocStatus & MPI_IOCSTATUS_MASK;
        if (masked != 0) {
            HL_LOG(HL_LOG_ERROR,
                   "%s: Upload failed, maskedIOCStatus = %04x (%s) pFwUploadReply->ActualImageSize 0x%x",
                   masked, IOCStatusToString(masked), reply.actualImageSize);
            // When the controller refuses and reports an image larger than the whole buffer, the
            // caller gets the real size along with the error and can come back with enough room.
            // The comparison uses the full bufferSize, not the current piece.
            if (bufferSize < reply.actualImageSize) {
                HL_LOG(HL_LOG_ERROR,
                       "%s: HL_ERR_INCORRECT_DATA_SIZE 0x%x (U32)bufferSize 0x%x bufferSize 0x%x",
                       HL_ERR_INCORRECT_DATA_SIZE, bufferSize, bufferSize);
                if (actualImageSize)
                    *actualImageSize = reply.actualImageSize;
                status = HL_ERR_INCORRECT_DATA_SIZE;
            } else {
                // Other refusals keep the controller's code as an offset from the flag: a masked
                // status of 4 comes back as HL_IOC_STATUS_FLAG + 4.
                status = HL_IOC_STATUS_FLAG + masked;
            }
            HL_LOG(HL_LOG_ERROR, "%s: Upload Failed, retVal 0x%x", status);
            return status;
        }
        if (actualImageSize)
            *actualImageSize = reply.actualImageSize;
        HL_LOG(HL_LOG_INFO,
               "%s: uploaded image of length currentChunkSize 0x%x, pFwUploadReply->ActualImageSize 0x%x",
               piece, reply.actualImageSize);
        // Reached only after status 0, so a failed piece is not kept and the next call asks the
        // controller again. The size word goes in front, in the order the cache branch above
        // unpacks it.
        std::vector<uint8_t> image(sizeof reply.actualImageSize + piece);
        std::memcpy(image.data(), &reply.actualImageSize, sizeof reply.actualImageSize);
        if (piece)
            std::memcpy(image.data() + sizeof reply.actualImageSize, buffer + position, piece);
        HlReadCacheKeep(key, image.data(), image.size(), generation);
        position += piece;
        offset += piece;
        remaining -= piece;
    } while (remaining > 0);
    HL_LOG(HL_LOG_ENTRY, "%s: Exit");
    return HL_SUCCESS;
}

uint32_t HlLargestImage(uint32_t ctrlId)
{
    uint32_t flash = 0;
    // A failed query, a size of 0 and a size above the limit all fall back to the limit, so the
    // result is from 1 to HL_MAX_FLASH_SIZE and can bound an allocation. A reported 0x1000000 is
    // returned as it is, 0x4000000 becomes 0x2000000.
    if (UploadImage(ctrlId, MPI_FW_IMAGE_COMPLETE, nullptr, 0, 0, &flash) != HL_SUCCESS || flash == 0 ||
        flash > HL_MAX_FLASH_SIZE)
        return HL_MAX_FLASH_SIZE;
    return flash;
}

// Also writes versions when the walk fails: they then hold what was found up to that point, and
// the returned status tells that the walk is incomplete. A later image of the same code type
// replaces the version of an earlier one.
uint32_t GetAllBiosVersions(uint32_t ctrlId, HlBiosVersions* versions)
{
    HL_LOG(HL_LOG_ENTRY, "%s: Entry");
    HlBiosVersions found{};
    RomWalk walk{ctrlId};
    uint32_t maxImageSize = 0;
    walk.status = UploadImage(ctrlId, MPI_FW_IMAGE_OPTION_ROM, nullptr, 0, 0, &maxImageSize);
    if (walk.status != HL_SUCCESS)
        HL_LOG(HL_LOG_ERROR, "%s: UploadImage failed. Return value = 0x%x", walk.status);
    if (maxImageSize > HL_MAX_ROM_AREA) {
        HL_LOG(HL_LOG_WARNING, "%s: option-ROM area 0x%x taken as 0x%x", maxImageSize, HL_MAX_ROM_AREA);
        maxImageSize = HL_MAX_ROM_AREA;
    }
    // Lets the first pass through the loop condition; from then on each read stores the size its
    // own reply reported.
    walk.lastActual = maxImageSize;
    uint32_t offset = 0;
    uint32_t headerSize = 0;
    std::vector<uint8_t> window;
    while (walk.status == HL_SUCCESS && offset < maxImageSize && offset < walk.lastActual) {
        if (!walk.read(offset, kBiosWindow, &window))
            break;
        uint32_t rom = headerSize;
        if (fieldAt<uint32_t>(window.data(), 0) == FW_COMPONENT_SIGNATURE) {
            HL_LOG(HL_LOG_INFO, "%s: checkword= 0x%x", FW_COMPONENT_SIGNATURE);
            headerSize = sizeof(FwComponentHeader);
            rom = headerSize;
        }
        // Holds for a window without a ROM signature or a PCI data structure: the walk then tries
        // the next 512 bytes.
        uint32_t step = kBiosWindow;
        bool last = false;
        // A component header may push the signature out of the window; 0 then stands for no
        // signature.
        uint16_t signature = rom + 2 <= window.size() ? fieldAt<uint16_t>(window.data(), rom) : 0;
        if (signature == ROM_SIGNATURE || signature == ROM_SIGNATURE_BLANK) {
            uint32_t pcir =
                rom + fieldAt<uint16_t>(window.data(), rom + offsetof(RomImageHeader, pcirOffset));
            // The PCI data structure and the two bytes behind it must be in the window.
            uint32_t needed = pcir + sizeof(RomPcir) + 6;
            // pcirOffset is a 16-bit value out of the image and can point well past the first 512
            // bytes. The window is then read again from the same offset, grown to reach the end of
            // what is needed.
            if (needed > window.size()) {
                HL_LOG(HL_LOG_INFO, "%s: first break loop 0x%x 0x%x ", needed,
                       static_cast<unsigned>(window.size()));
                if (!walk.read(offset, needed, &window))
                    break;
            }
            if (std::memcmp(window.data() + pcir, "PCIR", 4) == 0) {
                RomPcir header;
                std::memcpy(&header, window.data() + pcir, sizeof header);
                uint32_t length = uint32_t{header.imageLength} * ROM_UNIT;
                // The stated length does not include the component header in front, so both are
                // added to land on the next image. With the PCI standard's 512-byte units, an
                // imageLength of 0x80 stands for 0x10000 bytes.
                step = length + headerSize;
                if (header.codeType == ROM_CODE_X86) {
                    // The low half of the x86 version lies right behind the PCI data structure,
                    // which is 0x18 bytes long before revision 3 and 0x1C from then on. With pcir
                    // at 0x40 and revision 0, the bytes come from 0x58 and 0x59; revisionLevel
                    // 0x0839 with bytes 0x04 and 0x00 gives 0x08390400.
                    uint32_t tail = pcir + (header.revision < 3 ? 0x18 : 0x1C);
                    found.x86 =
                        uint32_t{header.revisionLevel} << 16 | uint32_t{window[tail]} << 8 | window[tail + 1];
                    HL_LOG(HL_LOG_INFO, "%s: pcir->type = X86  BiosVersion = 0x%x", found.x86);
                } else if (header.codeType == ROM_CODE_EFI) {
                    // Here the low half comes from a fixed offset from the start of the ROM image,
                    // not from behind the PCI data structure.
                    found.efi = uint32_t{header.revisionLevel} << 16 |
                                fieldAt<uint16_t>(window.data(), rom + ROM_EFI_VERSION_OFFSET);
                    HL_LOG(HL_LOG_INFO, "%s: efiVersion = 0x%x", found.efi);
                } else if (header.codeType == ROM_CODE_FCODE) {
                    std::vector<uint8_t> image;
                    // The version text can be anywhere in an FCode image, so the image is read as
                    // a whole, up to the cap, into a buffer of its own. A failed read leaves the
                    // walk with its status set.
                    if (!walk.read(offset + rom, std::min(length, kMaxRomImage), &image))
                        break;
                    found.fcode = fcodeVersion(image);
                    HL_LOG(HL_LOG_INFO, "%s: pcir->type = FCODE  fcodeVersion = 0x%x", found.fcode);
                }
                last = (header.indicator & ROM_INDICATOR_LAST) != 0;
                // An image of length 0 without a component header would leave the offset where it
                // is and the loop would not end.
                if (step == 0)
                    step = kBiosWindow;
            }
        }
        offset += step;
        HL_LOG(HL_LOG_INFO, "%s: offset=0x%x i3 = 0x%x  maxImageSize = 0x%x actualImageLen=0x%x", offset,
               step, maxImageSize, walk.lastActual);
        if (last)
            break;
    }
    HL_LOG(HL_LOG_INFO, "%s: Versions: BIOS:0x%x, EFI:0x%x FCODE:0x%x", found.x86, found.efi, found.fcode);
    *versions = found;
    return walk.status;
}

uint32_t GetAllBiosVersionsSplit(uint32_t ctrlId, uint32_t* x86, uint32_t* efi, uint32_t* fcode)
{
    HlBiosVersions versions{};
    uint32_t status = GetAllBiosVersions(ctrlId, &versions);
    if (status != HL_SUCCESS)
        return status;
    *x86 = versions.x86;
    *efi = versions.efi;
    *fcode = versions.fcode;
    return status;
}

// text needs room for 12 bytes. It is left as it was for an unknown controller or a failed upload.
uint32_t GetPackageVersion(uint32_t ctrlId, char* text)
{
    if (!GetCtrl(ctrlId)) {
        HL_LOG(HL_LOG_ERROR, "%s: Invalid Controller ");
        return HL_SUCCESS;
    }
    uint8_t head[48] = {};
    uint32_t read = 0;
    // Both layouts' packageVersion offsets must lie within these 48 bytes, as the word is taken
    // straight from this buffer.
    uint32_t status = UploadImage(ctrlId, MPI_FW_IMAGE_FIRMWARE, head, sizeof head, 0, &read);
    if (status != HL_SUCCESS) {
        HL_LOG(HL_LOG_ERROR, "%s: UploadImage failed, rval:0x%x, bytesRead = 0x%x", status, read);
        return status;
    }
    uint32_t checkword = fieldAt<uint32_t>(head, 0);
    HL_LOG(HL_LOG_INFO, "%s: Checkword 0x%x", checkword);
    uint32_t package;
    if (checkword == FW_COMPONENT_SIGNATURE) {
        CHLDebug_DumpBuffer(HL_LOG_DUMP, "pCompImageHeader", head, sizeof head);
        package = fieldAt<uint32_t>(head, offsetof(FwComponentHeader, packageVersion));
    } else {
        package = fieldAt<uint32_t>(head, offsetof(FwMpi2ImageHeader, packageVersion));
    }
    HlFormatVersion(package, text, 12);
    HL_LOG(HL_LOG_INFO, "%s: FW Package Ver [%s]", text);
    return HL_SUCCESS;
}

// The generic layout has the version in its first header. With message version 0x0206 it is in the
// header of the image that follows, so a second read is needed; with other message versions text
// is left as it was.
uint32_t GetFirmwareVersion(uint32_t ctrlId, char* text)
{
    HlController* ctrl = GetCtrl(ctrlId);
    if (!ctrl) {
        HL_LOG(HL_LOG_ERROR, "%s: Invalid Controller ");
        return HL_SUCCESS;
    }
    std::vector<uint8_t> head(kHeaderRead);
    uint32_t read = 0;
    uint32_t status = UploadImage(ctrlId, MPI_FW_IMAGE_FIRMWARE, head.data(), kHeaderRead, 0, &read);
    if (status != HL_SUCCESS) {
        HL_LOG(HL_LOG_ERROR, "%s: UploadImage failed, rval = 0x%x, bytesRead = 0x%x", status, read);
        return status;
    }
    if (fieldAt<uint32_t>(head.data(), 0) == FW_COMPONENT_SIGNATURE) {
        HlFormatVersion(fieldAt<uint32_t>(head.data(), offsetof(FwComponentHeader, version)), text, 12);
    } else if (ctrl->iocFactsReply.msgVersion == 0x0206) {
        // The first image's size is the offset of the next one. It must be taken before the second
        // upload, which overwrites the same buffer.
        uint32_t next = fieldAt<uint32_t>(head.data(), offsetof(FwMpi2ImageHeader, imageSize));
        status = UploadImage(ctrlId, MPI_FW_IMAGE_FIRMWARE, head.data(), kHeaderRead, next, &read);
        if (status != HL_SUCCESS) {
            HL_LOG(HL_LOG_ERROR, "%s: UploadImage failed, rval = 0x%x, bytesRead = 0x%x", status, read);
            return status;
        }
        HlFormatVersion(fieldAt<uint32_t>(head.data(), offsetof(FwMpi2ImageHeader, fwVersion)), text, 12);
    } else {
        return HL_SUCCESS;
    }
    HL_LOG(HL_LOG_INFO, "%s: FW Package Ver %s", text);
    return HL_SUCCESS;
}

// Answers 0 for whatever cannot be confirmed: an unknown controller, a failed upload or the
// generic layout.
uint8_t is64BitProcessorCapable(uint32_t ctrlId)
{
    if (!GetCtrl(ctrlId)) {
        HL_LOG(HL_LOG_ERROR, "%s: Invalid Controller");
        return 0;
    }
    std::vector<uint8_t> head(kHeaderRead);
    uint32_t read = 0;
    if (UploadImage(ctrlId, MPI_FW_IMAGE_FIRMWARE, head.data(), kHeaderRead, 0, &read) != HL_SUCCESS)
        return 0;
    if (fieldAt<uint32_t>(head.data(), 0) == FW_COMPONENT_SIGNATURE)
        return 0;
    // Only the header that follows the first one is looked at.
    uint32_t next = fieldAt<uint32_t>(head.data(), offsetof(FwMpi2ImageHeader, imageSize));
    if (UploadImage(ctrlId, MPI_FW_IMAGE_FIRMWARE, head.data(), kHeaderRead, next, &read) != HL_SUCCESS)
        return 0;
    uint32_t signature0 = fieldAt<uint32_t>(head.data(), offsetof(FwMpi2ImageHeader, signature0));
    HL_LOG(HL_LOG_INFO, "%s: UploadImage suceeded, fwHeader->signature 0x%x", signature0);
    // Masked values 0 and 1 pass; from 2 on the answer is 0.
    if ((signature0 & FW_MPI2_64BIT_MASK) > 1)
        return 0;
    HL_LOG(HL_LOG_INFO, "%s: UploadImage suceeded, fwHeader->ProdcutID 0x%x",
           fieldAt<uint16_t>(head.data(), offsetof(FwMpi2ImageHeader, productId)));
    return 1;
}

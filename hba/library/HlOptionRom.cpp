#include "hba/library/HlOptionRom.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "hba/library/HlBytes.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlFlash.h"
#include "hba/library/HlImageCheck.h"
#include "hba/library/HlImages.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlStatus.h"
#include "records/mpi/FirmwareImage.h"
#include "records/mpi/MpiMessages.h"

namespace {

constexpr uint32_t kComponentHead = sizeof(FwComponentHeader);
constexpr uint32_t kUploadWindow = 0x10000;
constexpr uint8_t kCodeOther = 0xFF;
constexpr uint8_t kCodePackaged = 6;
constexpr uint32_t kMakerMarkAt = 4;
constexpr uint32_t kMakerKindAt = 52;
constexpr uint32_t kMakerContentAt = 59;

// The PCI data structure of the image at the start of bytes, when it lies
// inside them.
bool pcirOf(const uint8_t* bytes, uint64_t length, RomPcir* pcir, uint32_t* at = nullptr)
{
    if (length < sizeof(RomImageHeader))
        return false;
    uint16_t offset = fieldAt<uint16_t>(bytes, offsetof(RomImageHeader, pcirOffset));
    if (uint64_t{offset} + sizeof(RomPcir) > length || std::memcmp(bytes + offset, "PCIR", 4) != 0)
        return false;
    std::memcpy(pcir, bytes + offset, sizeof *pcir);
    if (at)
        *at = offset;
    return true;
}

bool hasWhatString(const uint8_t* image, uint32_t length)
{
    return std::search(image, image + length, std::begin(ROM_WHAT_MARKER), std::end(ROM_WHAT_MARKER)) !=
           image + length;
}

bool isTerminator(uint8_t c) { return c == '\0' || c == '\n' || c == '"' || c == '>'; }

uint8_t codeTypeOfKind(uint8_t kind)
{
    switch (kind) {
    case HL_FLASH_BIOS:
        return ROM_CODE_X86;
    case HL_FLASH_FCODE:
        return ROM_CODE_FCODE;
    case HL_FLASH_EFI:
        return ROM_CODE_EFI;
    case HL_FLASH_ROM_OTHER:
        return kCodePackaged;
    default:
        return kCodeOther;
    }
}

bool combinedOf(const std::vector<uint8_t>& image, uint8_t codeType)
{
    if (image.size() <= kMakerContentAt || std::memcmp(image.data() + kMakerMarkAt, "KYRL", 4) != 0 ||
        image[kMakerKindAt] != 2)
        return false;
    uint8_t content = image[kMakerContentAt] & 0xF0;
    return (codeType == ROM_CODE_X86 && content == 0x10) || (codeType == ROM_CODE_EFI && content == 0x30);
}

struct Kind {
    uint8_t codeType;
    const char* name;
    const char* missing;
};
constexpr Kind kKinds[] = {
    {ROM_CODE_X86, "x86 BIOS", "%s: No x86 BIOS image exists in FLASH, and image won't be downloaded"},
    {ROM_CODE_EFI, "EFI BIOS", "%s: No EFI BIOS image exists in FLASH, and image won't be downloaded"},
    {ROM_CODE_FCODE, "FCODE", "%s: No FCODE image exists in FLASH, and image won't be downloaded"},
};

const HlRomPart& partOf(const HlRomParts& parts, uint8_t codeType)
{
    return codeType == ROM_CODE_X86 ? parts.x86 : codeType == ROM_CODE_EFI ? parts.efi : parts.fcode;
}

// What the component needs checked before any request: its code type and,
// for a plain file, its parts.
struct RomPlan {
    uint8_t codeType = kCodeOther;
    bool whole = false;
    HlRomParts parts;
};

uint32_t plan(const LibCommand& c, uint32_t deviceId, bool generic, RomPlan* p)
{
    const char* self = "doBiosFcodeDownload";
    const auto* image = static_cast<const uint8_t*>(c.data);
    uint8_t kind = c.cmdFields[HL_FLASH_KIND];
    p->codeType = codeTypeOfKind(kind);
    if (p->codeType == kCodeOther) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Invalid Type = 0x%x", self, kind);
        return HL_ERR_ROM_IMAGE;
    }
    CHLDebug_Log(HL_LOG_INFO, "%s: Type = 0x%x", self, p->codeType);
    if (generic && kind == HL_FLASH_BIOS) {
        if (c.dataSize < kComponentHead || !IsImageCrcGood(image, c.dataSize)) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: CRC check failed", self);
            return HL_ERR_ROM_CHECKSUM;
        }
        CHLDebug_Log(HL_LOG_INFO, "%s: CRC verified successfully", self);
        p->whole = true;
        return verifyBiosFcodeImage(deviceId, image + kComponentHead, c.dataSize - kComponentHead,
                                    ROM_CODE_X86, true);
    }
    if (kind == HL_FLASH_ROM_OTHER) {
        p->whole = true;
        return HL_SUCCESS;
    }
    uint32_t status = verifyBiosFcodeImage(deviceId, image, c.dataSize, p->codeType, generic);
    if (status != HL_SUCCESS)
        return status;
    GetCoreImage(image, c.dataSize, &p->parts);
    const HlRomPart& wanted = partOf(p->parts, p->codeType);
    if (!wanted.present()) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: The image holds no part of type 0x%x", self, p->codeType);
        return HL_ERR_ROM_IMAGE;
    }
    return verifyBiosFcodeImage(deviceId, image + wanted.offset, wanted.length, p->codeType, generic);
}

}  // namespace

uint32_t verifyBiosFcodeImage(uint32_t deviceId, const uint8_t* image, uint32_t length, uint8_t codeType,
                              bool generic)
{
    const char* self = "verifyBiosFcodeImage";
    if (codeType == kCodePackaged)
        return HL_SUCCESS;
    uint16_t signature = length >= 2 ? fieldAt<uint16_t>(image, 0) : 0;
    if (signature == ROM_SIGNATURE_BLANK) {
        CHLDebug_Log(HL_LOG_INFO, "%s: This appears to be the special non-functional (blank) image!", self);
        return HL_SUCCESS;
    }
    if (signature != ROM_SIGNATURE) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Image's ROM signature %04x is invalid!", self, signature);
        return HL_ERR_ROM_SIGNATURE;
    }
    uint16_t offset = length >= sizeof(RomImageHeader)
                          ? fieldAt<uint16_t>(image, offsetof(RomImageHeader, pcirOffset))
                          : 0xFFFF;
    if (uint64_t{offset} + sizeof(RomPcir) >= length) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Image's PCIR offset %04x is invalid!", self, offset);
        return HL_ERR_ROM_IMAGE;
    }
    RomPcir pcir{};
    if (!pcirOf(image, length, &pcir)) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Image's PCIR signature is invalid!", self);
        return HL_ERR_ROM_SIGNATURE;
    }
    if (!IsSameChipFamily(pcir.deviceId, deviceId, codeType)) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Image's PCI Device ID %04x is not compatible!", self, pcir.deviceId);
        return HL_ERR_ROM_IMAGE;
    }
    if (generic)
        return HL_SUCCESS;
    if (pcir.codeType != codeType) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Image's PCI Type 0x%x is not correct!", self, pcir.codeType);
        return HL_ERR_ROM_IMAGE;
    }
    if (codeType != ROM_CODE_X86 && !hasWhatString(image, length))
        return HL_SUCCESS;
    uint8_t sum = 0;
    for (uint32_t n = 0; n < length; ++n)
        sum = static_cast<uint8_t>(sum + image[n]);
    if (sum != 0) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Image's checksum is invalid!", self);
        CHLDebug_Log(HL_LOG_ERROR, "%s: The image appears to be corrupted, proceed with caution", self);
        return HL_ERR_ROM_CHECKSUM;
    }
    return HL_SUCCESS;
}

void GetCoreImage(const uint8_t* image, uint32_t length, HlRomParts* parts)
{
    const char* self = "GetCoreImage";
    *parts = HlRomParts{};
    uint32_t offset = 0;
    while (offset < length) {
        RomPcir pcir{};
        if (!pcirOf(image + offset, length - offset, &pcir))
            break;
        uint32_t size = std::min<uint32_t>(uint32_t{pcir.imageLength} * ROM_UNIT, length - offset);
        HlRomPart* part = nullptr;
        if (pcir.codeType == ROM_CODE_X86) {
            CHLDebug_Log(HL_LOG_INFO, "%s: BIOS Image ", self);
            part = &parts->x86;
        } else if (pcir.codeType == ROM_CODE_EFI) {
            CHLDebug_Log(HL_LOG_INFO, "%s: EFI Image ", self);
            part = &parts->efi;
        } else if (pcir.codeType == ROM_CODE_FCODE) {
            CHLDebug_Log(HL_LOG_INFO, "%s: FCODE image", self);
            part = &parts->fcode;
        } else {
            CHLDebug_Log(HL_LOG_INFO, "%s: EXTRA BUFFER ", self);
            parts->extra = HlRomPart{offset, length - offset};
            CHLDebug_Log(HL_LOG_INFO, "%s: ExtraSize = 0x%x, offset = 0x%x", self, length - offset, offset);
            break;
        }
        // An image of no length would hold the walk in place.
        if (size == 0)
            break;
        if (!part->present())
            *part = HlRomPart{offset, size};
        offset += size;
    }
}

uint32_t fixupBiosFcodeImage(uint32_t deviceId, std::vector<uint8_t>* part, bool last)
{
    const char* self = "fixupBiosFcodeImage";
    RomPcir pcir{};
    uint32_t at = 0;
    if (pcirOf(part->data(), part->size(), &pcir, &at)) {
        CHLDebug_Log(HL_LOG_INFO, "%s: before pcir->deviceId 0x%x", self, pcir.deviceId);
        if (pcir.codeType != kCodeOther)
            pcir.deviceId = static_cast<uint16_t>(deviceId);
        pcir.indicator = last ? pcir.indicator | ROM_INDICATOR_LAST : pcir.indicator & ~ROM_INDICATOR_LAST;
        std::memcpy(part->data() + at, &pcir, sizeof pcir);
        CHLDebug_Log(HL_LOG_INFO, "%s: after pcir->deviceId 0x%x", self, pcir.deviceId);
        uint32_t size = uint32_t{pcir.imageLength} * ROM_UNIT;
        if (size != 0 && size <= part->size())
            part->resize(size);
    }
    if (part->empty())
        return 1;
    uint8_t sum = 0;
    for (size_t n = 0; n + 1 < part->size(); ++n)
        sum = static_cast<uint8_t>(sum + (*part)[n]);
    part->back() = static_cast<uint8_t>(0x100 - sum);
    return 1;
}

void SplitImageTail(std::vector<uint8_t>* image, std::vector<uint8_t>* tail)
{
    tail->clear();
    RomPcir pcir{};
    if (!pcirOf(image->data(), image->size(), &pcir))
        return;
    size_t size = size_t{pcir.imageLength} * ROM_UNIT;
    if (size == 0 || size >= image->size())
        return;
    tail->assign(image->begin() + static_cast<long>(size), image->end());
    image->resize(size);
}

void printWhatString(const char* name, const uint8_t* image, uint32_t length)
{
    const char* self = "printWhatString";
    const uint8_t* end = image + length;
    const uint8_t* marker = std::search(image, end, std::begin(ROM_WHAT_MARKER), std::end(ROM_WHAT_MARKER));
    if (marker != end) {
        bool first = true;
        while (marker != end) {
            const uint8_t* text = marker + sizeof ROM_WHAT_MARKER;
            const uint8_t* stop = text;
            while (stop < end && !isTerminator(*stop))
                ++stop;
            std::string version(text, stop);
            if (first)
                CHLDebug_Log(HL_LOG_INFO, "%s: %s image's version is %s", self, name, version.c_str());
            else
                CHLDebug_Log(HL_LOG_INFO, "%s: 'buf + i + 4' contains string %s", self, version.c_str());
            first = false;
            marker = std::search(stop, end, std::begin(ROM_WHAT_MARKER), std::end(ROM_WHAT_MARKER));
        }
        return;
    }
    RomPcir pcir{};
    if (length >= sizeof(RomImageHeader) &&
        recordAt<RomImageHeader>(image).efiSignature == ROM_EFI_SIGNATURE && pcirOf(image, length, &pcir)) {
        uint16_t r = pcir.revisionLevel;
        CHLDebug_Log(HL_LOG_INFO, "%s: %s image's version is %d.%02d.%02d.%02d", self, name, r >> 13 & 0x7,
                     r >> 8 & 0x1F, r >> 4 & 0xF, r & 0xF);
    }
}

uint32_t doBiosFcodeUpload(uint32_t ctrlId, std::vector<uint8_t>* result, uint8_t codeType)
{
    const char* self = "doBiosFcodeUpload";
    result->clear();
    uint32_t romSize = 0;
    uint32_t status = UploadImage(ctrlId, MPI_FW_IMAGE_OPTION_ROM, nullptr, 0, 0, &romSize);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Upload failed, retVal = 0x%x", self, status);
        return status;
    }
    if (romSize > HL_MAX_ROM_AREA) {
        CHLDebug_Log(HL_LOG_WARNING, "%s: option-ROM area 0x%x taken as 0x%x", self, romSize,
                     HL_MAX_ROM_AREA);
        romSize = HL_MAX_ROM_AREA;
    }
    uint32_t actual = romSize;
    uint32_t offset = 0;
    std::vector<uint8_t> window;
    auto read = [&](uint32_t size) {
        size = std::min(size, romSize - offset);
        window.assign(size, 0);
        status = UploadImage(ctrlId, MPI_FW_IMAGE_OPTION_ROM, window.data(), size, offset, &actual);
        if (status != HL_SUCCESS)
            CHLDebug_Log(HL_LOG_ERROR, "%s: Upload failed, retVal = 0x%x", self, status);
        return status == HL_SUCCESS;
    };
    while (offset < romSize && offset < actual) {
        if (!read(kUploadWindow))
            return status;
        uint32_t rom = 0;
        if (window.size() >= 4 && fieldAt<uint32_t>(window.data(), 0) == FW_COMPONENT_SIGNATURE) {
            CHLDebug_Log(HL_LOG_INFO, "%s: checkword = 0x%x", self, FW_COMPONENT_SIGNATURE);
            rom = kComponentHead;
        }
        uint16_t signature =
            rom + sizeof(RomImageHeader) <= window.size() ? fieldAt<uint16_t>(window.data(), rom) : 0;
        if (signature != ROM_SIGNATURE && signature != ROM_SIGNATURE_BLANK) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: Image's ROM signature %04x is invalid, retVal = 0x%x", self,
                         signature, HL_ERR_ROM_SIGNATURE);
            return HL_ERR_ROM_SIGNATURE;
        }
        uint32_t needed = rom + fieldAt<uint16_t>(window.data(), rom + offsetof(RomImageHeader, pcirOffset)) +
                          static_cast<uint32_t>(sizeof(RomPcir));
        if (needed > window.size() && !read(needed))
            return status;
        RomPcir pcir{};
        if (!pcirOf(window.data() + rom, window.size() - rom, &pcir)) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: Image's PCIR signature is invalid, retVal = 0x%x", self,
                         HL_ERR_ROM_SIGNATURE);
            return HL_ERR_ROM_SIGNATURE;
        }
        uint32_t length = uint32_t{pcir.imageLength} * ROM_UNIT;
        if (length == 0)
            break;
        if (rom + length > window.size() && !read(rom + length))
            return status;
        std::vector<uint8_t> image(window.begin() + rom,
                                   window.begin() + std::min<size_t>(window.size(), size_t{rom} + length));
        if (pcir.codeType == codeType)
            *result = image;
        else if (pcir.codeType == kCodeOther && combinedOf(image, codeType))
            result->insert(result->end(), image.begin(), image.end());
        offset += rom + length;
    }
    return HL_SUCCESS;
}

uint32_t HlCheckRomComponent(const LibCommand& component, uint32_t deviceId, bool generic)
{
    RomPlan p;
    return plan(component, deviceId, generic, &p);
}

uint32_t doBiosFcodeDownload(const LibCommand& c, const MpiIocPage0& ioc, bool generic)
{
    const char* self = "doBiosFcodeDownload";
    CHLDebug_Log(HL_LOG_INFO, "%s: Entry, Full length of the image = %x", self, c.dataSize);
    const auto* data = static_cast<const uint8_t*>(c.data);
    std::vector<uint8_t> file(data, data + c.dataSize);
    RomPlan p;
    uint32_t status = plan(c, ioc.deviceId, generic, &p);
    if (status != HL_SUCCESS)
        return status;
    if (p.whole)
        return doFwDownload(c.ctrlId, MPI_FW_IMAGE_OPTION_ROM, file.data(), c.dataSize, 0);
    std::vector<uint8_t> images[3];
    std::vector<uint8_t> tails[2];
    for (unsigned k = 0; k < 3; ++k) {
        const Kind& kind = kKinds[k];
        const HlRomPart& part = partOf(p.parts, kind.codeType);
        if (kind.codeType == p.codeType) {
            images[k].assign(file.begin() + part.offset, file.begin() + part.offset + part.length);
            printWhatString(kind.name, images[k].data(), static_cast<uint32_t>(images[k].size()));
            continue;
        }
        status = doBiosFcodeUpload(c.ctrlId, &images[k], kind.codeType);
        if (status != HL_SUCCESS)
            return status;
        if (images[k].empty()) {
            CHLDebug_Log(HL_LOG_INFO, kind.missing, self);
        } else {
            printWhatString(kind.name, images[k].data(), static_cast<uint32_t>(images[k].size()));
            if (k < 2)
                SplitImageTail(&images[k], &tails[k]);
        }
        if (part.present())
            images[k].assign(file.begin() + part.offset, file.begin() + part.offset + part.length);
    }
    for (unsigned k = 0; k < 3; ++k) {
        bool last = k == 2 || (k == 0 ? images[1].empty() && images[2].empty() : images[2].empty());
        if (!images[k].empty())
            fixupBiosFcodeImage(ioc.deviceId, &images[k], last);
    }
    std::vector<uint8_t> extra;
    if (p.parts.extra.present())
        extra.assign(file.begin() + p.parts.extra.offset,
                     file.begin() + p.parts.extra.offset + p.parts.extra.length);
    CHLDebug_Log(HL_LOG_INFO,
                 "%s: image1Len = 0x%x, image2Len = 0x%x, image3Len = 0x%x extraSize = 0x%x image4Len = 0x%x "
                 "image5Len = 0x%x",
                 self, static_cast<unsigned>(images[0].size()), static_cast<unsigned>(images[1].size()),
                 static_cast<unsigned>(images[2].size()), static_cast<unsigned>(extra.size()),
                 static_cast<unsigned>(tails[0].size()), static_cast<unsigned>(tails[1].size()));
    std::vector<uint8_t> area;
    for (const std::vector<uint8_t>* piece :
         {&images[0], &images[1], &images[2], &extra, &tails[0], &tails[1]})
        area.insert(area.end(), piece->begin(), piece->end());
    return doFwDownload(c.ctrlId, MPI_FW_IMAGE_OPTION_ROM, area.data(), static_cast<uint32_t>(area.size()),
                        0);
}

// The readers of a complete HBA flash image: the flash layout and its check
// against the file, the FIRMWARE and BIOS regions, the option ROMs of a BIOS
// region, and the PnP ids of a controller image's SBR component.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/DebugLog.h"
#include "commands/raid/system/HbaImageChecks.h"
#include "commands/raid/system/ShowSystemCp.h"

using namespace hba_image;

namespace {

constexpr uint64_t kSignedBoundary = 128 * 1024;
constexpr uint64_t kUnsignedStep = 256 * 1024;
constexpr uint64_t kRomStep = 512;
constexpr uint8_t kRomSignature0 = 0x55;

// The extended image of type 6 the chain from the header at offset holds.
bool layoutInChain(const ImageBytes& image, uint64_t header, uint64_t* layout)
{
    uint32_t next = image.u32(header + offsetof(FwMpi2ImageHeader, nextImageHeaderOffset));
    return walkExtChain(image, header, header + next, [&](uint64_t at) {
        *layout = at;
        return image.u8(at) == FW_EXT_IMAGE_FLASH_LAYOUT;
    });
}

bool findLayout(const ImageBytes& image, uint64_t* layout)
{
    if (signedAt(image, 0)) {
        for (uint64_t at = 0; at < image.size(); at += kSignedBoundary) {
            if (!signedAt(image, at) || !image.holds(at, sizeof(FwSignedImageHeader)))
                continue;
            uint64_t inner = at + image.u32(at + offsetof(FwSignedImageHeader, innerOffset));
            if (!image.holds(inner, sizeof(FwComponentHeader)))
                continue;
            uint32_t next = image.u32(inner + offsetof(FwComponentHeader, nextImageHeaderOffset));
            if (next == FW_NO_EXT_IMAGE)
                continue;
            uint64_t ext = inner + next;
            if (image.holds(ext, sizeof(FwExtImageHeader)) && image.u8(ext) == FW_EXT_IMAGE_FLASH_LAYOUT) {
                *layout = ext;
                return true;
            }
        }
        return false;
    }
    if (!image.holds(0, kHeaderSize))
        return false;
    const uint64_t firmware = image.u32(offsetof(FwMpi2ImageHeader, imageSize));
    const uint64_t steps = image.size() / kUnsignedStep;
    for (uint64_t step = 0; step < steps; ++step) {
        uint64_t header = firmware + step * kUnsignedStep;
        if (!image.holds(header, kHeaderSize))
            break;
        if (image.u32(header + offsetof(FwMpi2ImageHeader, imageSize)) == FW_NO_EXT_IMAGE ||
            !(sas3Set(image, header) || itTest(image, header)) ||
            image.u32(header + offsetof(FwMpi2ImageHeader, nextImageHeaderOffset)) == 0)
            continue;
        if (layoutInChain(image, header, layout))
            return true;
    }
    return false;
}

void romVersionText(char (&out)[32], uint8_t codeType, uint32_t version)
{
    if (codeType == ROM_CODE_FCODE)
        std::snprintf(out, sizeof out, "%08X", version);
    else
        std::snprintf(out, sizeof out, "%.2d.%.2d.%.2d.%.2d", version >> 24 & 0xFF, version >> 16 & 0xFF,
                      version >> 8 & 0xFF, version & 0xFF);
}

}  // namespace

bool ShowSystemCp::isCompleteFlashImage(const uint8_t* buffer, uint32_t length, bool& isLayoutPresent,
                                        bool stopAtLayout)
{
    const ImageBytes image(buffer, length);
    uint64_t layout = 0;
    if (!findLayout(image, &layout))
        return isFlashImage;
    if (stopAtLayout) {
        isLayoutPresent = true;
        return true;
    }
    if (!image.holds(layout, sizeof(FwFlashLayoutHeader)))
        return false;
    const uint32_t entrySize = image.u8(layout + offsetof(FwFlashLayoutHeader, regionEntrySize));
    const uint32_t layouts = image.u16(layout + offsetof(FwFlashLayoutHeader, layoutCount));
    const uint32_t regions = image.u16(layout + offsetof(FwFlashLayoutHeader, regionCount));
    // Entries too small for their fields cannot be read.
    if (regions != 0 && entrySize < FW_FLASH_REGION_USED)
        return false;
    const uint64_t layoutSize = sizeof(FwFlashLayout) + uint64_t{regions} * entrySize;
    uint64_t at = layout + sizeof(FwFlashLayoutHeader);
    for (uint32_t n = 0; n < layouts; ++n, at += layoutSize) {
        if (!image.holds(at, layoutSize))
            return false;
        auto entry = [&](uint32_t r) { return at + sizeof(FwFlashLayout) + uint64_t{r} * entrySize; };
        auto offsetOf = [&](uint32_t r) { return image.u32(entry(r) + offsetof(FwFlashRegion, offset)); };
        auto sizeOf = [&](uint32_t r) { return image.u32(entry(r) + offsetof(FwFlashRegion, size)); };
        const uint64_t total = image.u32(at + offsetof(FwFlashLayout, totalSize));
        if (total == length) {
            for (uint32_t r = 0; r < regions; ++r) {
                isFlashImage = true;
                uint8_t type = image.u8(entry(r) + offsetof(FwFlashRegion, type));
                if (type == FW_FLASH_REGION_FIRMWARE) {
                    debugLog(3, "ShowSystemCp::isCompleteFlashImage - Found FIRMWARE region");
                    readFWVersionFromFlash(buffer, length, offsetOf(r));
                    readNVDATAVersionFromFlash(buffer, length, offsetOf(r));
                } else if (type == FW_FLASH_REGION_BIOS) {
                    readBIOSVersionFromFlash(buffer, length, offsetOf(r), sizeOf(r));
                }
            }
            break;
        }
        // A layout for another flash must still add up.
        uint64_t sum = 0;
        for (uint32_t r = 0; r < regions; ++r) {
            sum += sizeOf(r);
            if (r + 1 < regions && uint64_t{offsetOf(r)} + sizeOf(r) != offsetOf(r + 1))
                return false;
        }
        if (sum != total)
            return false;
    }
    return isFlashImage;
}

void ShowSystemCp::readFWVersionFromFlash(const uint8_t* buffer, uint32_t length, uint32_t offset)
{
    debugLog(3, "ShowSystemCp::readFWVersionFromFlash Entering");
    const ImageBytes image(buffer, length);
    if (isITSignedBios(buffer, length)) {
        debugLog(3, "ShowSystemCp::readFWVersionFromFlash - It's a signed image");
        uint64_t inner = uint64_t{offset} + image.u32(offsetof(FwSignedImageHeader, innerOffset));
        fwVerified = image.holds(inner, sizeof(FwComponentHeader));
        if (!fwVerified)
            return;
        fwPresent = true;
        keepFirmwareVersions(image.u32(inner + offsetof(FwComponentHeader, version)),
                             image.u32(inner + offsetof(FwComponentHeader, packageVersion)));
        return;
    }
    uint64_t header = uint64_t{offset} + image.u32(offsetof(FwMpi2ImageHeader, imageSize));
    fwVerified = image.holds(0, kHeaderSize) && itTest(image, header);
    if (!fwVerified)
        return;
    fwPresent = true;
    keepFirmwareVersions(image.u32(header + offsetof(FwMpi2ImageHeader, fwVersion)),
                         image.u32(header + offsetof(FwMpi2ImageHeader, packageVersion)));
}

void ShowSystemCp::readNVDATAVersionFromFlash(const uint8_t* buffer, uint32_t length, uint32_t offset)
{
    const ImageBytes image(buffer, length);
    if (isITSignedBios(buffer, length))
        fwVerified = true;
    else
        fwVerified = image.holds(0, kHeaderSize) &&
                     itTest(image, uint64_t{offset} + image.u32(offsetof(FwMpi2ImageHeader, imageSize)));
    debugLog(4, "IT NVData signature checks fwVerified=%d ", fwVerified ? 1 : 0);
    if (!fwVerified)
        return;
    uint32_t version = 0;
    uint16_t ids[4] = {};
    if (checkITNVDATASignature(buffer, length, version, ids, offset) == 0)
        keepNvdata(version, ids);
}

void ShowSystemCp::readBIOSVersionFromFlash(const uint8_t* buffer, uint32_t length, uint32_t offset,
                                            uint32_t size)
{
    const ImageBytes image(buffer, length);
    // The region as far as the file holds it.
    uint64_t start = offset;
    uint64_t region = std::min<uint64_t>(size, image.from(start));
    if (signedAt(image, start)) {
        start += FW_SIGNED_HEAD_SIZE;
        region = region > FW_SIGNED_HEAD_SIZE ? region - FW_SIGNED_HEAD_SIZE : 0;
    }
    uint32_t versions[3] = {};  // by code type 0, 1 and 3 in table order below
    auto slot = [](uint8_t codeType) {
        return codeType == ROM_CODE_X86 ? 0 : codeType == ROM_CODE_EFI ? 1 : 2;
    };
    uint64_t pos = 0;
    while (pos < region) {
        const uint64_t rom = start + pos;
        const uint8_t second = image.u8(rom + 1);
        if (!image.holds(rom, sizeof(RomImageHeader)) || image.u8(rom) != kRomSignature0 ||
            (second != (ROM_SIGNATURE >> 8) && second != (ROM_SIGNATURE_BLANK >> 8))) {
            pos += kRomStep;
            continue;
        }
        const uint64_t pcirOffset = image.u16(rom + offsetof(RomImageHeader, pcirOffset));
        if (region <= pos + pcirOffset + sizeof(RomPcir))
            break;
        itBiosPresent = true;
        debugLog(3, "ShowSystemCp::readBIOSVersionFromFlash IT-BIOS is present in flash");
        const uint64_t pcir = rom + pcirOffset;
        if (!image.tag(pcir, "PCIR")) {
            pos += kRomStep;
            continue;
        }
        const uint64_t imageLength = uint64_t{image.u16(pcir + offsetof(RomPcir, imageLength))} * ROM_UNIT;
        // A length of 0 would walk on the spot for ever.
        if (imageLength > region || imageLength == 0)
            break;
        const uint32_t revisionLevel = image.u16(pcir + offsetof(RomPcir, revisionLevel));
        const uint8_t codeType = image.u8(pcir + offsetof(RomPcir, codeType));
        if (codeType == ROM_CODE_X86) {
            uint64_t bytes =
                pcir + (image.u8(pcir + offsetof(RomPcir, revision)) >= 3 ? ROM_X86_VERSION_AT_REV3
                                                                          : ROM_X86_VERSION_AT);
            versions[0] = revisionLevel << 16 | uint32_t{image.u8(bytes)} << 8 | image.u8(bytes + 1);
        } else if (codeType == ROM_CODE_EFI) {
            versions[1] = revisionLevel << 16 | uint32_t{image.u8(rom + ROM_EFI_VERSION_OFFSET + 1)} << 8 |
                          image.u8(rom + ROM_EFI_VERSION_OFFSET);
        } else if (codeType == ROM_CODE_FCODE) {
            versions[2] =
                fcodeVersion(image.at(rom), static_cast<uint32_t>(std::min(imageLength, image.from(rom))));
        }
        if (image.u8(pcir + offsetof(RomPcir, indicator)) & ROM_INDICATOR_LAST)
            break;
        pos += imageLength;
    }
    if (!opromTable)
        return;
    for (int i = 0; i < 3; ++i) {
        OpromEntry& entry = opromTable[i];
        uint32_t version = versions[slot(static_cast<uint8_t>(entry.codeType))];
        entry.present = version != 0;
        romVersionText(entry.version, static_cast<uint8_t>(entry.codeType), version);
    }
}

uint32_t ShowSystemCp::fcodeVersion(const uint8_t* rom, uint32_t length)
{
    const char* text = reinterpret_cast<const char*>(rom);
    const char* end = text + length;
    const char* marker = std::search(text, end, ROM_WHAT_MARKER, ROM_WHAT_MARKER + sizeof ROM_WHAT_MARKER,
                                     [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
    if (marker == end)
        return 0;
    const char* stop =
        std::find_if(marker, end, [](char c) { return c == '\0' || c == '"' || c == '>' || c == '\n'; });
    static constexpr char kWord[] = "Version";
    const char* word = std::search(marker, stop, kWord, kWord + sizeof kWord - 1);
    if (word == stop)
        return 0;
    const char* digits = word + sizeof kWord;  // the word and one separator
    auto at = [&](int k) { return digits + k < stop ? digits[k] : '\0'; };
    // A character that is no digit counts as 0.
    auto d = [&](int k) {
        char c = at(k);
        return std::isdigit(static_cast<unsigned char>(c)) ? static_cast<uint32_t>(c - '0') : 0u;
    };
    uint32_t last = at(8) == '(' ? 0 : 10 * d(8) + d(9);
    return d(0) << 24 | (10 * d(2) + d(3)) << 16 | (10 * d(5) + d(6)) << 8 | last;
}

void ShowSystemCp::readSbrPnpId(uint32_t position)
{
    const ImageBytes image(imageBuf_.get(), imageSize_);
    uint8_t block[kSbrPnpBlockSize] = {};
    const uint64_t from = uint64_t{position} + kSbrPnpBlockAt;
    if (image.from(from) > 0)
        std::memcpy(block, image.at(from),
                    static_cast<size_t>(std::min<uint64_t>(sizeof block, image.from(from))));
    const ImageBytes pnp(block, sizeof block);
    const uint64_t table = uint64_t{pnp.u32(kSbrPnpTableStartAt)} + kSbrPnpTableBias;
    const uint64_t tableLength = (pnp.u32(kSbrPnpTableEndAt) - kSbrPnpTableBias) & 0xFF;
    uint32_t ids = 0;
    uint32_t subsystem = 0;
    for (uint64_t at = table; at + kSbrPnpEntrySize <= table + tableLength && pnp.holds(at, kSbrPnpEntrySize);
         at += kSbrPnpEntrySize) {
        uint16_t index = static_cast<uint16_t>(pnp.u8(at + 4) | (pnp.u8(at + 5) & 0x3) << 8);
        if (index == kSbrPnpIndexIds)
            ids = pnp.u32(at);
        else if (index == kSbrPnpIndexSubsystem)
            subsystem = pnp.u32(at);
    }
    std::snprintf(pnpId_, sizeof pnpId_, "%04X_%04X_%04X_%04X", ids & 0xFFFF, ids >> 16, subsystem & 0xFFFF,
                  subsystem >> 16);
}

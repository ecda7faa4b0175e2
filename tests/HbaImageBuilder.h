// Builds HBA image files for the tests, in the layouts of records/mpi: MPI 2
// and SAS3 firmware images (boot header, firmware header, extended images,
// word sum), signed images, PCI expansion ROMs, and whole flash images made
// of such parts at their places. The unit tests use it directly; the
// end-to-end cases through the fwimage tool.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/common/FlashSignatures.h"
#include "records/mfi/ZrFlashImage.h"
#include "records/mpi/FirmwareImage.h"
#include "records/mpi/MpiFlash.h"

using ImageBytesOut = std::vector<uint8_t>;

namespace hba_builder {

template <typename Record>
void put(ImageBytesOut& bytes, uint64_t at, const Record& record)
{
    if (bytes.size() < at + sizeof record)
        bytes.resize(at + sizeof record, 0);
    std::memcpy(bytes.data() + at, &record, sizeof record);
}

inline void putBytes(ImageBytesOut& bytes, uint64_t at, const ImageBytesOut& part)
{
    if (bytes.size() < at + part.size())
        bytes.resize(at + part.size(), 0);
    std::copy(part.begin(), part.end(), bytes.begin() + static_cast<long>(at));
}

inline uint32_t wordSum(const ImageBytesOut& bytes)
{
    uint32_t sum = 0;
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
        uint32_t word;
        std::memcpy(&word, bytes.data() + at, sizeof word);
        sum += word;
    }
    return sum;
}

}  // namespace hba_builder

struct NvdataSpec {
    uint32_t version = 0x0E000300;
    // The u16 at 92: the ids lie 64 + 4 times it bytes into the image.
    uint16_t skip = 16;
    uint16_t ids[4] = {0x1000, 0x00E6, 0x1000, 0x4050};
};

struct FlashRegionSpec {
    uint8_t type;
    uint32_t offset;
    uint32_t size;
};

struct FlashLayoutSpec {
    uint32_t total;
    std::vector<FlashRegionSpec> regions;
};

// One extended image: NVDATA (type 3), a flash layout (type 6) or another
// type with nothing inside.
struct ExtImageSpec {
    uint8_t type = FW_EXT_IMAGE_NVDATA;
    NvdataSpec nvdata;
    std::vector<FlashLayoutSpec> layouts;
    uint8_t entrySize = sizeof(FwFlashRegion);
    // The next offset as written, instead of the next image's (a loop, a
    // far one); the last image's is 0.
    std::optional<uint32_t> next;
};

struct MpiImageSpec {
    // The SAS3 signature set in both headers, else the MPI set.
    bool sas3 = false;
    uint32_t fwVersion = 0x10000000;
    uint32_t packageVersion = 0x10000000;
    // The boot header's ImageSize: where the firmware header lies.
    uint32_t firmwareAt = 0x800;
    // The firmware header's Signature0 instead of the set's (the IT test).
    std::optional<uint32_t> firmwareSignature0;
    // Bytes of code behind the firmware header; the extended images follow.
    uint32_t body = 0x400;
    std::vector<ExtImageSpec> ext;
    // The extended images' chain offset as written in the firmware header.
    std::optional<uint32_t> firstExt;
    // The bytes between the boot header and the firmware header.
    uint8_t bootFill = 0;
    // Leave the 32-bit word sum of the file what it comes to, not 0.
    bool badSum = false;
};

namespace hba_builder {

inline void signatures(FwMpi2ImageHeader& h, bool sas3)
{
    h.signature = sas3 ? FW_MPI2_SIGNATURE : 0;
    h.signature0 = sas3 ? FW_MPI2_SIGNATURE0 : FW_MPI2_SIGNATURE0_BITS;
    h.signature1 = sas3 ? FW_MPI2_SIGNATURE1 : FW_MPI2_SIGNATURE1_BITS;
    h.signature2 = sas3 ? FW_MPI2_SIGNATURE2 : FW_MPI2_SIGNATURE2_BITS;
}

inline ImageBytesOut extImage(const ExtImageSpec& e)
{
    ImageBytesOut bytes;
    if (e.type == FW_EXT_IMAGE_FLASH_LAYOUT) {
        FwFlashLayoutHeader h{};
        h.imageType = e.type;
        h.regionEntrySize = e.entrySize;
        h.layoutCount = static_cast<uint16_t>(e.layouts.size());
        h.regionCount = static_cast<uint16_t>(e.layouts.empty() ? 0 : e.layouts[0].regions.size());
        put(bytes, 0, h);
        for (const FlashLayoutSpec& layout : e.layouts) {
            FwFlashLayout l{};
            l.totalSize = layout.total;
            put(bytes, bytes.size(), l);
            for (const FlashRegionSpec& r : layout.regions) {
                FwFlashRegion region{};
                region.type = r.type;
                region.offset = r.offset;
                region.size = r.size;
                ImageBytesOut entry(std::max<size_t>(e.entrySize, 1), 0);
                std::memcpy(entry.data(), &region, std::min<size_t>(entry.size(), sizeof region));
                putBytes(bytes, bytes.size(), entry);
            }
        }
    } else {
        put(bytes, 0, FwExtImageHeader{e.type, {}, 0, 0});
        if (e.type == FW_EXT_IMAGE_NVDATA) {
            put(bytes, FW_NVDATA_VERSION, e.nvdata.version);
            put(bytes, FW_NVDATA_IDENTITY_SKIP, e.nvdata.skip);
            FwNvdataIdentity id{};
            id.vendorId = e.nvdata.ids[0];
            id.deviceId = e.nvdata.ids[1];
            id.subsystemVendorId = e.nvdata.ids[2];
            id.subsystemId = e.nvdata.ids[3];
            put(bytes, FW_NVDATA_IDENTITY_BASE + 4u * e.nvdata.skip, id);
        }
    }
    bytes.resize(std::max<size_t>((bytes.size() + 255) / 256 * 256, 256), 0);
    uint32_t size = static_cast<uint32_t>(bytes.size());
    std::memcpy(bytes.data() + offsetof(FwExtImageHeader, imageSize), &size, sizeof size);
    return bytes;
}

// The extended images one after another from at, each next offset counted
// from base; returns the offset of the first from base (0: none).
inline uint32_t appendChain(ImageBytesOut& image, uint64_t base, const std::vector<ExtImageSpec>& ext)
{
    std::vector<uint64_t> starts;
    for (const ExtImageSpec& e : ext) {
        starts.push_back(image.size());
        putBytes(image, image.size(), extImage(e));
    }
    for (size_t i = 0; i < ext.size(); ++i) {
        uint32_t next = i + 1 < ext.size() ? static_cast<uint32_t>(starts[i + 1] - base) : 0;
        next = ext[i].next.value_or(next);
        std::memcpy(image.data() + starts[i] + offsetof(FwExtImageHeader, nextImageHeaderOffset), &next,
                    sizeof next);
    }
    return ext.empty() ? 0 : static_cast<uint32_t>(starts[0] - base);
}

}  // namespace hba_builder

// The boot header alone: the MPI (or SAS3) set, the firmware header's place.
inline ImageBytesOut mpiBootHeader(uint32_t firmwareAt, bool sas3 = false)
{
    FwMpi2ImageHeader head{};
    hba_builder::signatures(head, sas3);
    head.imageSize = firmwareAt;
    ImageBytesOut bytes;
    hba_builder::put(bytes, 0, head);
    return bytes;
}

inline ImageBytesOut buildMpiImage(const MpiImageSpec& spec)
{
    using namespace hba_builder;
    ImageBytesOut image = mpiBootHeader(spec.firmwareAt, spec.sas3);
    image.resize(std::max<size_t>(image.size(), spec.firmwareAt), spec.bootFill);
    std::fill(image.begin() + static_cast<long>(sizeof(FwMpi2ImageHeader)), image.end(), spec.bootFill);
    FwMpi2ImageHeader head{};
    std::memcpy(&head, image.data(), sizeof head);
    head.fwVersion = spec.fwVersion;
    head.packageVersion = spec.packageVersion;
    FwMpi2ImageHeader firmware{};
    signatures(firmware, spec.sas3);
    if (spec.firmwareSignature0)
        firmware.signature0 = *spec.firmwareSignature0;
    firmware.fwVersion = spec.fwVersion;
    firmware.packageVersion = spec.packageVersion;
    firmware.imageSize = static_cast<uint32_t>(sizeof firmware + spec.body);
    image.resize(spec.firmwareAt + sizeof firmware + spec.body, 0);
    firmware.nextImageHeaderOffset = spec.firstExt.value_or(appendChain(image, spec.firmwareAt, spec.ext));
    put(image, spec.firmwareAt, firmware);
    put(image, 0, head);
    if (!spec.badSum) {
        head.checksum = 0u - wordSum(image);
        put(image, 0, head);
    }
    return image;
}

// A signed image's part: its head, then an inner header with the versions
// and its extended images, or raw bytes (a signed option ROM) in its place.
struct SignedPartSpec {
    std::string tag = "CBB ";
    // Where the head lies in the file; none: after the previous part.
    std::optional<uint32_t> at;
    uint32_t fwVersion = 0x10000000;
    uint32_t packageVersion = 0x10000000;
    std::vector<ExtImageSpec> ext;
    // The inner header's extended-image offset as written (0xFFFFFFFF: none).
    std::optional<uint32_t> firstExt;
    std::vector<uint8_t> raw;
    // NAME=value texts of an environment block behind the part.
    std::vector<std::string> env;
    bool fexp = true;
};

struct SignedImageSpec {
    std::vector<SignedPartSpec> parts;
    // The file padded with zeros to this many bytes.
    uint32_t size = 0;
};

inline ImageBytesOut buildSignedImage(const SignedImageSpec& spec)
{
    using namespace hba_builder;
    ImageBytesOut image;
    for (const SignedPartSpec& part : spec.parts) {
        uint64_t at = part.at.value_or(image.size());
        if (image.size() < at)
            image.resize(at, 0);
        FwSignedImageHeader head{};
        head.marker = kSignedImageMarker;
        std::memcpy(head.tag, part.tag.data(), std::min<size_t>(4, part.tag.size()));
        head.innerOffset = FW_SIGNED_HEAD_SIZE;
        if (part.fexp) {
            std::memcpy(head.subTag, "FEXP", 4);
            head.headSize = FW_SIGNED_HEAD_SIZE;
        }
        ImageBytesOut bytes;
        put(bytes, 0, head);
        if (part.raw.empty()) {
            FwComponentHeader inner{};
            inner.signature0 = FW_COMPONENT_SIGNATURE;
            inner.packageVersion = part.packageVersion;
            inner.version = part.fwVersion;
            put(bytes, FW_SIGNED_HEAD_SIZE, inner);
            inner.nextImageHeaderOffset =
                part.firstExt.value_or(appendChain(bytes, FW_SIGNED_HEAD_SIZE, part.ext));
            put(bytes, FW_SIGNED_HEAD_SIZE, inner);
        } else {
            putBytes(bytes, FW_SIGNED_HEAD_SIZE, part.raw);
        }
        if (!part.env.empty()) {
            uint32_t envAt = static_cast<uint32_t>(bytes.size());
            ImageBytesOut block(4, 0);
            for (const std::string& text : part.env) {
                block.insert(block.end(), text.begin(), text.end());
                block.push_back(0);
            }
            block.push_back(0);
            uint32_t length = static_cast<uint32_t>(block.size() - 4);
            std::memcpy(block.data(), &length, sizeof length);
            putBytes(bytes, envAt, block);
            std::memcpy(bytes.data() + offsetof(_FLASH_HDR, envOffset), &envAt, sizeof envAt);
        }
        putBytes(image, at, bytes);
    }
    if (image.size() < spec.size)
        image.resize(spec.size, 0);
    return image;
}

// One image of a PCI expansion ROM.
struct RomSpec {
    uint8_t codeType = ROM_CODE_X86;
    // Legacy and EFI: the revision level in the high half, the two version
    // bytes below.
    uint32_t version = 0;
    // The PCI data structure's revision: the legacy bytes move from 24 to 28.
    uint8_t pcirRevision = 3;
    // FCode: the what-string text behind its marker ("FCode Version 4.17.08.00").
    std::string whatString;
    // The image length in 512-byte units as written; it takes at least one.
    uint16_t units = 1;
    // 0x55 0xBB instead of 0x55 0xAA.
    bool blank = false;
    // No "PCIR" where the data structure should be.
    bool noPcir = false;
    // The last-image bit; none: set on the last image only.
    std::optional<bool> last;
    // The PCI ids of the data structure (0: none).
    uint16_t vendorId = 0;
    uint16_t deviceId = 0;
    // The image's last byte makes its bytes sum to 0.
    bool checksum = false;
};

inline ImageBytesOut buildOptionRom(const std::vector<RomSpec>& images)
{
    using namespace hba_builder;
    constexpr uint16_t kPcirAt = 0x1C;
    ImageBytesOut rom;
    for (size_t i = 0; i < images.size(); ++i) {
        const RomSpec& spec = images[i];
        uint64_t start = rom.size();
        rom.resize(start + std::max<uint32_t>(spec.units, 1) * ROM_UNIT, 0);
        RomImageHeader header{};
        header.signature = spec.blank ? ROM_SIGNATURE_BLANK : ROM_SIGNATURE;
        header.pcirOffset = kPcirAt;
        put(rom, start, header);
        RomPcir pcir{};
        std::memcpy(pcir.signature, spec.noPcir ? "XXXX" : "PCIR", 4);
        pcir.length = sizeof pcir;
        pcir.revision = spec.pcirRevision;
        pcir.imageLength = spec.units;
        pcir.revisionLevel = static_cast<uint16_t>(spec.version >> 16);
        pcir.codeType = spec.codeType;
        pcir.indicator = spec.last.value_or(i + 1 == images.size()) ? ROM_INDICATOR_LAST : 0;
        pcir.vendorId = spec.vendorId;
        pcir.deviceId = spec.deviceId;
        uint64_t at = start + kPcirAt;
        put(rom, at, pcir);
        if (spec.codeType == ROM_CODE_X86) {
            uint64_t bytes = at + (spec.pcirRevision >= 3 ? ROM_X86_VERSION_AT_REV3 : ROM_X86_VERSION_AT);
            rom[bytes] = static_cast<uint8_t>(spec.version >> 8);
            rom[bytes + 1] = static_cast<uint8_t>(spec.version);
        } else if (spec.codeType == ROM_CODE_EFI) {
            rom[start + ROM_EFI_VERSION_OFFSET] = static_cast<uint8_t>(spec.version);
            rom[start + ROM_EFI_VERSION_OFFSET + 1] = static_cast<uint8_t>(spec.version >> 8);
        }
        if (!spec.whatString.empty()) {
            ImageBytesOut text(ROM_WHAT_MARKER, ROM_WHAT_MARKER + sizeof ROM_WHAT_MARKER);
            text.insert(text.end(), spec.whatString.begin(), spec.whatString.end());
            text.push_back(0);
            putBytes(rom, start + 0x80, text);
        }
        if (spec.checksum) {
            uint8_t sum = 0;
            for (uint64_t n = start; n + 1 < rom.size(); ++n)
                sum = static_cast<uint8_t>(sum + rom[n]);
            rom.back() = static_cast<uint8_t>(0x100 - sum);
        }
    }
    return rom;
}

// A whole flash: bytes of fill, the parts at their places.
inline ImageBytesOut buildFlash(uint32_t size, uint8_t fill,
                                const std::vector<std::pair<uint32_t, ImageBytesOut>>& parts)
{
    ImageBytesOut flash(size, fill);
    for (const auto& [at, part] : parts)
        hba_builder::putBytes(flash, at, part);
    return flash;
}

// The 1280-byte PnP block of an SBR component: (index, value) entries in a
// table at tableAt.
inline ImageBytesOut sbrPnpBlock(const std::vector<std::pair<uint16_t, uint32_t>>& entries,
                                 uint32_t tableAt = 64)
{
    ImageBytesOut block(kSbrPnpBlockSize, 0);
    uint32_t start = tableAt - kSbrPnpTableBias;
    uint32_t end = kSbrPnpTableBias + kSbrPnpEntrySize * static_cast<uint32_t>(entries.size());
    std::memcpy(block.data() + kSbrPnpTableStartAt, &start, sizeof start);
    std::memcpy(block.data() + kSbrPnpTableEndAt, &end, sizeof end);
    uint32_t at = tableAt;
    for (const auto& [index, value] : entries) {
        std::memcpy(block.data() + at, &value, sizeof value);
        block[at + 4] = static_cast<uint8_t>(index);
        block[at + 5] = static_cast<uint8_t>(index >> 8 & 0x3);
        at += kSbrPnpEntrySize;
    }
    return block;
}

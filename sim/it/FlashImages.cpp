#include "sim/it/FlashImages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "hba/records/FirmwareImage.h"
#include "hba/records/MpiMessages.h"
#include "sim/shared/JsonValues.h"

namespace sim::it {

namespace {

constexpr uint32_t kComponentBody = 1024;
constexpr uint32_t kMpi2Second = 0x400;
// Where the option-ROM area sits in the whole flash.
constexpr uint32_t kRomInFlash = 0x800000;
constexpr uint16_t kPcirOffset = 0x20;

template <typename Record>
void put(std::vector<uint8_t>& bytes, size_t offset, const Record& record)
{
    if (bytes.size() < offset + sizeof record)
        bytes.resize(offset + sizeof record, 0);
    std::memcpy(bytes.data() + offset, &record, sizeof record);
}

void appendComponent(std::vector<uint8_t>& image, uint32_t kind, const Adapter& adapter)
{
    FwComponentHeader header{};
    header.signature0 = FW_COMPONENT_SIGNATURE;
    header.signature1 = kind;
    header.length = sizeof header + kComponentBody;
    header.packageVersion = adapter.packageVersion();
    header.version = adapter.firmwareVersion();
    size_t at = image.size();
    put(image, at, header);
    image.resize(at + header.length, 0);
}

std::vector<uint8_t> firmware(const Adapter& adapter)
{
    std::vector<uint8_t> image;
    if (adapter.genericLayout()) {
        appendComponent(image, FW_COMPONENT_CBB, adapter);
        appendComponent(image, FW_COMPONENT_APP, adapter);
        return image;
    }
    FwMpi2ImageHeader head{};
    head.signature0 = FW_MPI2_SIGNATURE0_BITS;
    head.imageSize = kMpi2Second;
    head.packageVersion = adapter.packageVersion();
    head.fwVersion = adapter.firmwareVersion();
    head.vendorId = static_cast<uint16_t>(adapter.pci("vendorId", 0x1000));
    head.productId = static_cast<uint16_t>(adapter.iocFact("productId", 0x2221));
    put(image, 0, head);
    FwMpi2ImageHeader proper = head;
    // A following header with only these bits set marks a 64-bit processor.
    bool wide = numberAt(adapter.topology().value("firmware", json::object()), "processor64", 1) != 0;
    proper.signature0 = wide ? FW_MPI2_SIGNATURE0_BITS : FW_MPI2_SIGNATURE0_BITS | 0x5A;
    proper.imageSize = kComponentBody;
    put(image, kMpi2Second, proper);
    image.resize(kMpi2Second + sizeof proper + kComponentBody, 0);
    return image;
}

void fixChecksum(std::vector<uint8_t>& rom, size_t start, size_t length)
{
    uint8_t sum = 0;
    for (size_t i = start; i + 1 < start + length; ++i)
        sum = static_cast<uint8_t>(sum + rom[i]);
    rom[start + length - 1] = static_cast<uint8_t>(0x100 - sum);
}

void appendRomImage(std::vector<uint8_t>& rom, uint8_t codeType, uint32_t version, uint16_t deviceId,
                    bool last)
{
    size_t start = rom.size();
    rom.resize(start + ROM_UNIT, 0);
    RomImageHeader header{};
    header.signature = ROM_SIGNATURE;
    header.pcirOffset = kPcirOffset;
    put(rom, start, header);
    RomPcir pcir{};
    std::memcpy(pcir.signature, "PCIR", 4);
    pcir.vendorId = 0x1000;
    pcir.deviceId = deviceId;
    pcir.length = sizeof pcir;
    pcir.revision = 3;
    pcir.imageLength = 1;
    pcir.codeType = codeType;
    pcir.indicator = last ? ROM_INDICATOR_LAST : 0;
    size_t at = start + kPcirOffset;
    if (codeType == ROM_CODE_X86) {
        pcir.revisionLevel = static_cast<uint16_t>(version >> 16);
        rom[at + 0x1C] = static_cast<uint8_t>(version >> 8);
        rom[at + 0x1D] = static_cast<uint8_t>(version);
    } else if (codeType == ROM_CODE_EFI) {
        pcir.revisionLevel = static_cast<uint16_t>(version >> 16);
        uint16_t low = static_cast<uint16_t>(version);
        std::memcpy(rom.data() + start + ROM_EFI_VERSION_OFFSET, &low, sizeof low);
    } else {
        char text[64];
        int n = std::snprintf(text, sizeof text, "@(#)FCode Version %X.%02X.%02X.%02X", version >> 24 & 0xF,
                              version >> 16 & 0xFF, version >> 8 & 0xFF, version & 0xFF);
        std::memcpy(rom.data() + start + 0x80, text, static_cast<size_t>(n) + 1);
    }
    put(rom, at, pcir);
    fixChecksum(rom, start, ROM_UNIT);
}

std::vector<uint8_t> optionRom(const Adapter& adapter)
{
    struct Part {
        uint8_t code;
        uint32_t version;
    };
    std::vector<Part> parts;
    for (Part part : {Part{ROM_CODE_X86, adapter.x86BiosVersion()}, Part{ROM_CODE_EFI, adapter.efiVersion()},
                      Part{ROM_CODE_FCODE, adapter.fcodeVersion()}})
        if (part.version != 0)
            parts.push_back(part);
    std::vector<uint8_t> rom;
    auto deviceId = static_cast<uint16_t>(adapter.pci("deviceId"));
    for (size_t i = 0; i < parts.size(); ++i)
        appendRomImage(rom, parts[i].code, parts[i].version, deviceId, i + 1 == parts.size());
    return rom;
}

}  // namespace

std::optional<uint32_t> readFlashImage(const Adapter& adapter, uint8_t imageType, uint32_t offset,
                                       uint32_t length, std::vector<uint8_t>* piece)
{
    piece->clear();
    std::vector<uint8_t> image;
    if (imageType == MPI_FW_IMAGE_FIRMWARE) {
        image = firmware(adapter);
    } else if (imageType == MPI_FW_IMAGE_OPTION_ROM) {
        image = optionRom(adapter);
    } else if (imageType == MPI_FW_IMAGE_COMPLETE) {
        // The whole flash: the firmware, the option-ROM area further on,
        // erased bytes elsewhere; only the asked range is built.
        std::vector<uint8_t> start = firmware(adapter);
        std::vector<uint8_t> rom = optionRom(adapter);
        uint32_t size =
            std::max<uint32_t>(adapter.flashSize(), kRomInFlash + static_cast<uint32_t>(rom.size()));
        for (uint64_t at = offset; at < uint64_t{offset} + length && at < size; ++at) {
            uint8_t byte = 0xFF;
            if (at < start.size())
                byte = start[at];
            else if (at >= kRomInFlash && at - kRomInFlash < rom.size())
                byte = rom[at - kRomInFlash];
            piece->push_back(byte);
        }
        return size;
    } else {
        return std::nullopt;
    }
    if (offset < image.size())
        piece->assign(image.begin() + offset,
                      image.begin() + std::min<size_t>(image.size(), uint64_t{offset} + length));
    return static_cast<uint32_t>(image.size());
}

}  // namespace sim::it

#include "sim/it/FlashImages.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "records/mpi/FirmwareImage.h"
#include "records/mpi/MpiFlash.h"
#include "records/mpi/MpiMessages.h"
#include "sim/it/ConfigPages.h"
#include "sim/it/FlashRequests.h"
#include "sim/shared/JsonValues.h"
#include "sim/shared/SideFile.h"

namespace sim::it {

namespace {

constexpr uint32_t kComponentBody = 1024;
// Where a component's version text and environment block lie, from its
// head's first byte: in its body, clear of the boot area's settings.
constexpr uint32_t kVersionTextAt = sizeof(FwComponentHeader);
constexpr uint32_t kEnvBlockAt = kVersionTextAt + 32;
static_assert(kEnvBlockAt + 64 <= FW_HW_SETTINGS_AREA);
// The MPI 2 layout's firmware header lies behind the boot area.
constexpr uint32_t kMpi2Second = 0x800;
// Where the option-ROM area sits in the whole flash.
constexpr uint32_t kRomInFlash = 0x800000;
constexpr uint16_t kPcirOffset = 0x20;
constexpr uint32_t kHwSettingsAt = 0x10;
constexpr uint32_t kExtImageSize = 0x100;
constexpr uint16_t kIdentitySkip = 16;

template <typename Record>
void put(std::vector<uint8_t>& bytes, size_t offset, const Record& record)
{
    if (bytes.size() < offset + sizeof record)
        bytes.resize(offset + sizeof record, 0);
    std::memcpy(bytes.data() + offset, &record, sizeof record);
}

// The firmware's own CRC: reflected 0xEDB88320, no inversion at either end.
uint32_t crc32(const uint8_t* bytes, size_t length, uint32_t crc)
{
    for (size_t n = 0; n < length; ++n) {
        crc ^= bytes[n];
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc;
}

void stampCrc(std::vector<uint8_t>& image, size_t at)
{
    FwComponentHeader header;
    std::memcpy(&header, image.data() + at, sizeof header);
    uint32_t crc = crc32(image.data() + at, FW_COMPONENT_CRC_AT, 0);
    crc = crc32(image.data() + at + FW_COMPONENT_CRC_END, header.length - FW_COMPONENT_CRC_END, crc);
    header.crc = crc;
    std::memcpy(image.data() + at, &header, sizeof header);
}

// The texts say what the head's words say: the component's version, and
// the package in the environment block's PACKAGE entry.
size_t appendComponent(std::vector<uint8_t>& image, uint32_t kind, const Adapter& adapter)
{
    FwComponentHeader header{};
    header.signature0 = FW_COMPONENT_SIGNATURE;
    header.signature1 = kind;
    header.length = sizeof header + kComponentBody;
    header.versionOffset = kVersionTextAt;
    header.envOffset = kEnvBlockAt;
    header.packageVersion = adapter.packageVersion();
    header.version = adapter.firmwareVersion();
    if (kind == FW_COMPONENT_APP)
        header.nvdataVersion = adapter.nvdataVersion();
    header.productSpecificFlags = 1;
    size_t at = image.size();
    put(image, at, header);
    image.resize(at + header.length, 0);
    std::string version = versionText(header.version);
    std::memcpy(image.data() + at + kVersionTextAt, version.c_str(), version.size() + 1);
    // NUL-ended texts, an empty one last.
    std::string texts = "PACKAGE=" + versionText(header.packageVersion) + '\0' + '\0';
    put(image, at + kEnvBlockAt, static_cast<uint32_t>(texts.size()));
    std::memcpy(image.data() + at + kEnvBlockAt + sizeof(uint32_t), texts.data(), texts.size());
    return at;
}

// The boot area's vendor, device and subsystem ids of the controller.
void putHardwareSettings(std::vector<uint8_t>& image, const Adapter& adapter)
{
    FwHwSettingsArea area{};
    area.signature = FW_HW_SIGNATURE;
    area.settingsOffset = kHwSettingsAt;
    area.settingsLength = FW_HW_SETTINGS_HEAD + 2 * sizeof(FwHwSetting);
    put(image, FW_HW_SETTINGS_AREA, area);
    size_t at = FW_HW_SETTINGS_AREA + kHwSettingsAt + FW_HW_SETTINGS_HEAD;
    put(image, at,
        FwHwSetting{static_cast<uint16_t>(adapter.pci("vendorId", 0x1000)),
                    static_cast<uint16_t>(adapter.pci("deviceId")), FW_HW_OFFSET_IDS});
    put(image, at + sizeof(FwHwSetting),
        FwHwSetting{static_cast<uint16_t>(adapter.pci("subVendorId")),
                    static_cast<uint16_t>(adapter.pci("subDeviceId")), FW_HW_OFFSET_SUBSYSTEM});
}

// The NVDATA and supported-devices extended images at the end of the
// image; the first one's offset from base.
uint32_t appendExtendedImages(std::vector<uint8_t>& image, size_t base, const Adapter& adapter)
{
    size_t nvdata = image.size();
    image.resize(nvdata + 2 * kExtImageSize, 0);
    size_t devices = nvdata + kExtImageSize;
    put(image, nvdata,
        FwExtImageHeader{FW_EXT_IMAGE_NVDATA, {}, kExtImageSize, static_cast<uint32_t>(devices - base)});
    put(image, nvdata + FW_NVDATA_VERSION, adapter.nvdataVersion());
    put(image, nvdata + FW_NVDATA_IDENTITY_SKIP, kIdentitySkip);
    FwNvdataIdentity id{};
    id.vendorId = static_cast<uint16_t>(adapter.pci("vendorId", 0x1000));
    id.deviceId = static_cast<uint16_t>(adapter.pci("deviceId"));
    id.subsystemVendorId = static_cast<uint16_t>(adapter.pci("subVendorId"));
    id.subsystemId = static_cast<uint16_t>(adapter.pci("subDeviceId"));
    id.revisionId = static_cast<uint8_t>(adapter.pci("revisionId", 1));
    put(image, nvdata + FW_NVDATA_IDENTITY_BASE + 4 * kIdentitySkip, id);
    put(image, devices, FwExtImageHeader{FW_EXT_IMAGE_SUPPORTED_DEVICES, {}, kExtImageSize, 0});
    image[devices + FW_SUPPORTED_COUNT] = 1;
    FwSupportedDevice device{};
    device.deviceId = static_cast<uint16_t>(adapter.pci("deviceId"));
    device.lowPciRev = 0;
    device.highPciRev = 0xFF;
    put(image, devices + FW_SUPPORTED_ENTRIES, device);
    return static_cast<uint32_t>(nvdata - base);
}

std::vector<uint8_t> builtFirmware(const Adapter& adapter)
{
    std::vector<uint8_t> image;
    if (adapter.genericLayout()) {
        size_t cbb = appendComponent(image, FW_COMPONENT_CBB, adapter);
        size_t app = appendComponent(image, FW_COMPONENT_APP, adapter);
        putHardwareSettings(image, adapter);
        uint32_t next = appendExtendedImages(image, app, adapter);
        std::memcpy(image.data() + app + offsetof(FwComponentHeader, nextImageHeaderOffset), &next,
                    sizeof next);
        stampCrc(image, cbb);
        stampCrc(image, app);
        return image;
    }
    FwMpi2ImageHeader head{};
    head.signature0 = FW_MPI2_SIGNATURE0_BITS;
    head.signature1 = FW_MPI2_SIGNATURE1_BITS;
    head.signature2 = FW_MPI2_SIGNATURE2_BITS;
    head.imageSize = kMpi2Second;
    head.packageVersion = adapter.packageVersion();
    head.fwVersion = adapter.firmwareVersion();
    head.nvdataVersion = adapter.nvdataVersion();
    head.vendorId = static_cast<uint16_t>(adapter.pci("vendorId", 0x1000));
    head.productId = static_cast<uint16_t>(adapter.iocFact("productId", 0x2221));
    put(image, 0, head);
    putHardwareSettings(image, adapter);
    FwMpi2ImageHeader proper = head;
    // A following header with only these bits set marks a 64-bit processor.
    bool wide = numberAt(adapter.topology().value("firmware", json::object()), "processor64", 1) != 0;
    proper.signature0 = wide ? FW_MPI2_SIGNATURE0_BITS : FW_MPI2_SIGNATURE0_BITS | 0x5A;
    proper.imageSize = kComponentBody;
    put(image, kMpi2Second, proper);
    image.resize(kMpi2Second + sizeof proper + kComponentBody, 0);
    proper.nextImageHeaderOffset = appendExtendedImages(image, kMpi2Second, adapter);
    put(image, kMpi2Second, proper);
    // The image's 32-bit words sum to 0.
    uint32_t sum = 0;
    for (size_t n = 0; n + 4 <= image.size(); n += 4) {
        uint32_t word;
        std::memcpy(&word, image.data() + n, sizeof word);
        sum += word;
    }
    head.checksum = 0u - sum;
    put(image, 0, head);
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

std::vector<uint8_t> builtOptionRom(const Adapter& adapter)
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

// An image of a kind a download left in the flash: the one that runs
// ("flash"), or the one written since that the next hard reset runs
// ("flash.pending"); hex text, or a side file's entry. None for another.
const json* keptEntry(const Adapter& adapter, const char* kind, bool pending)
{
    const json& topology = adapter.topology();
    auto flash = topology.find("flash");
    if (flash == topology.end() || !flash->is_object())
        return nullptr;
    const json* at = &*flash;
    if (pending) {
        auto list = flash->find("pending");
        if (list == flash->end() || !list->is_object())
            return nullptr;
        at = &*list;
    }
    auto it = at->find(kind);
    return it != at->end() && (it->is_string() || SideFile::isEntry(*it)) ? &*it : nullptr;
}

SideFile keptFile(const Adapter& adapter, const StateFile& state, const char* kind, bool pending)
{
    return flashFile(adapter, state, pending ? std::string("pending.") + kind : std::string(kind));
}

// The image of a kind: the first kept one that holds, else the one the
// topology describes; a kept image whose file lost its bytes is as good as
// none. The flash (flashed) holds what a download wrote last, the pending
// image, until a hard reset makes it the one that runs.
std::vector<uint8_t> stored(const Adapter& adapter, const StateFile& state, const char* kind, bool flashed,
                            std::vector<uint8_t> (*build)(const Adapter&))
{
    for (bool pending : {true, false}) {
        if (pending && !flashed)
            continue;
        const json* entry = keptEntry(adapter, kind, pending);
        if (!entry)
            continue;
        if (entry->is_string())
            return fromHex(entry->get<std::string>());
        std::vector<uint8_t> image;
        if (keptFile(adapter, state, kind, pending).read(*entry, &image))
            return image;
    }
    return build(adapter);
}

std::vector<uint8_t> firmware(const Adapter& adapter, const StateFile& state, bool flashed)
{
    return stored(adapter, state, "firmware", flashed, builtFirmware);
}
std::vector<uint8_t> optionRom(const Adapter& adapter, const StateFile& state)
{
    return stored(adapter, state, "optionRom", true, builtOptionRom);
}

// A range of the firmware a download left beside the state, read without
// the rest of it; none when the image to read is not such a file.
std::optional<uint32_t> storedFirmwareRange(const Adapter& adapter, const StateFile& state, bool flashed,
                                            uint32_t offset, uint32_t length, std::vector<uint8_t>* piece)
{
    for (bool pending : {true, false}) {
        if (pending && !flashed)
            continue;
        const json* entry = keptEntry(adapter, "firmware", pending);
        if (!entry)
            continue;
        if (entry->is_string() || SideFile::held(*entry) > UINT32_MAX)
            return std::nullopt;
        if (keptFile(adapter, state, "firmware", pending).readRange(*entry, offset, length, piece))
            return static_cast<uint32_t>(SideFile::held(*entry));
    }
    return std::nullopt;
}

}  // namespace

std::optional<uint32_t> readFlashImage(const Adapter& adapter, const StateFile& state, uint8_t imageType,
                                       uint32_t offset, uint32_t length, std::vector<uint8_t>* piece)
{
    piece->clear();
    std::vector<uint8_t> image;
    if (imageType == MPI_FW_IMAGE_FIRMWARE || imageType == MPI_FW_IMAGE_RUNNING ||
        imageType == MPI_FW_IMAGE_BACKUP) {
        // The firmware that runs (and its backup) until the next hard reset;
        // the one in the flash is the one last written.
        bool flashed = imageType == MPI_FW_IMAGE_FIRMWARE;
        if (auto size = storedFirmwareRange(adapter, state, flashed, offset, length, piece))
            return size;
        image = firmware(adapter, state, flashed);
    } else if (imageType == MPI_FW_IMAGE_OPTION_ROM) {
        image = optionRom(adapter, state);
        // An option-ROM area larger than its images: erased bytes after them,
        // only the asked range built.
        uint64_t area = adapter.optionRomSize();
        if (area > image.size()) {
            uint32_t size = static_cast<uint32_t>(std::min<uint64_t>(area, UINT32_MAX));
            for (uint64_t at = offset; at < uint64_t{offset} + length && at < size; ++at)
                piece->push_back(at < image.size() ? image[at] : 0xFF);
            return size;
        }
    } else if (imageType == MPI_FW_IMAGE_COMPLETE) {
        // The whole flash: the firmware, the option-ROM area further on,
        // erased bytes elsewhere; only the asked range is built.
        std::vector<uint8_t> start = firmware(adapter, state, true);
        std::vector<uint8_t> rom = optionRom(adapter, state);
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

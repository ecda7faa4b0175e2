#include "hba/library/HlImageCheck.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "hba/library/HlBytes.h"
#include "hba/library/HlConfigPage.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlPages.h"
#include "hba/library/HlSystem.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlStatus.h"
#include "records/mpi/FirmwareImage.h"
#include "records/mpi/MpiFlash.h"
#include "records/mpi/MpiPages.h"

namespace {

constexpr uint8_t kIrProduct = 7;
constexpr uint8_t kSubsystemUnchecked = 8;
constexpr uint8_t kSekmBits = MPI_EKM_HELPER_SECURITY | MPI_EKM_HELPER_EKM;

std::array<uint32_t, 256> crcTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

// An image and its size: every read says how many bytes it needs.
struct Image {
    const uint8_t* bytes;
    uint32_t size;

    bool holds(uint64_t offset, uint64_t length) const { return offset + length <= size; }
    template <typename Field>
    bool read(uint64_t offset, Field* field) const
    {
        if (!holds(offset, sizeof(Field)))
            return false;
        std::memcpy(field, bytes + offset, sizeof(Field));
        return true;
    }
    // The part of length bytes at offset, cut where the image ends: an
    // extended image as its ImageSize declares it, so that what is read
    // from it lies inside it.
    Image part(uint64_t offset, uint64_t length) const
    {
        if (offset > size)
            return Image{bytes, 0};
        return Image{bytes + offset, static_cast<uint32_t>(std::min<uint64_t>(length, size - offset))};
    }
};

bool isGeneric(const Image& image)
{
    uint32_t word = 0;
    return image.read(0, &word) && word == FW_COMPONENT_SIGNATURE;
}

bool componentIs(const Image& image, uint64_t at, uint32_t kind)
{
    FwComponentHeader header{};
    return image.read(at, &header) && header.signature0 == FW_COMPONENT_SIGNATURE &&
           header.signature1 == kind;
}

// Where the chain of extended images starts: the base its offsets count
// from (the "APP " component, or the MPI 2 firmware header) and the first
// offset; false when a head it needs leaves the image.
bool chainStart(const Image& image, bool generic, uint64_t* base, uint32_t* next)
{
    if (generic) {
        FwComponentHeader cbb{};
        FwComponentHeader app{};
        if (!image.read(0, &cbb) || !image.read(cbb.length, &app))
            return false;
        *base = cbb.length;
        *next = app.nextImageHeaderOffset;
        return true;
    }
    FwMpi2ImageHeader head{};
    FwMpi2ImageHeader firmware{};
    if (!image.read(0, &head) || !image.read(head.imageSize, &firmware))
        return false;
    *base = head.imageSize;
    *next = firmware.nextImageHeaderOffset;
    return true;
}

// A walk along the chain of extended images. Offsets count from one base
// and each must lead further into the image, so that every walk ends.
struct ChainWalk {
    const Image& image;
    uint64_t base;
    uint32_t next;
    uint64_t previous = 0;
    uint64_t at = 0;

    bool ended() const { return next == 0; }
    // The head the next offset names; 0x8109 when it leaves the image or
    // leads back.
    uint32_t step(FwExtImageHeader* ext)
    {
        if (next <= previous)
            return HL_ERR_IMAGE_CHECKSUM;
        previous = next;
        at = base + next;
        if (!image.read(at, ext))
            return HL_ERR_IMAGE_CHECKSUM;
        next = ext->nextImageHeaderOffset;
        return HL_SUCCESS;
    }
};

// Every extended image of the chain, head and declared ImageSize, lies
// whole inside the image; bytes behind the last one are not looked at.
uint32_t checkChain(const Image& image, bool generic)
{
    uint64_t base = 0;
    uint32_t next = 0;
    if (!chainStart(image, generic, &base, &next))
        return HL_ERR_IMAGE_CHECKSUM;
    ChainWalk walk{image, base, next};
    while (!walk.ended()) {
        FwExtImageHeader ext{};
        uint32_t status = walk.step(&ext);
        if (status != HL_SUCCESS)
            return status;
        if (!image.holds(walk.at, ext.imageSize)) {
            CHLDebug_Log(
                HL_LOG_ERROR, "%s: Extended image at 0x%llx of size 0x%x leaves the image of size 0x%x",
                "ValidateFirmwareImage", static_cast<unsigned long long>(walk.at), ext.imageSize, image.size);
            return HL_ERR_IMAGE_CHECKSUM;
        }
    }
    return HL_SUCCESS;
}

// The component at an offset: its head and length inside the image and its
// CRC good.
bool componentCrcGood(const Image& image, uint64_t at)
{
    return image.holds(at, sizeof(FwComponentHeader)) &&
           IsImageCrcGood(image.bytes + at, static_cast<uint32_t>(image.size - at));
}

// The controller's IOC Page 0, read afresh.
uint32_t readIocPage0(uint32_t ctrlId, MpiIocPage0* page, const char* self)
{
    PageBuffer buffer(HL_IOC_PAGE0_SIZE);
    if (!buffer.ok())
        return HL_ERR_NO_MEMORY;
    uint32_t status = GetIOCPage0(ctrlId, buffer.slot());
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: GetIOCPage0 Failed, ctrlId %d, rval 0x%x", self, ctrlId, status);
        return status;
    }
    std::memcpy(page, buffer.get(), sizeof *page);
    return HL_SUCCESS;
}

bool identityFits(const FwNvdataIdentity& id, uint8_t revision)
{
    if (id.revisionId == FW_NVDATA_NO_REVISION)
        return false;
    if (id.highestRevisionId == 0)
        return id.revisionId == revision;
    return id.highestRevisionId >= revision;
}

// 0 match, 0x810F none, 0x8109 a list that leaves its extended image.
uint32_t matchController(const Image& image, const HlController* ctrl, bool generic)
{
    const char* self = "DoesFwImageMatchController";
    uint32_t ext = 0;
    uint32_t extSize = 0;
    uint32_t status = GetFirmwareExtendedImage(ctrl->ctrlId, image.bytes, image.size, &ext, &extSize,
                                               FW_EXT_IMAGE_SUPPORTED_DEVICES, generic);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: ERROR: Failed to find Supported Devices Extended Image", self);
        // A broken chain and a key-management refusal keep their own statuses.
        return status == HL_ERR_IMAGE_CHECKSUM || status == HL_ERR_IMAGE_NOT_FOR_BOARD
                   ? status
                   : HL_ERR_IMAGE_NOT_COMPATIBLE;
    }
    const Image devices = image.part(ext, extSize);
    uint8_t count = 0;
    if (!devices.read(FW_SUPPORTED_COUNT, &count) ||
        !devices.holds(FW_SUPPORTED_ENTRIES, uint64_t{count} * sizeof(FwSupportedDevice)))
        return HL_ERR_IMAGE_CHECKSUM;
    bool idMatched = false;
    FwSupportedDevice last{};
    for (uint32_t n = 0; n < count; ++n) {
        FwSupportedDevice entry{};
        devices.read(FW_SUPPORTED_ENTRIES + n * sizeof entry, &entry);
        if (!DeviceIdCompare(entry.deviceId, ctrl->pciDeviceId, generic))
            continue;
        idMatched = true;
        last = entry;
        if (entry.lowPciRev <= ctrl->pciRevisionId && ctrl->pciRevisionId <= entry.highPciRev)
            return HL_SUCCESS;
    }
    if (idMatched) {
        CHLDebug_Log(HL_LOG_ERROR,
                     "%s: Firmware revision out of supported range HighPCIRev 0x%x LowPCIRev 0x%x ", self,
                     last.highPciRev, last.lowPciRev);
        return HL_ERR_IMAGE_NOT_COMPATIBLE;
    }
    CHLDebug_Log(HL_LOG_ERROR, "%s: ERROR: Firmware image does not support Target Adapter Device ID (%x) ",
                 self, ctrl->pciDeviceId);
    for (uint32_t n = 0; n < count; ++n) {
        FwSupportedDevice entry{};
        devices.read(FW_SUPPORTED_ENTRIES + n * sizeof entry, &entry);
        CHLDebug_Log(HL_LOG_ERROR, "%s: 0x%x ", self, entry.deviceId);
    }
    return HL_ERR_IMAGE_NOT_COMPATIBLE;
}

// The boot area's hardware settings against IOC Page 0.
uint32_t checkHardwareSettings(const Image& image, const MpiIocPage0& ioc, bool generic, uint8_t flashMask)
{
    const char* self = "ValidateFirmwareImage";
    FwHwSettingsArea area{};
    if (!image.read(FW_HW_SETTINGS_AREA, &area))
        return HL_ERR_IMAGE_CHECKSUM;
    if (area.signature != FW_HW_SIGNATURE || area.settingsOffset == 0)
        return HL_ERR_IMAGE_NOT_FOR_BOARD;
    uint64_t start = uint64_t{FW_HW_SETTINGS_AREA} + area.settingsOffset;
    if (area.settingsLength < FW_HW_SETTINGS_HEAD || !image.holds(start, area.settingsLength))
        return HL_ERR_IMAGE_CHECKSUM;
    uint32_t count = (area.settingsLength - FW_HW_SETTINGS_HEAD) / sizeof(FwHwSetting);
    for (uint32_t n = 0; n < count; ++n) {
        FwHwSetting element{};
        image.read(start + FW_HW_SETTINGS_HEAD + n * sizeof element, &element);
        if (element.offset == FW_HW_OFFSET_IDS) {
            CHLDebug_Log(HL_LOG_INFO, "%s: From SBR [DID:VID] [0x%x:0x%x]", self, element.valueB,
                         element.valueA);
            CHLDebug_Log(HL_LOG_INFO, "%s: From IOC [DID:VID] [0x%x:0x%x]", self, ioc.deviceId, ioc.vendorId);
            uint32_t mask = generic ? ~3u : ~0u;
            if ((element.valueB & mask) != (ioc.deviceId & mask) || element.valueA != ioc.vendorId)
                return HL_ERR_IMAGE_NOT_FOR_BOARD;
        }
        if (flashMask != kSubsystemUnchecked && element.offset == FW_HW_OFFSET_SUBSYSTEM) {
            CHLDebug_Log(HL_LOG_INFO, "%s: From SBR [SSDID:SSVID] [0x%x:0x%x]", self, element.valueB,
                         element.valueA);
            CHLDebug_Log(HL_LOG_INFO, "%s: From IOC [SSDID:SSVID] [0x%x:0x%x]", self, ioc.subsystemId,
                         ioc.subsystemVendorId);
            if (element.valueB != ioc.subsystemId || element.valueA != ioc.subsystemVendorId)
                return HL_ERR_IMAGE_NOT_FOR_BOARD;
        }
    }
    return HL_SUCCESS;
}

uint32_t compatible(const Image& image, const HlController* ctrl, bool generic)
{
    uint32_t status = matchController(image, ctrl, generic);
    if (status == HL_ERR_IMAGE_NOT_COMPATIBLE)
        CHLDebug_Log(HL_LOG_ERROR, "%s: Firmware Image not compatible with Controller.",
                     "ValidateFirmwareImage");
    return status;
}

void logVersion(const char* format, const char* self, uint32_t version)
{
    CHLDebug_Log(HL_LOG_INFO, format, self, version >> 24 & 0xFF, version >> 16 & 0xFF, version >> 8 & 0xFF,
                 version & 0xFF);
}

uint32_t validateGeneric(const Image& image, const HlController* ctrl)
{
    const char* self = "ValidateFirmwareImage";
    FwComponentHeader header{};
    if (!image.read(0, &header))
        return HL_ERR_IMAGE_CHECKSUM;
    if (header.signature1 != FW_COMPONENT_CBB) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Failed  0x%x", self, header.signature1);
        return HL_ERR_IMAGE_SIGNATURE;
    }
    CHLDebug_Log(HL_LOG_INFO, "%s: CBB Signature verified sucessfully", self);
    // The application behind the boot component carries its own CRC; a
    // component of another kind there is refused by the signature checks.
    bool appGood =
        !componentIs(image, header.length, FW_COMPONENT_APP) || componentCrcGood(image, header.length);
    if (!componentCrcGood(image, 0) || !image.holds(header.length, sizeof header) || !appGood) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: CRC check failed", self);
        return HL_ERR_IMAGE_CHECKSUM;
    }
    logVersion("%s: Firmware Version %02d.%02d.%02d.%02d", self, header.version);
    uint32_t status = checkChain(image, true);
    if (status != HL_SUCCESS)
        return status;
    status = compatible(image, ctrl, true);
    if (status != HL_SUCCESS)
        return status;
    uint32_t ext = 0;
    uint32_t extSize = 0;
    status = GetFirmwareExtendedImage(ctrl->ctrlId, image.bytes, image.size, &ext, &extSize,
                                      FW_EXT_IMAGE_NVDATA, true);
    uint32_t nvdata = 0;
    if (status == HL_SUCCESS && !image.part(ext, extSize).read(FW_NVDATA_VERSION, &nvdata))
        status = HL_ERR_IMAGE_CHECKSUM;
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: ERROR: Firmware Image does not have a valid NVDATA image! ", self);
        return status == HL_ERR_IMAGE_CHECKSUM ? status : HL_ERR_NO_NVDATA;
    }
    logVersion("%s: NVDATA Version %02d.%02d.%02d.%02d ", self, nvdata);
    return HL_SUCCESS;
}

uint32_t validateMpi2(const Image& image, const HlController* ctrl)
{
    const char* self = "ValidateFirmwareImage";
    FwMpi2ImageHeader head{};
    if (!image.read(0, &head))
        return HL_ERR_IMAGE_CHECKSUM;
    if ((head.signature0 & FW_MPI2_SIGNATURE0_BITS) != FW_MPI2_SIGNATURE0_BITS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Failed  0x%x", self, head.signature0 & FW_MPI2_64BIT_MASK);
        return HL_ERR_IMAGE_SIGNATURE;
    }
    FwMpi2ImageHeader firmware{};
    if (!image.read(head.imageSize, &firmware))
        return HL_ERR_IMAGE_CHECKSUM;
    if ((firmware.signature0 & FW_MPI2_64BIT_MASK) > 1) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Failed", self);
        return HL_ERR_IMAGE_SIGNATURE;
    }
    if (!image.holds(head.imageSize, firmware.imageSize)) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Firmware of size 0x%x at 0x%x leaves the image of size 0x%x", self,
                     firmware.imageSize, head.imageSize, image.size);
        return HL_ERR_IMAGE_CHECKSUM;
    }
    uint32_t status = checkChain(image, false);
    if (status != HL_SUCCESS)
        return status;
    uint32_t sum = 0;
    for (uint32_t n = 0; n < image.size / 4; ++n)
        sum += fieldAt<uint32_t>(image.bytes, n * 4);
    if (sum != 0) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Image's checksum is invalid!", self);
        return HL_ERR_IMAGE_CHECKSUM;
    }
    if ((firmware.productId >> 8 & 0x0F) == kIrProduct) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: IR FW flashing unsupported!!!", self);
        return HL_ERR_IR_FIRMWARE;
    }
    logVersion("%s: Firmware Version %02d.%02d.%02d.%02d", self, firmware.fwVersion);
    status = compatible(image, ctrl, false);
    if (status != HL_SUCCESS)
        return status;
    status = GetFirmwareExtendedImage(ctrl->ctrlId, image.bytes, image.size, nullptr, nullptr,
                                      FW_EXT_IMAGE_NVDATA, false);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: ERROR: Firmware Image does not have a valid NVDATA image! ", self);
        return status == HL_ERR_IMAGE_CHECKSUM ? status : HL_ERR_NO_NVDATA;
    }
    uint32_t v = firmware.nvdataVersion;
    CHLDebug_Log(HL_LOG_INFO, "%s: NVDATA Version %02x.%02x.%02x.%02x ", self, v >> 24 & 0xFF, v >> 16 & 0xFF,
                 v >> 8 & 0xFF, v & 0xFF);
    return HL_SUCCESS;
}

}  // namespace

uint32_t UpdateCrc32(const uint8_t* bytes, uint32_t length, uint32_t crc)
{
    static const std::array<uint32_t, 256> table = crcTable();
    for (uint32_t n = 0; n < length; ++n)
        crc = table[(crc ^ bytes[n]) & 0xFF] ^ (crc >> 8);
    return crc;
}

uint32_t ComputeCrc32(const uint8_t* bytes, uint32_t length) { return UpdateCrc32(bytes, length, 0); }

uint8_t IsImageCrcGood(const uint8_t* component, uint32_t size)
{
    const char* self = "IsImageCrcGood";
    Image image{component, size};
    FwComponentHeader header{};
    if (!image.read(0, &header) || header.length < FW_COMPONENT_CRC_END || header.length > size)
        return 0;
    uint32_t crc = ComputeCrc32(component, FW_COMPONENT_CRC_AT);
    crc = UpdateCrc32(component + FW_COMPONENT_CRC_END, header.length - FW_COMPONENT_CRC_END, crc);
    CHLDebug_Log(HL_LOG_INFO, "%s: crcFromImage = 0x%x", self, header.crc);
    CHLDebug_Log(HL_LOG_INFO, "%s: crcCalculated = 0x%x", self, crc);
    return crc == header.crc;
}

uint8_t DeviceIdCompare(uint32_t fw, uint32_t hw, bool generic)
{
    const char* self = "DeviceIdCompare";
    CHLDebug_Log(HL_LOG_INFO, "%s: HwDeviceId 0x%x FwDeviceID 0x%x", self, hw, fw);
    auto inRanges = [generic](uint32_t id) {
        if (generic)
            return id == 0xE1 || id == 0xE2 || id == 0xE5 || id == 0xE6;
        return (id >= 0xAA && id <= 0xAF) || (id >= 0xD0 && id <= 0xD2);
    };
    if (!inRanges(hw))
        return fw == hw;
    CHLDebug_Log(HL_LOG_INFO, "%s: Match1", self);
    bool match = inRanges(fw) || (generic && fw == 0xA0);
    if (match)
        CHLDebug_Log(HL_LOG_INFO, "%s: Device Ids matches with the support list", self);
    return match;
}

uint32_t GetChipFamily(uint32_t id)
{
    if ((id >= 0xAA && id <= 0xAF) || (id >= 0xD0 && id <= 0xD2))
        return 6;
    switch (id) {
    case 0xE1:
        return 7;
    case 0xE2:
        return 8;
    case 0xE5:
        return 9;
    case 0xE6:
        return 10;
    default:
        return id + 100;
    }
}

uint8_t IsSameChipFamily(uint32_t imageDeviceId, uint32_t ctrlDeviceId, uint8_t codeType)
{
    return codeType == 3 || GetChipFamily(imageDeviceId) == GetChipFamily(ctrlDeviceId);
}

uint32_t GetFirmwareExtendedImage(uint32_t ctrlId, const uint8_t* bytes, uint32_t size, uint32_t* header,
                                  uint32_t* extSize, uint8_t type, bool generic)
{
    const char* self = "GetFirmwareExtendedImage";
    if (!GetCtrl(ctrlId)) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: pCtrl is Null, ctrlId %d", self, ctrlId);
        return HL_ERR_INVALID_CTRL;
    }
    MpiIocPage0 ioc{};
    uint32_t status = readIocPage0(ctrlId, &ioc, self);
    if (status != HL_SUCCESS)
        return status;
    Image image{bytes, size};
    uint64_t base = 0;
    uint32_t next = 0;
    if (!chainStart(image, generic, &base, &next))
        return HL_ERR_IMAGE_CHECKSUM;
    if (!generic) {
        FwMpi2ImageHeader firmware{};
        image.read(base, &firmware);
        bool newer = firmware.signature == FW_MPI2_SIGNATURE && firmware.signature0 == FW_MPI2_SIGNATURE0;
        bool good =
            newer ? firmware.signature1 == FW_MPI2_SIGNATURE1 && firmware.signature2 == FW_MPI2_SIGNATURE2
                  : (firmware.signature0 & FW_MPI2_64BIT_MASK) <= 1;
        if (!good)
            return HL_ERR_IMAGE_SIGNATURE;
    } else {
        if (!componentIs(image, 0, FW_COMPONENT_CBB) || !componentIs(image, base, FW_COMPONENT_APP))
            return HL_ERR_IMAGE_SIGNATURE;
        FwComponentHeader app{};
        image.read(base, &app);
        PageBuffer ekm(HL_EKM_HELPER_PAGE_SIZE);
        if (ekm.ok() && GetEKMHelperExtendedPage(ctrlId, ekm.slot(), 0) == HL_SUCCESS &&
            (ekm.get()[offsetof(MpiEkmHelperPage, flags)] & kSekmBits) == kSekmBits &&
            !(app.productSpecificFlags & 1)) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: SEKM check failed", self);
            return HL_ERR_IMAGE_NOT_FOR_BOARD;
        }
    }
    ChainWalk walk{image, base, next};
    while (true) {
        if (walk.ended()) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: NextImageHeaderOffset is zero", self);
            return HL_ERR_NO_EXT_IMAGE;
        }
        FwExtImageHeader ext{};
        status = walk.step(&ext);
        if (status != HL_SUCCESS)
            return status;
        uint64_t at = walk.at;
        bool found = ext.imageType == type;
        if (found && type == FW_EXT_IMAGE_NVDATA) {
            const Image nvdata = image.part(at, ext.imageSize);
            uint16_t skip = 0;
            FwNvdataIdentity id{};
            if (!nvdata.read(FW_NVDATA_IDENTITY_SKIP, &skip) ||
                !nvdata.read(FW_NVDATA_IDENTITY_BASE + 4u * skip, &id))
                return HL_ERR_IMAGE_CHECKSUM;
            CHLDebug_Log(HL_LOG_INFO,
                         "%s: cfgiProdIdFile [DID:VID:SSID:SSVID:RID] [0x%x:0x%x:0x%x:0x%x:0x%x]", self,
                         id.deviceId, id.vendorId, id.subsystemId, id.subsystemVendorId, id.revisionId);
            found = identityFits(id, ioc.revisionId);
        }
        if (found) {
            if (header)
                *header = static_cast<uint32_t>(at);
            if (extSize)
                *extSize = ext.imageSize;
            return HL_SUCCESS;
        }
    }
}

uint8_t DoesFwImageMatchController(const uint8_t* image, uint32_t size, const HlController* ctrl,
                                   bool generic)
{
    return matchController(Image{image, size}, ctrl, generic) == HL_SUCCESS;
}

uint32_t ValidateFirmwareImage(const uint8_t* bytes, uint32_t size, uint32_t ctrlId, uint8_t* imageFlag,
                               uint8_t flashMask)
{
    const char* self = "ValidateFirmwareImage";
    HlController* ctrl = GetCtrl(ctrlId);
    if (!ctrl) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: pCtrl is Null, ctrlId 0x%x", self, ctrlId);
        return HL_ERR_INVALID_CTRL;
    }
    Image image{bytes, bytes ? size : 0};
    bool generic = isGeneric(image);
    uint32_t status;
    if (generic) {
        CHLDebug_Log(HL_LOG_INFO,
                     "%s: Checkword matched with MPI26_IMAGE_HEADER_SIGNATURE0_MPI26, isGenericImage %d",
                     self, 1);
        status = validateGeneric(image, ctrl);
    } else {
        status = validateMpi2(image, ctrl);
    }
    if (status != HL_SUCCESS)
        return status;
    uint8_t flag = generic ? 1 : 0;
    MpiIocPage0 ioc{};
    status = readIocPage0(ctrlId, &ioc, self);
    if (status != HL_SUCCESS)
        return status;
    status = checkHardwareSettings(image, ioc, generic, flashMask);
    if (status != HL_SUCCESS)
        return status;
    *imageFlag = flag;
    CHLDebug_Log(HL_LOG_INFO, "%s: Exit imageFlag 0x%x retVal 0x%x", self, flag, status);
    return HL_SUCCESS;
}

uint8_t HlPackageKind(uint8_t componentType)
{
    static const uint8_t kinds[] = {0, 0, 1, 3, 3, 2, 6};
    return componentType < sizeof kinds ? kinds[componentType] : 0xFF;
}

uint32_t HlPackageCount(const LibCommand* package)
{
    FwPackageHeader head{};
    if (!package->data || package->dataSize < sizeof head)
        return 0;
    std::memcpy(&head, package->data, sizeof head);
    return head.count;
}

uint32_t ImageDecode(const LibCommand* package, LibCommand* out)
{
    const char* self = "ImageDecode";
    Image image{static_cast<const uint8_t*>(package->data), package->data ? package->dataSize : 0};
    FwPackageHeader head{};
    if (!image.read(0, &head))
        return HL_ERR_IMAGE_CHECKSUM;
    uint8_t sum = 0;
    for (uint32_t n = 0; n < image.size; ++n)
        sum = static_cast<uint8_t>(sum + image.bytes[n]);
    if (sum != 0) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Image's checksum is invalid!", self);
        return HL_ERR_IMAGE_CHECKSUM;
    }
    static const char* const names[] = {"%s: Gen3 Package", "%s: Gen35 Package", "%s: eMaxPkgType Package "};
    if (head.type < 1 || head.type > 3) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Unknown Package PackageType = 0x%x", self, head.type);
        return HL_ERR_IMAGE_CHECKSUM;
    }
    CHLDebug_Log(HL_LOG_INFO, names[head.type - 1], self);
    if (!image.holds(sizeof head, uint64_t{head.count} * sizeof(FwPackageEntry)))
        return HL_ERR_IMAGE_CHECKSUM;
    uint32_t front = 0;
    bool firmwareSeen = false;
    for (uint32_t n = 0; n < head.count; ++n) {
        FwPackageEntry entry{};
        image.read(sizeof head + n * sizeof entry, &entry);
        uint8_t kind = HlPackageKind(entry.type);
        if (kind == 0xFF) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: Image Type unknown 0x%x", self, entry.type);
            return HL_ERR_IMAGE_TYPE;
        }
        if (!image.holds(entry.offset, entry.size))
            return HL_ERR_IMAGE_CHECKSUM;
        // The firmware goes last, so only one component may claim that slot.
        if (entry.type == 1 && firmwareSeen) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: Image Type unknown 0x%x", self, entry.type);
            return HL_ERR_IMAGE_TYPE;
        }
        LibCommand& slot = entry.type == 1 ? out[head.count - 1] : out[front++];
        firmwareSeen = firmwareSeen || entry.type == 1;
        slot = *package;
        auto fields = recordAt<LibParameterFields>(slot.cmdFields);
        fields.kind = kind;
        putRecord(slot.cmdFields, fields);
        slot.data = const_cast<uint8_t*>(image.bytes) + entry.offset;
        slot.dataSize = entry.size;
        CHLDebug_Log(HL_LOG_INFO, "%s: Image Offset:0x%x Image Size:0x%x", self, entry.offset, entry.size);
    }
    return HL_SUCCESS;
}

// The flash requests of an IT controller (FW Download, the Tool Box clean
// tool) and the parts of a firmware image the library checks before it
// writes one: extended images, the boot area's hardware settings and the
// head of a package of several components. Shared with the simulated
// controllers.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint8_t MPI_FUNCTION_FW_DOWNLOAD = 0x09;
constexpr uint8_t MPI_FW_DOWNLOAD_LAST = 0x01;
constexpr uint8_t MPI_FW_IMAGE_CPLD = 0x15;
// Upload image types beside the firmware, option ROM and whole flash.
constexpr uint8_t MPI_FW_IMAGE_RUNNING = 0;
constexpr uint8_t MPI_FW_IMAGE_NVDATA = 3;
constexpr uint8_t MPI_FW_IMAGE_BACKUP = 5;
constexpr uint32_t MPI_FW_DOWNLOAD_PIECE = 0x4000;
// IOCLogInfo of a download the firmware refused for its hash key, and of
// one that needs a power cycle before it runs.
constexpr uint32_t MPI_LOGINFO_HASH_MISMATCH = 0x30010427;
constexpr uint32_t MPI_LOGINFO_POWER_CYCLE = 0x30010412;
constexpr uint16_t MPI_IOCSTATUS_BUSY = 0x0002;

constexpr uint8_t MPI_TOOLBOX_CLEAN = 0;
// The clean flags the library sends: the persistent configuration pages,
// and the manufacturing pages' NVRAM copies.
constexpr uint32_t MPI_CLEAN_PERSISTENT_PAGES = 0x20000000;
constexpr uint32_t MPI_CLEAN_MANUFACTURING = 0x04000000;

// Extended image types.
constexpr uint8_t FW_EXT_IMAGE_NVDATA = 3;
constexpr uint8_t FW_EXT_IMAGE_SUPPORTED_DEVICES = 7;
// The first word of an MPI 2 header's Signature of the newer form, and its
// three signature words that must follow.
constexpr uint32_t FW_MPI2_SIGNATURE = 0xEA000000;
constexpr uint32_t FW_MPI2_SIGNATURE0 = 0x5AFAA55A;
constexpr uint32_t FW_MPI2_SIGNATURE1 = 0xA55AFAA5;
constexpr uint32_t FW_MPI2_SIGNATURE2 = 0x5AA55AFA;

// The boot area's hardware settings: where they are and what marks them.
constexpr uint32_t FW_HW_SETTINGS_AREA = 0x400;
constexpr uint16_t FW_HW_SIGNATURE = 0xA51C;
constexpr uint32_t FW_HW_SETTINGS_HEAD = 40;
constexpr uint16_t FW_HW_OFFSET_IDS = 0;
constexpr uint16_t FW_HW_OFFSET_SUBSYSTEM = 11;

constexpr uint32_t FW_PACKAGE_SIGNATURE0 = 0x5ABC1234;
constexpr uint32_t FW_PACKAGE_SIGNATURE1 = 0x5ADE5678;

#pragma pack(push, 1)

struct MpiFwDownloadRequest {
    uint8_t imageType;
    uint8_t reserved1;
    uint8_t chainOffset;
    uint8_t function;
    uint16_t reserved4;
    uint8_t reserved6;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
    uint32_t totalImageSize;
    uint32_t reserved16[2];
    uint32_t imageOffset;
    uint32_t imageSize;
    uint8_t sge[16];
};
static_assert(sizeof(MpiFwDownloadRequest) == 48);
static_assert(offsetof(MpiFwDownloadRequest, msgFlags) == 7);
static_assert(offsetof(MpiFwDownloadRequest, totalImageSize) == 0x0C);
static_assert(offsetof(MpiFwDownloadRequest, imageOffset) == 0x18);
static_assert(offsetof(MpiFwDownloadRequest, imageSize) == 0x1C);

struct MpiToolboxCleanRequest {
    uint8_t tool;
    uint8_t reserved1;
    uint8_t chainOffset;
    uint8_t function;
    uint16_t reserved4;
    uint8_t reserved6;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
    uint32_t flags;
};
static_assert(sizeof(MpiToolboxCleanRequest) == 16);
static_assert(offsetof(MpiToolboxCleanRequest, flags) == 0x0C);

// The head of an extended image of the MPI 2 form.
struct FwExtImageHeader {
    uint8_t imageType;
    uint8_t reserved1[7];
    uint32_t imageSize;
    uint32_t nextImageHeaderOffset;
};
static_assert(sizeof(FwExtImageHeader) == 16);
static_assert(offsetof(FwExtImageHeader, imageSize) == 8);
static_assert(offsetof(FwExtImageHeader, nextImageHeaderOffset) == 0x0C);
// The NVDATA version word of an NVDATA extended image (generic layout), and
// the u16 whose fourfold count puts its product identity behind 64 bytes.
constexpr uint32_t FW_NVDATA_VERSION = 0x48;
constexpr uint32_t FW_NVDATA_IDENTITY_SKIP = 0x5C;
constexpr uint32_t FW_NVDATA_IDENTITY_BASE = 64;

// The flash layout extended image of a complete flash image: layouts of the
// same number of regions, each a total size and its region entries.
constexpr uint8_t FW_EXT_IMAGE_FLASH_LAYOUT = 6;
struct FwFlashLayoutHeader {
    uint8_t imageType;
    uint8_t reserved1[7];
    uint32_t imageSize;
    uint32_t nextImageHeaderOffset;
    uint8_t reserved16[50];
    uint8_t regionEntrySize;
    uint8_t reserved67;
    uint16_t layoutCount;
    uint16_t regionCount;
    uint8_t reserved72[8];
};
static_assert(sizeof(FwFlashLayoutHeader) == 80);
static_assert(offsetof(FwFlashLayoutHeader, regionEntrySize) == 66);
static_assert(offsetof(FwFlashLayoutHeader, layoutCount) == 68);
static_assert(offsetof(FwFlashLayoutHeader, regionCount) == 70);

// A layout's head; its region entries follow, the next layout after them.
struct FwFlashLayout {
    uint32_t totalSize;
    uint8_t reserved4[12];
};
static_assert(sizeof(FwFlashLayout) == 16);

struct FwFlashRegion {
    uint8_t type;
    uint8_t reserved1[3];
    uint32_t offset;
    uint32_t size;
    uint8_t reserved12[4];
};
static_assert(sizeof(FwFlashRegion) == 16);
static_assert(offsetof(FwFlashRegion, offset) == 4);
static_assert(offsetof(FwFlashRegion, size) == 8);
// The bytes of an entry that hold its type, offset and size.
constexpr uint32_t FW_FLASH_REGION_USED = 12;
constexpr uint8_t FW_FLASH_REGION_FIRMWARE = 1;
constexpr uint8_t FW_FLASH_REGION_BIOS = 2;

// The product identity of an NVDATA image.
struct FwNvdataIdentity {
    uint8_t reserved0[40];
    uint16_t vendorId;
    uint16_t deviceId;
    uint16_t subsystemVendorId;
    uint16_t subsystemId;
    uint8_t revisionId;
    uint8_t reserved49;
    uint8_t highestRevisionId;
    uint8_t reserved51;
};
static_assert(sizeof(FwNvdataIdentity) == 52);
static_assert(offsetof(FwNvdataIdentity, vendorId) == 40);
static_assert(offsetof(FwNvdataIdentity, revisionId) == 48);
static_assert(offsetof(FwNvdataIdentity, highestRevisionId) == 50);
// Matches no controller.
constexpr uint8_t FW_NVDATA_NO_REVISION = 0xFF;

// The supported-devices extended image: a count, then one entry a device.
constexpr uint32_t FW_SUPPORTED_COUNT = 0x42;
constexpr uint32_t FW_SUPPORTED_ENTRIES = 0x48;
struct FwSupportedDevice {
    uint16_t deviceId;
    uint8_t reserved2[6];
    uint8_t lowPciRev;
    uint8_t highPciRev;
    uint8_t reserved10[6];
};
static_assert(sizeof(FwSupportedDevice) == 16);
static_assert(offsetof(FwSupportedDevice, lowPciRev) == 8);

struct FwHwSettingsArea {
    uint16_t signature;
    uint16_t reserved2;
    uint32_t settingsOffset;
    uint32_t settingsLength;
};
static_assert(sizeof(FwHwSettingsArea) == 12);
static_assert(offsetof(FwHwSettingsArea, settingsOffset) == 4);
static_assert(offsetof(FwHwSettingsArea, settingsLength) == 8);

struct FwHwSetting {
    uint16_t valueA;
    uint16_t valueB;
    uint16_t offset;
};
static_assert(sizeof(FwHwSetting) == 6);

struct FwPackageEntry {
    uint8_t type;
    uint8_t reserved1[3];
    uint32_t offset;
    uint32_t size;
    uint32_t reserved12;
};
static_assert(sizeof(FwPackageEntry) == 16);

struct FwPackageHeader {
    uint32_t signature0;
    uint32_t signature1;
    uint8_t type;
    uint8_t identityCheck;
    uint8_t reserved10[4];
    uint16_t packageVersion;
    uint16_t vendorId;
    uint16_t deviceId;
    uint16_t subsystemVendorId;
    uint16_t subsystemId;
    uint8_t reserved24[28];
    uint8_t count;
    uint8_t reserved53[3];
};
static_assert(sizeof(FwPackageHeader) == 0x38);
static_assert(offsetof(FwPackageHeader, type) == 8);
static_assert(offsetof(FwPackageHeader, identityCheck) == 9);
static_assert(offsetof(FwPackageHeader, packageVersion) == 14);
static_assert(offsetof(FwPackageHeader, vendorId) == 0x10);
static_assert(offsetof(FwPackageHeader, subsystemId) == 0x16);
static_assert(offsetof(FwPackageHeader, count) == 0x34);

#pragma pack(pop)

// The checks a firmware image passes before the library writes it into an
// IT controller: the two layouts' heads and checksums, the CRC of the
// generic layout, the chain of extended images, the match with the
// controller's PCI identity and the hardware settings of the boot area, and
// the split of a package into its components. Every offset an image gives
// is checked against the image's size first.
#pragma once

#include <cstdint>

#include "records/hostlink/LibCommand.h"

struct HlController;

constexpr uint32_t HL_ERR_IMAGE_NOT_FOR_BOARD = 0x800F;
constexpr uint32_t HL_ERR_IMAGE_CHECKSUM = 0x8109;
constexpr uint32_t HL_ERR_NO_NVDATA = 0x810B;
constexpr uint32_t HL_ERR_IMAGE_NOT_COMPATIBLE = 0x810F;
constexpr uint32_t HL_ERR_IMAGE_TYPE = 0x8113;
constexpr uint32_t HL_ERR_IR_FIRMWARE = 0x8149;
constexpr uint32_t HL_ERR_IMAGE_SIGNATURE = 0x8155;
constexpr uint32_t HL_ERR_NO_EXT_IMAGE = 0x8158;

// The reflected CRC-32 of 0xEDB88320 with no inversion at either end.
uint32_t UpdateCrc32(const uint8_t* bytes, uint32_t length, uint32_t crc);
uint32_t ComputeCrc32(const uint8_t* bytes, uint32_t length);
// The component's stored CRC against the one over its bytes but the CRC;
// size is what the caller holds from the component on.
uint8_t IsImageCrcGood(const uint8_t* component, uint32_t size);

uint8_t DeviceIdCompare(uint32_t fwDeviceId, uint32_t hwDeviceId, bool generic);
uint32_t GetChipFamily(uint32_t deviceId);
uint8_t IsSameChipFamily(uint32_t imageDeviceId, uint32_t ctrlDeviceId, uint8_t codeType);

// The offset in the image of the extended image of the wanted type (for
// NVDATA one whose product identity fits the controller); extSize, when
// given, receives its ImageSize.
uint32_t GetFirmwareExtendedImage(uint32_t ctrlId, const uint8_t* image, uint32_t size, uint32_t* header,
                                  uint32_t* extSize, uint8_t type, bool generic);
uint8_t DoesFwImageMatchController(const uint8_t* image, uint32_t size, const HlController* ctrl,
                                   bool generic);
// imageFlag: 1 generic layout, 0 MPI 2 layout; flashMask 8 skips the
// subsystem check.
uint32_t ValidateFirmwareImage(const uint8_t* image, uint32_t size, uint32_t ctrlId, uint8_t* imageFlag,
                               uint8_t flashMask);

// The flash kind of a package's component type, or 0xFF for none.
uint8_t HlPackageKind(uint8_t componentType);
// The components of a package as requests like the package's one; out has
// room for the package's component count.
uint32_t ImageDecode(const LibCommand* package, LibCommand* out);
// The component count of a package request, 0 when it carries none.
uint32_t HlPackageCount(const LibCommand* package);

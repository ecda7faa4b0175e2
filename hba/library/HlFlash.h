// Writing images into an IT controller's flash (request 1/3): firmware,
// option-ROM and CPLD images and packages of several, the firmware's
// version checks and its downgrade with the manufacturing pages kept; the
// controller reset (1/26), the flash-region erase (1/45) and the PHY
// operations (1/48).
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/hostlink/LibCommand.h"

constexpr uint32_t HL_ERR_CTRL_BUSY = 0x4002;
constexpr uint32_t HL_ERR_CLEAN_UNSUPPORTED = 0x4007;
constexpr uint32_t HL_ERR_FLASH_KIND = 0x8044;
constexpr uint32_t HL_ERR_PACKAGE_IDENTITY = 0x8049;
constexpr uint32_t HL_ERR_HASH_KEY = 0x8050;
constexpr uint32_t HL_ERR_CLEAN_FLAGS = 0x8146;
constexpr uint32_t HL_ERR_ERASE_REGION = 0x8148;
constexpr uint32_t HL_ERR_POWER_CYCLE = 0x8160;
// The manufacturing pages could not be saved, so nothing was erased.
constexpr uint32_t HL_ERR_PAGES_NOT_SAVED = 0x8003;

// The request's parameter bytes.
constexpr unsigned HL_FLASH_KIND = offsetof(LibParameterFields, kind);
constexpr unsigned HL_FLASH_DOWNGRADE = offsetof(LibParameterFields, option);
constexpr unsigned HL_FLASH_NO_RESET = offsetof(LibParameterFields, noReset);
constexpr unsigned HL_FLASH_LOGGED = offsetof(LibParameterFields, logged);
constexpr unsigned HL_FLASH_MASK = offsetof(LibParameterFields, mask);

constexpr uint8_t HL_FLASH_FIRMWARE = 0;
constexpr uint8_t HL_FLASH_BIOS = 1;
constexpr uint8_t HL_FLASH_FCODE = 2;
constexpr uint8_t HL_FLASH_EFI = 3;
constexpr uint8_t HL_FLASH_CPLD = 5;
constexpr uint8_t HL_FLASH_ROM_OTHER = 6;

uint32_t DecideFlashCommand(LibCommand* plcp);
uint32_t FlashCtrlFirmware(LibCommand* plcp);
uint32_t doFwDownload(uint32_t ctrlId, uint8_t imageType, const uint8_t* image, uint32_t size,
                      uint32_t startOffset);
uint32_t DownloadFirmware(uint32_t ctrlId, const uint8_t* image, uint32_t size);
uint32_t UseToolBoxToClean(uint32_t ctrlId, uint32_t flags);
uint32_t ResetController(LibCommand* plcp);
uint32_t ClearCtrlFlash(LibCommand* plcp);
uint32_t ResetPhyLink(LibCommand* plcp);

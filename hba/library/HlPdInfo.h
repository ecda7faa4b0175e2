// The 512-byte drive record of one device behind an IT controller: the
// device cache entry, the device pages read again, and what the drive
// answers to INQUIRY, READ CAPACITY, MODE SENSE and SECURITY PROTOCOL IN.
#pragma once

#include <cstdint>

#include "hba/library/HlDeviceCache.h"
#include "hba/library/HlPages.h"
#include "records/mfi/ZrPdInfo.h"

uint32_t GetPDInfoFunc(uint32_t ctrlId, uint16_t deviceId, _ZR_PD_INFO* record);
uint32_t fillSasDeviceInfo(uint32_t ctrlId, _ZR_PD_INFO* record, const ItPdInfo& entry);
uint32_t fillPcieDeviceInfo(uint32_t ctrlId, _ZR_PD_INFO* record, const ItPdInfo& entry);
uint8_t GetDeviceSpeed(const DevSel* sel, const _ZR_PD_INFO* record);
uint32_t GetPDMediaType(uint32_t ctrlId, uint16_t targetId, uint16_t handle, uint8_t* mediaType);
void populatePDSecurityInfoForSed(_ZR_PD_INFO* record, const uint8_t* answer);
uint8_t EncodePcieWidth(uint8_t width);

// Event texts: "UNCONFIGURED_GOOD(0)" and the like, and "PD 05(e2/s4)".
void PdStateText(uint32_t state, char* text, size_t size);
void PdRefText(uint32_t reference, char* text, size_t size);

// The receptacle index (receptacle id - 1) of the Manufacturing Page 7
// connector that names a device page's connector, or 0xFF; label is the
// line logged with a found index.
uint8_t HlConnectorIndexOf(const uint8_t* page, uint32_t pageSize, const char* deviceName, const char* label);

// Firmware states of the record.
constexpr uint16_t HL_PD_STATE_JBOD = 64;
constexpr uint16_t HL_PD_STATE_UNCONFIGURED_BAD = 1;
// Allowed operations: always, and the drive can be located.
constexpr uint32_t HL_PD_ALLOWED_ALWAYS = 1u << 13;
constexpr uint32_t HL_PD_ALLOWED_LOCATE = 1u << 11;
// Security: the security command was refused as invalid.
constexpr uint16_t HL_PD_SECURITY_INFO_VALID = 1u << 10;

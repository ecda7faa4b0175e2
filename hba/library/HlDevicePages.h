// The readers of the pages that describe what is attached to a controller:
// SAS and PCIe device pages, enclosures and expanders, addressed by a device
// selector and its form. Each logs the fields it read.
#pragma once

#include <cstdint>

#include "hba/library/HlPages.h"

// Selector forms.
constexpr uint8_t HL_FORM_NEXT_HANDLE = 0;
constexpr uint8_t HL_FORM_ENCLOSURE_HANDLE = 1;
constexpr uint8_t HL_FORM_EXPANDER_HANDLE = 1;
constexpr uint8_t HL_FORM_DEVICE_HANDLE = 2;
constexpr uint8_t HL_FORM_EXPANDER_PHY = 2;

// The page buffers' nominal sizes.
constexpr uint32_t HL_SAS_DEVICE_PAGE0_SIZE = 56;
constexpr uint32_t HL_PCIE_DEVICE_PAGE0_SIZE = 56;
constexpr uint32_t HL_PCIE_DEVICE_PAGE2_SIZE = 36;
constexpr uint32_t HL_SAS_ENCLOSURE_PAGE0_SIZE = 40;
constexpr uint32_t HL_SAS_EXPANDER_PAGE0_SIZE = 60;
constexpr uint32_t HL_SAS_EXPANDER_PAGE1_SIZE = 44;
constexpr uint32_t HL_SAS_PHY_PAGE0_SIZE = 32;
constexpr uint32_t HL_SAS_PHY_PAGE1_SIZE = 28;
constexpr uint32_t HL_MFG_PAGE30_SIZE = 40;

// Each takes a heap buffer of at least its page's nominal size and may hand
// back a larger one; the caller frees whatever the pointer holds.
uint32_t GetSASDevicePage0(const DevSel* sel, uint8_t** page);
uint32_t GetPCIEDevicePage0(const DevSel* sel, uint8_t** page);
uint32_t GetPCIEDevicePage2(const DevSel* sel, uint8_t** page);
uint32_t GetSASEnclosurePage0(const DevSel* sel, uint8_t** page);
// The expander's device handle travels in targetId.
uint32_t GetSASExpanderPage0(const DevSel* sel, uint8_t** page);
uint32_t GetSASExpanderPage1(const DevSel* sel, uint8_t** page);

// The page address a reader makes of a selector.
uint32_t HlDevicePageAddress(const DevSel* sel);
uint32_t HlEnclosurePageAddress(const DevSel* sel);
uint32_t HlExpanderPage0Address(const DevSel* sel);
uint32_t HlExpanderPage1Address(const DevSel* sel);

// A selector of a controller's device (or enclosure) by handle and form.
DevSel HlSelector(uint32_t ctrlId, uint16_t handle, uint8_t form, uint16_t targetId = 0);

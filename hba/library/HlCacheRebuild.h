// The rebuild of a controller's device cache from its device and enclosure
// pages: the SAS and PCIe walks with multipath, dual-ported and zoned
// enclosures, the enclosure data handed to the devices, and the list of
// devices that disappeared.
#pragma once

#include <cstdint>

#include "hba/library/HlDeviceCache.h"

struct HlController;

// Always 0: a failed walk leaves the devices found so far.
uint32_t UpdateCtrlCache(HlController* ctrl);

void SavePdInfo(HlController* ctrl);
uint32_t CollectSasDevInfo(HlController* ctrl);
uint32_t CollectPcieDevInfo(HlController* ctrl);
void UpdateEnclInfo(HlController* ctrl);
void CleanRemovedPdInfo(HlController* ctrl);
void PrintDeviceList(HlController* ctrl);

// 0 not in the removed list, 1 there at *position, 2 a multipath view of a
// removed device (kept).
constexpr int HL_NOT_REMOVED = 0;
constexpr int HL_IN_REMOVED_LIST = 1;
constexpr int HL_REMOVED_MULTIPATH = 2;
int CheckIfPdInRemovedList(const DeviceCache* cache, ItPdInfo entry, uint32_t* position);

// One SAS or SATA device, or one PCIe device, from its device page and its
// enclosure's page (40 bytes; null when it could not be had).
void AddPd(HlController* ctrl, const uint8_t* devicePage, const uint8_t* enclosurePage);
void AddPciePd(HlController* ctrl, const uint8_t* devicePage, const uint8_t* enclosurePage);

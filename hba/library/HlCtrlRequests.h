// The requests that describe a controller (controller information and
// properties, PCI information, drive list, drive map), the driver's adapter
// information, and the small controller look-ups around them.
#pragma once

#include <cstdint>

#include "records/hostlink/LibCommand.h"
#include "records/mpi/ItDriverRecords.h"

uint32_t HlUnregister(LibCommand* plcp);
uint32_t GetCtrlInfo(LibCommand* plcp);
uint32_t GetCtrlProp(LibCommand* plcp);
uint32_t GetPDList(LibCommand* plcp);
uint32_t GetPCIInfo(LibCommand* plcp);
uint32_t GetDriveMapInfo(LibCommand* plcp);

uint32_t GetPDListFunc(uint32_t ctrlId, uint32_t size, void* buffer);
uint8_t IsCtrlIT(uint32_t ctrlId);
uint32_t GetAdapterInfoCommon(uint32_t ctrlId, ItAdapterInfo* info);
uint32_t GetEventQuery(uint32_t ctrlId, void* record);
uint32_t EnableEvent(uint32_t ctrlId, void* record);
// "%.8x%.8x", the high half first; text holds 17 bytes.
void FormatSasAddress(uint64_t value, char* text);

// Sizes of the answers.
constexpr uint32_t HL_CTLR_PROP_SIZE = 64;
constexpr uint32_t HL_PCI_INFO_SIZE = 112;
constexpr uint32_t HL_PD_LIST_MIN = 4;
constexpr uint32_t HL_DRIVE_MAP_SIZE = 10804;
constexpr uint32_t HL_EVENT_QUERY_SIZE = 20;
constexpr uint32_t HL_EVENT_ENABLE_SIZE = 16;

// The SES pages of the enclosures behind an IT controller: the page
// transport with its retry for enclosures of several secondary
// sub-enclosures, the parsed Configuration page, element offsets, slot
// counts, both enclosure lists (1/5) and the configuration request (8/0).
#pragma once

#include <cstdint>

#include "records/hostlink/HlEnclSummary.h"
#include "records/hostlink/LibCommand.h"
#include "records/mpi/HlEnclPages.h"

struct ItPdInfo;

constexpr uint32_t HL_SES_PAGE_SIZE = 2048;
constexpr uint16_t HL_SES_TIMEOUT = 180;
constexpr uint32_t HL_ERR_NO_SLOT_COUNT = 0x8042;
// The PD list every enclosure walk reads.
constexpr uint32_t HL_PD_LIST_SIZE = 6152;

uint32_t GetEnclosurePages(uint32_t ctrlId, uint16_t enclDevId, uint8_t pageCode, uint32_t buffLen,
                           uint8_t* buffer);
uint32_t SetEnclosurePages(uint32_t ctrlId, uint16_t enclDevId, uint32_t buffLen, const uint8_t* page);
uint32_t IsEnclHavingMultipleScdnrySubEncl(uint32_t ctrlId, uint16_t enclDevId);
uint32_t FireEnclConfig(uint32_t ctrlId, uint16_t enclDevId, HlEnclConfig* config);

// The primary sub-enclosure's type descriptor headers of a record, and
// their number (bounded by the record).
const SesTypeHeader* HlTypeHeaders(const HlEnclConfig* config, uint32_t* count);
uint16_t SESEnclGetElemOffset(const HlEnclConfig* config, uint8_t elementType, uint32_t index);
// The element of a status-shaped page of pageSize bytes (2048 at most), or
// null when its offset is 0 or it lies beyond the page.
const uint8_t* HlElementOf(const HlEnclConfig* config, const uint8_t* page, uint32_t pageSize,
                           uint8_t elementType, uint32_t index);
// The bytes of a read page that hold data: its length field + 4, at most
// the buffer.
uint32_t HlSesPageBytes(const uint8_t* page, uint32_t bufferSize);

uint16_t GetEnclSlotCount(uint32_t ctrlId, uint16_t enclDevId, const HlEnclConfig* config,
                          uint8_t* offsetKnown, uint16_t* lowestSlot, uint16_t* idList, uint16_t idCapacity,
                          const uint8_t* pdList);

uint32_t GetEnclListFunc(uint32_t ctrlId, void* list);
uint32_t GetEnclListFuncExt(uint32_t ctrlId, LibCommand* plcp);
uint32_t GetEnclList(LibCommand* plcp);
uint32_t GetEnclConfig(LibCommand* plcp);

void ReverseBytes(const void* source, void* destination, uint32_t length);

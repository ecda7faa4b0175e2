// The drive-level requests of the library: drive information (2,0),
// allowed operations (2,20), partitions (0,8), the drive list (1,4); the
// drive firmware revision list discovery fills; and the enclosure event
// records the enclosure-fault monitor raises.
#pragma once

#include <cstdint>

#include "records/hostlink/LibCommand.h"
#include "records/mfi/ZrEvent.h"

uint32_t GetPDInfo(LibCommand* plcp);
uint32_t GetPDAllowedOperation(LibCommand* plcp);
uint32_t GetPartitionInfo(LibCommand* plcp);

// The drive list from the device cache: with an empty cache it answers 0
// and leaves the buffer as it was; a failed Manufacturing Page 7 read is
// answered, with the list delivered.
uint32_t GetPDListIT(uint32_t ctrlId, void* buffer, uint32_t size);

// Whether Manufacturing Page 7 (size bytes) gives at least one PHY a
// receptacle id from 1 to 8; each PHY outside that range is logged.
bool HlReceptaclesValid(const uint8_t* page, uint32_t size, const char* self);

uint32_t initPdFwRevList(uint32_t ctrlId, uint16_t deviceId);

// The library's event clock: local seconds since 2000-01-01 (one hour more
// while daylight saving applies).
uint32_t GetEventTimeStamp();
// The next library event sequence number of a controller index.
uint32_t HlNextLibraryEventSequence(uint32_t ctrlIndex);
// Tests only: every controller's library events number from 0 again, as in a
// new process.
void HlLibraryEventSequencesClear();
void HlBuildEnclosureEvent(uint32_t ctrlIndex, ZR_EVT_RECORD* record, uint32_t code, int8_t eventClass,
                           uint8_t enclIndex, uint16_t enclDeviceId);

constexpr uint32_t HL_PD_INFO_SIZE = 512;
constexpr uint32_t HL_ALLOWED_OPS_SIZE = 4;

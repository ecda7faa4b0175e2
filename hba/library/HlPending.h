// The steps of the library that the device cache, event, enclosure and
// health parts fill in, in one place. Until they do, each answers as the
// library does with no device, no registration and no monitor.
#pragma once

#include <pthread.h>

#include <cstdint>

#include "transport/HlRecords.h"
#include "transport/LibCommand.h"

struct HlController;

// Device cache: the walk of a controller's devices, and its counts of
// devices in use and of direct-access devices.
uint32_t UpdateCtrlCache(HlController* ctrl);
uint32_t HlCachedDeviceCount(const HlController* ctrl);
uint32_t HlCachedDiskCount(const HlController* ctrl);
// The ports' attached SAS addresses and the port count.
uint32_t SetSASAddresses(HlController* ctrl);
// The drive list from the device cache: with an empty cache it answers 0
// and leaves the buffer as it was.
uint32_t GetPDListIT(uint32_t ctrlId, void* buffer, uint32_t size);
// The drive-to-device map: with no drive it answers 0 and an empty map.
uint32_t GetDriveMapInfoFunc(uint32_t ctrlId, void* buffer);
uint32_t initPdFwRevList(uint32_t ctrlId, uint16_t deviceId);
uint32_t initEnclosureStatus(uint32_t ctrlId, uint16_t deviceId);

// Event registration: its mutex, the record InitLib clears, the library's
// own registration, unregistration and the clean-up at close.
pthread_mutex_t* CAenRegistration_GetMutex();
bool* CAenRegistration_MutexCreated();
void CAenRegistration_Clear();
uint32_t InternalRegisterForAEN(const HlCtrlList* list);
uint32_t CAenRegistration_UnRegister(uint32_t registrationId);
void CAenRegistration_CleanUp();
// The sequence-number ranges of the event queues.
void HlSetEventSequenceRanges();

// The enclosure-fault monitor.
uint32_t setupEnclosureFaultMonitor();

// The handler of a request that a later part of the library serves.
uint32_t HlNotYetServed(LibCommand* cmd);

// The steps of the library that the event, enclosure and health parts fill
// in, in one place. Until they do, each answers as the library does with no
// registration and no monitor.
#pragma once

#include <pthread.h>

#include <cstdint>

#include "transport/HlRecords.h"
#include "transport/LibCommand.h"

struct HlController;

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

#include "hba/library/HlPending.h"

#include <cstring>

#include "hba/library/HlCtrlRequests.h"
#include "hba/library/HlStatus.h"
#include "hba/library/HlSystem.h"

namespace {

pthread_mutex_t registrationMutex;
bool registrationMutexCreated = false;

}  // namespace

pthread_mutex_t* CAenRegistration_GetMutex() { return &registrationMutex; }
bool* CAenRegistration_MutexCreated() { return &registrationMutexCreated; }
void CAenRegistration_Clear() {}
uint32_t InternalRegisterForAEN(const HlCtrlList*) { return HL_SUCCESS; }
// No registration is ever made, so every id is unknown.
uint32_t CAenRegistration_UnRegister(uint32_t) { return HL_ERR_UNREGISTER; }
void CAenRegistration_CleanUp() {}
void HlSetEventSequenceRanges() {}

uint32_t setupEnclosureFaultMonitor() { return HL_SUCCESS; }

uint32_t HlNotYetServed(LibCommand*) { return HL_ERR_NOT_SUPPORTED; }

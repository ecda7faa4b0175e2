// The library's lock primitives: every mutex is recursive, and each
// operation maps a platform failure to its own status.
#pragma once

#include <pthread.h>

#include <cstdint>

uint32_t HLInitMutex(pthread_mutex_t* mutex);
uint32_t HLAcquireMutex(pthread_mutex_t* mutex);
uint32_t HLReleaseMutex(pthread_mutex_t* mutex);
uint32_t HLDestroyMutex(pthread_mutex_t* mutex);

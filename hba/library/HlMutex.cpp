#include "hba/library/HlMutex.h"

#include "hba/library/HlDebug.h"
#include "records/hostlink/HlStatus.h"

uint32_t HLInitMutex(pthread_mutex_t* mutex)
{
    pthread_mutexattr_t attributes;
    int err = pthread_mutexattr_init(&attributes);
    if (err != 0) {
        HL_LOG(HL_LOG_ERROR, "%s: pthread_mutexattr_init failed!! err 0x%x", err);
        return HL_ERR_MUTEX_CREATE;
    }
    err = pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    if (err != 0) {
        HL_LOG(HL_LOG_ERROR, "%s: pthread_mutexattr_settype failed!! err 0x%x", err);
        pthread_mutexattr_destroy(&attributes);
        return HL_ERR_MUTEX_CREATE;
    }
    err = pthread_mutex_init(mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    if (err != 0) {
        HL_LOG(HL_LOG_ERROR, "%s: pthread_mutex_init failed!! err 0x%x", err);
        return HL_ERR_MUTEX_CREATE;
    }
    return HL_SUCCESS;
}

uint32_t HLAcquireMutex(pthread_mutex_t* mutex)
{
    return pthread_mutex_lock(mutex) == 0 ? HL_SUCCESS : HL_ERR_MUTEX_ACQUIRE;
}

uint32_t HLReleaseMutex(pthread_mutex_t* mutex)
{
    return pthread_mutex_unlock(mutex) == 0 ? HL_SUCCESS : HL_ERR_MUTEX_RELEASE;
}

uint32_t HLDestroyMutex(pthread_mutex_t* mutex)
{
    return pthread_mutex_destroy(mutex) == 0 ? HL_SUCCESS : HL_ERR_MUTEX_DESTROY;
}

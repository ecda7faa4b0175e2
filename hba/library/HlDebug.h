// The HBA library's own debug log, hostlinkdebugit.txt: one entry per call,
// opened and closed for each, serialised by the log mutex, filtered by
// level and message type, rotated by size. The record also carries the
// settings of hostlinkconfit.ini that other parts of the library read.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <cstdint>

// Message types, the first argument of every log call.
constexpr uint32_t HL_LOG_ENTRY = 1;
constexpr uint32_t HL_LOG_INFO = 2;
constexpr uint32_t HL_LOG_WARNING = 4;
constexpr uint32_t HL_LOG_ERROR = 8;
constexpr uint32_t HL_LOG_DUMP = 16;

constexpr const char* HL_LOG_FILE_NAME = "hostlinkdebugit.txt";
constexpr size_t HL_PATH_SIZE = 1024;

struct CHLDebug {
    bool mutexCreated;
    pthread_mutex_t mutex;
    uint8_t level;
    // 0 when the old log is deleted at initialisation.
    uint8_t keepLog;
    uint8_t fwDownloadTimeout;
    uint16_t fwDownloadSize;
    uint32_t level2Mask;
    uint8_t logOff;
    uint32_t scsiCommandFilter;
    // KiB; 0: the built-in limit.
    uint32_t rotateLogSize;
    // The log could not be moved aside: it is not tried again, so that each
    // entry does not add a report of the same failure.
    bool rotationStopped;
    uint32_t eidListCallbackInterval;
    char debugDir[HL_PATH_SIZE];
    char logPath[HL_PATH_SIZE];
    uint16_t i2cMaxWriteSize;
    uint16_t i2cMaxReadSize;
    uint16_t i2cMaxReadWriteSize;
    uint16_t i2cRetryCount;
    uint8_t scsiCommandRetryCount;
    uint16_t i2cDelayBetweenPackets;
    uint16_t i2cDelayForConfig;
    uint16_t i2cDelayForDrive;
    uint16_t i2cFwEventsPollInterval;
    uint16_t i2cBmcAddress;
    char i2cDriverName[HL_PATH_SIZE];
    // Saved manufacturing pages at most (flash downgrade).
    uint8_t maxManPageCount;
};

extern CHLDebug gCHLDebug;

// Clears the record, applies the defaults and creates the log mutex.
uint32_t CHLDebug_Reset();
// Forgets the file and destroys the log mutex; nothing logs afterwards.
void CHLDebug_Release();
// Reads hostlinkconfit.ini and prepares the log.
void CHLDebug_ReadIniFile();

uint32_t CHLDebug_Log(uint32_t type, const char* format, ...) __attribute__((format(printf, 2, 3)));
uint32_t CHLDebug_DumpBuffer(uint32_t type, const char* label, const void* data, uint32_t length);
// 0 rotated, 1 refused, 2 the log could not be moved.
uint32_t RotateLog(const char* logPath, uint32_t count);

// Setters; 0x8019 for a refused value.
uint32_t CHLDebug_SetLevel(uint8_t level);
uint32_t CHLDebug_SetKeepLog(uint8_t overwrite);
// The directory must exist and leave room for the file name.
uint32_t CHLDebug_SetDebugDir(const char* directory);
void CHLDebug_SetLogOff(uint8_t off);
void CHLDebug_SetLevel2Mask(uint32_t mask);
void CHLDebug_SetScsiCommandFilter(uint32_t filter);
uint8_t CHLDebug_GetScsiCommandRetryCount();

// A log line whose first argument is the calling function's name.
#define HL_LOG(type, format, ...) CHLDebug_Log((type), (format), __func__ __VA_OPT__(, ) __VA_ARGS__)

// Controller events of the HBA library: registrations of callbacks (the
// library's own among them), the count of new events of the driver queue,
// the firmware log and the library event area, the event threads that
// deliver them, the notification monitor, and their translation into
// 256-byte event records with the event requests (7/0, 7/1, 7/2).
#pragma once

#include <pthread.h>

#include <cstddef>
#include <cstdint>

#include "hba/library/HlEventQueue.h"
#include "records/hostlink/HlRecords.h"
#include "records/hostlink/LibCommand.h"
#include "records/mfi/ZrEvent.h"

constexpr uint32_t HL_MAX_AEN_ENTRIES = 64;
constexpr uint32_t HL_MAX_PROCESSORS = 128;
constexpr uint32_t HL_INTERNAL_REG_ID = 0xFFFFFFFE;
constexpr uint32_t HL_IT_EVENT_MASK_0 = 0x30408000;
constexpr uint32_t HL_IT_EVENT_MASK_1 = 0x000F0000;
constexpr uint16_t HL_DEFAULT_DRIVER_EVENTS = 200;

#pragma pack(push, 1)
struct HL_AEN_EVENT_DATA_S {
    uint16_t status;
    // Bit 0: a driver or library event; bit 1: a library event.
    uint8_t flags;
    uint8_t reserved3;
    uint32_t ctrlId;
    uint32_t regId;
    ZR_EVT_RECORD evtDetail;
};

using HlAenCallback = uint32_t (*)(HL_AEN_EVENT_DATA_S*);

struct HlAenEntry {
    uint32_t ctrlId;
    // Bits 0-15 locales (0xFFFF all), bits 24-31 the class, signed.
    uint32_t classLocale;
    uint32_t nextFirmwareSequence;
};

struct HL_REG_AEN_INPUT_S {
    uint32_t count;
    HlAenEntry entries[HL_MAX_AEN_ENTRIES];
    HlAenCallback pFunc;
};

struct HL_REG_AEN_OUTPUT_S {
    uint32_t count;
    uint32_t ctrlIds[HL_MAX_AEN_ENTRIES];
    uint32_t regId;
};
#pragma pack(pop)
static_assert(sizeof(HL_AEN_EVENT_DATA_S) == 268);
static_assert(offsetof(HL_AEN_EVENT_DATA_S, evtDetail) == 12);
static_assert(sizeof(HL_REG_AEN_INPUT_S) == 780);
static_assert(offsetof(HL_REG_AEN_INPUT_S, pFunc) == 772);
static_assert(sizeof(HL_REG_AEN_OUTPUT_S) == 264);
static_assert(offsetof(HL_REG_AEN_OUTPUT_S, regId) == 260);

struct CAenProcessor {
    uint32_t m_newEventFound;
    uint32_t threadActive;
    HL_REG_AEN_INPUT_S m_regAenInput;
    uint32_t nextDriverSequence[HL_MAX_AEN_ENTRIES];
    uint32_t nextLibrarySequence[HL_MAX_AEN_ENTRIES];
    pthread_mutex_t m_mutex;
    uint32_t regId;
};

struct CAenRegistration {
    uint32_t m_count;
    CAenProcessor* processors[HL_MAX_PROCESSORS];
    uint32_t nextRegId;
    uint32_t m_initAenDOne;
    // Per controller index: the driver event that last refreshed the cache,
    // and the firmware-initialisation event.
    uint32_t driverEventCell[64];
    uint32_t firmwareInitCell[64];
};

CAenRegistration& HlRegistration();
uint16_t HlMaxDriverEvents();

// The registration mutex, created by InitLib.
pthread_mutex_t* CAenRegistration_GetMutex();
// A cleared firmware log: its registrations start again at its first entry,
// at once or, while an event thread holds them, at that thread's next look.
// Safe under a controller's mutex, which the event threads take while they
// hold the registrations'.
void HlNoteLogCleared(uint32_t ctrlId);
bool* CAenRegistration_MutexCreated();
void CAenRegistration_Clear();
uint32_t CAenRegistration_Register(CAenRegistration* reg, const HL_REG_AEN_INPUT_S* input,
                                   HL_REG_AEN_OUTPUT_S* output);
uint32_t CAenRegistration_UnRegister(uint32_t registrationId);
void CAenRegistration_CleanUp();
uint32_t InternalRegisterForAEN(const HlCtrlList* list);
uint32_t RegisterForAEN(LibCommand* plcp);
bool IsEventMaskValid(uint32_t classLocale);
uint32_t EnableIRAEN(const HL_REG_AEN_INPUT_S* input);
void HlSetEventSequenceRanges();

void RetrieveNewAens();
// True when it ended by lowering the thread's flag, after which the
// processor may be gone.
bool CAenProcessor_GetEventsCallback(CAenProcessor* processor);
uint32_t HLCreateEventThread(CAenProcessor* processor);
uint32_t InitAEN();
void CleanupAenHandler();
// Wakes the notification monitor as the driver would.
void HlSignalMonitor();
// Stops the library's threads at process exit, once registered.
void HlStopThreadsAtExit();
// The library's threads still running (event threads and monitors).
uint32_t HlRunningEventThreads();
// The callback 24 of the management road: new events were announced.
void HlMgmtEventCallback();

// Driver events and the firmware log.
uint32_t GetEventsPageFunc(uint32_t ctrlId, void* buffer, uint32_t length);
uint32_t GetDriverEventsWithMutex(uint32_t ctrlId, void* buffer, uint32_t length);
// *page holds a heap buffer of at least 68 bytes, which may be replaced.
// size, when given, receives the bytes the read filled.
uint32_t GetLogPage0(uint32_t ctrlId, uint8_t** page, uint32_t* size = nullptr);
uint32_t GetFirmwareLogWithMutex(uint32_t ctrlId, uint8_t** page, uint32_t* size = nullptr);
// The entries both the page's own length and the bytes read hold.
uint16_t HlLogEntries(const uint8_t* page, uint32_t size);

// What a translator takes: the queue, the registration's class and locale
// and the first sequence wanted; count is the room on entry and the
// records written on exit.
struct HlMapRequest {
    const CCircularQueue* queue;
    uint32_t ctrlId;
    uint32_t classLocale;
    uint32_t firstSequence;
    uint16_t count;
};
void MapFirmwareLog(HlMapRequest* request, ZR_EVT_RECORD* out);
void MapDriverEvents(HlMapRequest* request, ZR_EVT_RECORD* out);
uint32_t MapFirmwareLogWithMutex(uint32_t ctrlId, HlMapRequest* request, ZR_EVT_RECORD* out);
uint32_t MapDriverEventsWithMutex(uint32_t ctrlId, HlMapRequest* request, ZR_EVT_RECORD* out);

uint32_t GetEventSequenceInfoFunc(uint32_t ctrlId, ZR_EVT_LOG_INFO* info);
uint32_t GetEventDetailsFunc(uint32_t ctrlId, uint32_t firstSequence, uint32_t length, uint32_t classLocale,
                             void* out);
uint32_t ClearLogPage0(uint32_t ctrlId);
uint32_t GetEventSequenceInfo(LibCommand* plcp);
uint32_t GetEventDetails(LibCommand* plcp);
uint32_t ClearEventLog(LibCommand* plcp);

// The local time of seconds since 1970, one hour more while daylight
// saving applies.
uint32_t getLocalTime(uint64_t secondsSince1970);

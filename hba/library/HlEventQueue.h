// A sorted snapshot of one event buffer (driver events, firmware-log
// entries or library event records), through which the event code and the
// device cache compare sequence numbers across a wrap.
#pragma once

#include <cstdint>

// Queue types and their entries.
constexpr uint8_t HL_QUEUE_DRIVER_EVENTS = 0;
constexpr uint8_t HL_QUEUE_FIRMWARE_LOG = 1;
constexpr uint8_t HL_QUEUE_LIBRARY_EVENTS = 2;
constexpr uint32_t HL_DRIVER_EVENT_SIZE = 200;
constexpr uint32_t HL_FIRMWARE_LOG_ENTRY_SIZE = 48;
constexpr uint32_t HL_LIBRARY_EVENT_SIZE = 256;

struct CCircularQueue {
    uint8_t type;
    // 2^32 for types 0 and 2, 2^16 for type 1.
    uint64_t sequenceRange;
    // Ascending.
    uint32_t* m_seqQueue;
    // The entries taken, sorted by sequence number.
    uint8_t* m_evtDataQueue;
    uint16_t m_count;
};

// Takes the entries of n (driver events: up to the first empty one) from
// source; 0, or 0x8015 with nothing kept.
uint32_t CCircularQueue_Constructor(CCircularQueue* queue, uint8_t type, const void* source, uint32_t n);
void CCircularQueue_Release(CCircularQueue* queue);
// The sequence-number range of a queue type.
uint64_t HlQueueSequenceRange(uint8_t type);

int32_t GetNewestElementIndex(const CCircularQueue* queue);
int32_t GetOldestElementIndex(const CCircularQueue* queue);
// The position of a sequence number, negative when it is not there.
int32_t GetElementIndex(const CCircularQueue* queue, uint32_t sequence);

// How many queued events a client whose next wanted sequence number is
// *next has not taken; events it lost refresh the controller's cache and
// move *next to the oldest one. -32758 for an unknown controller.
int32_t GetQueueCount(const CCircularQueue* queue, uint32_t* next, uint32_t ctrlId);

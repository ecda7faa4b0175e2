/*
 * Copies a raw event buffer into arrays sorted by sequence number and answers where the newest,
 * the oldest or a given number sits and how many events a client has yet to take. The sort goes by
 * plain value, so after a counter wrap the oldest entry is no longer at index 0. The lookups
 * therefore find the newest entry first and count round the ring from the position after it. The
 * constructor allocates both arrays, and the release function must free them.
 */
#include "hba/library/HlEventQueue.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <vector>

#include "hba/library/HlBytes.h"
#include "hba/library/HlCacheRebuild.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlSystem.h"
#include "records/hostlink/HlStatus.h"
#include "records/mfi/ZrEvent.h"
#include "records/mpi/MpiPages.h"

namespace {

uint32_t entrySize(uint8_t type)
{
    switch (type) {
    case HL_QUEUE_DRIVER_EVENTS:
        return HL_DRIVER_EVENT_SIZE;
    case HL_QUEUE_FIRMWARE_LOG:
        return HL_FIRMWARE_LOG_ENTRY_SIZE;
    default:
        return HL_LIBRARY_EVENT_SIZE;
    }
}

uint32_t sequenceOf(uint8_t type, const uint8_t* entry)
{
    switch (type) {
    case HL_QUEUE_DRIVER_EVENTS:
        return fieldAt<uint32_t>(entry, 4);
    case HL_QUEUE_FIRMWARE_LOG:
        return fieldAt<uint16_t>(entry, 12);
    default:
        return fieldAt<uint32_t>(entry, 0);
    }
}

// The order of a non-empty queue's numbers, from its oldest to its newest.
EventSeqOrder orderOf(const CCircularQueue* queue, int32_t newest)
{
    // The entry after the newest, round the end, is the oldest: with four entries and the newest
    // at 3, (3 + 1) % 4 gives 0. An empty queue would divide by zero here.
    const uint32_t* s = queue->m_seqQueue;
    return EventSeqOrder(s[(newest + 1) % queue->m_count], s[newest], queue->sequenceRange);
}

}  // namespace

uint64_t HlQueueSequenceRange(uint8_t type)
{
    return type == HL_QUEUE_FIRMWARE_LOG ? MPI_LOG_SEQUENCE_RANGE : EventSeqOrder::kFullRange;
}

// Resets the queue before anything can fail, so releasing it is harmless after an error. Arrays it
// already owned are not freed here: release it before building again.
uint32_t CCircularQueue_Constructor(CCircularQueue* queue, uint8_t type, const void* source, uint32_t n)
{
    *queue = CCircularQueue{type, HlQueueSequenceRange(type), nullptr, nullptr, 0};
    if (n == 0) {
        HL_LOG(HL_LOG_INFO, "%s: No events");
        return HL_SUCCESS;
    }
    HL_LOG(HL_LOG_INFO, "%s: BufferType 0x%x  maxEvents 0x%x", type, n);
    // m_count has 16 bits, so larger buffers are cut to their first 65535 entries.
    n = std::min<uint32_t>(n, UINT16_MAX);
    auto* sequences = static_cast<uint32_t*>(std::calloc(n, sizeof(uint32_t)));
    if (!sequences) {
        HL_LOG(HL_LOG_ERROR, "%s: [m_seqQueue] Memory alloc failed");
        return HL_ERR_NO_MEMORY;
    }
    uint32_t size = entrySize(type);
    auto* data = static_cast<uint8_t*>(std::calloc(n, size));
    if (!data) {
        std::free(sequences);
        HL_LOG(HL_LOG_ERROR, "%s: [m_evtDataQueue] Memory alloc failed");
        return HL_ERR_NO_MEMORY;
    }
    const auto* from = static_cast<const uint8_t*>(source);
    uint32_t taken = 0;
    for (; taken < n; ++taken) {
        const uint8_t* entry = from + size_t{taken} * size;
        // A driver event whose first word is zero marks the end of the filled part.
        if (type == HL_QUEUE_DRIVER_EVENTS && fieldAt<uint32_t>(entry, 0) == 0)
            break;
    }
    std::vector<uint32_t> order(taken);
    std::iota(order.begin(), order.end(), 0);
    // After a 16-bit wrap the log numbers 65534, 65535, 0, 1 become 0, 1, 65534, 65535. Equal
    // numbers keep their source order.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return sequenceOf(type, from + size_t{a} * size) < sequenceOf(type, from + size_t{b} * size);
    });
    for (uint32_t i = 0; i < taken; ++i) {
        std::memcpy(data + size_t{i} * size, from + size_t{order[i]} * size, size);
        // Reading the number from the copied entry keeps both arrays in step, index by index.
        sequences[i] = sequenceOf(type, data + size_t{i} * size);
    }
    queue->m_seqQueue = sequences;
    queue->m_evtDataQueue = data;
    queue->m_count = static_cast<uint16_t>(taken);
    return HL_SUCCESS;
}

void CCircularQueue_Release(CCircularQueue* queue)
{
    std::free(queue->m_seqQueue);
    std::free(queue->m_evtDataQueue);
    queue->m_seqQueue = nullptr;
    queue->m_evtDataQueue = nullptr;
    queue->m_count = 0;
}

int32_t GetNewestElementIndex(const CCircularQueue* queue)
{
    int32_t count = queue->m_count;
    HL_LOG(HL_LOG_ENTRY, "%s: Entry localIndex 0x%x m_count 0x%x ", 0, count);
    if (count == 0)
        return -1;
    const uint32_t* s = queue->m_seqQueue;
    int32_t newest = -1;
    // Unwrapped consecutive numbers span count - 1; the comparison also lets one missing number
    // pass, as in 5, 6, 8.
    if (s[count - 1] - s[0] <= static_cast<uint32_t>(count)) {
        newest = count - 1;
    } else {
        // The first jump separates the newest from the oldest: in 0, 1, 65534, 65535 it follows
        // index 1, the newest. A span above count guarantees that such a jump exists.
        for (int32_t i = 0; i + 1 < count; ++i)
            if (s[i + 1] - s[i] > 1) {
                newest = i;
                break;
            }
    }
    HL_LOG(HL_LOG_ENTRY, "%s: Exit localIndex 0x%x ", newest);
    return newest;
}

int32_t GetOldestElementIndex(const CCircularQueue* queue)
{
    int32_t newest = GetNewestElementIndex(queue);
    if (newest < 0 || queue->m_count == 0)
        return -1;
    return (newest + 1) % queue->m_count;
}

// A number's position is its distance from the oldest, round the ring from
// the oldest's position, so that it holds across the counter's wrap.
int32_t GetElementIndex(const CCircularQueue* queue, uint32_t sequence)
{
    int32_t count = queue->m_count;
    HL_LOG(HL_LOG_INFO, "%s: Entry seqNum 0x%x m_count 0x%x", sequence, count);
    int32_t newest = GetNewestElementIndex(queue);
    if (newest < 0)
        return -1;
    const EventSeqOrder order = orderOf(queue, newest);
    int64_t place = order.place(sequence);
    HL_LOG(HL_LOG_INFO, "%s: m_seqQueue[0]:0x%x    elementIndex :0x%x", queue->m_seqQueue[0],
           static_cast<int32_t>(place));
    if (place < 0 || place >= count)
        return -1;
    // With 0, 1, 65534, 65535 the newest is at 1; number 0 is two places from the oldest, so (1 +
    // 1 + 2) % 4 gives 0.
    int32_t position = static_cast<int32_t>((newest + 1 + place) % count);
    // The slot is compared because a missing number shifts the later ones; a mismatch counts as
    // not found.
    return queue->m_seqQueue[position] == order.at(place) ? position : -1;
}

// The client's next number lies in the window from the oldest to the one
// after the newest, or behind the oldest (overwritten: it starts again at
// the oldest), or ahead of the log (nothing new).
int32_t GetQueueCount(const CCircularQueue* queue, uint32_t* next, uint32_t ctrlId)
{
    HlController* ctrl = GetCtrl(ctrlId);
    if (!ctrl) {
        HL_LOG(HL_LOG_ERROR, "%s: pCtrl is NULL");
        return static_cast<int16_t>(HL_ERR_INVALID_CTRL);
    }
    int32_t newest = GetNewestElementIndex(queue);
    if (newest < 0)
        return 0;
    const uint32_t* s = queue->m_seqQueue;
    int32_t current = GetElementIndex(queue, *next - 1);
    HL_LOG(HL_LOG_INFO, "%s: currIndex 0x%x  m_seqQueue[0x%x]:0x%x", current, newest, s[newest]);
    const EventSeqOrder order = orderOf(queue, newest);
    int64_t place = order.place(*next);
    if (place > queue->m_count)
        return 0;
    // The client lost events, so it gets the whole queue, counted from the oldest.
    if (place < 0) {
        HL_LOG(HL_LOG_WARNING, "%s: BUFFER OVERFLOW CASE hence updating cache");
        UpdateCtrlCache(ctrl);
        *next = order.oldest();
        place = 0;
    }
    // With 10 to 14 queued, a next number of 12 has place 2 and leaves 3; 15 has place 5 and
    // leaves 0.
    int32_t count = queue->m_count - static_cast<int32_t>(place);
    HL_LOG(HL_LOG_ENTRY, "%s: Exit count 0x%x", count);
    return count;
}

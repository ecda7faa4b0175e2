/*
 * Registers clients for controller events and delivers new events to their callbacks. A monitor
 * thread waits on the control device and a wake-up pipe; on a signal it counts new events per
 * controller, adds the counts to the registrations and starts a detached event thread for a
 * registration that has none. That thread reads the driver events, the firmware log and the
 * library's records, calls the client and moves the registration's positions on. The registration
 * mutex guards the table and each processor's mutex its event count and thread flag; where both
 * are held, the registration mutex is taken first. Closing raises the exit flag, waits for the
 * event threads and joins the monitor.
 */
#include "hba/library/HlEvents.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "base/Sleep.h"
#include "hba/library/HlCtrlRequests.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlEnclMonitor.h"
#include "hba/library/HlHealth.h"
#include "hba/library/HlMutex.h"
#include "hba/library/HlOsServices.h"
#include "hba/library/HlSystem.h"
#include "hba/platform/Host.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlStatus.h"
#include "records/mpi/ItDriverRecords.h"
#include "records/mpi/MpiEvents.h"
#include "records/mpi/MpiPages.h"

namespace {

pthread_mutex_t registrationMutex;
// Tells whether the registration mutex may be locked at all; unregistering, clean-up and the note
// of a cleared log test it first.
bool registrationMutexCreated = false;
CAenRegistration registration;
// Sizes the buffers for driver events. It is atomic because event threads read it without the
// registration mutex while a registration may set it.
std::atomic<uint16_t> maxDriverEvents{HL_DEFAULT_DRIVER_EVENTS};

// Threads of the library still running, so close can wait for them.
std::mutex threadsLock;
std::condition_variable threadsDone;
uint32_t runningThreads = 0;

// Called before the thread is created: if the thread counted itself, a close could see zero while
// one was about to start.
void threadStarted()
{
    std::lock_guard<std::mutex> hold(threadsLock);
    ++runningThreads;
}

void threadEnded()
{
    std::lock_guard<std::mutex> hold(threadsLock);
    --runningThreads;
    threadsDone.notify_all();
}

// The notification monitor: joinable, woken through its pipe.
struct Monitor {
    // True from a successful start until the monitor has been joined. The pipe ends are open just
    // as long and otherwise hold -1, apart from the moments of starting and stopping.
    bool running = false;
    pthread_t thread{};
    int wake[2] = {-1, -1};
    pollfd entry{};
};
Monitor monitor;
// Asks the event threads and the monitor to end. It must be down again before new threads start,
// since they test it early and would leave at once.
std::atomic<bool> libraryExit{false};

// Turns the negative result for an unknown controller into zero, so callers can add counts without
// a check. next may be moved to the oldest number; callers pass a local copy so that their stored
// position stays put.
uint32_t lookedAtCount(const CCircularQueue* q, uint32_t* next, uint32_t ctrlId)
{
    int32_t n = GetQueueCount(q, next, ctrlId);
    return n > 0 ? static_cast<uint32_t>(n) : 0;
}

// Owns one queue for a scope, so the early returns and breaks of the callers free its arrays.
// Build it once per object: a second build would overwrite the array pointers without freeing
// them.
struct Queue {
    CCircularQueue q{};
    bool built = false;
    ~Queue()
    {
        if (built)
            CCircularQueue_Release(&q);
    }
    uint32_t build(uint8_t type, const void* source, uint32_t n)
    {
        uint32_t status = CCircularQueue_Constructor(&q, type, source, n);
        // A failed build keeps no arrays, so the destructor then has nothing to release.
        built = status == HL_SUCCESS;
        return status;
    }
};

// The firmware log of a controller in a heap buffer of its own size.
struct LogPage {
    // The log read gets this pointer's address and may put another buffer in its place. Whatever
    // it holds at the end goes to free, so it must come from the malloc family. Callers test it
    // for null before the read.
    uint8_t* bytes = static_cast<uint8_t*>(std::calloc(1, MPI_LOG_PAGE0_SIZE));
    // The bytes the read filled.
    uint32_t size = 0;
    ~LogPage() { std::free(bytes); }
    LogPage() = default;
    // A copy would free the same buffer twice.
    LogPage(const LogPage&) = delete;
    LogPage& operator=(const LogPage&) = delete;
    static constexpr uint32_t MPI_LOG_PAGE0_SIZE = 68;
};

const uint8_t* logEntries(const uint8_t* page) { return page + sizeof(MpiLogPage0); }

std::vector<ZR_EVT_RECORD> libraryRecords(uint32_t ctrlIndex) { return HlEventAreaRecords(ctrlIndex); }

// Called with neither the registration mutex nor the processor's mutex held, so a slow callback
// does not block the monitor through them. Without a callback, as in the internal registration, it
// does nothing. The callback's result is logged and has no other effect.
void callApplication(CAenProcessor* p, HL_AEN_EVENT_DATA_S* ed, const char* self)
{
    if (!p->m_regAenInput.pFunc)
        return;
    CHLDebug_Log(
        HL_LOG_INFO,
        "%s: Calling Application ed.status = 0x%x, ed.ctrlId = 0x%x, ed.evtDetail.description = %.128s, "
        "ed.evtDetail.seqNum = 0x%x ",
        self, ed->status, ed->ctrlId, ed->evtDetail.description, ed->evtDetail.seqNum);
    uint32_t cret = p->m_regAenInput.pFunc(ed);
    CHLDebug_Log(HL_LOG_INFO, "%s: App callback cRet 0x%x", self, cret);
}

void* eventThread(void* argument)
{
    auto* processor = static_cast<CAenProcessor*>(argument);
    // Once its flag is down an unregister may free the processor at once:
    // only a thread that still holds it may touch it.
    bool released = CAenProcessor_GetEventsCallback(processor);
    // After a fault the flag stays up, so the monitor starts no further thread for this processor.
    // After a stop for the close it must come down, or unregistering would be refused.
    if (!released && libraryExit.load()) {
        // Stopped by the close, not by a fault: the registration may go.
        HLAcquireMutex(&processor->m_mutex);
        processor->threadActive = 0;
        HLReleaseMutex(&processor->m_mutex);
    }
    // Must be the last step: once the count reaches zero, a waiting close goes on to delete
    // processors and destroy the registration mutex.
    threadEnded();
    return nullptr;
}

void* monitorThread(void*)
{
    const char* self = "vm_monitor";
    // Works on copies taken at the start, which is why the monitor's fields must be set before the
    // thread is created.
    pollfd entries[2] = {monitor.entry, {monitor.wake[0], POLLIN, 0}};
    // Without the control device only the wake-up pipe is watched.
    nfds_t watched = monitor.entry.fd >= 0 ? 2 : 1;
    // Starting at the second element leaves the device entry out of the poll; its events then stay
    // zero unless a wake-up byte sets them below.
    pollfd* first = watched == 2 ? entries : entries + 1;
    while (!libraryExit.load()) {
        CHLDebug_Log(HL_LOG_INFO, "%s: pending for poll", self);
        entries[0].revents = 0;
        entries[1].revents = 0;
        int rc = host::poll(first, watched, -1);
        if (rc < 0) {
            // A signal handler that ran during the wait is no error, so the wait starts again.
            if (errno == EINTR) {
                CHLDebug_Log(HL_LOG_INFO, "%s: poll interrupted continuing to poll", self);
                continue;
            }
            short r = entries[0].revents;
            if (r & (POLLERR | POLLHUP | POLLNVAL)) {
                CHLDebug_Log(HL_LOG_ERROR,
                             (r & POLLERR)   ? "%s:  poll failed with return status of POLLERR"
                             : (r & POLLHUP) ? "%s:  poll failed with return status of POLLHUP"
                                             : "%s:  poll failed with return status of POLL",
                             self);
                CHLDebug_Log(HL_LOG_ERROR, "%s: poll error, halting thread...", self);
                break;
            }
            continue;
        }
        if (rc == 0) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: time out, halting thread ...", self);
            break;
        }
        if (entries[1].revents & POLLIN) {
            char byte;
            // Takes one byte per round. Further bytes stay in the pipe and make the next poll
            // return at once, so each wake-up leads to its own look. The byte 'x' ends the thread.
            if (::read(monitor.wake[0], &byte, 1) == 1 && byte == 'x')
                break;
            if (libraryExit.load())
                break;
            // A wake-up without the exit stands for the driver's signal.
            entries[0].revents |= POLLIN;
        }
        short r = entries[0].revents;
        // Input together with a hang-up does not count as a signal; it falls to the branch below
        // and ends the thread.
        if ((r & POLLIN) && !(r & POLLHUP)) {
            CHLDebug_Log(HL_LOG_INFO, "%s: child has signalled. Check for AEN", self);
            RetrieveNewAens();
            CHLDebug_Log(HL_LOG_INFO, "%s: After processing RetrieveNewAens()", self);
        } else if (r & (POLLERR | POLLHUP | POLLNVAL)) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: poll error, halting thread...", self);
            break;
        }
    }
    return nullptr;
}

// A process that exits without closing the library must not leave its
// threads running into the program's and the simulator's teardown.
void stopThreadsAtExit()
{
    // The flag goes up first, so that running event threads leave at their next test and the
    // monitor starts no new ones. Only then can the wait below come to an end; joining the monitor
    // follows.
    libraryExit = true;
    HlRaiseStop(&gHLSystemIT.enclosureMonitorStop, &gHLSystemIT.driverMonitorStop);
    {
        std::unique_lock<std::mutex> hold(threadsLock);
        threadsDone.wait(hold, [] { return runningThreads == 0; });
    }
    CleanupAenHandler();
}

// Needs the registration mutex held and no event thread left on the processor, whose memory goes
// here. The later entries move down to keep the table without holes: removing position 1 of three
// moves entry 2 to 1, clears slot 2 and leaves a count of 2.
uint32_t removeProcessor(uint32_t position)
{
    CAenProcessor* p = registration.processors[position];
    HLDestroyMutex(&p->m_mutex);
    delete p;
    for (uint32_t i = position; i + 1 < registration.m_count; ++i)
        registration.processors[i] = registration.processors[i + 1];
    registration.processors[--registration.m_count] = nullptr;
    return HL_SUCCESS;
}

}  // namespace

CAenRegistration& HlRegistration() { return registration; }

// Registers the exit handler once per process, however often the monitor is started. If atexit
// fails, the next start tries again.
void HlStopThreadsAtExit()
{
    static bool registered = false;
    if (!registered && std::atexit(stopThreadsAtExit) == 0)
        registered = true;
}
uint16_t HlMaxDriverEvents() { return maxDriverEvents.load(); }
pthread_mutex_t* CAenRegistration_GetMutex() { return &registrationMutex; }

namespace {

// Controllers, by index, whose firmware log was cleared since the
// registrations were last looked at.
std::atomic<uint64_t> clearedLogs{0};

// With the registration mutex held: every registration of a cleared log
// starts again at its first entry.
void applyClearedLogs()
{
    // Takes and clears the marks in one atomic step: a mark set after it stays for the next call
    // instead of being lost.
    uint64_t cleared = clearedLogs.exchange(0);
    if (cleared == 0)
        return;
    for (uint32_t p = 0; p < registration.m_count; ++p) {
        CAenProcessor* proc = registration.processors[p];
        if (!proc)
            continue;
        for (uint32_t e = 0; e < proc->m_regAenInput.count; ++e) {
            HlAenEntry& entry = proc->m_regAenInput.entries[e];
            uint32_t x = HlIndexOfCtrl(entry.ctrlId);
            // Index 3 has the mark 8, and 8 >> 3 & 1 gives 1. The test for 64 comes first because
            // a shift by the full width of the word is undefined.
            if (x < 64 && (cleared >> x & 1))
                entry.nextFirmwareSequence = 0;
        }
    }
}

}  // namespace

// Sets the mark before trying the mutex, so the clearing is not forgotten when the mutex is busy.
// It tries instead of waiting because the caller may run while another thread holds the
// registrations for a long look. Indexes of 64 and above have no bit and are ignored.
void HlNoteLogCleared(uint32_t ctrlId)
{
    uint32_t x = HlIndexOfCtrl(ctrlId);
    if (x < 64)
        clearedLogs.fetch_or(uint64_t{1} << x);
    // At once when no event thread holds the registrations; else that
    // thread's next look does it.
    if (registrationMutexCreated && pthread_mutex_trylock(&registrationMutex) == 0) {
        applyClearedLogs();
        pthread_mutex_unlock(&registrationMutex);
    }
}
bool* CAenRegistration_MutexCreated() { return &registrationMutexCreated; }

// Forgets the processors without freeing them or stopping their threads, so it suits a table that
// is new or already emptied. It takes no lock.
void CAenRegistration_Clear()
{
    registration.m_count = 0;
    registration.nextRegId = 0;
    registration.m_initAenDOne = 0;
    std::memset(registration.processors, 0, sizeof registration.processors);
    std::memset(registration.driverEventCell, 0xFF, sizeof registration.driverEventCell);
}

void HlSetEventSequenceRanges() {}

// Counts the detached event threads and adds one for the monitor, which is tracked by its own flag
// and not by the counter.
uint32_t HlRunningEventThreads()
{
    std::lock_guard<std::mutex> hold(threadsLock);
    return runningThreads + (monitor.running ? 1 : 0);
}

// The low 16 bits are the locale and the top byte is a signed class; bits 16 to 23 are not tested.
// 0x0000FFFF passes with class 0 and locale 0xFFFF, and 0xFE000001 passes with class -2 and locale
// 1. 0x05000001 fails by its class, 0x00000100 by its locale.
bool IsEventMaskValid(uint32_t word)
{
    uint16_t locale = static_cast<uint16_t>(word & 0xFFFF);
    int8_t cls = static_cast<int8_t>(word >> 24);
    CHLDebug_Log(HL_LOG_INFO, "%s: event locale 0x%x class 0x%x", "IsEventMaskValid", locale, cls);
    return cls >= -2 && cls <= 4 && (locale == 0xFFFF || locale <= 0x00FF);
}

// Asks each controller which events its driver reports, and enables the library's set where it
// differs. A failed query skips to the next controller, while a failed enable ends the whole call.
// On the way it learns the queue depth that sizes the event buffers.
uint32_t EnableIRAEN(const HL_REG_AEN_INPUT_S* input)
{
    const char* self = "EnableIRAEN";
    CHLDebug_Log(HL_LOG_INFO, "%s: (1 << (MPI2_EVENT_PCIE_DEVICE_STATUS_CHANGE %% 32) 0x%x", self, 0x10000);
    uint32_t status = HL_SUCCESS;
    for (uint32_t i = 0; i < input->count && i < HL_MAX_AEN_ENTRIES; ++i) {
        uint32_t ctrlId = input->entries[i].ctrlId;
        uint8_t query[HL_EVENT_QUERY_SIZE] = {};
        status = GetEventQuery(ctrlId, query);
        const auto answer = recordAt<ItEventQuery>(query);
        uint16_t depth = answer.depth;
        const uint32_t types[2] = {answer.eventTypes[0], answer.eventTypes[1]};
        CHLDebug_Log(HL_LOG_INFO,
                     "%s: GetEventQuery rval 0x%x evtQuery.EventTypes[0] 0x%x HL_IT_EVENT_MASK_0 0x%x "
                     "HL_IT_EVENT_MASK_1 0x%x",
                     self, status, types[0], HL_IT_EVENT_MASK_0, HL_IT_EVENT_MASK_1);
        if (status != HL_SUCCESS) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: GetEventQuery failed, regId %d, rval 0x%x", self, i, status);
            continue;
        }
        // A depth of zero must not reach the buffer sizes, so the default stands in for it.
        maxDriverEvents = depth ? depth : HL_DEFAULT_DRIVER_EVENTS;
        // With exactly these masks in force, enabling again is not needed; any other combination,
        // even a larger one, is replaced.
        if (types[0] == HL_IT_EVENT_MASK_0 && types[1] == HL_IT_EVENT_MASK_1)
            continue;
        CHLDebug_Log(HL_LOG_INFO, "%s: EnableEvent calling", self);
        uint8_t enable[HL_EVENT_ENABLE_SIZE] = {};
        const uint32_t masks[2] = {HL_IT_EVENT_MASK_0, HL_IT_EVENT_MASK_1};
        std::memcpy(enable, masks, sizeof masks);
        uint32_t enabled = EnableEvent(ctrlId, enable);
        if (enabled != HL_SUCCESS) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: EnableEvent failed, regId 0x%x, rval 0x%x", self, i, enabled);
            return enabled;
        }
        // The depth of zero was answered before the events were enabled, so the driver is asked
        // again for the depth now in force.
        if (depth == 0) {
            status = GetEventQuery(ctrlId, query);
            if (status != HL_SUCCESS) {
                CHLDebug_Log(HL_LOG_ERROR, "%s: GetEventQuery failed, regId %d, rval 0x%x", self, i, status);
            } else {
                std::memcpy(&depth, query, sizeof depth);
                maxDriverEvents = depth ? depth : HL_DEFAULT_DRIVER_EVENTS;
            }
        }
    }
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Exit rval 0x%x", self, status);
    return status;
}

// Builds a processor for the entries it can accept and puts it in the table, all under the
// registration mutex, so the monitor does not see it half filled. The first registration also
// starts the monitor. If events already wait, the event thread starts at once instead of at the
// next signal.
uint32_t CAenRegistration_Register(CAenRegistration* reg, const HL_REG_AEN_INPUT_S* input,
                                   HL_REG_AEN_OUTPUT_S* output)
{
    const char* self = "CAenRegistration_Register";
    if (!output)
        return HL_ERR_INVALID_PARAMETER;
    // Clears only what lies before regId. That field is also an input: the internal registration
    // passes its fixed id in it.
    std::memset(output, 0, offsetof(HL_REG_AEN_OUTPUT_S, regId));
    HL_REG_AEN_INPUT_S in;
    // The checks and the later use work on one private copy, so a change to the caller's structure
    // in between has no effect.
    std::memcpy(&in, input, sizeof in);
    if (in.count > HL_MAX_AEN_ENTRIES) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: count 0x%x is more than 0x%x entries", self, in.count,
                     HL_MAX_AEN_ENTRIES);
        return HL_ERR_INVALID_PARAMETER;
    }
    if (!gHLSystemIT.initialized) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: HostlinkIT not yet initialized", self);
        return HL_ERR_REG_NOT_INITIALIZED;
    }
    uint32_t status = HLAcquireMutex(&registrationMutex);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Register mutex acquire failed nReturn 0x%x", self, status);
        return status;
    }
    // Each return after the mutex was taken must go through this, or the mutex stays locked.
    auto finish = [&](uint32_t result) {
        uint32_t released = HLReleaseMutex(&registrationMutex);
        if (released != HL_SUCCESS)
            CHLDebug_Log(HL_LOG_ERROR, "%s: Registration mutex release failed 0x%x", self, released);
        CHLDebug_Log(HL_LOG_ENTRY, "%s: Exit nReturn 0x%x", self, result);
        return result;
    };
    if (reg->m_count >= HL_MAX_PROCESSORS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Max. registration reached", self);
        return finish(HL_ERR_EVENT_THREAD);
    }
    // Set only after both steps succeed. If enabling fails, the monitor stays up; the next
    // registration finds it running and goes on to enabling.
    if (!reg->m_initAenDOne) {
        if ((status = InitAEN()) != HL_SUCCESS) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: InitAEN nReturn 0x%x", self, status);
            return finish(status);
        }
        if ((status = EnableIRAEN(&in)) != HL_SUCCESS) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: EnableIRAEN nReturn 0x%x", self, status);
            return finish(status);
        }
        reg->m_initAenDOne = 1;
    }
    std::unique_ptr<CAenProcessor> p(new (std::nothrow) CAenProcessor{});
    if (!p) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pAenProcessor] Memory alloc failed", self);
        return finish(HL_ERR_NO_MEMORY);
    }
    if ((status = HLInitMutex(&p->m_mutex)) != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pAenProcessor->m_mutex] HLInitMutex Failed", self);
        return finish(status);
    }
    // For failures between the creation of the processor's mutex and the hand-over to the table.
    // The processor's memory is freed by its unique_ptr.
    auto drop = [&](uint32_t result) {
        HLDestroyMutex(&p->m_mutex);
        return finish(result);
    };
    uint32_t bufferSize = uint32_t{HlMaxDriverEvents()} * IT_DRIVER_EVENT_SIZE;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[bufferSize]);
    if (!buffer) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pEventQueue] Memory alloc failed", self);
        return drop(HL_ERR_NO_MEMORY);
    }
    uint32_t waiting = 0;
    for (uint32_t i = 0; i < in.count; ++i) {
        const HlAenEntry& e = in.entries[i];
        // An entry with an unknown controller or a bad mask is passed over without an error.
        if (!GetCtrl(e.ctrlId) || !IsEventMaskValid(e.classLocale))
            continue;
        // Accepted entries are packed: if the second of three is refused, the third lands at index
        // 1. The processor's positions use the same index, so they match its own entries and not
        // the caller's.
        uint32_t n = output->count;
        output->ctrlIds[n] = e.ctrlId;
        p->m_regAenInput.entries[n] = e;
        std::memset(buffer.get(), 0, bufferSize);
        status = GetDriverEventsWithMutex(e.ctrlId, buffer.get(), bufferSize);
        if (status != HL_SUCCESS) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: GetDriverEventsWithMutex failed nReturn 0x%x", self, status);
            return drop(status);
        }
        {
            Queue q;
            if ((status = q.build(HL_QUEUE_DRIVER_EVENTS, buffer.get(), HlMaxDriverEvents())) != HL_SUCCESS)
                return drop(status);
            int32_t newest = GetNewestElementIndex(&q.q);
            // Driver events already queued are taken as seen, and delivery starts with the number
            // after the newest. With an empty queue it starts at 0.
            p->nextDriverSequence[n] = newest >= 0 ? q.q.m_seqQueue[newest] + 1 : 0;
            uint32_t next = p->nextDriverSequence[n];
            waiting += lookedAtCount(&q.q, &next, e.ctrlId);
        }
        LogPage log;
        if (!log.bytes) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: [pLogPage0] Memory alloc failed", self);
            return drop(HL_ERR_NO_MEMORY);
        }
        status = GetFirmwareLogWithMutex(e.ctrlId, &log.bytes, &log.size);
        if (status != HL_SUCCESS) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: GetFirmwareLogWithMutex failed nReturn 0x%x", self, status);
            return drop(status);
        }
        if (uint16_t entries = HlLogEntries(log.bytes, log.size)) {
            Queue q;
            if ((status = q.build(HL_QUEUE_FIRMWARE_LOG, logEntries(log.bytes), entries)) != HL_SUCCESS)
                return drop(status);
            // Unlike the driver position, this one comes from the caller, so log entries from that
            // number on count as waiting and are delivered.
            uint32_t next = e.nextFirmwareSequence;
            waiting += lookedAtCount(&q.q, &next, e.ctrlId);
        }
        // Raised only after both reads worked; until then slot n is not part of the result.
        ++output->count;
    }
    if (output->count == 0)
        return drop(HL_ERR_INVALID_CTRL);
    p->m_regAenInput.count = output->count;
    p->m_regAenInput.pFunc = in.pFunc;
    bool internal = output->regId == HL_INTERNAL_REG_ID;
    // The internal registration keeps its fixed id and does not use up a number from the sequence.
    p->regId = internal ? HL_INTERNAL_REG_ID : reg->nextRegId;
    if (!internal)
        output->regId = p->regId;
    // p is empty from here on, so later failures must not use the drop helper, which reaches
    // through p.
    CAenProcessor* raw = p.release();
    reg->processors[reg->m_count++] = raw;
    if (waiting) {
        raw->m_newEventFound = 1;
        // The flag must be up before the thread exists. Set afterwards, it could overwrite the
        // zero of a thread that had already finished, and the registration would look busy for
        // good. The new thread soon waits for the registration mutex held here, but its callback
        // may still run before the caller has read its id.
        raw->threadActive = 1;
        status = HLCreateEventThread(raw);
        if (status != HL_SUCCESS) {
            raw->threadActive = 0;
            CHLDebug_Log(HL_LOG_ERROR, "%s: HLCreateEventThread failed, ret 0x%x", self, status);
            output->count = 0;
            // The new processor is the table's last entry and the mutex is still held, so lowering
            // the count removes just this one.
            --reg->m_count;
            reg->processors[reg->m_count] = nullptr;
            HLDestroyMutex(&raw->m_mutex);
            delete raw;
            return finish(HL_ERR_EVENT_THREAD);
        }
    }
    if (!internal) {
        uint32_t id = 0;
        // Finds the lowest id not in use, for the next registration: with 0, 1 and 3 taken it
        // gives 2. Ids of removed registrations are therefore used again.
        for (;; ++id) {
            if (id == 0xFFFFFFFF) {
                CHLDebug_Log(HL_LOG_ERROR, "%s: Max. registration reached", self);
                return finish(HL_ERR_EVENT_THREAD);
            }
            bool taken = false;
            for (uint32_t i = 0; i < reg->m_count && !taken; ++i)
                taken = reg->processors[i]->regId == id;
            if (!taken)
                break;
        }
        reg->nextRegId = id;
        CHLDebug_Log(HL_LOG_INFO, "%s: count %d, nextRegId 0x%x", self, reg->m_count, id);
    }
    return finish(HL_SUCCESS);
}

// Checks the command, copies input and output into locals and registers. The callback is required
// here, while the internal registration calls the common function directly and has none. The
// output is copied back on failure too.
uint32_t RegisterForAEN(LibCommand* plcp)
{
    const char* self = "RegisterForAEN";
    if (!plcp || !plcp->data) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [plcp] OR [pData] was NULL", self);
        return HL_ERR_NULL_POINTER;
    }
    if (plcp->dataSize < sizeof(HL_REG_AEN_OUTPUT_S)) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: dataSize (0x%x) < HL_REG_AEN_OUTPUT_S (0x%lx) ", self, plcp->dataSize,
                     static_cast<unsigned long>(sizeof(HL_REG_AEN_OUTPUT_S)));
        return HL_ERR_INCORRECT_DATA_SIZE;
    }
    // The command's fields carry the input's address.
    auto* input =
        reinterpret_cast<HL_REG_AEN_INPUT_S*>(recordAt<LibEventFields>(plcp->cmdFields).inputAddress);
    if (!input) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pRegAenInput] is NULL", self);
        return HL_ERR_NULL_POINTER;
    }
    CHLDebug_DumpBuffer(16, "pCmdParam:", input, sizeof *input);
    CHLDebug_DumpBuffer(16, "pRegAenInput:", input, sizeof *input);
    HL_REG_AEN_INPUT_S copy;
    std::memcpy(&copy, input, sizeof copy);
    CHLDebug_Log(HL_LOG_INFO, "%s: pfunc address :0x%p", self, reinterpret_cast<void*>(copy.pFunc));
    if (!copy.pFunc) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pRegAenInput->pFunc] is NULL", self);
        return HL_ERR_NULL_POINTER;
    }
    HL_REG_AEN_OUTPUT_S out;
    // The caller's output is read in first because its regId field is an input to the
    // registration.
    std::memcpy(&out, plcp->data, sizeof out);
    uint32_t status = CAenRegistration_Register(&registration, &copy, &out);
    std::memcpy(plcp->data, &out, sizeof out);
    return status;
}

// Registers the library itself for the listed controllers. There is no callback, so the event
// thread still maps new events and moves its positions on, but hands nothing to an application.
uint32_t InternalRegisterForAEN(const HlCtrlList* list)
{
    const char* self = "InternalRegisterForAEN";
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Entry ctrl count = 0x%x", self, list->count);
    auto input = std::make_unique<HL_REG_AEN_INPUT_S>();
    input->count = std::min<uint32_t>(list->count, HL_MAX_AEN_ENTRIES);
    for (uint32_t i = 0; i < input->count; ++i) {
        HlAenEntry& e = input->entries[i];
        e.ctrlId = list->ctrlId[i];
        // Class 0 with locale 0xFFFF, a word that the mask check accepts.
        e.classLocale = 0x0000FFFF;
        ZR_EVT_LOG_INFO info{};
        uint32_t status = GetEventSequenceInfoFunc(e.ctrlId, &info);
        if (status != HL_SUCCESS)
            CHLDebug_Log(HL_LOG_ERROR, "%s: GetEventSequenceInfoFunc failed, rval 0x%x", self, status);
        // Starts after the newest log entry, so old entries are not processed again. The mask
        // follows the 16-bit counter: after 0xFFFF comes 0. If the query fails, it starts at 0 and
        // the registration goes on.
        e.nextFirmwareSequence = status == HL_SUCCESS ? (info.newestSeqNum + 1) & 0xFFFF : 0;
    }
    HL_REG_AEN_OUTPUT_S out{};
    out.regId = HL_INTERNAL_REG_ID;
    uint32_t status = CAenRegistration_Register(&registration, input.get(), &out);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: CAenRegistration_Register failed, rval 0x%x", self, status);
        return status;
    }
    // A monitor that fails to start is logged but does not undo the registration, and the function
    // still returns success.
    if (gHLSystemIT.params.enclosurePolling != 0) {
        status = setupEnclosureFaultMonitor();
        if (status != HL_SUCCESS)
            CHLDebug_Log(HL_LOG_ERROR, "%s: setupEnclosure Fault Monitor failed. retVal =0x%x", self, status);
    }
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Exit rval 0x%x", self, HL_SUCCESS);
    return HL_SUCCESS;
}

// Removes one registration by its id and, with the last one, stops the monitor. It refuses while
// the registration's event thread is active, so a callback cannot unregister its own registration.
uint32_t CAenRegistration_UnRegister(uint32_t id)
{
    const char* self = "CAenRegistration_UnRegister";
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Entry: event Id 0x%x", self, id);
    if (!registrationMutexCreated)
        return HL_ERR_UNREGISTER;
    uint32_t status = HLAcquireMutex(&registrationMutex);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Registration acquire mutex failed 0x%x", self, status);
        return status;
    }
    uint32_t result = HL_SUCCESS;
    // The count itself is no valid position and stands for an id that was not found.
    uint32_t position = registration.m_count;
    for (uint32_t i = 0; i < registration.m_count; ++i)
        if (registration.processors[i]->regId == id)
            position = i;
    if (position == registration.m_count) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Could not find the registration id 0x%x", self, id);
        result = HL_ERR_UNREGISTER;
    } else {
        CAenProcessor* p = registration.processors[position];
        HLAcquireMutex(&p->m_mutex);
        // The registration mutex is held throughout, and the monitor starts threads only under it.
        // A processor found idle here thus stays idle until it is removed.
        bool active = p->threadActive;
        HLReleaseMutex(&p->m_mutex);
        if (active) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: Event callback is in progress. Aborting unregister command",
                         self);
            result = HL_ERR_UNREGISTER;
        } else {
            removeProcessor(position);
            if (registration.m_count == 0) {
                // The mutex must be free during the clean-up, which joins the monitor: that thread
                // may be waiting for this very mutex, and the join would not return.
                HLReleaseMutex(&registrationMutex);
                CleanupAenHandler();
                CHLDebug_Log(HL_LOG_INFO, "%s: After CleanupAenHandler()", self);
                status = HLAcquireMutex(&registrationMutex);
                if (status != HL_SUCCESS) {
                    CHLDebug_Log(HL_LOG_ERROR, "%s: Registration mutex acquire failed 0x%x", self, status);
                    return status;
                }
                // Makes the next registration start the monitor and check the event masks again.
                registration.m_initAenDOne = 0;
            }
        }
    }
    HLReleaseMutex(&registrationMutex);
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Exit nResult 0x%x", self, result);
    return result;
}

// Ends event delivery and destroys the registration mutex. It must not be called from an
// application callback: the wait for the event threads would include the calling thread.
void CAenRegistration_CleanUp()
{
    const char* self = "CAenRegistration_CleanUp";
    if (!registrationMutexCreated)
        return;
    // No event thread outlives the library: they end at their next look.
    libraryExit = true;
    {
        // Releases the lock while it waits; each thread that ends wakes it to test the count
        // again.
        std::unique_lock<std::mutex> hold(threadsLock);
        threadsDone.wait(hold, [] { return runningThreads == 0; });
    }
    if (registration.m_initAenDOne) {
        uint32_t refusals = 0;
        while (registration.m_count > 0) {
            // Takes the first entry each time, because a removal moves the others down.
            uint32_t id = registration.processors[0]->regId;
            uint32_t status = CAenRegistration_UnRegister(id);
            if (status == HL_SUCCESS) {
                refusals = 0;
                continue;
            }
            CHLDebug_Log(
                HL_LOG_ERROR,
                "%s: UnRegister failed rval = 0x%x for regId = 0x%x. Sleeping for 0x%x millisec(s) and "
                "retrying...",
                self, status, id, 1000);
            // Twelve refusals in a row end the attempts, after eleven pauses of one second; a
            // success starts the count again. A processor whose thread ended on a fault keeps its
            // flag up and is refused each time.
            if (++refusals >= 12)
                break;
            sleepMilliseconds(1000);
        }
        // No thread runs any more; what could not be unregistered goes now.
        HLAcquireMutex(&registrationMutex);
        while (registration.m_count > 0)
            removeProcessor(0);
        HLReleaseMutex(&registrationMutex);
    }
    // Does the stopping if no unregister call has done so; with the monitor already gone it
    // returns early. It must come before the mutex is destroyed, because the monitor locks it.
    CleanupAenHandler();
    libraryExit = false;
    if (HLDestroyMutex(&registrationMutex) != HL_SUCCESS)
        CHLDebug_Log(HL_LOG_ERROR, "%s: [Registration mutex] HLDestroyMutex failed", self);
    // From here unregistering returns an error and a cleared log is only marked, without touching
    // the destroyed mutex.
    registrationMutexCreated = false;
}

// Starts a detached thread, which cannot be joined; the running count takes the place of the join.
// The caller raises the processor's thread flag before the call and lowers it again if this fails.
uint32_t HLCreateEventThread(CAenProcessor* processor)
{
    const char* self = "HLCreateEventThread";
    pthread_attr_t attr;
    int ret = pthread_attr_init(&attr);
    if (ret != 0) {
        CHLDebug_Log(HL_LOG_ERROR, "%s:pthread_attr_init failed, ret 0x%x, errno 0x%x", self, ret, errno);
        return HL_ERR_THREAD_CREATE;
    }
    uint32_t status = HL_SUCCESS;
    ret = pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    if (ret != 0) {
        CHLDebug_Log(HL_LOG_ERROR, "%s:pthread_attr_setdetachstate failed, ret 0x%x, errno 0x%x", self, ret,
                     errno);
        status = HL_ERR_THREAD_CREATE;
    } else {
        threadStarted();
        pthread_t thread;
        ret = pthread_create(&thread, &attr, eventThread, processor);
        if (ret != 0) {
            // Takes back the count made before the creation; otherwise a close would wait for a
            // thread that does not exist.
            threadEnded();
            CHLDebug_Log(HL_LOG_ERROR, "%s:pthread_create failed, ret 0x%x, errno 0x%x", self, ret, errno);
            status = HL_ERR_THREAD_CREATE;
        }
    }
    // A failure here is logged but not returned, since the thread may already be running.
    ret = pthread_attr_destroy(&attr);
    if (ret != 0)
        CHLDebug_Log(HL_LOG_ERROR, "%s:pthread_attr_destroy failed, ret 0x%x, errno 0x%x", self, ret, errno);
    return status;
}

// Starts the monitor thread, or returns success at once when it runs. A failure after the pipe was
// made closes both ends again, so a later call starts from a clean state.
uint32_t InitAEN()
{
    const char* self = "RegisterMonitorSignal";
    if (monitor.running)
        return HL_SUCCESS;
    // Non-blocking ends keep a signalling thread from hanging on a full pipe. Close-on-exec keeps
    // the pipe out of programs the process starts.
    if (::pipe2(monitor.wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [gpThreadArgs] memory alloc failed!!", self);
        return HL_ERR_NO_MEMORY;
    }
    if (!HlConsoleCheck(self)) {
        ::close(monitor.wake[0]);
        ::close(monitor.wake[1]);
        monitor.wake[0] = monitor.wake[1] = -1;
        return HL_ERR_FAILURE;
    }
    HlStopThreadsAtExit();
    CHLDebug_Log(HL_LOG_INFO, "%s: Register Hardware Dev", self);
    // Must be filled before the thread is created, because the thread copies it at its start. A
    // negative descriptor makes the monitor watch the pipe alone.
    monitor.entry = {gHLSystemIT.controlDevice, POLLIN, 0};
    libraryExit = false;
    if (pthread_create(&monitor.thread, nullptr, monitorThread, nullptr) != 0) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: pthread_create failed", self);
        ::close(monitor.wake[0]);
        ::close(monitor.wake[1]);
        monitor.wake[0] = monitor.wake[1] = -1;
        return HL_ERR_FAILURE;
    }
    monitor.running = true;
    return HL_SUCCESS;
}

void HlSignalMonitor()
{
    if (monitor.running) {
        char byte = 's';
        // The result may be ignored: if the pipe is full, wake-ups are already waiting in it.
        [[maybe_unused]] ssize_t n = ::write(monitor.wake[1], &byte, 1);
    }
}

void HlMgmtEventCallback() { RetrieveNewAens(); }

// Stops the enclosure monitor and then the event monitor, and lowers the stop flags so that both
// can be started again. The caller must not hold the registration mutex, which the monitor may
// need before it can end.
void CleanupAenHandler()
{
    const char* self = "CleanupAenHandler";
    HlRaiseStop(&gHLSystemIT.driverMonitorStop);
    HlStopEnclosureFaultMonitor();
    if (!monitor.running) {
        gHLSystemIT.driverMonitorStop = false;
        return;
    }
    // Raised before the byte is sent: the monitor may be in the middle of a look, where it tests
    // this flag and not the pipe.
    libraryExit = true;
    // The monitor is stopped and joined even when the console check fails:
    // a thread left running would outlive the controllers it reads.
    HlConsoleCheck(self);
    char byte = 'x';
    [[maybe_unused]] ssize_t n = ::write(monitor.wake[1], &byte, 1);
    CHLDebug_Log(HL_LOG_INFO, "%s: Calling pthread_join", self);
    pthread_join(monitor.thread, nullptr);
    ::close(monitor.wake[0]);
    ::close(monitor.wake[1]);
    monitor.wake[0] = monitor.wake[1] = -1;
    monitor.running = false;
    libraryExit = false;
    gHLSystemIT.driverMonitorStop = false;
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Exit", self);
}

// Works in two passes under the registration mutex: the first counts new events per controller,
// the second adds the counts to each registration and starts missing event threads. The counts
// only decide whether to wake a registration; its thread reads the events again from its own
// positions.
void RetrieveNewAens()
{
    const char* self = "RetrieveNewAens";
    uint32_t status = HLAcquireMutex(&registrationMutex);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [CAenRegistration_GetMutex] Acquire mutex failed rval = 0x%x", self,
                     status);
        return;
    }
    applyClearedLogs();
    uint32_t bufferSize = uint32_t{HlMaxDriverEvents()} * IT_DRIVER_EVENT_SIZE;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[bufferSize]);
    // A controller named by several registrations is read once, and the count goes to all of them.
    bool looked[64] = {};
    uint32_t counts[64] = {};
    bool ok = buffer != nullptr;
    if (!ok)
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pEventQueue] Memory alloc failed", self);
    for (uint32_t p = 0; ok && p < registration.m_count; ++p) {
        CAenProcessor* proc = registration.processors[p];
        for (uint32_t i = 0; ok && i < proc->m_regAenInput.count; ++i) {
            uint32_t ctrlId = proc->m_regAenInput.entries[i].ctrlId;
            uint32_t x = HlIndexOfCtrl(ctrlId);
            if (x >= 64) {
                CHLDebug_Log(HL_LOG_ERROR, "%s: [pCtrl] for ctrlId 0x%x is NULL", self, ctrlId);
                // Ends both loops and also skips the second pass, so no thread is started from an
                // incomplete count.
                ok = false;
                break;
            }
            if (looked[x])
                continue;
            CHLDebug_Log(HL_LOG_INFO, "%s : retrieving driver events", self);
            HlLibrarySleep(2000);
            // The close may have come during the sleep, so the flag is tested before the
            // controller is read.
            if (libraryExit.load()) {
                ok = false;
                break;
            }
            std::memset(buffer.get(), 0, bufferSize);
            // A failed read is not fatal here: the count stays zero and the firmware log is tried
            // next.
            if (GetDriverEventsWithMutex(ctrlId, buffer.get(), bufferSize) == HL_SUCCESS) {
                Queue q;
                if (q.build(HL_QUEUE_DRIVER_EVENTS, buffer.get(), HlMaxDriverEvents()) != HL_SUCCESS) {
                    CHLDebug_Log(HL_LOG_ERROR, "%s: Unable to allocate memory for [pFWEvtQueue]", self);
                    ok = false;
                    break;
                }
                uint32_t next = proc->nextDriverSequence[i];
                counts[x] = lookedAtCount(&q.q, &next, ctrlId);
                CHLDebug_Log(HL_LOG_INFO, "%s: seq# 0x%x, #new driver entries 0x%x", self, next, counts[x]);
            }
            // One source with news is enough to wake the thread, which reads the log in any case.
            // The log is therefore read only when the driver had nothing new.
            if (counts[x] == 0) {
                LogPage log;
                if (!log.bytes) {
                    CHLDebug_Log(HL_LOG_ERROR, "%s: [pLogPage0] Memory alloc failed", self);
                    ok = false;
                    break;
                }
                status = GetFirmwareLogWithMutex(ctrlId, &log.bytes, &log.size);
                if (status != HL_SUCCESS) {
                    CHLDebug_Log(
                        HL_LOG_ERROR,
                        "%s: Get events from driver or firmware failed with nResult 0x%x on registration "
                        "0x%x with input 0x%x",
                        self, status, proc->regId, i);
                    ok = false;
                    break;
                }
                if (uint16_t entries = HlLogEntries(log.bytes, log.size)) {
                    Queue q;
                    if (q.build(HL_QUEUE_FIRMWARE_LOG, logEntries(log.bytes), entries) != HL_SUCCESS) {
                        ok = false;
                        break;
                    }
                    uint32_t next = proc->m_regAenInput.entries[i].nextFirmwareSequence;
                    counts[x] = lookedAtCount(&q.q, &next, ctrlId);
                    CHLDebug_Log(HL_LOG_INFO, "%s: seq# = 0x%x, #new fw entries = 0x%x", self, next,
                                 counts[x]);
                }
            }
            std::vector<ZR_EVT_RECORD> area = libraryRecords(x);
            if (!area.empty()) {
                Queue q;
                if (q.build(HL_QUEUE_LIBRARY_EVENTS, area.data(), static_cast<uint32_t>(area.size())) !=
                    HL_SUCCESS) {
                    ok = false;
                    break;
                }
                uint32_t next = proc->nextLibrarySequence[i];
                uint32_t n = lookedAtCount(&q.q, &next, ctrlId);
                CHLDebug_Log(HL_LOG_INFO, "%s: seq# = 0x%x, #new hostlink event entries 0x%x", self, next, n);
                // Added to the count so far, so library records wake a registration even when the
                // driver and the firmware log are quiet.
                counts[x] += n;
            }
            looked[x] = true;
        }
    }
    for (uint32_t p = 0; ok && p < registration.m_count; ++p) {
        CAenProcessor* proc = registration.processors[p];
        if (HLAcquireMutex(&proc->m_mutex) != HL_SUCCESS) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: [CAenProcessor_GetMutex] Acquire mutex Failed rval 0x%x", self,
                         status);
            break;
        }
        for (uint32_t i = 0; i < proc->m_regAenInput.count; ++i) {
            uint32_t x = HlIndexOfCtrl(proc->m_regAenInput.entries[i].ctrlId);
            // Added and not assigned, because an event thread in the middle of its round must
            // still find earlier news that it has not handled.
            if (x < 64)
                proc->m_newEventFound += counts[x];
        }
        // A thread that is already active gets no second one: it sees the raised count at the end
        // of its round and goes round again. The exit flag keeps new threads from starting once a
        // close waits for the old ones.
        if (proc->m_newEventFound && !proc->threadActive && !libraryExit.load()) {
            proc->threadActive = 1;
            CHLDebug_Log(HL_LOG_INFO, "%s: Creating Thread...", self);
            if (HLCreateEventThread(proc) != HL_SUCCESS) {
                // Lowered again so that a later look can retry; the event count stays as it is.
                proc->threadActive = 0;
                CHLDebug_Log(HL_LOG_ERROR, "%s: HLCreateEventThread failed, err 0x%x", self,
                             HL_ERR_THREAD_CREATE);
                HLReleaseMutex(&proc->m_mutex);
                break;
            }
        }
        HLReleaseMutex(&proc->m_mutex);
    }
    HLReleaseMutex(&registrationMutex);
}

// Runs rounds over the registration's controllers until a round ends with no new events noted.
// Returns true after it has lowered the thread flag itself, when the processor may already be
// gone. Returns false on a stop or a fault, with the flag still up and the processor still valid
// for the caller.
bool CAenProcessor_GetEventsCallback(CAenProcessor* proc)
{
    const char* self = "CAenProcessor_GetEventsCallback";
    CHLDebug_Log(HL_LOG_INFO, "%s: pfunc address 0x%x", self,
                 static_cast<unsigned>(reinterpret_cast<uintptr_t>(proc->m_regAenInput.pFunc)));
    uint32_t bufferSize = uint32_t{HlMaxDriverEvents()} * IT_DRIVER_EVENT_SIZE;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[bufferSize]);
    if (!buffer) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pEventQueue] Memory alloc failed", self);
        return false;
    }
    for (;;) {
        // The monitor adds to it under the processor's mutex.
        HLAcquireMutex(&proc->m_mutex);
        // Reset before anything is read: events that arrive during the round raise it again and
        // cause another round. A reset after the reading would lose them.
        proc->m_newEventFound = 0;
        HLReleaseMutex(&proc->m_mutex);
        if (HLAcquireMutex(&registrationMutex) == HL_SUCCESS) {
            applyClearedLogs();
            HLReleaseMutex(&registrationMutex);
        }
        for (uint32_t i = 0; i < proc->m_regAenInput.count; ++i) {
            if (libraryExit.load())
                return false;
            HlAenEntry& entry = proc->m_regAenInput.entries[i];
            uint32_t c = entry.ctrlId;
            uint32_t x = HlIndexOfCtrl(c);
            if (x >= 64)
                return false;
            HL_AEN_EVENT_DATA_S ed{};
            ed.ctrlId = c;
            ed.regId = proc->regId;
            CHLDebug_Log(HL_LOG_INFO, "%s: Retrieving driver events", self);
            std::memset(buffer.get(), 0, bufferSize);
            uint32_t status = GetDriverEventsWithMutex(c, buffer.get(), bufferSize);
            ed.status = static_cast<uint16_t>(status);
            if (status != HL_SUCCESS) {
                // The client learns of a failed read through an event that carries the status. The
                // driver position does not move, so the next round asks for the same events.
                callApplication(proc, &ed, self);
                CHLDebug_Log(HL_LOG_ERROR, "%s: GetEvents failed!! nResult 0x%x, App callback cret 0x%x",
                             self, status, 0);
            } else {
                Queue q;
                if (q.build(HL_QUEUE_DRIVER_EVENTS, buffer.get(), HlMaxDriverEvents()) != HL_SUCCESS) {
                    CHLDebug_Log(HL_LOG_ERROR, "%s: [pDrvEvtQueue] Memory alloc failed", self);
                    return false;
                }
                uint32_t next = proc->nextDriverSequence[i];
                uint32_t k = lookedAtCount(&q.q, &next, c);
                CHLDebug_Log(HL_LOG_INFO, "%s: seq# = 0x%x drvCount %d", self, next, k);
                if (k) {
                    uint32_t records = k;
                    // Right after an overflow, or when the wanted number is missing from the
                    // queue, the walk starts at the oldest entry.
                    int32_t start = GetElementIndex(&q.q, next);
                    if (start < 0)
                        start = GetOldestElementIndex(&q.q);
                    // Walks the k new entries round the ring to count the records they map to.
                    // With three entries, one of them a topology list of four PHYs, records
                    // becomes 3 + 3 = 6.
                    for (uint32_t j = 0; start >= 0 && j < k && q.q.m_count; ++j) {
                        const uint8_t* e =
                            q.q.m_evtDataQueue + ((start + j) % q.q.m_count) * size_t{IT_DRIVER_EVENT_SIZE};
                        uint32_t type;
                        std::memcpy(&type, e, sizeof type);
                        // A topology change list maps to a record per PHY.
                        const uint8_t entries = e[offsetof(ItDriverEvent, data) +
                                                  offsetof(MpiEventDataSasTopologyChangeList, numEntries)];
                        if (type == MPI_EVENT_SAS_TOPOLOGY_CHANGE_LIST && entries > 0)
                            records += entries - 1u;
                    }
                    std::vector<ZR_EVT_RECORD> out(2 * size_t{records});
                    // The count field goes in as the room in out and is read back below as the
                    // number of records to deliver.
                    HlMapRequest request{&q.q, c, entry.classLocale, next, static_cast<uint16_t>(out.size())};
                    status = MapDriverEventsWithMutex(c, &request, out.data());
                    if (status != HL_SUCCESS)
                        CHLDebug_Log(HL_LOG_ERROR, "%s: MapDriverEventsWithMutex failed nResult 0x%x", self,
                                     status);
                    for (uint16_t r = 0; r < request.count && proc->m_regAenInput.pFunc; ++r) {
                        ed.evtDetail = out[r];
                        ed.flags = 0x01;
                        callApplication(proc, &ed, self);
                    }
                }
                CHLDebug_Log(HL_LOG_INFO, "%s: Getting the driver event index", self);
                int32_t newest = GetNewestElementIndex(&q.q);
                // Moves past everything in the queue, including events that the mapping left out,
                // so nothing is handed over twice. An empty queue leaves the position alone.
                if (newest >= 0)
                    proc->nextDriverSequence[i] = q.q.m_seqQueue[newest] + 1;
            }
            CHLDebug_Log(HL_LOG_INFO, "%s: Retrieving fw events", self);
            LogPage log;
            if (!log.bytes) {
                CHLDebug_Log(HL_LOG_ERROR, "%s: [pLogPage0] Memory alloc failed", self);
                return false;
            }
            status = GetFirmwareLogWithMutex(c, &log.bytes, &log.size);
            if (status != HL_SUCCESS) {
                CHLDebug_Log(HL_LOG_ERROR, "%s: GetFirmwareLogWithMutex failed nResult 0x%x", self, status);
                // Starts from an empty structure, because ed may still hold the details of the
                // last driver event.
                ed = HL_AEN_EVENT_DATA_S{};
                ed.ctrlId = c;
                ed.regId = proc->regId;
                ed.status = static_cast<uint16_t>(status);
                callApplication(proc, &ed, self);
                CHLDebug_Log(HL_LOG_ERROR, "%s: GetEvents failed!! nResult 0x%x, App callback cret 0x%x",
                             self, status, 0);
            } else if (uint16_t entries = HlLogEntries(log.bytes, log.size)) {
                Queue q;
                if (q.build(HL_QUEUE_FIRMWARE_LOG, logEntries(log.bytes), entries) != HL_SUCCESS) {
                    CHLDebug_Log(HL_LOG_ERROR, "%s: [pFwEvtQueue] Memory alloc failed", self);
                    return false;
                }
                uint32_t next = entry.nextFirmwareSequence;
                uint32_t k = lookedAtCount(&q.q, &next, c);
                if (k) {
                    // One record per log entry is enough here, without the extra room the driver
                    // events need.
                    std::vector<ZR_EVT_RECORD> out(k);
                    HlMapRequest request{&q.q, c, entry.classLocale, next, static_cast<uint16_t>(k)};
                    status = MapFirmwareLogWithMutex(c, &request, out.data());
                    if (status != HL_SUCCESS)
                        CHLDebug_Log(HL_LOG_ERROR, "%s: MapFirmwareLogWithMutex failed nResult 0x%x", self,
                                     status);
                    for (uint16_t r = 0; r < request.count && proc->m_regAenInput.pFunc; ++r) {
                        ed.evtDetail = out[r];
                        ed.flags = 0x00;
                        callApplication(proc, &ed, self);
                    }
                }
                int32_t newest = GetNewestElementIndex(&q.q);
                // The mask keeps the position within the log's 16-bit numbers: after 65535 the
                // next wanted number is 0.
                if (newest >= 0)
                    entry.nextFirmwareSequence = (q.q.m_seqQueue[newest] + 1) & 0xFFFF;
            }
            std::vector<ZR_EVT_RECORD> area = libraryRecords(x);
            if (!area.empty()) {
                Queue q;
                if (q.build(HL_QUEUE_LIBRARY_EVENTS, area.data(), static_cast<uint32_t>(area.size())) !=
                    HL_SUCCESS) {
                    CHLDebug_Log(HL_LOG_ERROR, "%s: [ptrSlitEvtQueue] Memory alloc failed", self);
                    return false;
                }
                uint32_t next = proc->nextLibrarySequence[i];
                // The area holds its records oldest first: the new ones are its last.
                uint32_t k = lookedAtCount(&q.q, &next, c);
                // With ten records and three new ones, r runs from 7 to 9. The limit keeps the
                // start from going below zero.
                for (size_t r = area.size() - std::min<size_t>(k, area.size());
                     r < area.size() && proc->m_regAenInput.pFunc; ++r) {
                    ed.evtDetail = area[r];
                    ed.flags = 0x03;
                    callApplication(proc, &ed, self);
                }
                // Reading the last record relies on the test above that the area is not empty.
                proc->nextLibrarySequence[i] = area.back().seqNum + 1;
            }
        }
        if (HLAcquireMutex(&proc->m_mutex) != HL_SUCCESS) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: Registration mutex acquire failed 0x%x", self,
                         HL_ERR_MUTEX_ACQUIRE);
            return false;
        }
        // The test and the lowering of the flag share one hold of the mutex. The monitor adds
        // under the same mutex, so it either comes first and causes another round, or finds the
        // flag down and starts a new thread.
        if (proc->m_newEventFound == 0) {
            proc->threadActive = 0;
            HLReleaseMutex(&proc->m_mutex);
            CHLDebug_Log(HL_LOG_INFO, "%s: m_newEventFound is zero, breaking from loop", self);
            // After the unlock an unregister may delete the processor, so nothing from here on may
            // touch it.
            return true;
        }
        CHLDebug_Log(HL_LOG_INFO, "%s: This->m_newEventFound = 0x%x, Continuing with next iteration", self,
                     proc->m_newEventFound);
        HLReleaseMutex(&proc->m_mutex);
    }
}

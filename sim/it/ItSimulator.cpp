/*
 * Serves the platform calls of the library under test, one at a time, against a state document
 * kept in a file. serve() takes the calls' lock, gets hold of the file, checks a document it has
 * not seen before, hands the call to route() and saves what changed before it lets the file go.
 * The handlers find their adapter or path, let a configured fault answer first, then do the work
 * and write a trace line. Management handles and descriptors live in the Simulator between calls
 * and hold numbers, names or copied text, so an adapter or disk is looked up anew for each call.
 */
#include "sim/it/ItSimulator.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <vector>

#include "records/mpi/ItDriverRecords.h"
#include "sim/it/CallInput.h"
#include "sim/it/ConfigPages.h"
#include "sim/it/DeviceChanges.h"
#include "sim/it/FlashRequests.h"
#include "sim/it/ItAdapter.h"
#include "sim/it/ItDiagBuffers.h"
#include "sim/it/ItDriver.h"
#include "sim/it/ItEvents.h"
#include "sim/it/ItHost.h"
#include "sim/it/ItStorage.h"
#include "sim/it/PlatformNames.h"
#include "sim/shared/Faults.h"
#include "sim/shared/Garbage.h"
#include "sim/shared/JsonValues.h"
#include "sim/shared/SharedState.h"
#include "sim/shared/StateCheck.h"
#include "sim/shared/Trace.h"

namespace sim::it {

namespace {

int errnoOf(const json& fault)
{
    return static_cast<int>(namedCodeOrNumber(fault, "errno", kErrnoNames, EIO, kErrnoMin, kErrnoMax));
}

// The input of the call being served, for its own line only (an
// announcement's line has none); the calls' lock guards it.
std::string pendingInput;

// What one call writes into the trace.
struct TraceLine {
    // Also the name a configured fault is matched against, see faulted().
    std::string call;
    std::optional<uint32_t> adapter;
    // Set for calls on a path and for requests on a disk node; driverGarbage() tells a disk's
    // request from a control-device one by it.
    std::string path;
    // Set only for the MPI commands, whose line then also shows the function and the IOC status.
    std::optional<MpiOutcome> mpi;
};

// Writes one line of key=value fields, leaving out those that do not apply. An announcement for
// adapter 0 on a successful call reads "it call=cb24 adapter=0 rc=0". It must run after the call's
// result is final, since rc and errno are taken from the call.
void trace(const TraceLine& line, const ItPlatformCall& call)
{
    char text[512];
    int n = std::snprintf(text, sizeof text, "it call=%s", line.call.c_str());
    if (line.adapter)
        n += std::snprintf(text + n, sizeof text - n, " adapter=%u", *line.adapter);
    if (!line.path.empty())
        n += std::snprintf(text + n, sizeof text - n, " path=%s", line.path.c_str());
    if (line.mpi) {
        const MpiOutcome& m = *line.mpi;
        n += std::snprintf(text + n, sizeof text - n, " func=0x%02X", m.function);
        if (m.config)
            n += std::snprintf(text + n, sizeof text - n, " action=%u page=%s addr=0x%08X", m.action,
                               m.page.text().c_str(), m.page.address);
        n += std::snprintf(text + n, sizeof text - n, "%s", m.detail.c_str());
    }
    n += std::snprintf(text + n, sizeof text - n, " rc=%lld", static_cast<long long>(call.result));
    if (call.result < 0)
        n += std::snprintf(text + n, sizeof text - n, " errno=%d", call.error);
    // The IOC status has a meaning only when the call itself succeeded; "ioc=none" marks a command
    // that went through but got no reply.
    if (line.mpi && call.result == 0) {
        if (line.mpi->replied)
            n += std::snprintf(text + n, sizeof text - n, " ioc=0x%04X", line.mpi->iocStatus);
        else
            n += std::snprintf(text + n, sizeof text - n, " ioc=none");
    }
    if (n > static_cast<int>(sizeof text) - 2)
        n = sizeof text - 2;
    std::string written(text, static_cast<size_t>(n));
    // Appended to the string and not to the fixed buffer, so the input's length is not bound by
    // the buffer's size.
    written += pendingInput;
    pendingInput.clear();
    written += '\n';
    writeTraceLine(written);
}

// What a hard reset brings into force: downloaded images and the NVRAM
// copies of the persistent pages. A download under way ends; the firmware
// logs its start and rediscovers what its PHYs reach.
void hardReset(const Adapter& adapter, StateFile& file)
{
    applyPendingFlash(adapter, file);
    dropFlashDownload(adapter, file);
    applyNvramCopies(adapter);
    logInitialization(adapter);
    file.markDirty();
    reportRestart(adapter, file);
}

// A state read afresh (another process's, or one edited meanwhile): the
// driver hears what came and went, and what left takes its files along.
void noticeChanges(StateFile& file)
{
    // Each adapter reports its topology before the files of what left are removed.
    for (const Adapter& adapter : adapters(file.state()))
        reportTopology(adapter, file);
    removeLeftFiles(file);
}

// An adapter's pending announcements ("announce") ride on its answers, one
// per answer.
void announceWith(const Adapter& adapter, StateFile& file, ItPlatformCall* call, const char* road)
{
    uint64_t pending = numberAt(adapter.topology(), "announce", 0);
    if (pending == 0)
        return;
    // Counts down in the document itself, so the count survives between calls: with "announce" at
    // 2, the next two answers carry the flag and the third does not. Without markDirty the lower
    // count would not be saved.
    adapter.topology()["announce"] = pending - 1;
    file.markDirty();
    call->flags |= IT_CALL_ANNOUNCED;
    TraceLine line{road, adapter.name(), "", std::nullopt};
    trace(line, *call);
}

// Failure as the caller sees it: result -1 with the errno beside it. It replaces a result set
// earlier.
void fail(ItPlatformCall* call, int error)
{
    call->result = -1;
    call->error = error;
}

// A driver that answers a management callback or a control-device request
// with pseudo-random bytes after the record's header. The MPI command
// records carry the caller's buffer addresses, and other calls no answer:
// those are served as usual.
bool driverGarbage(const TraceLine& line, ItPlatformCall* call, uint64_t seed)
{
    bool callback = call->kind == ItCallKind::MgmtInvoke && call->id != IT_CB_MPI_COMMAND;
    // A request on a disk node has a path in its trace line and is left out here, because its
    // argument does not start with an ItDriverHeader.
    bool request = call->kind == ItCallKind::Ioctl && call->id != IT_IOCTL_COMMAND && line.path.empty();
    auto* buffer = static_cast<uint8_t*>(call->params[0]);
    if (!(callback || request) || !buffer || call->paramCount < 1)
        return false;
    // A callback's record is as long as the parameter says; a control-device request states its
    // own length in the header.
    uint64_t size = call->paramSizes[0];
    if (request) {
        ItDriverHeader header;
        std::memcpy(&header, buffer, sizeof header);
        size = header.totalSize;
    }
    // With nothing after the header there is nothing to fill, and the call is served as usual.
    if (size <= sizeof(ItDriverHeader))
        return false;
    uint64_t state = garbageStream(seed);
    // The header stays as the caller sent it; with a size of 100, the 100 - sizeof(ItDriverHeader)
    // bytes behind it are overwritten and the call counts as successful.
    fillGarbage(buffer + sizeof(ItDriverHeader), size - sizeof(ItDriverHeader), &state);
    call->result = 0;
    call->error = 0;
    return true;
}

// A platform fault for the call: true when it answered instead.
bool faulted(StateFile& file, const TraceLine& line, ItPlatformCall* call)
{
    std::optional<uint64_t> adapter;
    if (line.adapter)
        adapter = *line.adapter;
    // The call name, the adapter and the path are what a fault can be matched on; a call without
    // an adapter or path passes none.
    auto fault = takeFault(file, "platform",
                           {{"call", std::nullopt, line.call.c_str()},
                            {"adapter", adapter},
                            {"path", std::nullopt, line.path.empty() ? nullptr : line.path.c_str()}});
    if (!fault)
        return false;
    if (fault->contains("garbage"))
        return driverGarbage(line, call, numberAt(*fault, "garbage", 0));
    // A fault without "result" fails the call with -1, and EIO is the default errno. A "result" of
    // 0 or more reports success although the handler's work is skipped, so no errno is set.
    call->result = static_cast<int64_t>(numberAt<int32_t>(*fault, "result", -1));
    call->error = call->result < 0 ? errnoOf(*fault) : 0;
    return true;
}

// Takes the number off the interface name: "itIoctlInterface12" gives 12. A name with no digits,
// other characters after them or more than six digits is refused, which also keeps the value
// within 32 bits.
bool parseProbe(const char* name, uint32_t* probe)
{
    constexpr const char* kPrefix = "itIoctlInterface";
    size_t prefix = std::strlen(kPrefix);
    if (!name || std::strncmp(name, kPrefix, prefix) != 0)
        return false;
    const char* digits = name + prefix;
    if (!*digits || std::strspn(digits, "0123456789") != std::strlen(digits) || std::strlen(digits) > 6)
        return false;
    *probe = static_cast<uint32_t>(std::strtoul(digits, nullptr, 10));
    return true;
}

// Why a management probe reaches no adapter (a signature of another
// version, no management interface, no adapter of that number), or 0 with
// the adapter it names. Such a probe fails and leaves no trace line.
int probeRefusal(const ItPlatformCall& call, json& state, std::optional<Adapter>* adapter)
{
    uint32_t probe = 0;
    // The signature's top byte must be 0xFC and the next one the probe number's low byte: probe
    // 258 needs 258 % 256 = 2, so an id of the form 0xFC02xxxx.
    if (!parseProbe(call.path, &probe) || call.id >> 24 != 0xFC || (call.id >> 16 & 0xFF) != probe % 256)
        return EINVAL;
    *adapter = findByProbe(state, probe);
    // On 0 the optional holds an adapter, so mgmtInit may use it unchecked.
    return Host(state).managementInterface() && *adapter ? 0 : ENOENT;
}

// The two requests diskIoctl answers on a disk node; another one gets ENOTTY.
constexpr uint32_t kScsiGetIdLun = 0x5382;
constexpr uint32_t kScsiSendCommand = 1;
// The size hostDiskCommand is told for the caller's block.
constexpr uint64_t kScsiCommandBlock = 256;

}  // namespace

Simulator& Simulator::instance()
{
    // Created at the first call; the language makes this initialization happen once even when
    // threads race for it.
    static Simulator simulator;
    return simulator;
}

bool Simulator::serve(ItPlatformCall* call)
{
    // False means the call was not taken at all, and the library's entry then returns 1. The range
    // test relies on MgmtInit being the first kind and Storage the last, so a new kind has to be
    // placed between them.
    if (!call || call->kind < ItCallKind::MgmtInit || call->kind > ItCallKind::Storage)
        return false;
    SharedState& shared = SharedState::instance();
    // Held until the call returns: it guards the handle and descriptor tables and pendingInput as
    // well as the file.
    std::lock_guard<std::mutex> one(shared.calls());
    // After a restart, earlier handles and descriptors must no longer work, so the whole object is
    // replaced by a new one. The count is stored after that, because the assignment resets it too.
    if (restarts != shared.restarts()) {
        *this = Simulator();
        restarts = shared.restarts();
    }
    StateFile& file = shared.file();
    // The library probes every management interface number at its start; a
    // probe that reaches no adapter changes nothing, so while the document
    // held is the file's and was found sound it is answered from that, at
    // the cost of a look at the file and not of its lock.
    // A value of the wrong shape goes the long way, which reports it.
    if (call->kind == ItCallKind::MgmtInit && checkedGeneration == stateGeneration() && file.current()) {
        try {
            std::optional<Adapter> adapter;
            // Only a refusal is answered on this short way. A probe that finds its adapter goes on
            // below, since it takes a handle, may meet a fault and writes a trace line.
            if (int refusal = probeRefusal(*call, file.state(), &adapter)) {
                call->result = 0;
                fail(call, refusal);
                return true;
            }
        } catch (const std::exception&) {
        }
    }
    std::string error;
    bool ready = file.isOpen() ? file.acquire(&error) : file.open(&error);
    bool fresh = false;
    // The document is checked only when its generation is not the one last found sound. A refused
    // document leaves checkedGeneration as it was, so the next call checks again.
    if (ready && checkedGeneration != stateGeneration()) {
        std::string why;
        if (checkReadState(file.state(), &why)) {
            checkedGeneration = stateGeneration();
            fresh = true;
        } else {
            error = "the state file " + file.location() + " is refused: " + why;
            file.release();
            ready = false;
        }
    }
    call->result = 0;
    call->error = 0;
    if (!ready) {
        // Said once and not for each call, as the caller may go on trying; each of those calls
        // still fails with ENODEV.
        if (!reported)
            std::fprintf(stderr, "IT controller simulator: %s\n", error.c_str());
        reported = true;
        fail(call, ENODEV);
        return true;
    }
    pendingInput.clear();
    // Taken before route(), which can write its answer over the caller's buffer or close the
    // descriptor looked up here.
    if (tracingInputs()) {
        auto descriptor = descriptors.find(call->handle);
        pendingInput = callInput(*call, descriptor != descriptors.end() && descriptor->second.controlDevice);
    }
    try {
        // Changes are reported before the call is served, so a call that asks for events already
        // sees them.
        if (fresh)
            noticeChanges(file);
        route(call, file);
    } catch (const std::exception& e) {
        // A value of the wrong shape in the state file fails this call;
        // what it half changed is dropped and the file read again.
        std::fprintf(stderr, "IT controller simulator: malformed state file: %s\n", e.what());
        fail(call, EIO);
        dropReported();
        file.markDirty();
        file.release();
        pendingInput.clear();
        return true;
    }
    // A call that failed before its trace line leaves its input behind; it must not end up on a
    // later call's line.
    pendingInput.clear();
    // An answer counts only once its changes are saved: a failed save turns it into EIO and drops
    // what was reported during the call. The trace line has been written by then and shows the
    // result from before the save.
    if (!file.saveIfDirty(&error)) {
        std::fprintf(stderr, "IT controller simulator: %s\n", error.c_str());
        fail(call, EIO);
        dropReported();
    } else {
        keepReported();
    }
    file.release();
    return true;
}

// The kinds not named here, such as Stat, Read or a program run, go to hostCall; serve() has
// already refused those out of range.
void Simulator::route(ItPlatformCall* call, StateFile& file)
{
    switch (call->kind) {
    case ItCallKind::MgmtInit:
        mgmtInit(call, file);
        break;
    case ItCallKind::MgmtBegin:
    case ItCallKind::MgmtDestroy:
        mgmtCall(call, file);
        break;
    case ItCallKind::MgmtInvoke:
        invoke(call, file);
        break;
    case ItCallKind::Ioctl:
        ioctl(call, file);
        break;
    case ItCallKind::Open:
        openPath(call, file);
        break;
    case ItCallKind::Storage:
        storage(call, file);
        break;
    default:
        hostCall(call, file);
        break;
    }
}

void Simulator::mgmtInit(ItPlatformCall* call, StateFile& file)
{
    std::optional<Adapter> adapter;
    // Asked again although serve() may have done so, because the document can have been read anew
    // since.
    if (int refusal = probeRefusal(*call, file.state(), &adapter))
        return fail(call, refusal);
    TraceLine line{callKindName(call->kind), adapter->name(), "", std::nullopt};
    if (!faulted(file, line, call)) {
        call->handle = nextHandle++;
        // Only the probe number is kept. An Adapter works on the document, which can be replaced
        // between calls, so later calls find it again by this number.
        handles[call->handle] = Handle{adapter->probe()};
    }
    trace(line, *call);
}

void Simulator::mgmtCall(ItPlatformCall* call, StateFile& file)
{
    auto handle = handles.find(call->handle);
    if (handle == handles.end())
        return fail(call, EBADF);
    // The adapter may have left since the handle was made. The call still goes through, only
    // without an adapter in its trace line, so a handle can be destroyed in that case too.
    std::optional<Adapter> adapter = findByProbe(file.state(), handle->second.probe);
    bool destroy = call->kind == ItCallKind::MgmtDestroy;
    TraceLine line{callKindName(call->kind), adapter ? std::optional(adapter->name()) : std::nullopt, "",
                   std::nullopt};
    // The fault comes first: a destroy that a fault answered leaves the handle valid. MgmtBegin
    // changes nothing beyond that.
    if (!faulted(file, line, call) && destroy)
        handles.erase(handle);
    trace(line, *call);
}

void Simulator::invoke(ItPlatformCall* call, StateFile& file)
{
    auto handle = handles.find(call->handle);
    if (handle == handles.end())
        return fail(call, EBADF);
    std::optional<Adapter> adapter = findByProbe(file.state(), handle->second.probe);
    if (!adapter)
        return fail(call, ENODEV);
    TraceLine line{callbackCallName(call->id), adapter->name(), "", std::nullopt};
    // A faulted call returns before announceWith, so it uses up no pending announcement.
    if (faulted(file, line, call))
        return trace(line, *call);
    auto* buffer = static_cast<uint8_t*>(call->params[0]);
    int error = 0;
    if (call->paramCount < 1 || !buffer) {
        error = EFAULT;
    } else if (call->id == IT_CB_MPI_COMMAND) {
        // The record's size is checked before mgmtMpiCommand reads the buffer. Its outcome goes
        // into the trace line, while an error of the call itself comes back through the pointer.
        error = call->paramSizes[0] < sizeof(ItMgmtMpiCommand) ? EINVAL : 0;
        if (!error)
            line.mpi = mgmtMpiCommand(*adapter, file, buffer, &error);
    } else if (isDiagRequest(call->id)) {
        error = diagRequest(*adapter, file, call);
    } else if (isEventRequest(call->id)) {
        error = call->paramSizes[0] < sizeof(ItDriverHeader)
                    ? EINVAL
                    : eventRequest(*adapter, file, call->id, buffer, call->paramSizes[0]);
    } else {
        error = driverRequest(*adapter, call->id, buffer, call->paramSizes[0]);
        // The reset takes effect only after the driver has accepted the request.
        if (!error && call->id == IT_CB_HARD_RESET)
            hardReset(*adapter, file);
    }
    if (error)
        fail(call, error);
    trace(line, *call);
    // Comes after the call's own trace line, so the announcement is logged behind the answer it
    // rides on, with that answer's result.
    announceWith(*adapter, file, call, "cb24");
}

void Simulator::ioctl(ItPlatformCall* call, StateFile& file)
{
    auto descriptor = descriptors.find(call->handle);
    if (descriptor == descriptors.end())
        return fail(call, EBADF);
    // A disk node's requests carry a plain SCSI argument without a driver header, so they are
    // split off before the header is read.
    if (!descriptor->second.disk.empty()) {
        TraceLine line{ioctlCallName(call->id), std::nullopt, "/dev/" + descriptor->second.disk,
                       std::nullopt};
        if (!faulted(file, line, call)) {
            int error = diskIoctl(descriptor->second, call, file);
            if (error)
                fail(call, error);
        }
        return trace(line, *call);
    }
    if (!descriptor->second.controlDevice)
        return fail(call, ENOTTY);
    auto* buffer = static_cast<uint8_t*>(call->params[0]);
    ItDriverHeader header{};
    // The header has to be read before faults are looked up, because it names the adapter they are
    // matched on. A null buffer or an unknown adapter therefore fails without a trace line.
    if (!buffer)
        return fail(call, EFAULT);
    std::memcpy(&header, buffer, sizeof header);
    // The driver knows an adapter by its port index here.
    std::optional<Adapter> adapter = findByProbe(file.state(), header.iocNumber);
    if (!adapter)
        return fail(call, ENODEV);
    TraceLine line{ioctlCallName(call->id), adapter->name(), "", std::nullopt};
    if (faulted(file, line, call))
        return trace(line, *call);
    int error = 0;
    if (call->id == IT_IOCTL_COMMAND) {
        line.mpi = ioctlMpiCommand(*adapter, file, buffer, &error);
    } else if (call->id == IT_IOCTL_HARD_RESET) {
        // The same driver request as the callback's, under the callback's id; the control device's
        // own number is not passed on. Only the header is handed over.
        error = driverRequest(*adapter, IT_CB_HARD_RESET, buffer, sizeof header);
        if (!error)
            hardReset(*adapter, file);
    } else if (call->id == IT_CB_ADAPTER_INFO || call->id == IT_CB_PCI_CONFIG ||
               call->id == IT_CB_DEVICE_MAPPING) {
        error = driverRequest(*adapter, call->id, buffer, header.totalSize);
    } else if (isEventRequest(call->id)) {
        // The size comes from the caller's header, and one smaller than the header itself is
        // refused.
        error = header.totalSize < sizeof header
                    ? EINVAL
                    : eventRequest(*adapter, file, call->id, buffer, header.totalSize);
    } else {
        error = ENOTTY;
    }
    if (error)
        fail(call, error);
    trace(line, *call);
    announceWith(*adapter, file, call, "host:poll");
}

// The number stored in the result is also the key the caller gives back as the handle. The
// descriptor's fields say what it stands for: the control device, text to read, the writable proc
// file or a disk node.
void Simulator::openPath(ItPlatformCall* call, StateFile& file)
{
    std::string path = call->path ? call->path : "";
    Host host(file.state());
    TraceLine line{callKindName(call->kind), std::nullopt, path, std::nullopt};
    if (faulted(file, line, call))
        return trace(line, *call);
    if (path == kControlDevice) {
        std::string device = host.controlDevice();
        if (device == "absent")
            fail(call, ENOENT);
        else if (device == "unopenable")
            fail(call, EACCES);
        else
            descriptors[call->result = nextDescriptor++] = Descriptor{true, "", 0, false, ""};
    } else if (std::optional<std::string> content = host.content(path)) {
        // The text is copied at open, so reads in several pieces stay consistent even if the state
        // changes between them.
        descriptors[call->result = nextDescriptor++] = Descriptor{false, *content, 0, false, ""};
    } else if (path == kProcScsi && host.procScsi()) {
        // Opened for writing lines to; its content is empty, so a read gives 0 bytes at once.
        descriptors[call->result = nextDescriptor++] = Descriptor{false, "", 0, true, ""};
    } else if (std::optional<std::string> node = host.diskNode(path)) {
        descriptors[call->result = nextDescriptor++] = Descriptor{false, "", 0, false, *node};
    } else {
        fail(call, ENOENT);
    }
    trace(line, *call);
}

void Simulator::storage(ItPlatformCall* call, StateFile& file)
{
    TraceLine line{storageCallName(call->id), std::nullopt, call->path ? call->path : "", std::nullopt};
    // A fault's answer replaces the storage call altogether; otherwise serveStorageCall sets the
    // answer in the call.
    if (!faulted(file, line, call))
        serveStorageCall(call, file.state());
    trace(line, *call);
}

int Simulator::diskIoctl(const Descriptor& disk, ItPlatformCall* call, StateFile& file)
{
    std::optional<HostDisk> found = hostDiskByNode(file.state(), disk.disk);
    auto* argument = static_cast<uint8_t*>(call->params[0]);
    // The disk is looked up by name at each request, so one that left after the open gives EFAULT,
    // as a null argument does.
    if (!found || !argument)
        return EFAULT;
    if (call->id == kScsiGetIdLun) {
        const HostView& v = found->view;
        // Target, LUN, channel and host number take one byte each, from the lowest up: target 5,
        // LUN 1, channel 0 on host 2 gives 0x02000105. The second integer repeats the host number
        // in full, since the first keeps only its low 8 bits.
        int32_t packed[2] = {
            static_cast<int32_t>((v.target & 0xFF) | (v.lun & 0xFF) << 8 | (v.channel & 0xFF) << 16 |
                                 (found->adapter.hostNumber() & 0xFF) << 24),
            static_cast<int32_t>(found->adapter.hostNumber())};
        std::memcpy(argument, packed, sizeof packed);
        return 0;
    }
    if (call->id == kScsiSendCommand)
        return hostDiskCommand(*found, argument, kScsiCommandBlock);
    return ENOTTY;
}

void Simulator::hostCall(ItPlatformCall* call, StateFile& file)
{
    Host host(file.state());
    std::string path = call->path ? call->path : "";
    TraceLine line{"", std::nullopt, path, std::nullopt};
    // A kind without a name of its own is a program run. It is named after the program, and its
    // path is left out of the line, so a fault selects it by call name.
    if (const char* name = callKindName(call->kind)) {
        line.call = name;
    } else {
        line.call = runCallName(path);
        line.path.clear();
    }
    if (faulted(file, line, call))
        return trace(line, *call);
    auto* out = static_cast<char*>(call->out);
    switch (call->kind) {
    case ItCallKind::Stat: {
        std::optional<ItStat> st = host.stat(path);
        if (!st || !out || call->outSize < sizeof *st)
            fail(call, ENOENT);
        else
            std::memcpy(out, &*st, sizeof *st);
        break;
    }
    case ItCallKind::Read: {
        auto d = descriptors.find(call->handle);
        // The control device answers requests only, so reading it fails like an unknown handle
        // does.
        if (d == descriptors.end() || d->second.controlDevice || !out) {
            fail(call, EBADF);
            break;
        }
        Descriptor& file = d->second;
        // The offset never passes the end, so the subtraction cannot wrap. A text of 60 bytes read
        // through a 40-byte buffer gives 40, then 20, then 0 for the end.
        size_t n = std::min<size_t>(call->outSize, file.content.size() - file.offset);
        std::memcpy(out, file.content.data() + file.offset, n);
        file.offset += n;
        call->result = static_cast<int64_t>(n);
        call->outLength = n;
        break;
    }
    case ItCallKind::Close:
        if (descriptors.erase(call->handle) == 0)
            fail(call, EBADF);
        break;
    case ItCallKind::Write: {
        auto d = descriptors.find(call->handle);
        if (d == descriptors.end() || !d->second.procScsi || !call->params[0]) {
            fail(call, EBADF);
            break;
        }
        // A write names its target by handle, so the path for the trace is filled in here, after
        // the fault lookup.
        line.path = kProcScsi;
        // Taken by the given length; the caller's text needs no terminator.
        std::string text(static_cast<const char*>(call->params[0]), call->paramSizes[0]);
        host.recordProcScsiWrite(text);
        file.markDirty();
        call->result = static_cast<int64_t>(text.size());
        break;
    }
    case ItCallKind::Readlink: {
        std::optional<std::string> target = host.link(path);
        if (!target || !out) {
            fail(call, EINVAL);
            break;
        }
        // As with the system's readlink, a long target is cut to the buffer and no terminator is
        // added: "../../sda" in 4 bytes gives "../." and a result of 4.
        size_t n = std::min<size_t>(target->size(), call->outSize);
        std::memcpy(out, target->data(), n);
        call->outLength = n;
        call->result = static_cast<int64_t>(n);
        break;
    }
    case ItCallKind::ListDirectory: {
        std::optional<std::vector<std::string>> names = host.list(path);
        if (!names || !out) {
            fail(call, ENOENT);
            break;
        }
        size_t used = 0;
        // Names are packed one after the other, each with its terminating zero, up to the first
        // that does not fit. The result is still the full count: "0" and "1" in a 3-byte buffer
        // give one name, an outLength of 2 and a result of 2.
        for (const std::string& name : *names) {
            if (used + name.size() + 1 > call->outSize)
                break;
            std::memcpy(out + used, name.c_str(), name.size() + 1);
            used += name.size() + 1;
        }
        call->outLength = used;
        call->result = static_cast<int64_t>(names->size());
        break;
    }
    case ItCallKind::InCos:
        call->result = host.inCos() ? 1 : 0;
        break;
    case ItCallKind::Uname: {
        ItUname name = host.uname();
        if (!out || call->outSize < sizeof name)
            fail(call, EFAULT);
        else
            std::memcpy(out, &name, sizeof name);
        break;
    }
    default: {
        std::vector<std::string> argv;
        // The argument list ends with a null pointer; without a list the vector stays empty and
        // run() finds no program.
        for (const char* const* arg = call->argv; arg && *arg; ++arg)
            argv.emplace_back(*arg);
        auto ran = host.run(argv);
        if (!ran) {
            fail(call, ENOENT);
            break;
        }
        // Output beyond the buffer is cut off, and without a buffer none is copied. The exit
        // status is reported either way, so a program that ran and failed gives a positive result
        // and not -1.
        size_t n = std::min<size_t>(ran->first.size(), out ? call->outSize : 0);
        if (n)
            std::memcpy(out, ran->first.data(), n);
        call->outLength = n;
        call->result = ran->second;
        break;
    }
    }
    trace(line, *call);
}

}  // namespace sim::it

/*
 * Turns the inputs of a platform call into text for its trace line. callInput settles the
 * parameter sizes first, refuses calls it cannot keep, then writes the call's numbers followed by
 * the hex of what its pointers lead to; mpiData follows the pointers held inside an MPI command
 * record. An empty string means the call is not kept. callInput does not consult tracingInputs
 * itself, so that check is left to the caller.
 */
#include "sim/it/CallInput.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "records/mpi/ItDriverRecords.h"
#include "sim/it/ItDiagBuffers.h"

namespace sim::it {

namespace {

// Buffers larger than this are not the library's: the call is not kept.
constexpr uint64_t kLargest = 16u << 20;

// Trailing zero bytes are left out: the replay's buffers start zeroed.
void hex(std::string* out, const char* name, const void* data, uint64_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!bytes)
        return;
    // Bytes 01 00 20 00 come out as 010020. A buffer of zeros leaves just the name and the equals
    // sign, while a null pointer adds no field.
    while (size > 0 && bytes[size - 1] == 0)
        --size;
    static const char kDigits[] = "0123456789abcdef";
    *out += ' ';
    *out += name;
    *out += '=';
    for (uint64_t i = 0; i < size; ++i) {
        *out += kDigits[bytes[i] >> 4];
        *out += kDigits[bytes[i] & 0xF];
    }
}

template <typename Record>
bool mpiData(const uint8_t* record, uint64_t size, std::string* out, bool frame)
{
    if (size < sizeof(Record))
        return false;
    Record command;
    std::memcpy(&command, record, sizeof command);
    if (command.dataWriteSize > kLargest)
        return false;
    // The ioctl caller passes frame as false: its frame follows the record and is already among
    // the in0 bytes.
    if constexpr (requires { command.messageFrame; }) {
        if (frame && command.frameWords * 4 <= kLargest)
            hex(out, "inframe", reinterpret_cast<const void*>(static_cast<uintptr_t>(command.messageFrame)),
                command.frameWords * 4);
    }
    if (command.dataWriteSize)
        hex(out, "inwrite", reinterpret_cast<const void*>(static_cast<uintptr_t>(command.dataWrite)),
            command.dataWriteSize);
    return true;
}

}  // namespace

bool tracingInputs()
{
    // Read once per process, so a later change of the variable has no effect; unset and empty both
    // mean off.
    static const bool on = [] {
        const char* value = std::getenv("ARCADM_SIM_TRACE_CALLS");
        return value && *value && std::strcmp(value, "0") != 0;
    }();
    return on;
}

std::string callInput(const ItPlatformCall& call, bool controlDevice)
{
    uint64_t sizes[2] = {call.params[0] ? call.paramSizes[0] : 0, call.params[1] ? call.paramSizes[1] : 0};
    auto* first = static_cast<const uint8_t*>(call.params[0]);
    if (call.kind == ItCallKind::Ioctl) {
        // The control device's records tell their own size.
        if (!controlDevice || !first)
            return "";
        ItDriverHeader header;
        std::memcpy(&header, first, sizeof header);
        sizes[0] = header.totalSize;
        // The frame trails the command, so the size is raised to the frame's end when the header's
        // total stops short of it: 32 frame words add 128 bytes to the record size.
        if (call.id == IT_IOCTL_COMMAND && header.totalSize >= sizeof(ItIoctlMpiCommand)) {
            ItIoctlMpiCommand command;
            std::memcpy(&command, first, sizeof command);
            sizes[0] = std::max<uint64_t>(sizes[0], sizeof command + uint64_t{command.frameWords} * 4);
        }
    }
    if (call.kind == ItCallKind::MgmtInvoke && isDiagRequest(call.id))
        return "";
    if (sizes[0] > kLargest || sizes[1] > kLargest || call.outSize > kLargest || call.paramCount > 2)
        return "";
    // The longest head takes 141 characters, so it fits with its terminator.
    char head[160];
    std::snprintf(head, sizeof head, " in=%u,%u,%lld,%llu,%u,%llu,%llu,%llu",
                  static_cast<unsigned>(call.kind), call.id, static_cast<long long>(call.handle),
                  static_cast<unsigned long long>(call.instance), call.paramCount,
                  static_cast<unsigned long long>(sizes[0]), static_cast<unsigned long long>(sizes[1]),
                  static_cast<unsigned long long>(call.outSize));
    std::string out = head;
    hex(&out, "in0", first, sizes[0]);
    hex(&out, "in1", call.params[1], sizes[1]);
    if (call.path)
        hex(&out, "inpath", call.path, std::strlen(call.path) + 1);
    if (call.argv) {
        std::string args;
        for (const char* const* arg = call.argv; *arg; ++arg)
            args.append(*arg, std::strlen(*arg) + 1);
        // The nonzero mark also keeps hex from trimming the last argument's terminator: the
        // arguments a and b give 6100620001.
        args += '\x01';  // an empty list still shows
        hex(&out, "inargv", args.data(), args.size());
    }
    bool kept = true;
    if (call.kind == ItCallKind::MgmtInvoke && call.id == IT_CB_MPI_COMMAND)
        kept = mpiData<ItMgmtMpiCommand>(first, sizes[0], &out, true);
    else if (call.kind == ItCallKind::Ioctl && call.id == IT_IOCTL_COMMAND)
        kept = mpiData<ItIoctlMpiCommand>(first, sizes[0], &out, false);
    return kept ? out : "";
}

}  // namespace sim::it

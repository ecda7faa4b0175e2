/*
 * Replays a trace by reading it line by line, rebuilding the records and buffers of each request
 * and calling an entry with them again. replayTrace offers a line to parsePlatformLine first when
 * it has a platform entry, then to parseTraceLine, and hands the parsed result to sendPlatform or
 * send. It owns the buffers and uses them again for the next line, so an address passed to an
 * entry holds only until the next request is built. An answer that differs from the traced one is
 * counted and does not stop the replay.
 */
#include "sim/replay/Replay.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "records/hostlink/HlRecords.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "records/mpi/ItDriverRecords.h"
#include "sim/replay/TraceRequest.h"

namespace sim {

namespace {

// The buffer the program gives each request that is neither a DCMD nor
// another pass-through.
uint32_t fixedSize(uint8_t type, uint8_t command)
{
    // A system command outside these two gets size 0, which send turns into a null data pointer.
    if (type == HL_SYSTEM_CMD_TYPE)
        return command == HL_LIB_INIT || command == HL_GET_CTRL_LIST ? HL_LIB_INIT_SIZE : 0;
    if (type == HL_CTRL_CMD_TYPE) {
        switch (command) {
        case HL_GET_CTRL_INFO:
            return sizeof(ZR_CTRL_INFO);
        case HL_GET_PCI_INFO:
            return sizeof(HlPciInfo);
        case HL_GET_DRIVER_INFO:
            return sizeof(HlDriverInfo);
        default:
            return 0;
        }
    }
    return 0;
}

// The value starts 8 characters after the match, the length of " status=", and base 0 takes both
// decimal and 0x forms. A line without a status reads as 0, so a nonzero answer to it counts as
// differing.
uint32_t tracedStatus(const std::string& line)
{
    auto at = line.find(" status=");
    return at == std::string::npos ? 0
                                   : static_cast<uint32_t>(std::strtoul(line.c_str() + at + 8, nullptr, 0));
}

uint32_t send(const TracedRequest& request, LibEntry entry, std::vector<uint8_t>& buffer)
{
    LibCommand cmd{};
    cmd.cmdType = request.type;
    cmd.cmd = request.command;
    cmd.ctrlId = request.ctrlId;
    cmd.flags = request.type == HL_SYSTEM_CMD_TYPE && request.command == HL_LIB_INIT ? 1 : 0;
    if (request.isDcmd) {
        // A DCMD is passed in two levels: cmd.data points to the record on this stack frame, and
        // the record holds the address of the data buffer. Both stay alive until entry returns.
        // dataSize is therefore the record's size, and the data's length goes in the record.
        buffer.assign(request.length, 0);
        HlDcmdRecord record{};
        record.dataLength = request.length;
        record.opcode = request.opcode;
        record.direction = request.direction;
        std::memcpy(record.mbox, request.mbox, sizeof record.mbox);
        uint64_t address = reinterpret_cast<uintptr_t>(buffer.data());
        std::memcpy(&record.buffer, &address, sizeof address);
        cmd.data = &record;
        cmd.dataSize = sizeof record;
        return entry(&cmd);
    }
    if (request.isPassThru) {
        // parseTraceLine refuses a frame longer than size, so the copy of the frame to the
        // buffer's start below always fits.
        buffer.assign(request.size, 0);
        size_t header = request.frame.size();
        if (request.command == HL_PASSTHRU_SMP && header > sizeof(HlSmpRecord)) {
            // The request frame goes after the response area, as it came.
            HlSmpRecord smp;
            std::memcpy(&smp, request.frame.data(), sizeof smp);
            // With a responseLength of 64 and 12 request bytes after the record, those 12 bytes
            // land 64 bytes past the record's end. A tail that would pass the buffer's end is left
            // out, and the area stays zero.
            size_t start = sizeof smp + smp.responseLength;
            size_t tail = header - sizeof smp;
            if (start + tail <= buffer.size())
                std::memcpy(buffer.data() + start, request.frame.data() + sizeof smp, tail);
            // Only the record itself is left for the copy to the start, so the response area stays
            // zero.
            header = sizeof smp;
        }
        std::memcpy(buffer.data(), request.frame.data(), header);
        std::memcpy(cmd.cmdFields, &request.device, sizeof request.device);
    } else {
        buffer.assign(fixedSize(request.type, request.command), 0);
    }
    cmd.data = buffer.empty() ? nullptr : buffer.data();
    cmd.dataSize = static_cast<uint32_t>(buffer.size());
    return entry(&cmd);
}

// The buffers of one platform call, its MPI records pointing into them.
struct PlatformBuffers {
    // path and arguments own the characters that call.path and argv point to, so they have to live
    // as long as the call.
    std::vector<uint8_t> params[2];
    std::vector<uint8_t> out;
    std::string path;
    std::vector<std::string> arguments;
    std::vector<const char*> argv;
    std::vector<uint8_t> frame, write, reply, read, sense;
};

// The buffer takes the larger of the two sizes, with zeros after the bytes: size 96 with 40 bytes
// gives 40 bytes and 56 zeros, and size 0 with 40 bytes still gives 40.
void fill(std::vector<uint8_t>& buffer, uint64_t size, const std::string& bytes)
{
    buffer.assign(std::max<uint64_t>(size, bytes.size()), 0);
    if (!bytes.empty())
        std::memcpy(buffer.data(), bytes.data(), bytes.size());
}

uint64_t addressOf(std::vector<uint8_t>& buffer)
{
    return buffer.empty() ? 0 : reinterpret_cast<uintptr_t>(buffer.data());
}

// The addresses in a traced record belong to the process that was traced, so they are replaced by
// addresses of buffers made here. A parameter too short to hold the record is left as it came.
template <typename Record>
void pointInto(std::vector<uint8_t>& param, const TracedCall& traced, PlatformBuffers& b)
{
    if (param.size() < sizeof(Record))
        return;
    Record command;
    std::memcpy(&command, param.data(), sizeof command);
    // Only a record type that has a messageFrame gets a frame buffer. Its length is counted in
    // 4-byte words, so 32 words make 128 bytes.
    if constexpr (requires { command.messageFrame; }) {
        fill(b.frame, uint64_t{command.frameWords} * 4, traced.frame);
        command.messageFrame = addressOf(b.frame);
    }
    fill(b.write, command.dataWriteSize, traced.write);
    b.reply.assign(command.replyFrameSize, 0);
    b.read.assign(command.dataReadSize, 0);
    b.sense.assign(command.senseDataSize, 0);
    // A pointer that was null in the trace stays null even if its size is not; one that was set
    // becomes the new buffer's address, or 0 if that buffer is empty.
    command.dataWrite = command.dataWrite ? addressOf(b.write) : 0;
    command.replyFrame = command.replyFrame ? addressOf(b.reply) : 0;
    command.dataRead = command.dataRead ? addressOf(b.read) : 0;
    command.senseData = command.senseData ? addressOf(b.sense) : 0;
    std::memcpy(param.data(), &command, sizeof command);
}

int64_t sendPlatform(const TracedCall& traced, ItSimEntry platform, PlatformBuffers& b)
{
    ItPlatformCall call{};
    call.kind = static_cast<ItCallKind>(traced.kind);
    call.id = traced.id;
    call.handle = traced.handle;
    call.instance = traced.instance;
    call.paramCount = traced.paramCount;
    for (int i = 0; i < 2; ++i) {
        fill(b.params[i], traced.sizes[i], traced.params[i]);
        // A parameter with neither a size nor bytes is passed as null; otherwise fill has made at
        // least one byte to point to.
        call.params[i] = traced.sizes[i] || !traced.params[i].empty() ? b.params[i].data() : nullptr;
        call.paramSizes[i] = call.kind == ItCallKind::Ioctl ? 0 : traced.sizes[i];
    }
    // This has to follow the fill above, because it rewrites the record inside b.params[0]. The
    // bytes change in place, so call.params[0] stays valid.
    if (call.kind == ItCallKind::MgmtInvoke && call.id == IT_CB_MPI_COMMAND)
        pointInto<ItMgmtMpiCommand>(b.params[0], traced, b);
    else if (call.kind == ItCallKind::Ioctl && call.id == IT_IOCTL_COMMAND)
        pointInto<ItIoctlMpiCommand>(b.params[0], traced, b);
    if (traced.hasPath) {
        b.path = traced.path;
        call.path = b.path.c_str();
    }
    if (traced.hasArgv) {
        b.arguments = traced.argv;
        // The pointers are taken from the copied arguments, after the copy is complete, and a null
        // pointer ends the list.
        b.argv.clear();
        for (const std::string& arg : b.arguments)
            b.argv.push_back(arg.c_str());
        b.argv.push_back(nullptr);
        call.argv = b.argv.data();
    }
    b.out.assign(traced.outSize, 0);
    call.out = b.out.empty() ? nullptr : b.out.data();
    call.outSize = traced.outSize;
    platform(&call);
    return call.result;
}

}  // namespace

ReplayResult replayTrace(std::istream& trace, LibEntry entry, ItSimEntry platform)
{
    ReplayResult result;
    std::vector<uint8_t> buffer;
    PlatformBuffers platformBuffers;
    std::string line;
    while (std::getline(trace, line)) {
        // Without a platform entry, an "it" line falls through to parseTraceLine, which refuses it
        // because it does not start with "type=".
        if (platform) {
            if (auto call = parsePlatformLine(line)) {
                ++result.platformSent;
                if (sendPlatform(*call, platform, platformBuffers) != call->result)
                    ++result.platformDiffering;
                continue;
            }
        }
        // A line that does not parse is neither sent nor counted.
        auto request = parseTraceLine(line);
        if (!request)
            continue;
        uint32_t status = send(*request, entry, buffer);
        ++result.sent;
        if (status != tracedStatus(line))
            ++result.differing;
    }
    return result;
}

}  // namespace sim

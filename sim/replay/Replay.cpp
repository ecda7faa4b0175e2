#include "sim/replay/Replay.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "records/mfi/ZrCtrlInfo.h"
#include "sim/replay/TraceRequest.h"
#include "records/hostlink/HlRecords.h"

namespace sim {

namespace {

// The buffer the program gives each request that is neither a DCMD nor
// another pass-through.
uint32_t fixedSize(uint8_t type, uint8_t command)
{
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
        buffer.assign(request.size, 0);
        size_t header = request.frame.size();
        if (request.command == HL_PASSTHRU_SMP && header > sizeof(HlSmpRecord)) {
            // The request frame goes after the response area, as it came.
            HlSmpRecord smp;
            std::memcpy(&smp, request.frame.data(), sizeof smp);
            size_t start = sizeof smp + smp.responseLength;
            size_t tail = header - sizeof smp;
            if (start + tail <= buffer.size())
                std::memcpy(buffer.data() + start, request.frame.data() + sizeof smp, tail);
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

}  // namespace

ReplayResult replayTrace(std::istream& trace, LibEntry entry)
{
    ReplayResult result;
    std::vector<uint8_t> buffer;
    std::string line;
    while (std::getline(trace, line)) {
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

#include "sim/hostlink/RequestTrace.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "sim/shared/Trace.h"
#include "transport/HlRecords.h"
#include "transport/LibCommand.h"

namespace sim {

namespace {

// The fixed header of each pass-through record that carries a frame.
size_t headerSize(uint8_t command)
{
    switch (command) {
    case HL_PASSTHRU_SCSI:
        return sizeof(HlScsiRecord);
    case HL_PASSTHRU_STP:
        return sizeof(HlStpRecord);
    case HL_PASSTHRU_NVME:
        return sizeof(HlNvmeRecord);
    case HL_PASSTHRU_SMP:
        return sizeof(HlSmpRecord);
    default:
        return 0;
    }
}

bool tracesFrame(const LibCommand& cmd)
{
    return cmd.cmdType == HL_PASSTHRU_CMD_TYPE && headerSize(cmd.cmd) != 0;
}

}  // namespace

std::string passThruFrame(const LibCommand& cmd)
{
    if (!tracesFrame(cmd) || !cmd.data || !tracing())
        return {};
    const auto* bytes = static_cast<const uint8_t*>(cmd.data);
    size_t header = std::min<size_t>(headerSize(cmd.cmd), cmd.dataSize);
    std::string frame(reinterpret_cast<const char*>(bytes), header);
    if (cmd.cmd == HL_PASSTHRU_SMP && header == sizeof(HlSmpRecord)) {
        // The request follows the response area.
        HlSmpRecord smp;
        std::memcpy(&smp, bytes, sizeof smp);
        uint64_t start = sizeof smp + uint64_t{smp.responseLength};
        uint64_t end = start + smp.requestLength;
        if (end <= cmd.dataSize)
            frame.append(reinterpret_cast<const char*>(bytes + start), smp.requestLength);
    }
    return frame;
}

void traceRequest(const LibCommand& cmd, const HlDcmdRecord* dcmd, const std::string& frame, uint32_t status)
{
    if (!tracing())
        return;
    char head[256];
    int n = std::snprintf(head, sizeof head, "type=%u cmd=%u ctrl=%u", cmd.cmdType, cmd.cmd, cmd.ctrlId);
    if (dcmd)
        n += std::snprintf(head + n, sizeof head - n,
                           " opcode=0x%08X len=%u dir=%u mbox=0x%08X,0x%08X,0x%08X", dcmd->opcode,
                           dcmd->dataLength, dcmd->direction, dcmd->mbox[0], dcmd->mbox[1], dcmd->mbox[2]);
    std::string line(head, static_cast<size_t>(n));
    if (tracesFrame(cmd)) {
        uint16_t device;
        std::memcpy(&device, cmd.cmdFields, sizeof device);
        std::snprintf(head, sizeof head, " dev=%u size=%u frame=", device, cmd.dataSize);
        line += head;
        static const char digits[] = "0123456789abcdef";
        for (unsigned char byte : frame) {
            line += digits[byte >> 4];
            line += digits[byte & 0xF];
        }
    }
    std::snprintf(head, sizeof head, " status=0x%X\n", status);
    line += head;
    writeTraceLine(line);
}

}  // namespace sim

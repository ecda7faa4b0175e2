/*
 * Overwrites a request's answer area with bytes drawn from one seeded stream. A DCMD record, when
 * given, decides alone; otherwise the command type and then the pass-through code choose the area.
 * The pass-through decoders check the lengths and find the area first, so a request turned down
 * has had no garbage written to it.
 */
#include "sim/hostlink/GarbageAnswers.h"

#include <cstring>

#include "sim/devices/PassThruRequest.h"
#include "sim/shared/Garbage.h"

namespace sim {

namespace {

void setLength(void* field, uint32_t length) { std::memcpy(field, &length, sizeof length); }

// The data area of a pass-through record whose lengths check out.
template <typename Request>
bool fillDataArea(LibCommand& cmd, bool (*decode)(LibCommand&, Request*), Request* request, uint64_t* state)
{
    if (!decode(cmd, request))
        return false;
    fillGarbage(request->data, request->dataLength, state);
    return true;
}

}  // namespace

bool answerGarbage(LibCommand& cmd, const HlDcmdRecord* dcmd, uint64_t seed)
{
    uint64_t state = garbageStream(seed);
    if (dcmd) {
        uint64_t address = 0;
        std::memcpy(&address, &dcmd->buffer, sizeof address);
        // A DCMD that reads nothing back, or has no buffer or length, has nowhere to put garbage.
        if (!(dcmd->direction & HL_DIR_READ) || !address || !dcmd->dataLength)
            return false;
        fillGarbage(reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(address)), dcmd->dataLength, &state);
        return true;
    }
    if (cmd.cmdType == HL_CTRL_CMD_TYPE) {
        if (!cmd.data || !cmd.dataSize)
            return false;
        fillGarbage(static_cast<uint8_t*>(cmd.data), cmd.dataSize, &state);
        return true;
    }
    switch (cmd.cmd) {
    case HL_PASSTHRU_SCSI: {
        ScsiRequest r{};
        if (!fillDataArea(cmd, decodeScsi, &r, &state))
            return false;
        // The header must stay believable: good status and the full length, so that only the data
        // is garbage.
        r.header->scsiStatus = 0;
        setLength(&r.header->dataLength, r.dataLength);
        return true;
    }
    case HL_PASSTHRU_STP: {
        StpRequest r{};
        return fillDataArea(cmd, decodeStp, &r, &state);
    }
    case HL_PASSTHRU_NVME: {
        NvmeRequest r{};
        return fillDataArea(cmd, decodeNvme, &r, &state);
    }
    // The response has fields of its own, so this case decodes and fills without fillDataArea.
    case HL_PASSTHRU_SMP: {
        SmpRequest r{};
        if (!decodeSmp(cmd, &r))
            return false;
        fillGarbage(r.response, r.responseLength, &state);
        return true;
    }
    default:
        return false;
    }
}

}  // namespace sim

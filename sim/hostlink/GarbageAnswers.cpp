#include "sim/hostlink/GarbageAnswers.h"

#include <cstring>

#include "sim/devices/PassThruRequest.h"

namespace sim {

namespace {

// splitmix64: a full-period generator, so every seed gives its own stream.
uint64_t nextRandom(uint64_t* state)
{
    uint64_t z = (*state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void fill(uint8_t* bytes, uint64_t length, uint64_t* state)
{
    for (uint64_t i = 0; i < length; i += 8) {
        uint64_t word = nextRandom(state);
        std::memcpy(bytes + i, &word, length - i < 8 ? length - i : 8);
    }
}

void setLength(void* field, uint32_t length) { std::memcpy(field, &length, sizeof length); }

// The data area of a pass-through record whose lengths check out.
template <typename Request>
bool fillDataArea(LibCommand& cmd, bool (*decode)(LibCommand&, Request*), Request* request, uint64_t* state)
{
    if (!decode(cmd, request))
        return false;
    fill(request->data, request->dataLength, state);
    return true;
}

}  // namespace

bool answerGarbage(LibCommand& cmd, const HlDcmdRecord* dcmd, uint64_t seed)
{
    // Each request of the run gets bytes of its own, the same in every run.
    static uint64_t served = 0;
    uint64_t state = seed ^ (++served * 0xD1B54A32D192ED03ull);
    if (dcmd) {
        uint64_t address = 0;
        std::memcpy(&address, &dcmd->buffer, sizeof address);
        if (!(dcmd->direction & HL_DIR_READ) || !address || !dcmd->dataLength)
            return false;
        fill(reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(address)), dcmd->dataLength, &state);
        return true;
    }
    if (cmd.cmdType == HL_CTRL_CMD_TYPE) {
        if (!cmd.data || !cmd.dataSize)
            return false;
        fill(static_cast<uint8_t*>(cmd.data), cmd.dataSize, &state);
        return true;
    }
    switch (cmd.cmd) {
    case HL_PASSTHRU_SCSI: {
        ScsiRequest r{};
        if (!fillDataArea(cmd, decodeScsi, &r, &state))
            return false;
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
    case HL_PASSTHRU_SMP: {
        SmpRequest r{};
        if (!decodeSmp(cmd, &r))
            return false;
        fill(r.response, r.responseLength, &state);
        return true;
    }
    default:
        return false;
    }
}

}  // namespace sim

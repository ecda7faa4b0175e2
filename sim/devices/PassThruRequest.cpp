#include "sim/devices/PassThruRequest.h"

#include <cstring>

namespace sim {

namespace {

uint8_t* bytesOf(LibCommand& cmd) { return static_cast<uint8_t*>(cmd.data); }

uint32_t readU32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

bool fits(const LibCommand& cmd, uint64_t needed) { return cmd.data && needed <= cmd.dataSize; }

}  // namespace

bool decodeScsi(LibCommand& cmd, ScsiRequest* out)
{
    if (!fits(cmd, sizeof(HlScsiRecord)))
        return false;
    uint8_t* base = bytesOf(cmd);
    uint32_t length = readU32(base + offsetof(HlScsiRecord, dataLength));
    if (!fits(cmd, uint64_t{sizeof(HlScsiRecord)} + length) ||
        base[offsetof(HlScsiRecord, cdbLength)] > HL_SCSI_CDB_MAX)
        return false;
    *out = {reinterpret_cast<HlScsiRecord*>(base), base + sizeof(HlScsiRecord), length};
    return true;
}

bool decodeStp(LibCommand& cmd, StpRequest* out)
{
    if (!fits(cmd, sizeof(HlStpRecord)))
        return false;
    uint8_t* base = bytesOf(cmd);
    uint32_t fisLength = readU32(base + offsetof(HlStpRecord, fisLength));
    uint32_t length = readU32(base + offsetof(HlStpRecord, dataLength));
    if (fisLength > HL_STP_FIS_MAX || !fits(cmd, uint64_t{sizeof(HlStpRecord)} + fisLength + length))
        return false;
    *out = {reinterpret_cast<HlStpRecord*>(base), base + sizeof(HlStpRecord) + fisLength, length};
    return true;
}

bool decodeNvme(LibCommand& cmd, NvmeRequest* out)
{
    if (!fits(cmd, sizeof(HlNvmeRecord)))
        return false;
    uint8_t* base = bytesOf(cmd);
    uint32_t length = readU32(base + offsetof(HlNvmeRecord, dataLength));
    if (!fits(cmd, uint64_t{sizeof(HlNvmeRecord)} + length))
        return false;
    *out = {reinterpret_cast<HlNvmeRecord*>(base), base + sizeof(HlNvmeRecord), length};
    return true;
}

bool decodeSmp(LibCommand& cmd, SmpRequest* out)
{
    if (!fits(cmd, sizeof(HlSmpRecord)))
        return false;
    uint8_t* base = bytesOf(cmd);
    uint32_t responseLength = readU32(base + offsetof(HlSmpRecord, responseLength));
    uint32_t requestLength = readU32(base + offsetof(HlSmpRecord, requestLength));
    if (!fits(cmd, uint64_t{sizeof(HlSmpRecord)} + responseLength + requestLength))
        return false;
    uint8_t* response = base + sizeof(HlSmpRecord);
    *out = {reinterpret_cast<HlSmpRecord*>(base), response, responseLength, response + responseLength,
            requestLength};
    return true;
}

}  // namespace sim

// The four pass-through requests (SCSI, SATA, NVMe, SMP) decoded from their
// library records, with every length checked against the record's size.
#pragma once

#include <cstdint>

#include "records/hostlink/HlRecords.h"
#include "records/hostlink/LibCommand.h"

namespace sim {

struct ScsiRequest {
    HlScsiRecord* header;
    uint8_t* data;
    uint32_t dataLength;
};

struct StpRequest {
    HlStpRecord* header;
    uint8_t* data;
    uint32_t dataLength;
};

struct NvmeRequest {
    HlNvmeRecord* header;
    uint8_t* data;
    uint32_t dataLength;
};

struct SmpRequest {
    HlSmpRecord* header;
    uint8_t* response;
    uint32_t responseLength;
    const uint8_t* request;
    uint32_t requestLength;
};

// False when the record is missing or its lengths overrun its data size.
bool decodeScsi(LibCommand& cmd, ScsiRequest* out);
bool decodeStp(LibCommand& cmd, StpRequest* out);
bool decodeNvme(LibCommand& cmd, NvmeRequest* out);
bool decodeSmp(LibCommand& cmd, SmpRequest* out);

}  // namespace sim

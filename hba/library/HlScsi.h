// SCSI commands to the drives and enclosures behind an IT controller: the
// pass-through frame sent as an MPI SCSI IO request with its sense decoding
// and busy retries, the fixed commands built on it, the enclosure
// processor request and the drive locate requests.
#pragma once

#include <cstdint>

#include "hba/library/HlPages.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlRecords.h"
#include "records/hostlink/LibCommand.h"
#include "records/mpi/MpiDeviceMessages.h"

constexpr uint32_t HL_SCSI_HEADER = sizeof(HlScsiRecord);
constexpr uint32_t HL_SENSE_SIZE = 32;
constexpr uint32_t HL_MAX_LUNS = 32;
constexpr uint8_t HL_SCSI_READ_MARKER = 1;

// The sense key, ASC and ASCQ of fixed or descriptor sense data; an unknown
// response code reads as 5/20/00 (known is then false).
struct SenseCodes {
    uint8_t key;
    uint8_t asc;
    uint8_t ascq;
    bool known;
};
SenseCodes HlDecodeSense(const uint8_t* sense);

// The frame is the 64-byte header and its data area, one buffer.
uint32_t FireScsiCmd(uint32_t ctrlId, uint8_t* frame);

// A pass-through frame of the library's own commands: header and data in
// one zeroed heap buffer.
class ScsiFrame {
public:
    ScsiFrame(uint16_t targetId, uint32_t dataLength, uint16_t timeout, uint8_t direction = HL_DIR_READ);
    ~ScsiFrame();
    ScsiFrame(const ScsiFrame&) = delete;
    ScsiFrame& operator=(const ScsiFrame&) = delete;

    bool ok() const { return bytes != nullptr; }
    void setCdb(const uint8_t* cdb, uint8_t length);
    // The command's record, the first length bytes of it (all by default).
    template <typename Cdb>
    void setCdb(const Cdb& cdb, uint8_t length = sizeof(Cdb))
    {
        uint8_t bytes[sizeof cdb];
        putRecord(bytes, cdb);
        const uint8_t* first = bytes;
        setCdb(first, static_cast<uint8_t>(length < sizeof cdb ? length : sizeof cdb));
    }
    void setLun(uint8_t lun);
    uint8_t* get() const { return bytes; }
    uint8_t* data() const { return bytes + HL_SCSI_HEADER; }
    // The data length after the command (shortened after an underrun).
    uint32_t dataLength() const;
    const uint8_t* sense() const;

private:
    uint8_t* bytes;
};

uint32_t FireSCSIInquiry(const DevSel* sel, uint32_t length, uint8_t* buffer, uint8_t pageCode);
uint32_t FireReadCapacity(uint32_t ctrlId, uint16_t targetId, uint64_t* size, uint16_t* blockLength,
                          uint8_t* exponent, uint8_t lun);
// SAS drives (interface 2) answer the PHY control and discover mode page,
// others the ATA information page.
uint32_t FireSCSIModesense(const DevSel* sel, uint32_t length, uint8_t* buffer, uint8_t interface);
uint32_t FireSCSISecurityProtocolIn(const DevSel* sel, uint32_t length, uint8_t* buffer, uint8_t* sense);
// luns holds HL_MAX_LUNS numbers.
uint32_t GetLunInfo(uint32_t ctrlId, uint16_t targetId, uint8_t* count, uint8_t* luns);
bool isInvalidCommand(const uint8_t* sense);

uint32_t FireSEPRequest(uint32_t ctrlId, MpiSepRequest* request);
uint32_t LocatePD(uint32_t ctrlId, uint16_t deviceId, uint8_t stopLocate);
// Requests (2,8) and (2,9): the device id at command field byte 0.
uint32_t HlLocateStart(LibCommand* plcp);
uint32_t HlLocateStop(LibCommand* plcp);

/*
 * Sends SCSI commands and enclosure slot requests to a controller as MPI messages. A command lives
 * in one flat frame, an HlScsiRecord header followed by its data, which ScsiFrame allocates and
 * FireScsiCmd takes as both input and output. FireScsiCmd first asks the read cache, then lets a
 * ScsiExchange build the request once and send it again while the device reports that it is busy;
 * status, sense, data and the real length are written back into the frame. The helpers for
 * inquiry, capacity, mode sense, security and LUNs build a command block, fire it and copy the
 * answer out. LocatePD takes the separate path through FireSEPRequest.
 */
#include "hba/library/HlScsi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "base/Sleep.h"
#include "hba/library/HlBytes.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlDeviceCache.h"
#include "hba/library/HlDriver.h"
#include "hba/library/HlScsiCache.h"
#include "hba/library/HlSystem.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlStatus.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/scsi/ScsiCdb.h"
#include "records/scsi/ScsiData.h"

namespace {

constexpr uint32_t kReplySize = 256;
constexpr uint32_t kSenseBuffer = 256;
constexpr uint16_t kFlagsRead = 0x4000;
constexpr uint16_t kFlagsWrite = 0x4001;
// Slept inside the attempt, before it returns, so the retry loop itself needs no delay.
constexpr uint64_t kBusyWaitMs = 1000;
// Counted in 32-bit words: 24 puts the scatter-gather list 96 bytes into the request.
constexpr uint8_t kSglOffsetDwords = 24;
constexpr uint16_t kLongTimeout = 180;
constexpr uint16_t kShortTimeout = 10;
constexpr uint32_t kSepFrameSize = 32;
constexpr uint32_t kReadCapacity16Data = 32;
constexpr uint32_t kReadCapacity10Data = 8;
constexpr uint32_t kModeSenseData = 512;
constexpr uint32_t kSecurityData = 512;
constexpr uint32_t kLunFirstData = 16;
// The library sends the first ten bytes of SECURITY PROTOCOL IN.
constexpr uint8_t kSecurityCdbLength = 10;

// Gives a null pointer instead of throwing when memory runs out, so the result has to be tested
// before use.
std::unique_ptr<uint8_t[]> zeroed(size_t size)
{
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size]());
}

// Takes a snapshot: what an attempt later writes into the frame does not alter it, so a retry
// still works with the length first asked for.
HlScsiRecord headerOf(const uint8_t* frame)
{
    HlScsiRecord header;
    std::memcpy(&header, frame, sizeof header);
    return header;
}

// Not ready with these qualifiers of ASC 4 (becoming ready, initialising,
// in progress, ...) is worth another try.
bool notReadyBusy(uint8_t ascq)
{
    for (uint8_t busy : {0x00, 0x01, 0x02, 0x07, 0x09, 0x11, 0x1A, 0x1C, 0xF2})
        if (ascq == busy)
            return true;
    return false;
}

// Three cases earn a retry: not ready without further detail, not ready with a listed qualifier of
// ASC 4, and ASC 0x29 under whatever key. So 2/04/01 is tried again, while 2/04/03 is reported at
// once.
bool busySense(const SenseCodes& s)
{
    return (s.key == 2 && s.asc == 0 && s.ascq == 0) || (s.key == 2 && s.asc == 4 && notReadyBusy(s.ascq)) ||
           s.asc == 0x29;
}

// What one send tells the retry loop. A set stop wins over busy, and it is also used when the
// device is gone.
struct Attempt {
    uint32_t result = HL_SUCCESS;
    bool busy = false;
    // The reply never came: the command ends at once.
    bool stop = false;
};

// One command with its buffers. Call build once, and attempt after it succeeded, as often as
// needed. The ioctl keeps raw pointers to the request member and the buffers, so the object must
// stay in place after build. The frame is borrowed and must outlive it.
class ScsiExchange {
public:
    ScsiExchange(uint32_t ctrlId, uint8_t* frame) : ctrlId(ctrlId), frame(frame), header(headerOf(frame)) {}

    uint32_t build()
    {
        const char* self = "FireScsiCmd";
        MpiScsiIoRequest r{};
        r.devHandle = header.targetId;
        r.function = MPI_FUNCTION_SCSI_IO_REQUEST;
        r.sglOffset0 = kSglOffsetDwords;
        r.dataLength = header.dataLength;
        // A longer length in the header is cut to the size of the cdb field, which keeps the copy
        // below inside both records. The request carries this length in its ioFlags.
        uint8_t cdbLength = std::min<uint8_t>(header.cdbLength, sizeof header.cdb);
        r.ioFlags = cdbLength;
        r.lun.lun = header.lun;
        std::memcpy(r.cdb, header.cdb, cdbLength);
        uint32_t length = header.dataLength;
        switch (header.direction) {
        case HL_DIR_READ:
            ioctl.direction = kFlagsRead;
            // The direction marks a read either way; with isPhysical at 2 or more the control
            // field simply stays zero.
            if (header.isPhysical <= 1)
                r.control = MPI_SCSIIO_CONTROL_READ;
            // A length of zero gets no buffer, and the ioctl's data pointer and size then stay
            // unset.
            if (length && !(dataIn = zeroed(length)))
                return noMemory(self);
            break;
        case HL_DIR_WRITE:
            ioctl.direction = kFlagsWrite;
            r.control = MPI_SCSIIO_CONTROL_WRITE;
            if (length) {
                if (!(dataOut = zeroed(length)))
                    return noMemory(self);
                // The payload follows the header in the frame, so the caller must have dataLength
                // bytes there. It is copied once, and retries send the same copy.
                std::memcpy(dataOut.get(), frame + HL_SCSI_HEADER, length);
            }
            break;
        // A command without data travels with the read flags, but with no buffer and no control
        // bits.
        case HL_DIR_NONE:
            ioctl.direction = kFlagsRead;
            break;
        case HL_DIR_BOTH:
            CHLDebug_Log(HL_LOG_ERROR, "%s: Invalid direction. Must be either read or write. dir %d", self,
                         header.direction);
            return HL_ERR_INVALID_DIRECTION;
        // An unlisted direction is not refused: the command goes out with direction 0 and no data
        // buffer.
        default:
            ioctl.direction = 0;
            break;
        }
        // Kept in the member because the ioctl points at it long after this function has returned.
        request = r;
        reply = zeroed(kReplySize);
        sense = zeroed(kSenseBuffer);
        if (!reply || !sense)
            return noMemory(self);
        ioctl.ctrlId = ctrlId;
        ioctl.pMessageFrame = &request;
        ioctl.messageFrameSize = sizeof request;
        ioctl.pReplyFrame = reply.get();
        ioctl.replyFrameSize = kReplySize;
        ioctl.pSenseData = sense.get();
        ioctl.senseDataSize = kSenseBuffer;
        ioctl.timeout = header.timeout;
        if (dataIn) {
            ioctl.pDataRead = dataIn.get();
            ioctl.dataReadSize = length;
        }
        if (dataOut) {
            ioctl.pDataWrite = dataOut.get();
            ioctl.dataWriteSize = length;
        }
        return HL_SUCCESS;
    }

    // Sends the command once and writes the outcome into the frame. busyBefore survives a send
    // that failed without a reply to judge: after a busy answer such a failure is tried again,
    // while on the first attempt it ends the command.
    Attempt attempt(bool busyBefore)
    {
        const char* self = "FireScsiCmd";
        Attempt a;
        a.busy = busyBefore;
        // Zero codes stand for "no sense", so the tests further down work whether or not sense
        // data arrived.
        SenseCodes codes{0, 0, 0, true};
        // The buffer is reused by the retries, and an old reply must not be taken for the new one.
        std::memset(reply.get(), 0, kReplySize);
        bool noReply = false;
        uint32_t sent = HlSendMpi(&ioctl, self, &noReply);
        if (noReply) {
            a.result = sent;
            a.stop = true;
            return a;
        }
        if (sent != HL_SUCCESS) {
            a.result = sent;
            return a;
        }
        MpiScsiIoReply r;
        std::memcpy(&r, reply.get(), sizeof r);
        uint16_t masked = r.iocStatus & MPI_IOCSTATUS_MASK;
        // Stored before the IOCStatus is judged, so the caller sees the SCSI status even when the
        // command is reported as failed.
        frame[offsetof(HlScsiRecord, scsiStatus)] = r.scsiStatus;
        CHLDebug_Log(HL_LOG_INFO, "%s:pScsiIoRply->SCSIStatus = 0x%x maskedIOCStatus 0x%x", self,
                     r.scsiStatus, masked);
        CHLDebug_Log(HL_LOG_INFO, "%s:pScsiIoRply->SCSIState = 0x%x", self, r.scsiState);
        // Copies the full length asked for, whatever the status says. How much of it the device
        // really sent shows in dataLength after an underrun.
        if (header.direction == HL_DIR_READ && dataIn)
            std::memcpy(frame + HL_SCSI_HEADER, dataIn.get(), header.dataLength);
        // The result to use if the IOCStatus turns out to be zero; a nonzero one is judged on its
        // own below.
        uint32_t candidate = HL_SUCCESS;
        a.busy = false;
        bool decided = false;
        // The sense buffer is not cleared between attempts, so its content counts just when the
        // controller marks it valid.
        if (r.scsiStatus == MPI_SCSI_STATUS_CHECK_CONDITION &&
            (r.scsiState & MPI_SCSI_STATE_AUTOSENSE_VALID)) {
            uint8_t* senseField = frame + offsetof(HlScsiRecord, senseData);
            std::memcpy(senseField, sense.get(), HL_SENSE_SIZE);
            CHLDebug_DumpBuffer(HL_LOG_DUMP, "SCSI CMD: psp->pRequestSenseData", senseField, HL_SENSE_SIZE);
            codes = HlDecodeSense(senseField);
            candidate = HL_SCSI_CHECK_CONDITION;
            if (!codes.known) {
                CHLDebug_Log(HL_LOG_ERROR,
                             "%s: Sense data does not have valid response format, SenseData[0]:x%x set to "
                             "0x05/0x20/0x00",
                             self, senseField[0]);
                decided = true;
            } else {
                CHLDebug_Log(HL_LOG_INFO, "%s: SenseFormat:0x%x SenseKey:0x%x ASC:0x%x ASCQ:0x%x", self,
                             senseField[0] & 0x7F, codes.key, codes.asc, codes.ascq);
                if (busySense(codes)) {
                    CHLDebug_Log(HL_LOG_INFO, "%s: Retry:0x%x set busy_state", self, retries);
                    sleepMilliseconds(kBusyWaitMs);
                    a.busy = true;
                }
            }
        }
        // A further retry case that busySense does not cover, since its ASC is 0x2A and not 0x29.
        if (!decided && codes.key == 6 && codes.asc == 0x2A && codes.ascq == 0x10) {
            CHLDebug_Log(HL_LOG_INFO,
                         "%s: SenseFormat:0x%x SenseKey:0x%x ASC:0x%x ASCQ:0x%x, Retry:%d set busy_state",
                         self, frame[offsetof(HlScsiRecord, senseData)] & 0x7F, codes.key, codes.asc,
                         codes.ascq, retries);
            sleepMilliseconds(kBusyWaitMs);
            a.busy = true;
            // With a nonzero IOCStatus the code goes on to the checks below, which choose the
            // result while busy stays set, unless the device is gone.
            if (masked == 0) {
                a.result = HL_SCSI_CHECK_CONDITION;
                CHLDebug_Log(HL_LOG_INFO, "%s:busy_state = %d, retry=%d, rval=%d", self, a.busy, retries,
                             a.result);
                return a;
            }
        }
        if (masked == 0) {
            a.result = candidate;
        } else if (masked == MPI_IOCSTATUS_SCSI_DEVICE_NOT_THERE) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: device is not present, it might be removed", self);
            a.result = HL_ERR_DEVICE_NOT_FOUND;
            a.busy = false;
            a.stop = true;
            // A short answer without sense is a success: asking for 255 bytes and getting 36
            // stores 36 as the frame's dataLength. The count is capped at the length requested, so
            // callers can use it as a copy bound. With sense data, or with nothing transferred,
            // the underrun stays an error.
            return a;
        } else if (masked == MPI_IOCSTATUS_SCSI_DATA_UNDERRUN && r.transferCount != 0) {
            if (codes.key == 0 && codes.asc == 0 && codes.ascq == 0) {
                uint32_t count = std::min(r.transferCount, header.dataLength);
                std::memcpy(frame + offsetof(HlScsiRecord, dataLength), &count, sizeof count);
                CHLDebug_Log(HL_LOG_INFO,
                             "%s:FireScsiCmd : psp->dataSize 0x%x pScsiIoRply->TransferCount 0x%x ", self,
                             header.dataLength, r.transferCount);
                a.result = HL_SUCCESS;
            } else {
                a.result = hlIocStatus(masked);
            }
        } else {
            a.result = hlIocStatus(masked);
        }
        CHLDebug_Log(HL_LOG_INFO, "%s:busy_state = %d, retry=%d, rval=%d", self, a.busy, retries, a.result);
        return a;
    }

    // Counted by FireScsiCmd; the exchange itself just logs it.
    uint32_t retries = 0;

private:
    uint32_t noMemory(const char* self)
    {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Memory alloc failed", self);
        return HL_ERR_NO_MEMORY;
    }

    uint32_t ctrlId;
    uint8_t* frame;
    HlScsiRecord header;
    MpiScsiIoRequest request{};
    // Holds plain pointers into the members around it and owns nothing.
    MpiIoctl ioctl{};
    std::unique_ptr<uint8_t[]> reply;
    std::unique_ptr<uint8_t[]> sense;
    std::unique_ptr<uint8_t[]> dataIn;
    std::unique_ptr<uint8_t[]> dataOut;
};

}  // namespace

// Current and deferred errors are decoded alike. The mask drops the top bit of the first byte, so
// 0xF0 and 0x70 both count as fixed format.
SenseCodes HlDecodeSense(const uint8_t* sense)
{
    switch (sense[0] & 0x7F) {
    case SCSI_SENSE_FIXED:
    case SCSI_SENSE_FIXED_DEFERRED: {
        const auto fixed = recordAt<ScsiFixedSense>(sense);
        return {static_cast<uint8_t>(fixed.senseKey & 0xF), fixed.additionalSenseCode,
                fixed.additionalSenseCodeQualifier, true};
    }
    case SCSI_SENSE_DESCRIPTOR:
    case SCSI_SENSE_DESCRIPTOR_DEFERRED: {
        const auto descriptor = recordAt<ScsiDescriptorSense>(sense);
        return {static_cast<uint8_t>(descriptor.senseKey & 0xF), descriptor.additionalSenseCode,
                descriptor.additionalSenseCodeQualifier, true};
    }
    default:
        // An unreadable format is reported as 5/20/00 with known false. isInvalidCommand therefore
        // answers true for it.
        return {5, 0x20, 0, false};
    }
}

// The frame must hold the header followed by dataLength bytes. On return it carries the SCSI
// status, sense data, read data and, after a short transfer, the smaller length.
uint32_t FireScsiCmd(uint32_t ctrlId, uint8_t* frame)
{
    // Created before anything is sent, since it needs the frame as the caller filled it; a hit
    // skips the controller altogether.
    HlCachedRead cached(ctrlId, frame);
    if (cached.served())
        return HL_SUCCESS;
    ScsiExchange exchange(ctrlId, frame);
    uint32_t status = exchange.build();
    if (status != HL_SUCCESS)
        return status;
    Attempt last;
    for (;;) {
        last = exchange.attempt(last.busy);
        if (last.stop || !last.busy || last.result == HL_SUCCESS)
            break;
        // The limit counts the repeats, not the sends: with a limit of 3 a device that stays busy
        // is asked four times, with 0 once. The last busy result is then returned.
        if (exchange.retries >= CHLDebug_GetScsiCommandRetryCount())
            break;
        ++exchange.retries;
    }
    // The cache hears the final result alone, not the busy answers before it.
    cached.keep(last.result);
    return last.result;
}

// Allocates header and data as one zeroed block, so unset header fields, the LUN among them, are
// zero and data bytes never received read as zero.
ScsiFrame::ScsiFrame(uint16_t targetId, uint32_t dataLength, uint16_t timeout, uint8_t direction)
    : bytes(static_cast<uint8_t*>(std::calloc(1, size_t{HL_SCSI_HEADER} + dataLength)))
{
    // Without memory the object still exists but holds a null pointer. Callers must test ok()
    // first, because the setters and readers use the pointer unchecked.
    if (!bytes)
        return;
    HlScsiRecord header{};
    header.targetId = targetId;
    header.isPhysical = HL_SCSI_READ_MARKER;
    header.direction = direction;
    header.timeout = timeout;
    header.dataLength = dataLength;
    std::memcpy(bytes, &header, sizeof header);
}

ScsiFrame::~ScsiFrame() { std::free(bytes); }

// Cuts the command block at HL_SCSI_CDB_MAX and records the shortened length, so length and
// content agree.
void ScsiFrame::setCdb(const uint8_t* cdb, uint8_t length)
{
    length = std::min<uint8_t>(length, HL_SCSI_CDB_MAX);
    bytes[offsetof(HlScsiRecord, cdbLength)] = length;
    std::memcpy(bytes + offsetof(HlScsiRecord, cdb), cdb, length);
}

void ScsiFrame::setLun(uint8_t lun) { bytes[offsetof(HlScsiRecord, lun)] = lun; }

// The allocated length until a command came back short, then the number of bytes received. Read it
// after firing, to bound the copy out of the frame.
uint32_t ScsiFrame::dataLength() const
{
    return fieldAt<uint32_t>(bytes, offsetof(HlScsiRecord, dataLength));
}

// Points into the frame, so it is valid just as long as the frame lives.
const uint8_t* ScsiFrame::sense() const { return bytes + offsetof(HlScsiRecord, senseData); }

// Page code 0 asks for the standard inquiry, other values for a vital product data page. The
// buffer must hold length bytes and is cleared first, so a short answer leaves zeros behind it; a
// length above 0xFF is refused before the buffer is touched.
uint32_t FireSCSIInquiry(const DevSel* sel, uint32_t length, uint8_t* buffer, uint8_t pageCode)
{
    if (length > 0xFF) {
        HL_LOG(HL_LOG_ERROR, "%s: allocation length 0x%x is above 0xFF", length);
        return HL_ERR_INCORRECT_DATA_SIZE;
    }
    std::memset(buffer, 0, length);
    ScsiFrame frame(sel->targetId, length, kLongTimeout);
    if (!frame.ok()) {
        HL_LOG(HL_LOG_ERROR, "%s: Memory alloc failed");
        return HL_ERR_NO_MEMORY;
    }
    // Page 0x84 is requested as page 0 with EVPD still set, because evpd is taken from pageCode
    // and not from page. The caller then receives the list of supported pages. Page 0x80 goes out
    // unchanged.
    uint8_t page = pageCode == 0x84 ? 0 : pageCode;
    ScsiInquiryCdb cdb{};
    cdb.operationCode = SCSI_OP_INQUIRY;
    cdb.evpd = pageCode ? 1 : 0;
    cdb.pageCode = page;
    cdb.allocationLength.set(length);
    frame.setCdb(cdb);
    uint32_t status = FireScsiCmd(sel->ctrlId, frame.get());
    if (status != HL_SUCCESS) {
        HL_LOG(HL_LOG_ERROR, "%s: FireSCSIInquiry failed!! retVal 0x%X", status);
        return status;
    }
    std::memcpy(buffer, frame.data(), std::min(frame.dataLength(), length));
    return HL_SUCCESS;
}

// Tries READ CAPACITY (16) and falls back to the 10-byte form if that fails. The size is the
// address of the last block, not the number of blocks: a disk of 1000 blocks gives 999. The
// fallback leaves the exponent at zero.
uint32_t FireReadCapacity(uint32_t ctrlId, uint16_t targetId, uint64_t* size, uint16_t* blockLength,
                          uint8_t* exponent, uint8_t lun)
{
    *size = 0;
    *blockLength = 0;
    *exponent = 0;
    // Both frames are allocated up front, so running out of memory shows before a command is sent.
    ScsiFrame ten(targetId, kReadCapacity10Data, kLongTimeout);
    if (!ten.ok()) {
        HL_LOG(HL_LOG_ERROR, "%s:  Memory alloc failed");
        return HL_ERR_NO_MEMORY;
    }
    ScsiFrame sixteen(targetId, kReadCapacity16Data, kLongTimeout);
    if (!sixteen.ok()) {
        HL_LOG(HL_LOG_ERROR, "%s: ReadCap16 Memory alloc failed");
        return HL_ERR_NO_MEMORY;
    }
    ScsiServiceActionIn16Cdb cdb16{};
    cdb16.operationCode = 0x9E;
    // Operation 0x9E is shared by several commands; this service action selects READ CAPACITY
    // (16).
    cdb16.serviceAction = 0x10;
    cdb16.allocationLength.set(kReadCapacity16Data);
    sixteen.setCdb(cdb16);
    sixteen.setLun(lun);
    uint32_t status = FireScsiCmd(ctrlId, sixteen.get());
    if (status == HL_SUCCESS) {
        const auto capacity = recordAt<ScsiReadCapacity16Data>(sixteen.data());
        *size = capacity.returnedLogicalBlockAddress.get();
        HL_LOG(HL_LOG_INFO, "%s: lbaHigh = 0x%x, lbaLow = 0x%x", static_cast<uint32_t>(*size >> 32),
               static_cast<uint32_t>(*size));
        HL_LOG(HL_LOG_INFO, "%s: *pSize = 0x%llx", static_cast<unsigned long long>(*size));
        // The low 16 bits of the length.
        *blockLength = static_cast<uint16_t>(capacity.logicalBlockLength.get());
        *exponent = capacity.physicalBlockExponent & 0xF;
        return HL_SUCCESS;
    }
    HL_LOG(HL_LOG_INFO, "%s: ReadCap16 failed retVal 0x%x, Try ReadCap10", status);
    uint8_t cdb10[10] = {0x25};
    ten.setCdb(cdb10, sizeof cdb10);
    status = FireScsiCmd(ctrlId, ten.get());
    if (status != HL_SUCCESS) {
        HL_LOG(HL_LOG_ERROR, "%s failed!! retVal 0x%X", status);
        return status;
    }
    const auto capacity = recordAt<ScsiReadCapacity10Data>(ten.data());
    uint32_t lba = capacity.returnedLogicalBlockAddress.get();
    HL_LOG(HL_LOG_INFO, "%s: pReadCap->lba= 0x%x ", lba);
    // In the 10-byte answer this value means the last address does not fit in 32 bits. The longer
    // command has already failed, so the function returns success with size and block length at
    // zero, and callers must take that as unknown.
    if (lba == 0xFFFFFFFF) {
        HL_LOG(HL_LOG_INFO, "%s: size was all F's but ReadCap16 failed");
        return HL_SUCCESS;
    }
    *size = lba;
    *blockLength = static_cast<uint16_t>(capacity.logicalBlockLength.get());
    return HL_SUCCESS;
}

// The answer's layout depends on the interface: SAS drives get a MODE SENSE (6), the others an
// INQUIRY for a product data page. The caller has to parse the buffer accordingly.
uint32_t FireSCSIModesense(const DevSel* sel, uint32_t length, uint8_t* buffer, uint8_t interface)
{
    std::memset(buffer, 0, length);
    // The frame has room for 512 bytes whatever the caller's length, since the command blocks
    // below ask for fixed amounts.
    ScsiFrame frame(sel->targetId, kModeSenseData, kShortTimeout);
    if (!frame.ok()) {
        HL_LOG(HL_LOG_ERROR, "%s: Memory alloc failed");
        return HL_ERR_NO_MEMORY;
    }
    const uint8_t sas[6] = {0x1A, 0x08, 0x19, 0x01, 0xFF, 0x00};
    const uint8_t sata[6] = {0x12, 0x01, 0x89, 0x02, 0x00, 0x00};
    frame.setCdb(interface == INTF_TYPE_SAS ? sas : sata, 6);
    uint32_t status = FireScsiCmd(sel->ctrlId, frame.get());
    if (status != HL_SUCCESS)
        return status;
    // Bounded by what came back and by the caller's buffer; the rest of the buffer stays zero.
    uint32_t n = std::min(frame.dataLength(), length);
    std::memcpy(buffer, frame.data(), n);
    CHLDebug_DumpBuffer(HL_LOG_DUMP, "Mode Sense Buffer", buffer, n);
    return HL_SUCCESS;
}

// The sense output is filled when the command fails and left alone on success or when memory runs
// out.
uint32_t FireSCSISecurityProtocolIn(const DevSel* sel, uint32_t length, uint8_t* buffer, uint8_t* sense)
{
    std::memset(buffer, 0, length);
    ScsiFrame frame(sel->targetId, kSecurityData, kLongTimeout);
    if (!frame.ok()) {
        HL_LOG(HL_LOG_ERROR, "%s: Memory alloc failed");
        return HL_ERR_NO_MEMORY;
    }
    ScsiSecurityProtocolInCdb cdb{};
    cdb.operationCode = 0xA2;
    cdb.securityProtocol = 0x01;
    cdb.securityProtocolSpecific.set(0x0001);
    // The length in 512-byte blocks.
    cdb.flags = 0x80;
    // A length of 512 becomes 1 block.
    cdb.allocationLength.set(length / 512);
    frame.setCdb(cdb, kSecurityCdbLength);
    uint32_t status = FireScsiCmd(sel->ctrlId, frame.get());
    if (status != HL_SUCCESS) {
        std::memcpy(sense, frame.sense(), HL_SENSE_SIZE);
        HL_LOG(HL_LOG_ERROR, "%s: FireSCSISecurityProtocolIn failed!! retVal 0x%X", status);
        CHLDebug_DumpBuffer(HL_LOG_DUMP, "pRequestSenseData: ", sense, HL_SENSE_SIZE);
        return status;
    }
    // The smallest of the bytes received, the caller's buffer and the frame's own data area, so
    // neither side of the copy is overrun.
    uint32_t n = std::min({frame.dataLength(), length, kSecurityData});
    std::memcpy(buffer, frame.data(), n);
    CHLDebug_DumpBuffer(HL_LOG_DUMP, "pBuffer: ", buffer, n);
    return HL_SUCCESS;
}

// Asks twice: a short first command tells how long the list is, the second fetches it. luns must
// have room for HL_MAX_LUNS entries. Use count and luns after HL_SUCCESS only, since count is
// already set between the two commands.
uint32_t GetLunInfo(uint32_t ctrlId, uint16_t targetId, uint8_t* count, uint8_t* luns)
{
    const char* self = "GetLunInfo";
    // A target missing from the library's device table is refused before anything is sent.
    if (!GetDeviceByTargetId(ctrlId, targetId))
        return HL_ERR_DEVICE_NOT_FOUND;
    ScsiFrame first(targetId, kLunFirstData, kShortTimeout);
    if (!first.ok()) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pSCSIPassthru] Memory alloc failed\n", self);
        return HL_ERR_NO_MEMORY;
    }
    ScsiReportLunsCdb cdb{};
    cdb.operationCode = SCSI_OP_REPORT_LUNS;
    cdb.allocationLength.set(kLunFirstData);
    first.setCdb(cdb);
    uint32_t status = FireScsiCmd(ctrlId, first.get());
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ENTRY, "%s: Exit retVal= 0x%x", self, status);
        return status;
    }
    CHLDebug_DumpBuffer(HL_LOG_DUMP, "scsi_report_lun_scan 1", first.data(), kLunFirstData);
    // The library keeps room for 32 LUNs; a longer list is cut there.
    constexpr uint32_t kHead = sizeof(ScsiReportLunsHeader);
    constexpr uint32_t kLun = sizeof(ScsiLun);
    // The list length is in bytes, without the header. With 8-byte entries a length of 16 means
    // two LUNs, and the second command then asks for 8 * 2 + 8 = 24 bytes.
    uint32_t listed = std::min<uint32_t>(
        recordAt<ScsiReportLunsHeader>(first.data()).lunListLength.get() / kLun, HL_MAX_LUNS);
    *count = static_cast<uint8_t>(listed);
    uint32_t allocation = kLun * listed + kHead;
    ScsiFrame second(targetId, 64 * listed + 72, kShortTimeout);
    if (!second.ok()) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pSCSIPassthru] Memory alloc failed\n", self);
        return HL_ERR_NO_MEMORY;
    }
    ScsiReportLunsCdb cdb2{};
    cdb2.operationCode = SCSI_OP_REPORT_LUNS;
    // The low 16 bits of the allocation.
    cdb2.allocationLength.set(allocation & 0xFFFF);
    second.setCdb(cdb2);
    status = FireScsiCmd(ctrlId, second.get());
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ENTRY, "%s: Exit retVal= 0x%x", self, status);
        return status;
    }
    CHLDebug_DumpBuffer(HL_LOG_DUMP, "scsi_report_lun_scan 2", second.data(), allocation);
    // Never past what the allocation asked for, nor what came back.
    uint32_t returned = std::min(second.dataLength(), allocation);
    // The list may have changed between the commands and the answer may be short, so the count is
    // the least of three figures: the new list, the first list and the whole entries received.
    // With 16 bytes returned, (16 - 8) / 8 leaves one. The test against kHead keeps the unsigned
    // subtraction from wrapping.
    uint32_t n = std::min({recordAt<ScsiReportLunsHeader>(second.data()).lunListLength.get() / kLun, listed,
                           returned >= kHead ? (returned - kHead) / kLun : 0u});
    *count = static_cast<uint8_t>(n);
    for (uint32_t i = 0; i < n; ++i)
        luns[i] = recordAt<ScsiLun>(second.data() + kHead + kLun * i).lun;
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Exit retVal= 0x%x", self, status);
    return status;
}

// Tells whether the device rejected the operation code itself (5/20/00), as opposed to a bad field
// or another error.
bool isInvalidCommand(const uint8_t* sense)
{
    SenseCodes codes = HlDecodeSense(sense);
    if (!codes.known)
        HL_LOG(HL_LOG_ERROR,
               "%s: Sense data does not have valid response format, SenseData[0]:x%x set to 0x05/0x20/0x00",
               sense[0]);
    HL_LOG(HL_LOG_INFO, "%s: senseFormat: 0x%x, senseKey: 0x%x, asc: 0x%x, ascq: 0x%x", sense[0] & 0x7F,
           codes.key, codes.asc, codes.ascq);
    return codes.key == 5 && codes.asc == 0x20 && codes.ascq == 0;
}

// The caller sets action, flags, enclosure handle, slot and, for a write, slotStatus; the
// remaining header fields are overwritten here. On success slotStatus is replaced by the reply's
// value, after a write too, so the request is input and output at once. There is no retry.
uint32_t FireSEPRequest(uint32_t ctrlId, MpiSepRequest* request)
{
    const char* self = "FireSEPRequest";
    request->function = MPI_FUNCTION_SCSI_ENCLOSURE_PROCESSOR;
    request->chainOffset = 0;
    request->vpId = 0;
    request->vfId = 0;
    auto reply = zeroed(kSepFrameSize);
    auto sense = zeroed(kSenseBuffer);
    if (!reply || !sense) {
        CHLDebug_Log(HL_LOG_ERROR, "%s:  Memory alloc failed", self);
        return HL_ERR_NO_MEMORY;
    }
    MpiIoctl ioctl{};
    ioctl.ctrlId = ctrlId;
    // Reading a status is the one action sent with direction 0; the others are marked as writes.
    ioctl.direction = request->action == MPI_SEP_ACTION_READ_STATUS ? 0 : 1;
    ioctl.pMessageFrame = request;
    ioctl.messageFrameSize = kSepFrameSize;
    ioctl.pReplyFrame = reply.get();
    ioctl.replyFrameSize = kSepFrameSize;
    ioctl.pSenseData = sense.get();
    ioctl.senseDataSize = kSenseBuffer;
    uint32_t status = HlSendMpi(&ioctl, self);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_INFO, "%s:  SendMpiIoctl returned rval = 0x%x", self, status);
        return status;
    }
    uint16_t masked = HlReplyIocStatus(reply.get());
    // The request was delivered but the controller refused it; slotStatus then keeps the caller's
    // value.
    if (masked != 0) {
        CHLDebug_Log(HL_LOG_ERROR, "%s:  SendMpiIoctl returned maskedIOCStatus = 0x%x", self, masked);
        return hlIocStatus(masked);
    }
    request->slotStatus = fieldAt<uint32_t>(reply.get(), offsetof(MpiSepReply, slotStatus));
    return HL_SUCCESS;
}

// Switches the identify request of a drive's slot on or off by reading the slot status, changing
// one bit and writing it back. The result is that of the write.
uint32_t LocatePD(uint32_t ctrlId, uint16_t deviceId, uint8_t stopLocate)
{
    const char* self = "LocatePD";
    ItPdInfo* found = HlPdOfCtrl(ctrlId, deviceId);
    if (!found)
        return HL_ERR_DEVICE_NOT_FOUND;
    // Works on a copy, so the checks and both requests see the same values.
    ItPdInfo entry = *found;
    // A drive behind SGPIO needs no enclosure device, as its slot is addressed through a handle of
    // its own.
    if (entry.EnclDeviceId == HL_NO_DEVICE_ID && entry.enclType != HL_ENCL_KIND_SGPIO) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Device Not Within Enclosure", self);
        return HL_ERR_CANNOT_LOCATE;
    }
    if (entry.EnclDeviceId != HL_NO_DEVICE_ID && entry.enclType == HL_ENCL_KIND_UNKNOWN) {
        CHLDebug_Log(HL_LOG_ERROR,
                     "%s: Device within Enclosure, but Enclosure management type is UNKNOWN, can not locate",
                     self);
        return HL_ERR_CANNOT_LOCATE;
    }
    MpiSepRequest request{};
    // Three sources for the handle: the SGPIO one, the entry's own index if it is itself an
    // enclosure, otherwise the index of the zoned enclosure the drive sits in.
    if (entry.enclType == HL_ENCL_KIND_SGPIO)
        request.enclosureHandle = entry.gpioEnclHandle;
    else if (HlPdIsEnclosure(entry))
        request.enclosureHandle = entry.EnclIndex;
    else
        request.enclosureHandle = entry.zonedEnclIndex;
    request.slot = entry.slotNumber;
    request.flags = MPI_SEP_FLAGS_ENCLOSURE_SLOT_ADDRESS;
    request.action = MPI_SEP_ACTION_READ_STATUS;
    uint32_t status = FireSEPRequest(ctrlId, &request);
    // A failed read does not end the operation: the write then starts from zero and carries no
    // other request bits.
    uint32_t slotStatus = 0;
    if (status == HL_SUCCESS) {
        slotStatus = request.slotStatus;
        CHLDebug_Log(HL_LOG_INFO, "%s: Read FireSEPRequest Success slotStatus = 0x%x", self, slotStatus);
    } else {
        CHLDebug_Log(HL_LOG_INFO, "%s: Read FireSEPRequest Failed rval = 0x%x", self, status);
    }
    if (stopLocate)
        slotStatus &= ~MPI_SEP_SLOTSTATUS_REQUEST_IDENTIFY;
    else
        slotStatus |= MPI_SEP_SLOTSTATUS_REQUEST_IDENTIFY;
    // A fresh request, so nothing from the read goes out again except the handle, the slot and the
    // status word with its changed bit.
    MpiSepRequest write{};
    write.enclosureHandle = request.enclosureHandle;
    write.slot = request.slot;
    write.flags = MPI_SEP_FLAGS_ENCLOSURE_SLOT_ADDRESS;
    write.action = MPI_SEP_ACTION_WRITE_STATUS;
    write.slotStatus = slotStatus;
    CHLDebug_Log(HL_LOG_INFO, "%s:  stopLocate = 0x%x, sepReq.SlotStatus = 0x%x", self, stopLocate,
                 slotStatus);
    status = FireSEPRequest(ctrlId, &write);
    if (status != HL_SUCCESS)
        CHLDebug_Log(HL_LOG_ERROR, "%s:  FireSEPRequest Failed rval = 0x%x", self, status);
    else
        CHLDebug_Log(HL_LOG_INFO, "%s:  FireSEPRequest Success", self);
    return status;
}

// The device id is taken from the first two bytes of the command's parameters, here and in
// HlLocateStop; the two differ in the last argument.
uint32_t HlLocateStart(LibCommand* plcp)
{
    return LocatePD(plcp->ctrlId, fieldAt<uint16_t>(plcp->cmdFields, 0), 0);
}

uint32_t HlLocateStop(LibCommand* plcp)
{
    return LocatePD(plcp->ctrlId, fieldAt<uint16_t>(plcp->cmdFields, 0), 1);
}

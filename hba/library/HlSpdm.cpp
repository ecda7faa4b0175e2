/*
 * Carries out three security-slot requests on a controller: exporting a CSR, importing a
 * certificate chain and invalidating a slot. Each entry point first has the command checked, which
 * yields the caller's record buffer or an error status, then builds a toolbox frame for its
 * operation and sends it through one shared exchange. That exchange reports a failed send and a
 * non-zero IOC status as separate errors. Outgoing and incoming payloads pass through heap buffers
 * owned by the entry point for the length of the call. The export alone writes results back into
 * the caller's record, and does so after the exchange has succeeded.
 */
#include "hba/library/HlSpdm.h"

#include <cstring>
#include <memory>
#include <new>

#include "hba/library/HlDebug.h"
#include "hba/library/HlDriver.h"
#include "hba/library/HlSystem.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlRecords.h"
#include "records/hostlink/HlStatus.h"
#include "records/mfi/ZrPlatformSecurity.h"
#include "records/mpi/MpiMessages.h"
#include "records/mpi/MpiSecurityTool.h"

namespace {

// The caller's buffer of the descriptor, when it is there and large enough.
struct SlotRequest {
    uint32_t status = HL_SUCCESS;
    uint8_t* buffer = nullptr;
};

// Tests run from the outside in, since each one relies on the one before: the command and its
// descriptor, the declared length, the buffer address, then the controller. recordName and self
// serve the log lines.
SlotRequest checked(LibCommand* plcp, uint32_t recordSize, const char* recordName, const char* self)
{
    SlotRequest r;
    if (!plcp || !plcp->data) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pDcmdInput->pData] is NULL", self);
        r.status = HL_ERR_NULL_POINTER;
        return r;
    }
    HlDcmdRecord d;
    std::memcpy(&d, plcp->data, sizeof d);
    // The length is a minimum: a buffer of exactly recordSize bytes or more passes, one byte less
    // is refused.
    if (d.dataLength < recordSize) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: dataTransferLength (0x%x) < %s (0x%lx)", self, d.dataLength,
                     recordName, static_cast<unsigned long>(recordSize));
        r.status = HL_ERR_INCORRECT_DATA_SIZE;
        return r;
    }
    // The descriptor holds the address as raw bytes, so it is copied into a 64-bit integer and
    // narrowed through uintptr_t to the pointer width of the build.
    uint64_t address = 0;
    std::memcpy(&address, static_cast<const uint8_t*>(plcp->data) + offsetof(HlDcmdRecord, buffer),
                sizeof address);
    r.buffer = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(address));
    if (!r.buffer) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pDcmdInput->pData] is NULL", self);
        r.status = HL_ERR_NULL_POINTER;
        return r;
    }
    // At this point the buffer is already set, so a result with an unknown controller has a
    // non-null buffer. Callers must test status, not buffer.
    if (!GetCtrl(plcp->ctrlId)) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Invalid ctrlID: 0x%x", self, plcp->ctrlId);
        r.status = HL_ERR_INVALID_CTRL;
    }
    return r;
}

MpiSecurityToolRequest frameFor(uint8_t operation, uint8_t slotGroup, uint8_t slot)
{
    // Value initialisation leaves the parameters, data offsets and data lengths at zero, so an
    // operation fills in just the ones it uses.
    MpiSecurityToolRequest frame{};
    frame.tool = MPI_TOOLBOX_SECURITY;
    frame.function = MPI_FUNCTION_TOOLBOX;
    frame.slotGroup = slotGroup;
    frame.slot = slot;
    frame.operation = operation;
    return frame;
}

// One request with its buffers and log texts. The pointers are borrowed and must outlive the call;
// a null dataOut or dataIn means no transfer that way. failedCall and failedIoc are formats taking
// self, while statusLine takes self, the IOC status and the log info, in that order.
struct Exchange {
    uint32_t ctrlId;
    MpiSecurityToolRequest* frame;
    MpiSecurityToolReply* reply;
    void* dataOut;
    uint32_t dataOutLength;
    void* dataIn;
    uint32_t dataInLength;
    const char* failedCall;
    const char* failedIoc;
    const char* statusLine;
    const char* self;
};

uint32_t exchange(const Exchange& x)
{
    MpiIoctl ioctl{};
    ioctl.ctrlId = x.ctrlId;
    ioctl.timeout = HL_SPDM_TIMEOUT_SECONDS;
    ioctl.pMessageFrame = x.frame;
    ioctl.messageFrameSize = sizeof *x.frame;
    ioctl.pReplyFrame = x.reply;
    ioctl.replyFrameSize = sizeof *x.reply;
    // The direction is set to 1 when there is data to write, even if a read follows in the same
    // request. With neither buffer, as in slot management, it stays 0.
    if (x.dataOut) {
        ioctl.pDataWrite = x.dataOut;
        ioctl.dataWriteSize = x.dataOutLength;
        ioctl.direction = 1;
    }
    if (x.dataIn) {
        ioctl.pDataRead = x.dataIn;
        ioctl.dataReadSize = x.dataInLength;
    }
    CHLDebug_DumpBuffer(HL_LOG_DUMP, "mpiIoctl.pMessageFrame", x.frame, sizeof *x.frame);
    // The invalidation looks for the no-reply sentinel too: without it a
    // request the driver never answered would read as done.
    uint32_t status = HlSendMpi(&ioctl, x.self);
    // A failed send returns before the reply is looked at, so an IOC status is taken only from a
    // request that went through.
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, x.failedCall, x.self);
        return status;
    }
    CHLDebug_DumpBuffer(HL_LOG_DUMP, "pSecCntrlReply", x.reply, sizeof *x.reply);
    uint16_t ioc = HlReplyIocStatus(x.reply);
    // The log info is cut to its low 20 bits for the log: 0x12345678 would print as 0x45678. It
    // plays no part in the returned status.
    CHLDebug_Log(HL_LOG_INFO, x.statusLine, x.self, ioc, HlReplyLogInfo(x.reply) & 0xFFFFF);
    if (ioc != 0) {
        CHLDebug_Log(HL_LOG_ERROR, x.failedIoc, x.self);
        return hlIocStatus(ioc);
    }
    return HL_SUCCESS;
}

}  // namespace

uint32_t ExportCSR(LibCommand* plcp)
{
    const char* self = "ExportCSR";
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Entry", self);
    SlotRequest r = checked(plcp, sizeof(ZR_CTRL_PSEC_CSR_REQ_RES), "ZR_CTRL_PSEC_CSR_REQ_RES", self);
    if (r.status != HL_SUCCESS)
        return r.status;
    // Working on a local copy means the subject length that is checked below is the same one used
    // for the frame and the copy.
    ZR_CTRL_PSEC_CSR_REQ_RES record;
    std::memcpy(&record, r.buffer, sizeof record);
    // The subject is copied out of a 256-byte field: a longer length would
    // read past the record.
    if (record.subjectLength > MPI_SECURITY_SUBJECT_MAX) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: subject length 0x%x is above 0x%x", self, record.subjectLength,
                     MPI_SECURITY_SUBJECT_MAX);
        return HL_ERR_INCORRECT_DATA_SIZE;
    }
    MpiSecurityToolRequest frame = frameFor(MPI_SECURITY_OP_EXPORT_CSR, record.slotGroup, record.slot);
    frame.parameter[0] = record.groupValue[0];
    frame.parameter[1] = record.groupValue[1];
    frame.dataOutSgl = 44;
    frame.dataInSgl = 56;
    frame.dataOutLength = record.subjectLength;
    frame.dataInLength = MPI_SECURITY_CSR_MAX;
    // Both buffers are zeroed at their full size, but just subjectLength bytes of the subject are
    // sent.
    std::unique_ptr<uint8_t[]> subject(new (std::nothrow) uint8_t[MPI_SECURITY_SUBJECT_MAX]());
    std::unique_ptr<uint8_t[]> csr(new (std::nothrow) uint8_t[MPI_SECURITY_CSR_MAX]());
    if (!subject || !csr) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Memory alloc failed", self);
        return HL_ERR_NO_MEMORY;
    }
    std::memcpy(subject.get(), record.subject, record.subjectLength);
    CHLDebug_DumpBuffer(HL_LOG_DUMP, "mpiIoctl.pDataWrite", subject.get(), record.subjectLength);
    CHLDebug_DumpBuffer(HL_LOG_DUMP, "Before: mpiIoctl.pDataRead", csr.get(), MPI_SECURITY_CSR_MAX);
    MpiSecurityToolReply reply{};
    uint32_t status = exchange({plcp->ctrlId, &frame, &reply, subject.get(), record.subjectLength, csr.get(),
                                MPI_SECURITY_CSR_MAX, "%s: Failed to Export CSR", "%s: ExportCSR failed",
                                "%s: IOCStatus = 0x%x, IOCLogInfo = 0x%x", self});
    if (status != HL_SUCCESS)
        return status;
    CHLDebug_DumpBuffer(HL_LOG_DUMP, "mpiIoctl.pDataRead", csr.get(), MPI_SECURITY_CSR_MAX);
    // The length comes from the controller's reply, so it is capped at the buffer size; otherwise
    // a larger value would make the copy below read past csr.
    uint32_t length = reply.csrLength < MPI_SECURITY_CSR_MAX ? reply.csrLength : MPI_SECURITY_CSR_MAX;
    uint16_t stored = static_cast<uint16_t>(length);
    // Only the length and that many CSR bytes are written back; the other fields, and any bytes
    // after the CSR, keep what the caller had there. An earlier failure leaves the record
    // untouched.
    std::memcpy(r.buffer + offsetof(ZR_CTRL_PSEC_CSR_REQ_RES, csrLength), &stored, sizeof stored);
    std::memcpy(r.buffer + offsetof(ZR_CTRL_PSEC_CSR_REQ_RES, csr), csr.get(), length);
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Exit", self);
    return HL_SUCCESS;
}

uint32_t ImportCertificateChain(LibCommand* plcp)
{
    const char* self = "ImportCertificateChain";
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Entry", self);
    SlotRequest r = checked(plcp, sizeof(ZR_CTRL_PSEC_CER_CHAIN_REQ), "ZR_CTRL_PSEC_CER_CHAIN_REQ", self);
    if (r.status != HL_SUCCESS)
        return r.status;
    const uint8_t* record = r.buffer;
    MpiSecurityToolRequest frame =
        frameFor(MPI_SECURITY_OP_IMPORT_CHAIN, record[offsetof(ZR_CTRL_PSEC_CER_CHAIN_REQ, slotGroup)],
                 record[offsetof(ZR_CTRL_PSEC_CER_CHAIN_REQ, slot)]);
    // Flag bits outside the seal mask are dropped and do not reach the controller.
    frame.parameter[0] = record[offsetof(ZR_CTRL_PSEC_CER_CHAIN_REQ, flags)] & ZR_PSEC_CHAIN_SEAL;
    frame.dataOutSgl = 44;
    frame.dataOutLength = MPI_SECURITY_CHAIN_SIZE;
    // No zeroing is needed here, because the copy below fills all MPI_SECURITY_CHAIN_SIZE bytes.
    // The record has no length read from it: the full fixed size is always sent.
    std::unique_ptr<uint8_t[]> chain(new (std::nothrow) uint8_t[MPI_SECURITY_CHAIN_SIZE]);
    if (!chain) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Memory alloc failed", self);
        return HL_ERR_NO_MEMORY;
    }
    std::memcpy(chain.get(), record + offsetof(ZR_CTRL_PSEC_CER_CHAIN_REQ, chain), MPI_SECURITY_CHAIN_SIZE);
    CHLDebug_DumpBuffer(HL_LOG_DUMP, "pCerChainReq->cerChainData", chain.get(), MPI_SECURITY_CHAIN_SIZE);
    CHLDebug_DumpBuffer(HL_LOG_DUMP, "mpiIoctl.pDataWrite", chain.get(), MPI_SECURITY_CHAIN_SIZE);
    MpiSecurityToolReply reply{};
    uint32_t status =
        exchange({plcp->ctrlId, &frame, &reply, chain.get(), MPI_SECURITY_CHAIN_SIZE, nullptr, 0,
                  "%s: Failed to Import Certificate Chain", "%s: ImportCertificateChain failed",
                  "%s: IOCStatus = 0x%x, IOCLogInfo= 0x%x", self});
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Exit rval = 0x%x", self, status);
    return status;
}

uint32_t SlotManagement(LibCommand* plcp)
{
    const char* self = "SlotManagement";
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Entry", self);
    SlotRequest r = checked(plcp, sizeof(ZR_CTRL_PSEC_SLOT_MGMT_REQ), "ZR_CTRL_PSEC_SLOT_MGMT_REQ", self);
    if (r.status != HL_SUCCESS)
        return r.status;
    const auto slot = recordAt<ZR_CTRL_PSEC_SLOT_MGMT_REQ>(r.buffer);
    MpiSecurityToolRequest frame = frameFor(MPI_SECURITY_OP_SLOT_MANAGEMENT, slot.slotGroup, slot.slot);
    // This parameter is fixed, so invalidation is the one slot action offered; the caller chooses
    // just the group and slot. No data moves either way, and the result is the status alone.
    frame.parameter[0] = MPI_SECURITY_INVALIDATE_PARAMETER;
    MpiSecurityToolReply reply{};
    uint32_t status = exchange({plcp->ctrlId, &frame, &reply, nullptr, 0, nullptr, 0,
                                "%s: Failed to manage certificate slots", "%s: SlotManagement failed",
                                "%s: IOCStatus = 0x%x, IOCLogInfo= 0x%x", self});
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Exit rval = 0x%x", self, status);
    return status;
}

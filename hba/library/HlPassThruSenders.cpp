// The SATA, NVMe and SMP pass-through records, each sent as one MPI request,
// with the reply's status, response and data copied back into the record.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "hba/library/HlBytes.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlDriver.h"
#include "hba/library/HlPassThru.h"
#include "hba/library/HlSystem.h"
#include "records/hostlink/HlRecords.h"
#include "records/hostlink/HlStatus.h"
#include "records/mpi/MpiDeviceMessages.h"

namespace {

constexpr uint32_t kSenseSize = 256;
constexpr uint32_t kSataReplySize = sizeof(MpiSataPassthroughReply);
constexpr uint32_t kNvmeRequestExtra = 36;
constexpr uint32_t kNvmeCommandOffset = sizeof(MpiNvmeEncapsulatedRequest);
constexpr uint32_t kNvmeReplySize = sizeof(MpiNvmeEncapsulatedErrorReply);
constexpr uint32_t kSmpRequestHead = sizeof(MpiSmpPassthroughRequest);
constexpr uint32_t kSmpReplyHead = sizeof(MpiSmpPassthroughReply);
constexpr uint32_t kSmpReplyEmpty = 28;
// Bytes of the SMP record that request (6,1) places differently.
constexpr uint32_t kSmp1SasStatus = 9;
constexpr uint32_t kSmp1Timeout = 10;

std::unique_ptr<uint8_t[]> zeroed(size_t size)
{
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size]());
}

// The buffers of one request, with the direction of its data.
struct Transfer {
    std::unique_ptr<uint8_t[]> in;
    std::unique_ptr<uint8_t[]> out;
};

// false with *status when the direction is refused or memory is short.
bool prepareData(MpiIoctl* ioctl, Transfer* t, uint8_t direction, const uint8_t* data, uint32_t length,
                 const char* self, uint32_t* status)
{
    if (direction == HL_DIR_BOTH) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Invalid direction. Must be either read or write. dir 0x%x", self,
                     direction);
        *status = HL_ERR_INVALID_DIRECTION;
        return false;
    }
    if (length == 0)
        return true;
    bool read = direction == HL_DIR_READ;
    std::unique_ptr<uint8_t[]>& buffer = read ? t->in : t->out;
    buffer = zeroed(length);
    if (!buffer) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Memory alloc failed", self);
        *status = HL_ERR_NO_MEMORY;
        return false;
    }
    if (read) {
        ioctl->pDataRead = buffer.get();
        ioctl->dataReadSize = length;
        return true;
    }
    std::memcpy(buffer.get(), data, length);
    ioctl->pDataWrite = buffer.get();
    ioctl->dataWriteSize = length;
    ioctl->direction = direction == HL_DIR_WRITE ? 1 : 0;
    return true;
}

}  // namespace

uint32_t FireSATACmd(uint32_t ctrlId, uint8_t* record)
{
    const char* self = "FireSATACmd";
    if (!GetCtrl(ctrlId))
        return HL_ERR_INVALID_CTRL;
    HlStpRecord head;
    std::memcpy(&head, record, sizeof head);
    MpiSataPassthroughRequest request{};
    request.devHandle = head.targetId;
    request.function = MPI_FUNCTION_SATA_PASSTHROUGH;
    request.passthroughFlags = static_cast<uint16_t>(head.stpFlags);
    request.dataLength = head.dataLength;
    std::memcpy(request.commandFis, head.fis, sizeof request.commandFis);
    MpiIoctl ioctl{};
    Transfer data;
    uint32_t status = HL_SUCCESS;
    uint8_t* area = record + sizeof head + head.fisLength;
    if (!prepareData(&ioctl, &data, head.direction, area, head.dataLength, self, &status))
        return status;
    auto reply = zeroed(kSataReplySize);
    auto sense = zeroed(kSenseSize);
    if (!reply || !sense) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Memory alloc failed", self);
        return HL_ERR_NO_MEMORY;
    }
    ioctl.ctrlId = ctrlId;
    ioctl.pMessageFrame = &request;
    ioctl.messageFrameSize = sizeof request;
    ioctl.pReplyFrame = reply.get();
    ioctl.replyFrameSize = kSataReplySize;
    ioctl.pSenseData = sense.get();
    ioctl.senseDataSize = kSenseSize;
    ioctl.timeout = head.timeout;
    status = HlSendMpi(&ioctl, self);
    if (status != HL_SUCCESS)
        return status;
    MpiSataPassthroughReply r;
    std::memcpy(&r, reply.get(), sizeof r);
    uint16_t masked = r.iocStatus & MPI_IOCSTATUS_MASK;
    record[offsetof(HlStpRecord, sasStatus)] = r.sasStatus;
    if (masked != 0) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: STP Passthru failed!! maskedIOCStatus 0x%x", self, masked);
        return hlIocStatus(masked);
    }
    std::memcpy(record + sizeof head, reply.get() + offsetof(MpiSataPassthroughReply, statusFis),
                head.fisLength);
    if (head.direction == HL_DIR_READ && data.in)
        std::memcpy(area, data.in.get(), head.dataLength);
    return HL_SUCCESS;
}

uint32_t FireNVMECmd(uint32_t ctrlId, uint8_t* record)
{
    const char* self = "FireNVMECmd";
    HlNvmeRecord head;
    std::memcpy(&head, record, sizeof head);
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Entry: nvmeRequestLen 0x%x nvmeErrReplyLength 0x%x", self,
                 head.commandLength, head.errorResponseLength);
    if (!GetCtrl(ctrlId))
        return HL_ERR_INVALID_CTRL;
    if (head.commandLength > HL_NVME_MAX_CMD_LENGTH) {
        CHLDebug_Log(
            HL_LOG_ERROR,
            "%s: pnvme->encapsulatedCmdLength 0x%X should be less than equal to HL_NVME_MAX_CMD_LENGTH 0x%x",
            self, head.commandLength, HL_NVME_MAX_CMD_LENGTH);
        return HL_ERR_INCORRECT_DATA_SIZE;
    }
    if (head.errorResponseLength > HL_NVME_MAX_ERR_RSP_LENGTH) {
        CHLDebug_Log(HL_LOG_ERROR,
                     "%s: pnvme->errorResponseAllocationLength 0x%X should be less than equal to "
                     "HL_NVME_MAX_ERR_RSP_LENGTH 0x%x",
                     self, head.errorResponseLength, HL_NVME_MAX_ERR_RSP_LENGTH);
        return HL_ERR_INCORRECT_DATA_SIZE;
    }
    uint32_t frameSize = kNvmeRequestExtra + head.commandLength;
    auto frame = zeroed(frameSize);
    if (!frame) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: pMessageFrame Memory alloc failed", self);
        return HL_ERR_NO_MEMORY;
    }
    MpiNvmeEncapsulatedRequest request{};
    request.devHandle = head.deviceId;
    request.function = MPI_FUNCTION_NVME_ENCAPSULATED;
    request.encapsulatedCommandLength = head.commandLength;
    request.flags = head.nvmeFlags;
    request.dataLength = head.dataLength;
    std::memcpy(frame.get(), &request, sizeof request);
    std::memcpy(frame.get() + kNvmeCommandOffset, head.command, head.commandLength);
    CHLDebug_Log(HL_LOG_INFO, "%s: NVME command sent is of pNvmeReq->EncapsulatedCommandLength 0x%x", self,
                 head.commandLength);
    MpiIoctl ioctl{};
    Transfer data;
    uint32_t status = HL_SUCCESS;
    uint8_t* area = record + HL_NVME_PT_MIN;
    if (!prepareData(&ioctl, &data, head.direction, area, head.dataLength, self, &status))
        return status;
    if (head.direction == HL_DIR_READ)
        CHLDebug_Log(HL_LOG_INFO, "%s: Read direction mpiIoctl.dataReadSize 0x%x ", self, ioctl.dataReadSize);
    else
        CHLDebug_Log(HL_LOG_INFO, "%s: Write direction mpiIoctl.dataWriteSize 0x%x ", self,
                     ioctl.dataWriteSize);
    auto reply = zeroed(kNvmeReplySize);
    if (!reply) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: pReplyFrame Memory alloc failed", self);
        return HL_ERR_NO_MEMORY;
    }
    auto errorResponse = zeroed(HL_NVME_MAX_ERR_RSP_LENGTH);
    if (!errorResponse)
        return HL_ERR_NO_MEMORY;
    ioctl.ctrlId = ctrlId;
    ioctl.pMessageFrame = frame.get();
    ioctl.messageFrameSize = frameSize;
    ioctl.pReplyFrame = reply.get();
    ioctl.replyFrameSize = kNvmeReplySize;
    ioctl.pSenseData = errorResponse.get();
    ioctl.senseDataSize = head.errorResponseLength;
    ioctl.timeout = head.timeout;
    CHLDebug_Log(HL_LOG_INFO, "%s: Sending sendmpiIoctl", self);
    status = HlSendMpi(&ioctl, self);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: NVME Encapsulated passthru failed", self);
        return status;
    }
    CHLDebug_Log(HL_LOG_INFO, "%s: SendMPIIoctl success", self);
    uint16_t masked = HlReplyIocStatus(reply.get());
    CHLDebug_Log(HL_LOG_INFO, "%s: maskedIOCStatus 0x%x DevHandle 0x%x", self, masked, head.deviceId);
    CHLDebug_DumpBuffer(HL_LOG_DUMP, "PTR_MPI26_NVME_ENCAPSULATED_ERROR_REPLY Dump", reply.get(),
                        kNvmeReplySize);
    CHLDebug_DumpBuffer(HL_LOG_DUMP, "NVME_COMPLETION_QUEUE_ENTRY_GENERIC Dump", errorResponse.get(),
                        head.errorResponseLength);
    std::memcpy(record + offsetof(HlNvmeRecord, errorReply), reply.get(), kNvmeReplySize);
    std::memcpy(record + offsetof(HlNvmeRecord, errorResponse), errorResponse.get(),
                head.errorResponseLength);
    if (masked != 0) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: NVME Encapsulated Passthru failed!! maskedIOCStatus %x", self,
                     masked);
        status = hlIocStatus(masked);
    } else if (head.direction == HL_DIR_READ && data.in) {
        std::memcpy(area, data.in.get(), head.dataLength);
    }
    CHLDebug_Log(HL_LOG_ENTRY, "%s: exit, rval = 0x%x", self, status);
    return status;
}

uint32_t FireSMPCmd(uint32_t ctrlId, uint8_t* record, uint8_t extended)
{
    const char* self = "FireSMPCmd";
    HlSmpRecord head;
    std::memcpy(&head, record, sizeof head);
    uint8_t* response = record + sizeof head;
    const uint8_t* frameIn = response + head.responseLength;
    uint32_t frameSize = kSmpRequestHead + head.requestLength;
    uint32_t replySize = head.responseLength ? head.responseLength + kSmpReplyHead : kSmpReplyEmpty;
    auto frame = zeroed(frameSize);
    auto reply = zeroed(replySize);
    auto sense = zeroed(kSenseSize);
    if (!frame || !reply || !sense) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Memory alloc failed", self);
        return HL_ERR_NO_MEMORY;
    }
    MpiSmpPassthroughRequest request{};
    request.passthroughFlags = MPI_SMP_PT_IMMEDIATE;
    request.physicalPort = extended ? record[offsetof(HlSmpRecord, phyId)] : MPI_SMP_PORT_ANY;
    request.function = MPI_FUNCTION_SMP_PASSTHROUGH;
    request.requestDataLength = static_cast<uint16_t>(head.requestLength);
    request.sasAddress = head.sasAddress;
    std::memcpy(frame.get(), &request, sizeof request);
    std::memcpy(frame.get() + kSmpRequestHead, frameIn, head.requestLength);
    CHLDebug_Log(HL_LOG_INFO, "%s: psmp->responseLen = 0x%x, mpiIoctl.replyFrameSize = 0x%x", self,
                 head.responseLength, replySize);
    CHLDebug_DumpBuffer(HL_LOG_DUMP, "MSG_SMP_PASSTHROUGH_REQUEST", frame.get(), frameSize);
    MpiIoctl ioctl{};
    ioctl.ctrlId = ctrlId;
    ioctl.pMessageFrame = frame.get();
    ioctl.messageFrameSize = frameSize;
    ioctl.pReplyFrame = reply.get();
    ioctl.replyFrameSize = replySize;
    ioctl.pSenseData = sense.get();
    ioctl.senseDataSize = kSenseSize;
    ioctl.timeout = extended ? head.timeout : fieldAt<uint16_t>(record, kSmp1Timeout);
    uint32_t status = HlSendMpi(&ioctl, self);
    if (status != HL_SUCCESS)
        return status;
    CHLDebug_DumpBuffer(HL_LOG_DUMP, "MPI2_SMP_PASSTHROUGH_REPLY", reply.get(), replySize);
    MpiSmpPassthroughReply r;
    std::memcpy(&r, reply.get(), sizeof r);
    uint16_t masked = r.iocStatus & MPI_IOCSTATUS_MASK;
    record[extended ? offsetof(HlSmpRecord, sasStatus) : kSmp1SasStatus] = r.sasStatus;
    if (masked == 4 || masked == MPI_IOCSTATUS_INVALID_FIELD) {
        HlController* ctrl = GetCtrl(ctrlId);
        uint32_t limit = ctrl ? uint32_t{ctrl->iocFactsReply.replyFrameSize} * 4 : 0;
        if (replySize <= limit)
            return hlIocStatus(masked);
        CHLDebug_Log(HL_LOG_ERROR,
                     "%s: requested reply frame size (0x%x) is greater than iocfacts reply frame size (0x%x)",
                     self, replySize, limit);
        masked = 0;
    }
    if (masked != 0 && masked != MPI_IOCSTATUS_SAS_SMP_DATA_OVERRUN) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: SMP Passthru failed!! maskedIOCStatus 0x%x", self, masked);
        return hlIocStatus(masked);
    }
    if (r.sasStatus != 0) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Non zero SASStatus. SASStatus from reply frame = 0x%X", self,
                     r.sasStatus);
        return HL_SUCCESS;
    }
    if (r.responseDataLength == 0) {
        CHLDebug_Log(HL_LOG_INFO,
                     "%s: IOCStatus is SUCCESS but response data length from reply frame is zero", self);
        return HL_SUCCESS;
    }
    if (r.responseDataLength > head.responseLength)
        CHLDebug_Log(
            HL_LOG_INFO,
            "%s: response data len is greater than response len expected, response data len from FW = "
            "0x%x, response data len expected = 0x%x",
            self, r.responseDataLength, head.responseLength);
    uint32_t n = std::min<uint32_t>(r.responseDataLength, head.responseLength);
    std::memcpy(response, reply.get() + kSmpReplyHead, n);
    CHLDebug_DumpBuffer(HL_LOG_DUMP, "Response Data Buffer", response, n);
    return masked == MPI_IOCSTATUS_SAS_SMP_DATA_OVERRUN ? HL_SMP_DATA_OVERRUN : HL_SUCCESS;
}

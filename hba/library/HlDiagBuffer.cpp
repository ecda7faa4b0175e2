/*
 * Carries diagnostic buffer requests from library commands to the driver's management callbacks. A
 * command enters through a short wrapper that checks its data size, then a worker copies the
 * caller's record, builds the driver's payload and sends it. Buffer requests share
 * SendDiagnosticIoctl, which picks the callback, puts a header in front of the payload and copies
 * the answer back over it; trigger requests have a sender of their own. Requests that change
 * driver state drop the controller's read cache before and after the call. The size check and the
 * printing of extended query results send nothing to the driver.
 */
#include "hba/library/HlDiagBuffer.h"

#include <cstring>
#include <memory>
#include <new>

#include "hba/library/HlDebug.h"
#include "hba/library/HlDriver.h"
#include "hba/library/HlReadCache.h"
#include "hba/library/HlSystem.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlStatus.h"
#include "records/mpi/ItDiagRecords.h"
#include "records/mpi/ItDriverRecords.h"

namespace {

constexpr uint8_t kExtendedQueryBit = 1u << 1;
// 128 KiB, which is itself still accepted for a trace buffer.
constexpr uint32_t kMinTraceSize = 0x20000;
// The largest size refused, not the smallest accepted: a snapshot buffer must have at least
// 0x200000 bytes, or 2 MiB.
constexpr uint32_t kMaxSnapshotSizeRefused = 0x1FFFFF;
// 4 MiB plus 1023 bytes. As sizes must also be multiples of 4, the largest one that passes is
// 0x4003FC.
constexpr uint32_t kMaxBufferSize = 0x4003FF;

struct DriverOperation {
    uint32_t operation;
    uint32_t callback;
};

// An operation needs a row here before SendDiagnosticIoctl will send it. The callback of a row
// must not be 0, since that value stands for an operation that was not found.
const DriverOperation kOperations[] = {
    {HL_DIAG_OP_REGISTER, IT_CB_DIAG_REGISTER}, {HL_DIAG_OP_UNREGISTER, IT_CB_DIAG_UNREGISTER},
    {HL_DIAG_OP_QUERY, IT_CB_DIAG_QUERY},       {HL_DIAG_OP_READ, IT_CB_DIAG_READ},
    {HL_DIAG_OP_RELEASE, IT_CB_DIAG_RELEASE},   {HL_DIAG_OP_EXT_QUERY, IT_CB_DIAG_EXT_QUERY},
};

// Copying avoids any demand on the alignment of the caller's data. The data must hold at least a
// whole record, and changes to the copy reach the caller only if they are written back.
template <typename Record>
Record recordOf(const void* data)
{
    Record r;
    std::memcpy(&r, data, sizeof r);
    return r;
}

// An id of 0 means the caller gave none. The default differs per buffer type, so type 2 gets the
// base value plus 2 and does not collide with type 1.
uint32_t withDefault(uint32_t uniqueId, uint8_t type)
{
    return uniqueId ? uniqueId : IT_DIAG_DEFAULT_UNIQUE_ID + type;
}

// The buffer type is one the controller records (its IOC capability bit).
uint32_t checkType(uint32_t ctrlId, uint8_t type, const char* self)
{
    CHLDebug_Log(HL_LOG_INFO, "%s: BufferType is 0x%x", self, type);
    HlController* ctrl = GetCtrl(ctrlId);
    if (!ctrl)
        return HL_ERR_INVALID_CTRL;
    // The range is tested before itDiagCapability turns the type into a capability bit. A type out
    // of range and a type the controller lacks both end in the same error code; only the log tells
    // them apart.
    if (type > IT_DIAG_EXTENDED) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Invalid diag buffer type! 0x%x", "IsDiagBufferTypeSupported", type);
    } else if (ctrl->iocFactsReply.iocCapabilities & itDiagCapability(type)) {
        return HL_SUCCESS;
    }
    CHLDebug_Log(HL_LOG_ERROR, "%s: diag buffer type not supported by the driver", self);
    return HL_ERR_DIAG_TYPE_NOT_SUPPORTED;
}

// Shared by unregister and release, which need nothing but the buffer type and the id. The message
// in missing is a format with one place for self. The id is sent from a local copy, so the
// caller's record is left unchanged.
uint32_t sendId(uint32_t ctrlId, void* record, uint32_t operation, const char* missing, const char* self)
{
    if (!record) {
        CHLDebug_Log(HL_LOG_ERROR, missing, self);
        return HL_ERR_DIAG_INVALID;
    }
    HlDiagIdRecord r = recordOf<HlDiagIdRecord>(record);
    uint32_t status = checkType(ctrlId, r.bufferType, self);
    if (status != HL_SUCCESS)
        return status;
    uint32_t uniqueId = withDefault(r.uniqueId, r.bufferType);
    status = SendDiagnosticIoctl(ctrlId, operation, &uniqueId, sizeof uniqueId);
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Exit retVal 0x%x", self, status);
    return status;
}

// Data longer than the record is accepted, shorter data is refused before anything is read from
// it. A null data pointer is left to the operation, and each worker passed in here tests for it.
uint32_t entry(LibCommand* plcp, uint32_t minimum, uint32_t (*operation)(uint32_t, void*))
{
    if (plcp->dataSize < minimum)
        return HL_ERR_INCORRECT_DATA_SIZE;
    return operation(plcp->ctrlId, plcp->data);
}

}  // namespace

// Asks whether the driver offers the extended query. A failed call gives the same answer as a
// cleared capability bit, so a caller can't tell the two apart and need not.
uint32_t GetDriverParams(vmk_MgmtUserHandle handle)
{
    const char* self = "GetDriverParams";
    ItDriverParams params{};
    int rc = vmk_MgmtUserCallbackInvokeInt(handle, 0, IT_CB_DRIVER_PARAMS, 1, &params, nullptr);
    if (rc != 0) {
        CHLDebug_Log(HL_LOG_ERROR, "%s:itGetDriverParams (Status %x)", self, HL_ERR_NO_EXTENDED_QUERY);
        return HL_ERR_NO_EXTENDED_QUERY;
    }
    CHLDebug_Log(HL_LOG_INFO, "%s: Driver Params Value %x-%x", self, params.capabilities >> 1 & 1,
                 params.capabilities & 1);
    // Bit 1 decides: capabilities of 3 are logged as 1-1 and succeed, while 1 is logged as 0-1 and
    // gives the error.
    return params.capabilities & kExtendedQueryBit ? HL_SUCCESS : HL_ERR_NO_EXTENDED_QUERY;
}

// The data block goes both ways: length bytes are sent, and on success the same bytes are
// overwritten with the driver's answer. On any failure it keeps what the caller put in, and some
// callers depend on that. It must point to at least length bytes.
uint32_t SendDiagnosticIoctl(uint32_t ctrlId, uint32_t operation, void* data, uint32_t length)
{
    const char* self = "SendDiagnosticIoctl";
    if (!GetCtrl(ctrlId)) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: pCtrl is NULL", self);
        return HL_ERR_INVALID_CTRL;
    }
    uint32_t callback = 0;
    for (const DriverOperation& o : kOperations)
        if (o.operation == operation)
            callback = o.callback;
    if (callback == 0) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: unknown operation type 0x%x", self, operation);
        return HL_ERR_INVALID_PARAMETER;
    }
    // These requests exist on the management road only.
    if (!gHLSystemIT.nativeDriver) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: no management interface for callback %u", self, callback);
        return HL_ERR_IOCTL_FAILED;
    }
    vmk_MgmtUserHandle handle = HlMgmtHandle(ctrlId);
    // Only this operation depends on an optional driver feature, so the driver is asked first and
    // the request is not sent if it lacks it.
    if (operation == HL_DIAG_OP_EXT_QUERY) {
        uint32_t status = GetDriverParams(handle);
        if (status == HL_ERR_NO_EXTENDED_QUERY) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: This driver does not support additional query status 0x%x", self,
                         status);
            return status;
        }
    }
    // The driver expects one block, the header followed directly by the payload, and the header's
    // size covers both. A 4-byte id therefore travels as the header size plus 4.
    uint32_t total = length + sizeof(ItDriverHeader);
    std::unique_ptr<uint8_t[]> request(new (std::nothrow) uint8_t[total]());
    if (!request)
        return HL_ERR_NO_MEMORY;
    ItDriverHeader header{};
    header.totalSize = total;
    std::memcpy(request.get(), &header, sizeof header);
    std::memcpy(request.get() + sizeof header, data, length);
    // The descriptor passes the block's address as an integer, so the block has to live until the
    // callback returns. A read gives a fixed descriptor size in place of the block's total.
    ItDiagDescriptor descriptor{callback == IT_CB_DIAG_READ ? IT_DIAG_READ_DESCRIPTOR : total,
                                reinterpret_cast<uintptr_t>(request.get())};
    // Starts as a failure value, so a callback that returns without setting the status is not
    // taken for a success.
    uint64_t driverStatus = 1;
    // Register, unregister and release remain as the operations that alter the driver's buffers;
    // the queries and the read leave the cached values valid.
    bool changes =
        callback != IT_CB_DIAG_QUERY && callback != IT_CB_DIAG_READ && callback != IT_CB_DIAG_EXT_QUERY;
    // Dropped before the call so that nothing old is served while it runs, and again after it so
    // that a value cached in the meantime does not survive. The second drop comes before the
    // result is tested, because a failed request may still have changed something.
    if (changes)
        HlReadCacheDrop(ctrlId);
    int rc = vmk_MgmtUserCallbackInvokeInt(handle, 0, callback, 2, &descriptor, &driverStatus);
    if (changes)
        HlReadCacheDrop(ctrlId);
    CHLDebug_Log(HL_LOG_INFO, "%s: VMware IOCTL Status %x-%x", self, rc, static_cast<uint32_t>(driverStatus));
    if (rc < 0) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Exit [retVal:status] [0x%x:0x%x]", self, rc,
                     static_cast<uint32_t>(driverStatus));
        return HL_ERR_IOCTL_FAILED;
    }
    // A positive return code is also a failure. It gives the same error as a negative one and
    // differs only in the log line.
    if (rc != 0 || driverStatus != 0) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Exit [ioctlStatus:status] [0x%x:0x%x]", self, rc,
                     static_cast<uint32_t>(driverStatus));
        return HL_ERR_IOCTL_FAILED;
    }
    std::memcpy(data, request.get() + sizeof header, length);
    return HL_SUCCESS;
}

// Direction 0 sends trigger data to the driver and direction 1 fetches it. The buffer is touched
// only for the known trigger types; with another type the record goes out with its data zeroed.
uint32_t SendDiagnosticTriggerIoctl(uint32_t ctrlId, uint32_t triggerType, uint32_t direction, void* buffer,
                                    uint32_t length)
{
    const char* self = "SendDiagnosticTriggerIoctl";
    if (!GetCtrl(ctrlId)) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: pCtrl is NULL", self);
        return HL_ERR_INVALID_CTRL;
    }
    // The record holds 164 bytes of trigger data.
    bool typed = triggerType >= IT_TRIGGER_MASTER && triggerType <= IT_TRIGGER_MPI;
    if (typed && (length > IT_TRIGGER_DATA_MAX || (length && !buffer))) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: trigger data of 0x%x bytes does not fit the record", self, length);
        return HL_ERR_DIAG_INVALID;
    }
    if (!gHLSystemIT.nativeDriver) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: no management interface for callback %u", self, IT_CB_DIAG_TRIGGER);
        return HL_ERR_IOCTL_FAILED;
    }
    // The whole record is sent at its full size whatever length says, so it is zeroed first and
    // the unused rest of the data holds no leftover memory.
    auto record = std::make_unique<ItDiagTrigger>();
    std::memset(record.get(), 0, sizeof *record);
    record->direction = direction;
    record->triggerType = triggerType;
    if (direction == 0 && typed && length)
        std::memcpy(record->data, buffer, length);
    ItDiagDescriptor descriptor{sizeof *record, reinterpret_cast<uintptr_t>(record.get())};
    uint64_t driverStatus = 1;
    // Only setting a trigger changes driver state, so reading one back keeps the cache.
    if (direction == 0)
        HlReadCacheDrop(ctrlId);
    int rc = vmk_MgmtUserCallbackInvokeInt(HlMgmtHandle(ctrlId), 0, IT_CB_DIAG_TRIGGER, 2, &descriptor,
                                           &driverStatus);
    if (direction == 0)
        HlReadCacheDrop(ctrlId);
    // The driver's status is judged first. As it starts at 1, a callback that never set it ends
    // here too.
    if (driverStatus != 0) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Exit retVal 0x%x", self, HL_ERR_IOCTL_FAILED);
        return HL_ERR_IOCTL_FAILED;
    }
    if (direction == 1 && typed && length)
        std::memcpy(buffer, record->data, length);
    // From here on the callback's own return code is the result, passed on without being mapped to
    // one of the library's codes.
    return static_cast<uint32_t>(rc);
}

// The id is sent exactly as given, without a default, unlike in the register and read requests.
uint32_t SendReceiveDiagBufferQueryExtFunc(uint32_t ctrlId, void* record)
{
    const char* self = "SendReceiveDiagBufferQueryExtFunc";
    if (!record) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: PtrDiagnosticBufferQuery is NULL", self);
        return HL_ERR_DIAG_INVALID;
    }
    HlDiagQueryRecord r = recordOf<HlDiagQueryRecord>(record);
    uint32_t status = checkType(ctrlId, r.bufferType, self);
    if (status != HL_SUCCESS)
        return status;
    ItDiagQuery payload{};
    payload.bufferType = r.bufferType;
    payload.uniqueId = r.uniqueId;
    status = SendDiagnosticIoctl(ctrlId, HL_DIAG_OP_QUERY, &payload, sizeof payload);
    if (status == HL_SUCCESS) {
        r.applicationFlags = payload.applicationFlags;
        r.totalSize = payload.totalSize;
    }
    // Written back whatever the status was. After a failure the payload still holds the id the
    // caller gave, so the record does not change.
    r.uniqueId = payload.uniqueId;
    std::memcpy(record, &r, sizeof r);
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Exit [AppFlags:Size:UniqueId:retVal] [0x%x:0x%x:0x%x:0x%x]", self,
                 r.applicationFlags, r.totalSize, r.uniqueId, status);
    return status;
}

// The buffer type is only checked here and not sent; the driver gets the id alone. After a failure
// the condition and trigger fields in the caller's record keep their earlier values.
uint32_t SendReceiveDiagBufferExtendedQueryExtFunc(uint32_t ctrlId, void* record)
{
    const char* self = "SendReceiveDiagBufferExtendedQueryExtFunc";
    if (!record) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: PtrDiagnosticBufferExtendedQuery is NULL", self);
        return HL_ERR_DIAG_INVALID;
    }
    HlDiagExtQueryRecord r = recordOf<HlDiagExtQueryRecord>(record);
    uint32_t status = checkType(ctrlId, r.bufferType, self);
    if (status != HL_SUCCESS)
        return status;
    ItDiagExtQuery payload{};
    payload.uniqueId = r.uniqueId;
    status = SendDiagnosticIoctl(ctrlId, HL_DIAG_OP_EXT_QUERY, &payload, sizeof payload);
    if (status == HL_SUCCESS) {
        r.releasedCondition = payload.releasedCondition;
        r.triggerType = payload.triggerType;
        r.triggerInfo[0] = payload.triggerInfo[0];
        r.triggerInfo[1] = payload.triggerInfo[1];
        CHLDebug_Log(
            HL_LOG_INFO,
            "%s: [BufferReleasedCondition:TriggerType:TriggerInfo[0]:TriggerInfo[1]] [0x%x:0x%x:0x%x:0x%x]",
            self, r.releasedCondition, r.triggerType, r.triggerInfo[0], r.triggerInfo[1]);
    }
    r.uniqueId = payload.uniqueId;
    std::memcpy(record, &r, sizeof r);
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Exit [UniqueId:retVal] [0x%x:0x%x]", self, r.uniqueId, status);
    return status;
}

// Queries the type first, because the size to register depends on whether a buffer of that type
// already exists. An existing buffer fixes the size; without one the caller has to name it.
uint32_t SendDiagBufferRegisterExtFunc(uint32_t ctrlId, void* record)
{
    const char* self = "SendDiagBufferRegisterExtFunc";
    if (!record) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: PtrDiagnosticBufferRegister is NULL", self);
        return HL_ERR_DIAG_INVALID;
    }
    HlDiagRegisterRecord r = recordOf<HlDiagRegisterRecord>(record);
    uint32_t status = checkType(ctrlId, r.bufferType, self);
    if (status != HL_SUCCESS)
        return status;
    // What is registered for the type now; the query's own status is not
    // what decides.
    ItDiagQuery query{};
    query.bufferType = r.bufferType;
    SendDiagnosticIoctl(ctrlId, HL_DIAG_OP_QUERY, &query, sizeof query);
    // The query starts with id 0 and a failed call leaves it so, which is why a non-zero id alone
    // is enough to show that a buffer is registered.
    if (query.uniqueId != 0) {
        // With a registered buffer of 0x200000 bytes, a request for 0 takes over that size, a
        // request for 0x200000 passes and any other size is refused.
        if (r.requestedSize != 0 && r.requestedSize != query.totalSize) {
            CHLDebug_Log(HL_LOG_ERROR,
                         "Size mis-match between user provided size [%d] and registered buffer size [%d]",
                         r.requestedSize, query.totalSize);
            return HL_ERR_DIAG_INVALID;
        }
        r.requestedSize = query.totalSize;
        // Only the size field is written into the caller's record, which tells the caller what
        // size was taken over and leaves the rest of the record as it was.
        std::memcpy(static_cast<uint8_t*>(record) + offsetof(HlDiagRegisterRecord, requestedSize),
                    &r.requestedSize, sizeof r.requestedSize);
    } else if (r.requestedSize == 0) {
        CHLDebug_Log(HL_LOG_ERROR, "User provided BufferSize is zero");
        return HL_ERR_DIAG_INVALID;
    }
    ItDiagRegister payload{};
    payload.first = r.first;
    payload.bufferType = r.bufferType;
    payload.diagnosticFlags = r.diagnosticFlags;
    std::memcpy(payload.productSpecific, r.productSpecific, sizeof r.productSpecific);
    // The caller's record keeps this value in a field of its own, whereas the driver's payload has
    // it at index 22 of the array.
    payload.productSpecific[22] = r.lastProductSpecific;
    payload.requestedSize = r.requestedSize;
    payload.uniqueId = withDefault(r.uniqueId, r.bufferType);
    status = SendDiagnosticIoctl(ctrlId, HL_DIAG_OP_REGISTER, &payload, sizeof payload);
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Exit retVal 0x%x ", self, status);
    return status;
}

// Reads the buffer in pieces of at most IT_DIAG_READ_CHUNK bytes through an intermediate buffer,
// and copies each piece to the caller only after its request succeeded.
uint32_t SendReceiveDiagBufferReadExtFunc(uint32_t ctrlId, void* record)
{
    const char* self = "SendReceiveDiagBufferReadExtFunc";
    HlDiagReadRecord r{};
    if (record)
        r = recordOf<HlDiagReadRecord>(record);
    if (!record || !r.destination || r.length == 0) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: PtrDiagnosticBufferRead is NULL or BufferLength is zero", self);
        return HL_ERR_DIAG_INVALID;
    }
    uint32_t status = checkType(ctrlId, r.bufferType, self);
    if (status != HL_SUCCESS)
        return status;
    auto descriptor = std::unique_ptr<ItDiagRead>(new (std::nothrow) ItDiagRead{});
    std::unique_ptr<uint8_t[]> receiving(new (std::nothrow) uint8_t[IT_DIAG_READ_CHUNK]());
    if (!descriptor || !receiving) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: ptrDiagReadBuffer memory allocation failed", self);
        return HL_ERR_NO_MEMORY;
    }
    // The record carries the destination as an integer. The memory behind it must have room for
    // the full length, as the pieces are placed there at their own offsets.
    auto* destination = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(r.destination));
    uint64_t address = reinterpret_cast<uintptr_t>(receiving.get());
    uint32_t offset = 0;
    while (offset < r.length) {
        // The last piece is whatever remains: a length of two and a half chunks makes two full
        // reads and one of half a chunk.
        uint32_t piece = r.length - offset < IT_DIAG_READ_CHUNK ? r.length - offset : IT_DIAG_READ_CHUNK;
        *descriptor = ItDiagRead{};
        // The fields are filled in anew each round, because SendDiagnosticIoctl copies the
        // driver's answer over the descriptor.
        descriptor->startingOffset = offset;
        descriptor->bytesToRead = piece;
        descriptor->uniqueId = withDefault(r.uniqueId, r.bufferType);
        // The address is split into two 32-bit halves: 0x00007F1234567890 becomes 0x34567890 here
        // and 0x00007F12 in the upper half.
        descriptor->bufferLow = static_cast<uint32_t>(address);
        descriptor->bufferHigh = static_cast<uint32_t>(address >> 32);
        status = SendDiagnosticIoctl(ctrlId, HL_DIAG_OP_READ, descriptor.get(), sizeof *descriptor);
        // Pieces copied before the failure stay in the caller's memory, so on an error the
        // destination may be partly filled.
        if (status != HL_SUCCESS)
            break;
        std::memcpy(destination + offset, receiving.get(), piece);
        // Cleared for the next round, so that bytes the driver leaves unwritten come out as zero
        // and not as data of the piece before.
        std::memset(receiving.get(), 0, piece);
        offset += piece;
    }
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Exit retVal 0x%x", self, status);
    return status;
}

uint32_t SendDiagBufferUnregisterExtFunc(uint32_t ctrlId, void* record)
{
    return sendId(ctrlId, record, HL_DIAG_OP_UNREGISTER, "%s: PtrDiagnosticBufferUnregister is NULL",
                  "SendDiagBufferUnregisterExtFunc");
}

uint32_t SendDiagBufferReleaseExtFunc(uint32_t ctrlId, void* record)
{
    return sendId(ctrlId, record, HL_DIAG_OP_RELEASE, "%s: PtrDiagnosticBufferRelease is NULL",
                  "SendDiagBufferReleaseExtFunc");
}

// No buffer type is checked, since the record names a trigger and not a buffer. Length and data
// pointer are tested in SendDiagnosticTriggerIoctl, against the trigger type.
uint32_t SendDiagBufferTriggerExtFunc(uint32_t ctrlId, void* record)
{
    const char* self = "SendDiagBufferTriggerExtFunc";
    if (!record)
        return HL_ERR_DIAG_INVALID;
    HlDiagTriggerRecord r = recordOf<HlDiagTriggerRecord>(record);
    uint32_t status =
        SendDiagnosticTriggerIoctl(ctrlId, r.triggerType, r.direction,
                                   reinterpret_cast<void*>(static_cast<uintptr_t>(r.data)), r.length);
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Exit retVal 0x%x", self, status);
    return status;
}

// The minimum size in this and the following wrappers must be that of the very record the worker
// copies, as the worker itself never learns how long the data is.
uint32_t SendReceiveDiagBufferQueryExt(LibCommand* plcp)
{
    return entry(plcp, sizeof(HlDiagQueryRecord), SendReceiveDiagBufferQueryExtFunc);
}
uint32_t SendReceiveDiagBufferExtendedQueryExt(LibCommand* plcp)
{
    return entry(plcp, sizeof(HlDiagExtQueryRecord), SendReceiveDiagBufferExtendedQueryExtFunc);
}
uint32_t SendDiagBufferRegisterExt(LibCommand* plcp)
{
    return entry(plcp, sizeof(HlDiagRegisterRecord), SendDiagBufferRegisterExtFunc);
}
uint32_t SendReceiveDiagBufferReadExt(LibCommand* plcp)
{
    return entry(plcp, sizeof(HlDiagReadRecord), SendReceiveDiagBufferReadExtFunc);
}
uint32_t SendDiagBufferUnregisterExt(LibCommand* plcp)
{
    return entry(plcp, sizeof(HlDiagIdRecord), SendDiagBufferUnregisterExtFunc);
}
uint32_t SendDiagBufferReleaseExt(LibCommand* plcp)
{
    return entry(plcp, sizeof(HlDiagIdRecord), SendDiagBufferReleaseExtFunc);
}
uint32_t SendDiagBufferTriggerExt(LibCommand* plcp)
{
    return entry(plcp, sizeof(HlDiagTriggerRecord), SendDiagBufferTriggerExtFunc);
}

// Checks a register request's size without sending anything. The record must not be null. The
// tests run in order and the first that applies gives the message, so a trace size that is not a
// multiple of 4 is reported as improper, not as too small.
uint32_t DiagBufferSizeCheck(const void* record)
{
    const char* self = "DiagBufferSizeCheck";
    const auto asked = recordAt<HlDiagRegisterRecord>(record);
    uint8_t type = asked.bufferType;
    uint32_t size = asked.requestedSize;
    // No size is a valid request at this point: registration then takes over the size of an
    // existing buffer or refuses by itself if there is none.
    if (size == 0)
        return HL_SUCCESS;
    const char* refusal = nullptr;
    // For a trace buffer 0x1FFFC is refused and 0x20000 passes; for a snapshot buffer 0x1FFFFC is
    // refused and 0x200000 passes; 0x400400 is too large for every type.
    if (size % 4 != 0)
        refusal = "%s: Size provided by user is not proper";
    else if (type == IT_DIAG_TRACE && size < kMinTraceSize)
        refusal = "%s: Invalid size specified for Trace Buffer. Size should be greater than 128KiB";
    else if (type == IT_DIAG_SNAPSHOT && size <= kMaxSnapshotSizeRefused)
        refusal = "%s: Invalid size specified for Snapshot Buffer";
    else if (size > kMaxBufferSize)
        refusal = "%s: User specified buffer size unsupported";
    if (!refusal)
        return HL_SUCCESS;
    CHLDebug_Log(HL_LOG_ERROR, refusal, self);
    return HL_ERR_DIAG_INVALID;
}

void PrintExtendedQueryDetails(const void* record)
{
    const char* self = "PrintExtendedQueryDetails";
    HlDiagExtQueryRecord r = recordOf<HlDiagExtQueryRecord>(record);
    // The condition is a set of bits tested one by one, so several of these messages can appear
    // for a single buffer.
    if (r.releasedCondition & IT_DIAG_RELEASED_BY_USER)
        CHLDebug_Log(HL_LOG_INFO, "%s: Buffer released by user", self);
    if (r.releasedCondition & IT_DIAG_RELEASED_BY_TRIGGER) {
        static const char* const kNames[] = {"Master", "Event", "SCSI Sense", "MPI"};
        CHLDebug_Log(HL_LOG_INFO, "%s: Buffer released because of trigger condition set by user", self);
        CHLDebug_Log(HL_LOG_INFO, "%s: Trigger Details", self);
        bool known = r.triggerType >= IT_TRIGGER_MASTER && r.triggerType <= IT_TRIGGER_MPI;
        // The names start at type 1, so type 3 prints SCSI Sense from index 2. The known test
        // keeps any other type from indexing outside the array and prints an empty name for it.
        CHLDebug_Log(HL_LOG_INFO, "%s: %-20s : %s", self, "Trigger Type",
                     known ? kNames[r.triggerType - 1] : "");
        // Master and MPI triggers are described by two words of information; for the others only
        // the first is printed.
        bool both = r.triggerType == IT_TRIGGER_MASTER || r.triggerType == IT_TRIGGER_MPI;
        if (both)
            CHLDebug_Log(HL_LOG_INFO, "%s: %-20s : 0x%x 0x%x", self, "Trigger Entry Details",
                         r.triggerInfo[0], r.triggerInfo[1]);
        else
            CHLDebug_Log(HL_LOG_INFO, "%s: %-20s : 0x%x", self, "Trigger Entry Details", r.triggerInfo[0]);
    } else {
        CHLDebug_Log(HL_LOG_INFO, "%s: Buffer not released because of any trigger condition", self);
    }
    if (r.releasedCondition & IT_DIAG_RELEASED_BY_SYSFS)
        CHLDebug_Log(HL_LOG_INFO, "%s: Buffer released by user using Linux SysFs Interface", self);
}

// The MPI 2 request and reply frames that reach the devices behind an IT
// controller, in the published standard's layout: SCSI IO, the enclosure
// processor request, the SATA, NVMe and SMP pass-through requests, and the
// SAS IO Unit Control request. Shared with the simulated controllers, so
// each frame is defined once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/scsi/ScsiData.h"

// Lays out, byte for byte, the request and reply frames that carry commands through an IT
// controller to the devices behind it. The structures are packed to one byte, so a member's offset
// is its place in the frame, and the assertions stop the build if an edit moves a checked field.
// Each frame has its function code in byte 3 and each reply structure its IOCStatus at offset 14.
// Only fixed parts are declared; scatter-gather lists, NVMe commands and SMP data lie behind them,
// so a buffer needs more room than the structure's size.
constexpr uint8_t MPI_FUNCTION_SCSI_IO_REQUEST = 0x00;
constexpr uint8_t MPI_FUNCTION_SCSI_ENCLOSURE_PROCESSOR = 0x18;
constexpr uint8_t MPI_FUNCTION_SMP_PASSTHROUGH = 0x1A;
constexpr uint8_t MPI_FUNCTION_SAS_IO_UNIT_CONTROL = 0x1B;
constexpr uint8_t MPI_FUNCTION_SATA_PASSTHROUGH = 0x1C;
constexpr uint8_t MPI_FUNCTION_NVME_ENCAPSULATED = 0x33;

// IOCStatus codes of device requests.
constexpr uint16_t MPI_IOCSTATUS_SCSI_DEVICE_NOT_THERE = 0x0043;
// The device moved fewer bytes than dataLength asked for; transferCount in the reply tells how
// many arrived.
constexpr uint16_t MPI_IOCSTATUS_SCSI_DATA_UNDERRUN = 0x0045;
constexpr uint16_t MPI_IOCSTATUS_SCSI_IO_DATA_ERROR = 0x0046;
constexpr uint16_t MPI_IOCSTATUS_SAS_SMP_DATA_OVERRUN = 0x0091;
// A general IOCStatus code rather than a SCSI or SAS one, hence its low value beside the others
// here.
constexpr uint16_t MPI_IOCSTATUS_INVALID_STATE = 0x0008;

// SCSI IO Control: the data direction.
constexpr uint32_t MPI_SCSIIO_CONTROL_WRITE = 0x01000000;
// Write and read are separate bits, 24 and 25, of control; with both clear the command transfers
// no data.
constexpr uint32_t MPI_SCSIIO_CONTROL_READ = 0x02000000;
// SCSIState: the sense data is valid.
constexpr uint8_t MPI_SCSI_STATE_AUTOSENSE_VALID = 0x01;
// A value of the scsiStatus byte, not a bit of scsiState: compare it whole, while the autosense
// flag above is tested as a bit.
constexpr uint8_t MPI_SCSI_STATUS_CHECK_CONDITION = 0x02;

// SEP request actions and flags; the identify request bit of SlotStatus.
constexpr uint8_t MPI_SEP_ACTION_WRITE_STATUS = 0x00;
// Since writing is action 0, a zero-filled request writes the slot status; a read must set this
// value explicitly.
constexpr uint8_t MPI_SEP_ACTION_READ_STATUS = 0x01;
// With this flag the target is named by enclosureHandle and slot; without it, by devHandle.
constexpr uint8_t MPI_SEP_FLAGS_ENCLOSURE_SLOT_ADDRESS = 0x01;
constexpr uint32_t MPI_SEP_SLOTSTATUS_REQUEST_IDENTIFY = 0x00020000;

// SMP pass-through: the request frame travels in the request itself.
constexpr uint8_t MPI_SMP_PT_IMMEDIATE = 0x80;
constexpr uint8_t MPI_SMP_PORT_ANY = 0xFF;

// SAS IO Unit Control operations the library sends.
constexpr uint8_t MPI_SAS_OP_PHY_LINK_RESET = 0x06;
constexpr uint8_t MPI_SAS_OP_PHY_HARD_RESET = 0x07;
constexpr uint8_t MPI_SAS_OP_PHY_CLEAR_ERROR_LOG = 0x08;
// Operation codes from 0x80 up are product specific in the MPI standard, so this and the two below
// are not general operations.
constexpr uint8_t MPI_SAS_OP_PHY_LOOPBACK_DIAG = 0x83;
constexpr uint8_t MPI_SAS_OP_CLEAR_SAS_EVENT_COUNTERS = 0x85;
constexpr uint8_t MPI_SAS_OP_CLEAR_PCIE_EVENT_COUNTERS = 0x86;

#pragma pack(push, 1)

// The fixed 96 bytes of a SCSI IO request; the scatter-gather list starts right behind them, so
// sglOffset0 is 96 / 4 = 24.
struct MpiScsiIoRequest {
    uint16_t devHandle;
    uint8_t chainOffset;
    uint8_t function;
    uint16_t reserved4;
    uint8_t reserved6;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
    // Only the low 32 bits fit here. The controller takes the high half from its initialization,
    // so all sense buffers must share the same upper address bits.
    uint32_t senseBufferLowAddress;
    uint16_t sglFlags;
    // One byte wide, so a sense buffer can be announced with at most 255 bytes.
    uint8_t senseBufferLength;
    uint8_t reserved19;
    // In dwords from the frame's start.
    uint8_t sglOffset0;
    uint8_t sglOffset1;
    uint8_t sglOffset2;
    uint8_t sglOffset3;
    uint32_t skipCount;
    uint32_t dataLength;
    uint32_t bidirectionalDataLength;
    // The CDB length in the low bits.
    uint16_t ioFlags;
    uint16_t eedpFlags;
    uint32_t eedpBlockSize;
    uint32_t secondaryReferenceTag;
    uint16_t secondaryApplicationTag;
    uint16_t applicationTagTranslationMask;
    // Must stay 8 bytes: the assertions put it at 52 and control at 60.
    ScsiLun lun;
    uint32_t control;
    // Holds CDBs of up to 32 bytes. A shorter one starts at byte 0 and ioFlags carries its length,
    // for example 10 for a READ(10).
    uint8_t cdb[32];
};
static_assert(sizeof(MpiScsiIoRequest) == 96);
static_assert(offsetof(MpiScsiIoRequest, sglOffset0) == 20);
static_assert(offsetof(MpiScsiIoRequest, dataLength) == 28);
static_assert(offsetof(MpiScsiIoRequest, ioFlags) == 36);
static_assert(offsetof(MpiScsiIoRequest, lun) == 52);
static_assert(offsetof(MpiScsiIoRequest, control) == 60);
static_assert(offsetof(MpiScsiIoRequest, cdb) == 64);

// Sense data is not part of this reply: it goes to the buffer named in the request, and senseCount
// gives its length.
struct MpiScsiIoReply {
    uint16_t devHandle;
    // Counted in dwords, so this 48-byte reply is 12.
    uint8_t msgLength;
    uint8_t function;
    uint16_t reserved4;
    uint8_t reserved6;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
    uint8_t scsiStatus;
    uint8_t scsiState;
    // Bit 15 only says that iocLogInfo is valid; mask it off before comparing with the status
    // codes, or 0x8045 will not match 0x0045.
    uint16_t iocStatus;
    uint32_t iocLogInfo;
    uint32_t transferCount;
    uint32_t senseCount;
    uint32_t responseInfo;
    uint16_t taskTag;
    uint16_t scsiStatusQualifier;
    uint32_t bidirectionalTransferCount;
    uint32_t reserved40[2];
};
static_assert(sizeof(MpiScsiIoReply) == 48);
static_assert(offsetof(MpiScsiIoReply, scsiStatus) == 12);
static_assert(offsetof(MpiScsiIoReply, scsiState) == 13);
static_assert(offsetof(MpiScsiIoReply, iocStatus) == 14);
static_assert(offsetof(MpiScsiIoReply, transferCount) == 20);

struct MpiSepRequest {
    uint16_t devHandle;
    uint8_t chainOffset;
    uint8_t function;
    uint8_t action;
    uint8_t flags;
    uint8_t reserved6;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
    // Carries the request bits for a write action; the reply brings the slot's status back in its
    // own slotStatus.
    uint32_t slotStatus;
    uint32_t reserved16[3];
    uint16_t slot;
    uint16_t enclosureHandle;
};
static_assert(sizeof(MpiSepRequest) == 32);
static_assert(offsetof(MpiSepRequest, action) == 4);
static_assert(offsetof(MpiSepRequest, flags) == 5);
static_assert(offsetof(MpiSepRequest, slotStatus) == 12);
static_assert(offsetof(MpiSepRequest, slot) == 28);
static_assert(offsetof(MpiSepRequest, enclosureHandle) == 30);

struct MpiSepReply {
    uint16_t devHandle;
    uint8_t msgLength;
    uint8_t function;
    uint8_t action;
    uint8_t flags;
    uint8_t reserved6;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
    uint16_t reserved12;
    uint16_t iocStatus;
    uint32_t iocLogInfo;
    // Sits at 20 here but at 12 in the request, because the status words take that place in the
    // reply.
    uint32_t slotStatus;
};
static_assert(sizeof(MpiSepReply) == 24);
static_assert(offsetof(MpiSepReply, iocStatus) == 14);
static_assert(offsetof(MpiSepReply, slotStatus) == 20);

struct MpiSataPassthroughRequest {
    uint16_t devHandle;
    uint8_t chainOffset;
    uint8_t function;
    uint16_t passthroughFlags;
    uint8_t reserved6;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
    uint32_t reserved12[3];
    uint32_t dataLength;
    // The 20-byte command FIS ends the fixed part: 28 + 20 = 48.
    uint8_t commandFis[20];
};
static_assert(sizeof(MpiSataPassthroughRequest) == 48);
static_assert(offsetof(MpiSataPassthroughRequest, passthroughFlags) == 4);
static_assert(offsetof(MpiSataPassthroughRequest, dataLength) == 0x18);
static_assert(offsetof(MpiSataPassthroughRequest, commandFis) == 0x1C);

struct MpiSataPassthroughReply {
    uint16_t devHandle;
    uint8_t msgLength;
    uint8_t function;
    uint16_t passthroughFlags;
    uint8_t reserved6;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
    uint8_t reserved12;
    // The SAS-level outcome of the pass-through, apart from iocStatus, which is the controller's
    // own.
    uint8_t sasStatus;
    uint16_t iocStatus;
    uint32_t iocLogInfo;
    uint8_t statusFis[20];
    uint32_t statusControlRegisters;
    uint32_t transferCount;
};
static_assert(sizeof(MpiSataPassthroughReply) == 48);
static_assert(offsetof(MpiSataPassthroughReply, sasStatus) == 0x0D);
static_assert(offsetof(MpiSataPassthroughReply, iocStatus) == 0x0E);
static_assert(offsetof(MpiSataPassthroughReply, statusFis) == 0x14);

// The NVMe command follows the head, EncapsulatedCommandLength bytes.
struct MpiNvmeEncapsulatedRequest {
    uint16_t devHandle;
    uint8_t chainOffset;
    uint8_t function;
    // In bytes. A standard 64-byte NVMe command makes the head and command 32 + 64 = 96 bytes.
    uint16_t encapsulatedCommandLength;
    uint8_t reserved6;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
    uint32_t reserved12;
    // A full 64-bit address, unlike the SCSI IO request's 32-bit sense address.
    uint64_t errorResponseBaseAddress;
    uint16_t errorResponseAllocationLength;
    uint16_t flags;
    uint32_t dataLength;
};
static_assert(sizeof(MpiNvmeEncapsulatedRequest) == 32);
static_assert(offsetof(MpiNvmeEncapsulatedRequest, encapsulatedCommandLength) == 4);
static_assert(offsetof(MpiNvmeEncapsulatedRequest, flags) == 0x1A);
static_assert(offsetof(MpiNvmeEncapsulatedRequest, dataLength) == 0x1C);

struct MpiNvmeEncapsulatedErrorReply {
    uint16_t devHandle;
    uint8_t msgLength;
    uint8_t function;
    uint16_t encapsulatedCommandLength;
    uint8_t reserved6;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
    uint16_t reserved12;
    uint16_t iocStatus;
    uint32_t iocLogInfo;
    // Bytes of error response placed in the buffer the request named; the response itself is not
    // in this frame.
    uint16_t errorResponseCount;
    uint16_t reserved22;
};
static_assert(sizeof(MpiNvmeEncapsulatedErrorReply) == 24);
static_assert(offsetof(MpiNvmeEncapsulatedErrorReply, iocStatus) == 0x0E);

// The SMP request frame follows the head, RequestDataLength bytes.
struct MpiSmpPassthroughRequest {
    // The first two bytes are flags and port instead of a device handle, as the target is chosen
    // by sasAddress.
    uint8_t passthroughFlags;
    uint8_t physicalPort;
    uint8_t chainOffset;
    uint8_t function;
    uint16_t requestDataLength;
    uint8_t sglFlags;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
    uint32_t reserved12;
    uint64_t sasAddress;
    uint32_t reserved24[2];
};
static_assert(sizeof(MpiSmpPassthroughRequest) == 32);
static_assert(offsetof(MpiSmpPassthroughRequest, physicalPort) == 1);
static_assert(offsetof(MpiSmpPassthroughRequest, requestDataLength) == 4);
static_assert(offsetof(MpiSmpPassthroughRequest, sasAddress) == 0x10);

// The response data follows the head, ResponseDataLength bytes.
struct MpiSmpPassthroughReply {
    uint8_t passthroughFlags;
    uint8_t physicalPort;
    uint8_t msgLength;
    uint8_t function;
    // The reply's full extent is 24 bytes plus this count, so check it against the received size
    // before reading the data.
    uint16_t responseDataLength;
    uint8_t sglFlags;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
    uint8_t reserved12;
    uint8_t sasStatus;
    uint16_t iocStatus;
    uint32_t iocLogInfo;
    uint32_t reserved20;
};
static_assert(sizeof(MpiSmpPassthroughReply) == 24);
static_assert(offsetof(MpiSmpPassthroughReply, responseDataLength) == 4);
static_assert(offsetof(MpiSmpPassthroughReply, sasStatus) == 0x0D);
static_assert(offsetof(MpiSmpPassthroughReply, iocStatus) == 0x0E);

struct MpiSasIoUnitControlRequest {
    // The operation takes byte 0, which moves devHandle to offset 4; code that reads a handle at
    // offset 0 of any request would get the operation here.
    uint8_t operation;
    uint8_t reserved1;
    uint8_t chainOffset;
    uint8_t function;
    uint16_t devHandle;
    uint8_t iocParameter;
    uint8_t msgFlags;
    uint8_t vpId;
    uint8_t vfId;
    uint16_t reserved10;
    uint16_t reserved12;
    // Names the PHY for the PHY operations, such as link reset or clearing its error log.
    uint8_t phyNum;
    uint8_t primFlags;
    uint32_t primitive;
    uint8_t lookupMethod;
    uint8_t reserved21;
    uint16_t slotNumber;
    uint64_t lookupAddress;
    uint32_t iocParameterValue;
    uint32_t reserved36[2];
};
static_assert(sizeof(MpiSasIoUnitControlRequest) == 44);
static_assert(offsetof(MpiSasIoUnitControlRequest, function) == 3);
static_assert(offsetof(MpiSasIoUnitControlRequest, phyNum) == 0x0E);

// The reply frame the library offers for a SAS IO Unit Control request.
constexpr uint32_t MPI_SAS_IO_UNIT_CONTROL_REPLY_SIZE = 28;

#pragma pack(pop)

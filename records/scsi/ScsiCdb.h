// The command descriptor blocks of the SCSI commands the program sends to
// drives and enclosures and the simulated devices answer, as far as their
// fields are used: REQUEST SENSE, INQUIRY, MODE SENSE(6) and (10), LOG SENSE and LOG SELECT,
// READ(10), READ CAPACITY(16), REPORT LUNS, READ and WRITE BUFFER, SEND
// DIAGNOSTIC and RECEIVE DIAGNOSTIC RESULTS, MAINTENANCE IN and OUT (the
// time stamp), SECURITY PROTOCOL IN, READ DEFECT DATA(10) and ATA
// PASS-THROUGH(12) and (16); with the defect list header and the mode
// parameter block descriptor.
// Numbers of more than a byte are big-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/BigEndian.h"

// Operation codes (WRITE BUFFER and ATA PASS-THROUGH(12) beside the
// firmware download records).
constexpr uint8_t SCSI_OP_INQUIRY = 0x12;
constexpr uint8_t SCSI_OP_REPORT_LUNS = 0xA0;
constexpr uint8_t SCSI_OP_MAINTENANCE_OUT = 0xA4;
// The service action of MAINTENANCE OUT that sets the time stamp.
constexpr uint8_t SCSI_SA_SET_TIMESTAMP = 0x0F;

#pragma pack(push, 1)

struct ScsiRequestSenseCdb {
    uint8_t operationCode;
    // Bit 0 DESC: descriptor-format sense data.
    uint8_t flags;
    uint8_t reserved2[2];
    uint8_t allocationLength;
    uint8_t control;
};

struct ScsiInquiryCdb {
    uint8_t operationCode;
    // Bit 0 EVPD: the VPD page of pageCode.
    uint8_t evpd;
    uint8_t pageCode;
    Be16 allocationLength;
    uint8_t control;
};

struct ScsiModeSense6Cdb {
    uint8_t operationCode;
    // Bit 3 DBD: no block descriptors.
    uint8_t flags;
    // Bits 6-7 the page control, 0-5 the page code.
    uint8_t pageCode;
    uint8_t subpageCode;
    uint8_t allocationLength;
    uint8_t control;
};

struct ScsiModeSense10Cdb {
    uint8_t operationCode;
    uint8_t flags;
    uint8_t pageCode;
    uint8_t subpageCode;
    uint8_t reserved4[3];
    Be16 allocationLength;
    uint8_t control;
};

// LOG SENSE and LOG SELECT.
struct ScsiLogCdb {
    uint8_t operationCode;
    // LOG SELECT: bit 1 PCR, the parameter code reset; bit 0 SP.
    uint8_t flags;
    // Bits 6-7 the page control, 0-5 the page code.
    uint8_t pageCode;
    uint8_t subpageCode;
    uint8_t reserved4;
    Be16 parameterPointer;
    // LOG SENSE the allocation length, LOG SELECT the parameter list length.
    Be16 length;
    uint8_t control;
};

// READ(10) and WRITE(10).
struct ScsiReadWrite10Cdb {
    uint8_t operationCode;
    uint8_t flags;
    Be32 logicalBlockAddress;
    uint8_t groupNumber;
    Be16 transferLength;
    uint8_t control;
};

// SERVICE ACTION IN(16): READ CAPACITY(16) its service action 0x10.
struct ScsiServiceActionIn16Cdb {
    uint8_t operationCode;
    // Bits 0-4.
    uint8_t serviceAction;
    Be64 logicalBlockAddress;
    Be32 allocationLength;
    uint8_t flags;
    uint8_t control;
};

struct ScsiReportLunsCdb {
    uint8_t operationCode;
    uint8_t reserved1;
    uint8_t selectReport;
    uint8_t reserved3[3];
    Be32 allocationLength;
    uint8_t reserved10;
    uint8_t control;
};

// READ BUFFER(10) and WRITE BUFFER(10).
struct ScsiBufferCdb {
    uint8_t operationCode;
    // Bits 0-4.
    uint8_t mode;
    uint8_t bufferId;
    BigEndian<3> bufferOffset;
    // WRITE BUFFER the parameter list length, READ BUFFER the allocation
    // length.
    BigEndian<3> length;
    uint8_t control;
};

// SEND DIAGNOSTIC and RECEIVE DIAGNOSTIC RESULTS.
struct ScsiDiagnosticCdb {
    uint8_t operationCode;
    // SEND DIAGNOSTIC: bits 5-7 the self-test code, bit 4 PF (a page
    // follows); RECEIVE DIAGNOSTIC RESULTS: bit 0 PCV (pageCode is valid).
    uint8_t flags;
    // RECEIVE DIAGNOSTIC RESULTS: the page asked for.
    uint8_t pageCode;
    // SEND DIAGNOSTIC the parameter list length, RECEIVE DIAGNOSTIC
    // RESULTS the allocation length.
    Be16 length;
    uint8_t control;
};

// MAINTENANCE IN and MAINTENANCE OUT: REPORT and SET TIMESTAMP.
struct ScsiMaintenanceCdb {
    uint8_t operationCode;
    // Bits 0-4.
    uint8_t serviceAction;
    uint8_t reserved2[4];
    // MAINTENANCE OUT the parameter list length, IN the allocation length.
    Be32 length;
    uint8_t reserved10;
    uint8_t control;
};

struct ScsiSecurityProtocolInCdb {
    uint8_t operationCode;
    uint8_t securityProtocol;
    Be16 securityProtocolSpecific;
    // Bit 7 INC_512: the allocation length counts 512-byte blocks.
    uint8_t flags;
    uint8_t reserved5;
    Be32 allocationLength;
    uint8_t reserved10;
    uint8_t control;
};

struct ScsiReadDefectData10Cdb {
    uint8_t operationCode;
    uint8_t reserved1;
    // Bit 4 the primary list, bit 3 the grown list, bits 0-2 the format.
    uint8_t lists;
    uint8_t reserved3[4];
    Be16 allocationLength;
    uint8_t control;
};

// ATA PASS-THROUGH(12): the ATA command's registers.
struct AtaPassThrough12Cdb {
    uint8_t operationCode;
    // Bits 1-4 the protocol.
    uint8_t protocol;
    // T_LENGTH (bits 0-1), BYT_BLOK (2), T_DIR (3), CK_COND (5) and OFF_LINE.
    uint8_t flags;
    uint8_t features;
    uint8_t sectorCount;
    uint8_t lbaLow;
    uint8_t lbaMid;
    uint8_t lbaHigh;
    uint8_t device;
    uint8_t command;
    uint8_t reserved10;
    uint8_t control;
};

// ATA PASS-THROUGH(16): the registers with their high bytes.
struct AtaPassThrough16Cdb {
    uint8_t operationCode;
    // Bits 1-4 the protocol, bit 0 EXTEND.
    uint8_t protocol;
    uint8_t flags;
    uint8_t featuresHigh;
    uint8_t features;
    uint8_t sectorCountHigh;
    uint8_t sectorCount;
    uint8_t lbaLowHigh;
    uint8_t lbaLow;
    uint8_t lbaMidHigh;
    uint8_t lbaMid;
    uint8_t lbaHighHigh;
    uint8_t lbaHigh;
    uint8_t device;
    uint8_t command;
    uint8_t control;
};

// The header of READ DEFECT DATA(10) parameter data; the list follows.
struct ScsiDefectListHeader {
    uint8_t reserved0;
    // The lists and the format as the CDB asked.
    uint8_t lists;
    // Its bytes.
    Be16 defectListLength;
};

// The short block descriptor of MODE SENSE(6) data.
struct ScsiModeBlockDescriptor {
    Be32 numberOfBlocks;
    uint8_t reserved4;
    BigEndian<3> logicalBlockLength;
};

#pragma pack(pop)

static_assert(sizeof(ScsiRequestSenseCdb) == 6);
static_assert(offsetof(ScsiRequestSenseCdb, allocationLength) == 4);
static_assert(sizeof(ScsiInquiryCdb) == 6);
static_assert(offsetof(ScsiInquiryCdb, evpd) == 1);
static_assert(offsetof(ScsiInquiryCdb, pageCode) == 2);
static_assert(offsetof(ScsiInquiryCdb, allocationLength) == 3);
static_assert(sizeof(ScsiModeSense6Cdb) == 6);
static_assert(offsetof(ScsiModeSense6Cdb, pageCode) == 2);
static_assert(offsetof(ScsiModeSense6Cdb, subpageCode) == 3);
static_assert(offsetof(ScsiModeSense6Cdb, allocationLength) == 4);
static_assert(sizeof(ScsiModeSense10Cdb) == 10);
static_assert(offsetof(ScsiModeSense10Cdb, allocationLength) == 7);
static_assert(sizeof(ScsiLogCdb) == 10);
static_assert(offsetof(ScsiLogCdb, pageCode) == 2);
static_assert(offsetof(ScsiLogCdb, parameterPointer) == 5);
static_assert(offsetof(ScsiLogCdb, length) == 7);
static_assert(sizeof(ScsiReadWrite10Cdb) == 10);
static_assert(offsetof(ScsiReadWrite10Cdb, logicalBlockAddress) == 2);
static_assert(offsetof(ScsiReadWrite10Cdb, transferLength) == 7);
static_assert(sizeof(ScsiServiceActionIn16Cdb) == 16);
static_assert(offsetof(ScsiServiceActionIn16Cdb, logicalBlockAddress) == 2);
static_assert(offsetof(ScsiServiceActionIn16Cdb, allocationLength) == 10);
static_assert(sizeof(ScsiReportLunsCdb) == 12);
static_assert(offsetof(ScsiReportLunsCdb, selectReport) == 2);
static_assert(offsetof(ScsiReportLunsCdb, allocationLength) == 6);
static_assert(sizeof(ScsiBufferCdb) == 10);
static_assert(offsetof(ScsiBufferCdb, bufferId) == 2);
static_assert(offsetof(ScsiBufferCdb, bufferOffset) == 3);
static_assert(offsetof(ScsiBufferCdb, length) == 6);
static_assert(sizeof(ScsiDiagnosticCdb) == 6);
static_assert(offsetof(ScsiDiagnosticCdb, pageCode) == 2);
static_assert(offsetof(ScsiDiagnosticCdb, length) == 3);
static_assert(sizeof(ScsiMaintenanceCdb) == 12);
static_assert(offsetof(ScsiMaintenanceCdb, length) == 6);
static_assert(sizeof(ScsiSecurityProtocolInCdb) == 12);
static_assert(offsetof(ScsiSecurityProtocolInCdb, securityProtocolSpecific) == 2);
static_assert(offsetof(ScsiSecurityProtocolInCdb, flags) == 4);
static_assert(offsetof(ScsiSecurityProtocolInCdb, allocationLength) == 6);
static_assert(sizeof(ScsiReadDefectData10Cdb) == 10);
static_assert(offsetof(ScsiReadDefectData10Cdb, lists) == 2);
static_assert(offsetof(ScsiReadDefectData10Cdb, allocationLength) == 7);
static_assert(sizeof(AtaPassThrough12Cdb) == 12);
static_assert(offsetof(AtaPassThrough12Cdb, features) == 3);
static_assert(offsetof(AtaPassThrough12Cdb, sectorCount) == 4);
static_assert(offsetof(AtaPassThrough12Cdb, lbaLow) == 5);
static_assert(offsetof(AtaPassThrough12Cdb, device) == 8);
static_assert(offsetof(AtaPassThrough12Cdb, command) == 9);
static_assert(sizeof(AtaPassThrough16Cdb) == 16);
static_assert(offsetof(AtaPassThrough16Cdb, features) == 4);
static_assert(offsetof(AtaPassThrough16Cdb, sectorCount) == 6);
static_assert(offsetof(AtaPassThrough16Cdb, lbaLow) == 8);
static_assert(offsetof(AtaPassThrough16Cdb, device) == 13);
static_assert(offsetof(AtaPassThrough16Cdb, command) == 14);
static_assert(sizeof(ScsiDefectListHeader) == 4);
static_assert(offsetof(ScsiDefectListHeader, defectListLength) == 2);
static_assert(sizeof(ScsiModeBlockDescriptor) == 8);
static_assert(offsetof(ScsiModeBlockDescriptor, logicalBlockLength) == 5);

// Every pass-through request the drive data sends to a drive or enclosure:
// its CDB, ATA register FIS or NVMe command bytes, data length, direction,
// sense length and STP flags. Senders copy a form and patch the bytes that
// vary (a block address, an allocation length, a count).
#pragma once

#include <cstdint>

enum class PdRequest : uint8_t {
    RequestSense,
    SelfTestShort,
    LogSelfTest,
    LogSupportedPages,
    LogInfoExceptions,
    LogTemperature,
    LogPortCounters,
    LogBridgeVersion,
    LogSelectReset,
    VpdSupportedShort,
    VpdSupported,
    VpdVendorC0,
    VpdSerial,
    VpdSerialHba,
    VpdSerialEnclosure,
    VpdOemEnclosure01,
    VpdOemEnclosureC3,
    InquiryStandard,
    ModeSenseCaching,
    Read10,
    ReadBufferPsoc,
    ReceiveDiagExpander,
    AtaIdentify,
    AtaReadPhyEvents,
    AtaReadPhyEventsReset,
    SmartReadPowerOn,
    SmartReadData,
    SmartCommand,
    NvmeIdentifyController,
    Count
};

// How the request travels.
enum class PdRequestKind : uint8_t { Scsi, Stp, Nvme };

// STP flags of ATA commands that read from, or write to, the drive.
constexpr uint32_t kStpFlagsRead = 17;
constexpr uint32_t kStpFlagsWrite = 18;

struct PdRequestForm {
    PdRequest id;
    PdRequestKind kind;
    // Of the bytes below.
    uint8_t length;
    // 0: the caller gives it (a block, a SMART length).
    uint32_t dataLength;
    // 0 none, 1 out, 2 in, 3 both.
    uint8_t direction;
    uint8_t senseLength;
    uint32_t stpFlags;
    // CDB or FIS bytes; for NVMe the 4-byte command-buffer header, the
    // opcode and CDW10.
    uint8_t bytes[20];
};

const PdRequestForm& pdRequestForm(PdRequest id);

// The bytes of an NVMe form: the command buffer's header, the opcode and the
// low byte of CDW10.
struct PdNvmeFormBytes {
    uint8_t bufferHead[4];
    uint8_t opcode;
    uint8_t commandDword10;
};
static_assert(sizeof(PdNvmeFormBytes) <= sizeof(PdRequestForm::bytes));

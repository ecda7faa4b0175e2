// The pass-through requests of the library (type 6): a SCSI command, an ATA
// command, an NVMe command or an SMP frame to a device behind the
// controller, and the DCMD opcodes the program sends to IT controllers,
// which the library answers itself from MPI pages and requests.
#pragma once

#include <cstdint>

#include "records/hostlink/LibCommand.h"
#include "records/mfi/ZrMfcData.h"

uint32_t SendSCSIPassthru(LibCommand* plcp);
uint32_t SendSTPPassthru(LibCommand* plcp);
uint32_t SendNVMEEncapPassthru(LibCommand* plcp);
// Variant 0 is request (6,1), variant 1 request (6,5).
uint32_t SendSMPPassthru(LibCommand* plcp, uint8_t variant);
uint32_t SendSMPPassthru0(LibCommand* plcp);
uint32_t SendSMPPassthru1(LibCommand* plcp);
uint32_t SendDCMDPassthru(LibCommand* plcp);

// The senders of the STP, NVMe and SMP records, each one MPI request.
uint32_t FireSATACmd(uint32_t ctrlId, uint8_t* record);
uint32_t FireNVMECmd(uint32_t ctrlId, uint8_t* record);
uint32_t FireSMPCmd(uint32_t ctrlId, uint8_t* record, uint8_t extended);

uint32_t PrepareForPDFirmwareDownload(LibCommand* plcp);

// The records' smallest sizes.
constexpr uint32_t HL_SCSI_PT_MIN = 64;
constexpr uint32_t HL_SMP_PT_MIN = 24;
constexpr uint32_t HL_STP_PT_MIN = 40;
constexpr uint32_t HL_DCMD_PT_MIN = 36;
constexpr uint32_t HL_NVME_PT_MIN = 228;
// The SATA reply holds this much of its status FIS and beyond.
constexpr uint32_t HL_STP_RESPONSE_MAX = 28;
constexpr uint32_t HL_NVME_MAX_CMD_LENGTH = 128;
constexpr uint32_t HL_NVME_MAX_ERR_RSP_LENGTH = 32;

// The one DCMD read the library refuses, once its buffer is large enough.
constexpr uint32_t HL_DCMD_UNSUPPORTED_READ = ZR_DCMD_CTRL_MFC_DATA_GET;

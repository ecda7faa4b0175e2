// The controller's diagnostic buffers (trace, snapshot, extended) and
// triggers, which the native driver owns: the driver requests, the
// handlers of requests 1/52 to 1/58 and their size-checking entries.
#pragma once

#include <cstdint>

#include "hba/platform/VmkMgmt.h"
#include "records/hostlink/LibCommand.h"

constexpr uint32_t HL_ERR_DIAG_TYPE_NOT_SUPPORTED = 0x8120;
constexpr uint32_t HL_ERR_DIAG_INVALID = 0x8121;
constexpr uint32_t HL_ERR_NO_EXTENDED_QUERY = 0x8166;

// Driver operations of SendDiagnosticIoctl.
constexpr uint32_t HL_DIAG_OP_REGISTER = 1;
constexpr uint32_t HL_DIAG_OP_UNREGISTER = 2;
constexpr uint32_t HL_DIAG_OP_QUERY = 3;
constexpr uint32_t HL_DIAG_OP_READ = 4;
constexpr uint32_t HL_DIAG_OP_RELEASE = 5;
constexpr uint32_t HL_DIAG_OP_EXT_QUERY = 6;

uint32_t GetDriverParams(vmk_MgmtUserHandle handle);
uint32_t SendDiagnosticIoctl(uint32_t ctrlId, uint32_t operation, void* data, uint32_t length);
uint32_t SendDiagnosticTriggerIoctl(uint32_t ctrlId, uint32_t triggerType, uint32_t direction, void* buffer,
                                    uint32_t length);

uint32_t SendReceiveDiagBufferQueryExtFunc(uint32_t ctrlId, void* record);
uint32_t SendReceiveDiagBufferExtendedQueryExtFunc(uint32_t ctrlId, void* record);
uint32_t SendDiagBufferRegisterExtFunc(uint32_t ctrlId, void* record);
uint32_t SendReceiveDiagBufferReadExtFunc(uint32_t ctrlId, void* record);
uint32_t SendDiagBufferUnregisterExtFunc(uint32_t ctrlId, void* record);
uint32_t SendDiagBufferReleaseExtFunc(uint32_t ctrlId, void* record);
uint32_t SendDiagBufferTriggerExtFunc(uint32_t ctrlId, void* record);

// The dispatcher's entries: each checks the data size first.
uint32_t SendReceiveDiagBufferQueryExt(LibCommand* plcp);
uint32_t SendReceiveDiagBufferExtendedQueryExt(LibCommand* plcp);
uint32_t SendDiagBufferRegisterExt(LibCommand* plcp);
uint32_t SendReceiveDiagBufferReadExt(LibCommand* plcp);
uint32_t SendDiagBufferUnregisterExt(LibCommand* plcp);
uint32_t SendDiagBufferReleaseExt(LibCommand* plcp);
uint32_t SendDiagBufferTriggerExt(LibCommand* plcp);

// Offered to callers; no request uses them.
uint32_t DiagBufferSizeCheck(const void* record);
void PrintExtendedQueryDetails(const void* record);

// The 32-bit statuses of the libraries (0 is success): the HBA library's,
// and those the controller-access library shares with it. An MPI request the
// firmware refused answers 0x4000 | IOCStatus; an MFI request the firmware
// refused answers the firmware's status (records/mfi/ZrStatus.h).
#pragma once

#include <cstdint>

constexpr uint32_t HL_SUCCESS = 0x0000;
constexpr uint32_t HL_ERR_REG_NOT_INITIALIZED = 0x8001;
constexpr uint32_t HL_ERR_NOT_VMWARE = 0x8002;
constexpr uint32_t HL_ERR_FAILURE = 0x8003;
constexpr uint32_t HL_ERR_EVENT_THREAD = 0x8004;
constexpr uint32_t HL_ERR_UNREGISTER = 0x8005;
constexpr uint32_t HL_ERR_INVALID_CTRL = 0x800A;
constexpr uint32_t HL_ERR_NULL_POINTER = 0x800B;
constexpr uint32_t HL_ERR_INCORRECT_DATA_SIZE = 0x800C;
constexpr uint32_t HL_ERR_NOT_SUPPORTED_BY_FIRMWARE = 0x800D;
constexpr uint32_t HL_ERR_NOT_SUPPORTED = 0x800E;
constexpr uint32_t HL_ERR_NO_MEMORY = 0x8015;
constexpr uint32_t HL_ERR_IOCTL_FAILED = 0x8017;
constexpr uint32_t HL_ERR_MUTEX_CREATE = 0x8018;
constexpr uint32_t HL_ERR_INVALID_PARAMETER = 0x8019;
constexpr uint32_t HL_ERR_LIB_NOT_INITIALIZED = 0x801A;
constexpr uint32_t HL_ERR_DRIVE_NOT_EXPOSED = 0x801C;
constexpr uint32_t HL_ERR_THREAD_CREATE = 0x801D;
constexpr uint32_t HL_ERR_DEVICE_NUMBER = 0x8022;
constexpr uint32_t HL_ERR_NO_HOST_NUMBER = 0x8024;
constexpr uint32_t HL_ERR_MUTEX_DESTROY = 0x8025;
constexpr uint32_t HL_ERR_MUTEX_RELEASE = 0x8026;
constexpr uint32_t HL_ERR_MUTEX_ACQUIRE = 0x8027;
constexpr uint32_t HL_ERR_INVALID_INPUT = 0x8037;
constexpr uint32_t HL_ERR_NO_64BIT_DRIVER = 0x8043;
constexpr uint32_t HL_ERR_PSOC_NOT_SUPPORTED = 0x8045;
// The controller is busy; the transport passes it on as STATUS_CTRL_BUSY.
constexpr uint32_t HL_ERR_BUSY = 0x8046;
constexpr uint32_t HL_ERR_INVALID_DIRECTION = 0x8104;
constexpr uint32_t HL_ERR_CANNOT_LOCATE = 0x8107;
constexpr uint32_t HL_ERR_CONFIG_PAGE = 0x8111;
constexpr uint32_t HL_ERR_OTHER_HOST = 0x8118;
// An HBA in an invalid state that a download can recover, and one in an
// invalid or tampered state that nothing recovers.
constexpr uint32_t HL_ERR_ADAPTER_RECOVERABLE = 0x8135;
constexpr uint32_t HL_ERR_ADAPTER_TAMPERED = 0x8161;
constexpr uint32_t HL_ERR_DEVICE_NOT_FOUND = 0x820C;
// A platform query of the drive map failed.
constexpr uint32_t HL_ERR_PLATFORM = 0xFFFFFFFF;
// A configuration page read while the controller is not ready.
constexpr uint32_t HL_ERR_CTRL_NOT_READY = 0xF0001;

// The status of an MPI request the firmware refused.
constexpr uint32_t HL_IOC_STATUS_FLAG = 0x4000;
inline uint32_t hlIocStatus(uint16_t masked) { return HL_IOC_STATUS_FLAG | masked; }
// A SCSI command that ended in CHECK CONDITION with sense data.
constexpr uint32_t HL_SCSI_CHECK_CONDITION = 0x404C;
// An SMP response longer than the room for it (the answer is still filled).
constexpr uint32_t HL_SMP_DATA_OVERRUN = 0x4091;

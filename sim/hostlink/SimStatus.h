// Statuses the simulated library answers with.
#pragma once

#include <cstdint>

#include "records/hostlink/LibCommand.h"

namespace sim {

constexpr uint32_t kStatusOk = 0;
// A command the controller knows but does not offer.
constexpr uint32_t kStatusNotSupported = 0x01;
// The firmware's status for an opcode, command or CDB it does not know.
constexpr uint32_t kStatusInvalidCommand = 0x02;
// A record or buffer too small for the request, or a missing buffer.
constexpr uint32_t kStatusInvalidParameter = 0x03;
// A device id or target id the controller does not have.
constexpr uint32_t kStatusNoSuchDevice = 0x0C;
// A drive reference whose sequence number is not the drive's.
constexpr uint32_t kStatusStaleReference = 0x04;
// An array that does not exist.
constexpr uint32_t kStatusNoArray = 0x09;
// A drive smaller than the array or the operation needs.
constexpr uint32_t kStatusTooSmall = 0x0D;
// A reconstruction runs on the virtual drive.
constexpr uint32_t kStatusReconRunning = 0x1D;
// A drive of another media or interface than the array's.
constexpr uint32_t kStatusWrongAttributes = 0x26;
// Patrol read is disabled, or has no drive to read.
constexpr uint32_t kStatusPatrolReadDisabled = 0x27;
constexpr uint32_t kStatusNoPatrolReadDrives = 0x58;
// The virtual drive is offline.
constexpr uint32_t kStatusVdOffline = 0x33;
// A known command the device refuses (CHECK CONDITION).
constexpr uint32_t kStatusScsiError = 0x2D;
// A crypto erase on a drive without one.
constexpr uint32_t kStatusCryptoEraseUnsupported = 0x4D;
// An operation the drive's state does not allow.
constexpr uint32_t kStatusWrongState = 0x32;
// Preserved cache the host has not discarded.
constexpr uint32_t kStatusPinnedCache = 0x54;
constexpr uint32_t kStatusInvalidCtrl = HL_STATUS_INVALID_CTRL;
// The state file could not be locked, read or written.
constexpr uint32_t kStatusStateUnavailable = 0x8003;
// A request before a successful initialisation.
constexpr uint32_t kStatusNotInitialized = 0x801A;

}  // namespace sim

// The MFI firmware's request statuses: the 8-bit code a DCMD or pass-through
// frame answers with, which the library hands back as the request's status.
// Only the codes the program or the simulated controllers tell apart have a
// name; the user texts of every code live in base/FwStatusTable. The
// library's own statuses (0x8000 and up) are in records/hostlink/HlStatus.h.
#pragma once

#include <cstdint>

constexpr uint32_t ZR_STATUS_OK = 0x00;
// The controller knows the command but does not offer it.
constexpr uint32_t ZR_STATUS_NOT_SUPPORTED = 0x01;
// An opcode, command or CDB the firmware does not know; also a schedule read
// on a controller without consistency-check scheduling.
constexpr uint32_t ZR_STATUS_INVALID_COMMAND = 0x02;
// A record or buffer that does not fit the request, or a value out of range.
constexpr uint32_t ZR_STATUS_INVALID_ARGUMENTS = 0x03;
// A drive reference whose sequence number is not the drive's.
constexpr uint32_t ZR_STATUS_CONFIG_STALE = 0x04;
constexpr uint32_t ZR_STATUS_INVALID_ARRAY = 0x09;
constexpr uint32_t ZR_STATUS_RESOURCE_IN_USE = 0x0B;
// A device id, target id or lane the controller does not have.
constexpr uint32_t ZR_STATUS_NO_SUCH_DEVICE = 0x0C;
// A drive smaller than the array or the operation needs.
constexpr uint32_t ZR_STATUS_TOO_SMALL = 0x0D;
// Statuses the flash requests answer with a meaning of their own.
constexpr uint32_t ZR_STATUS_FLASH_ALLOC_FAILED = 0x0E;
constexpr uint32_t ZR_STATUS_FLASH_IN_PROGRESS = 0x0F;
constexpr uint32_t ZR_STATUS_FLASH_IMAGE_BAD = 0x11;
constexpr uint32_t ZR_STATUS_FLASH_INCOMPLETE = 0x12;
constexpr uint32_t ZR_STATUS_FLASH_BAD_OFFSET = 0x13;
constexpr uint32_t ZR_STATUS_FLASH_NOT_OPEN = 0x14;
// A consistency check or background initialisation runs.
constexpr uint32_t ZR_STATUS_CC_IN_PROGRESS = 0x17;
constexpr uint32_t ZR_STATUS_INIT_IN_PROGRESS = 0x18;
constexpr uint32_t ZR_STATUS_TOO_MANY_LDS = 0x1A;
constexpr uint32_t ZR_STATUS_LD_NOT_OPTIMAL = 0x1B;
constexpr uint32_t ZR_STATUS_RECON_IN_PROGRESS = 0x1D;
constexpr uint32_t ZR_STATUS_WRONG_RAID_LEVEL = 0x1E;
constexpr uint32_t ZR_STATUS_NO_MEMORY = 0x20;
// The hardware asked about is absent (no battery, no alarm, no
// cache-protection module).
constexpr uint32_t ZR_STATUS_HW_ABSENT = 0x22;
// No event matches from the sequence number on.
constexpr uint32_t ZR_STATUS_NO_EVENTS = 0x23;
// A drive of another media or interface than the array's.
constexpr uint32_t ZR_STATUS_WRONG_ATTRIBUTES = 0x26;
constexpr uint32_t ZR_STATUS_PR_DISABLED = 0x27;
// A position in a drive group, or a drive group, that does not exist.
constexpr uint32_t ZR_STATUS_INVALID_POSITION = 0x28;
// A known command the device refused (CHECK CONDITION).
constexpr uint32_t ZR_STATUS_DEVICE_ERROR = 0x2D;
// An operation the device's state does not allow, such as a download while
// another device's has not ended.
constexpr uint32_t ZR_STATUS_WRONG_STATE = 0x32;
constexpr uint32_t ZR_STATUS_LD_OFFLINE = 0x33;
// A foreign configuration the controller cannot import, such as one on a
// drive that a key it does not hold locks.
constexpr uint32_t ZR_STATUS_FOREIGN_INCOMPLETE = 0x3B;
// A command the device's hardware does not support.
constexpr uint32_t ZR_STATUS_HW_UNSUPPORTED = 0x3D;
// A drive download while another drive of its array updates.
constexpr uint32_t ZR_STATUS_ONE_DRIVE_PER_ARRAY = 0x40;
// A drive refused a microcode image.
constexpr uint32_t ZR_STATUS_MICROCODE_FAILED = 0x41;
// Drive security (a lock key) is not enabled.
constexpr uint32_t ZR_STATUS_SECURITY_DISABLED = 0x42;
constexpr uint32_t ZR_STATUS_KEY_EXISTS = 0x43;
constexpr uint32_t ZR_STATUS_KEY_INVALID = 0x46;
constexpr uint32_t ZR_STATUS_REKEY_REFUSED = 0x47;
constexpr uint32_t ZR_STATUS_KEY_MISMATCH = 0x48;
constexpr uint32_t ZR_STATUS_ESCROW_REFUSED = 0x49;
constexpr uint32_t ZR_STATUS_SECURE_LD_PRESENT = 0x4B;
constexpr uint32_t ZR_STATUS_CRYPTO_ERASE_REFUSED = 0x4D;
// The drive's security properties do not allow the operation (not FDE).
constexpr uint32_t ZR_STATUS_SECURITY_MISMATCH = 0x4E;
// Preserved cache of offline or missing virtual drives.
constexpr uint32_t ZR_STATUS_PRESERVED_CACHE = 0x54;
// A power-state update runs, on this drive or another.
constexpr uint32_t ZR_STATUS_POWER_UPDATE_BUSY = 0x55;
constexpr uint32_t ZR_STATUS_OTHER_POWER_UPDATE_BUSY = 0x56;
constexpr uint32_t ZR_STATUS_NO_PR_DRIVES = 0x58;
// Done; in force once the controller is reset.
constexpr uint32_t ZR_STATUS_RESET_REQUIRED = 0x59;
constexpr uint32_t ZR_STATUS_BLOCK_SIZE_MISMATCH = 0x65;
// A cache drive still serves virtual drives.
constexpr uint32_t ZR_STATUS_CACHE_IN_USE = 0x66;
constexpr uint32_t ZR_STATUS_FLASH_NOT_SUPPORTED = 0x68;
constexpr uint32_t ZR_STATUS_ONLINE_UPDATE_IMPOSSIBLE = 0x69;
// Success, in force after the next restart (a property, the personality,
// the link configuration).
constexpr uint32_t ZR_STATUS_REBOOT_REQUIRED = 0x74;
// A change that cannot be made now (a personality change).
constexpr uint32_t ZR_STATUS_PERSONALITY_REFUSED = 0x76;
constexpr uint32_t ZR_STATUS_FLASH_SHUTDOWN_NEEDED = 0x99;
constexpr uint32_t ZR_STATUS_FLASH_NEEDS_FORCE = 0x9E;
constexpr uint32_t ZR_STATUS_NVME_REPAIR_FAILED = 0xA1;
constexpr uint32_t ZR_STATUS_NVME_REPAIR_RUNNING = 0xA2;
constexpr uint32_t ZR_STATUS_NVME_REPAIR_IDLE = 0xA3;
// Platform security: a certificate chain the firmware refused, a slot that
// cannot be altered, a slot with no certificate page.
constexpr uint32_t ZR_STATUS_CHAIN_INVALID = 0xA4;
constexpr uint32_t ZR_STATUS_SLOT_LOCKED = 0xA5;
constexpr uint32_t ZR_STATUS_SLOT_EMPTY = 0xAA;

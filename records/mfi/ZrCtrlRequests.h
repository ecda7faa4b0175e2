// Controller requests that carry no record of their own, or a record that
// only one operation reads: their opcodes and the mailbox values they take.
#pragma once

#include <cstdint>

// Alarm: the get answers one byte, 0 off, 1 on, 2 silenced; the others
// carry no data. A controller without an alarm answers 34.
constexpr uint32_t ZR_DCMD_CTRL_ALARM_GET = 0x01030100;
constexpr uint32_t ZR_DCMD_CTRL_ALARM_ENABLE = 0x01030200;
constexpr uint32_t ZR_DCMD_CTRL_ALARM_DISABLE = 0x01030300;
constexpr uint32_t ZR_DCMD_CTRL_ALARM_SILENCE = 0x01030400;
// The opcode table lists it; nothing here sends it, so its name gives only
// its family and code.
constexpr uint32_t ZR_DCMD_CTRL_ALARM_OP_05 = 0x01030500;

// Shutdown: mailbox byte 0 = 1; restart: mailbox byte 1 = 1. No data.
constexpr uint32_t ZR_DCMD_CTRL_SHUTDOWN = 0x01050000;

// The controller properties, BIOS settings and alarm back to factory values.
constexpr uint32_t ZR_DCMD_CTRL_FACTORY_DEFAULTS = 0x010D0000;
// Mailbox byte 0 the region (0 the VPD, 1 its copy in the manufacturing
// block); reads kZrVpdSize bytes.
constexpr uint32_t ZR_DCMD_CTRL_MFC_VPD_GET = 0x010E0384;
constexpr uint32_t kZrVpdSize = 256;

// 64 bytes; byte 0 the controller's PCI slot number.
constexpr uint32_t ZR_DCMD_CTRL_PCI_SLOT_GET = 0x010C0700;
constexpr uint32_t ZR_PCI_SLOT_RECORD_SIZE = 64;

// Mailbox byte 0: ZR_CACHE_FLUSH_CTRL_AND_DRIVES flushes the controller's
// cache and the drives' caches.
constexpr uint32_t ZR_DCMD_CTRL_CACHE_FLUSH = 0x01101000;
constexpr uint8_t ZR_CACHE_FLUSH_CTRL_AND_DRIVES = 3;

// The drive-security key id, 256 bytes of text. Mailbox bytes 0-1 0xFFFF
// (the controller's, not a drive's), byte 2 a selector.
constexpr uint32_t ZR_DCMD_CTRL_LOCK_KEY_KEYID_GET = 0x01150301;
constexpr uint32_t ZR_DCMD_CTRL_LOCK_KEY_KEYID_SET = 0x01150302;
constexpr uint32_t ZR_KEY_ID_SIZE = 256;
constexpr uint16_t ZR_KEY_ID_CONTROLLER = 0xFFFF;

// A firmware downgrade; no data.
constexpr uint32_t ZR_DCMD_CTRL_DOWNGRADE = 0x01190000;
// 32 bytes of IOV information; byte 0 bit 0: a reset can be made at once.
constexpr uint32_t ZR_DCMD_CTRL_IOV_INFO_GET = 0x01190200;
constexpr uint32_t ZR_IOV_INFO_SIZE = 32;
// Mailbox byte 0: the maintenance mode (0 normal); no data.
constexpr uint32_t ZR_DCMD_CTRL_MAINTENANCE_MODE_SET = 0x011B0100;

// The OEM id is byte 0 of the 24-byte answer.
constexpr uint32_t ZR_DCMD_CTRL_OEM_GET = 0x010E8481;
constexpr uint32_t ZR_OEM_ANSWER_SIZE = 24;

// The opcode table lists these; nothing here sends them, so their names
// give only their family and code.
constexpr uint32_t ZR_DCMD_CTRL_OP_0B01 = 0x010B0100;
constexpr uint32_t ZR_DCMD_CTRL_OP_0C03 = 0x010C0300;
constexpr uint32_t ZR_DCMD_CTRL_OP_0C04 = 0x010C0400;
constexpr uint32_t ZR_DCMD_CTRL_OP_1701 = 0x01170100;
constexpr uint32_t ZR_DCMD_CTRL_OP_1702 = 0x01170200;
constexpr uint32_t ZR_DCMD_CTRL_OP_1704 = 0x01170400;
constexpr uint32_t ZR_DCMD_CTRL_OP_1705 = 0x01170500;
constexpr uint32_t ZR_DCMD_CTRL_OP_1706 = 0x01170600;
constexpr uint32_t ZR_DCMD_CTRL_OP_1903 = 0x01190300;
constexpr uint32_t ZR_DCMD_CTRL_OP_1F02 = 0x011F0200;
// Vendor-private.
constexpr uint32_t ZR_DCMD_CTRL_OP_0DE1 = 0x010DE100;
constexpr uint32_t ZR_DCMD_CTRL_OP_1E0401 = 0x011E0401;
constexpr uint32_t ZR_DCMD_CTRL_OP_1E0402 = 0x011E0402;

// The requests that act on one logical drive: delete, background operations
// and their pauses, states, mirrors, erase and protection information, with
// the reconstruction record. Unless a line says otherwise mailbox word 0 is
// the LD reference (ZR_LD_REF of ZrConfig.h), word 1 the request's option,
// and no data moves.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/mfi/ZrConfig.h"

// Byte 4 force, byte 6 discard the preserved cache; the request layer sets
// byte 5 to 1.
constexpr uint32_t ZR_DCMD_LD_DELETE = 0x03090000;
constexpr unsigned ZR_LD_DELETE_MAILBOX_FORCE = 4;
constexpr unsigned ZR_LD_DELETE_MAILBOX_DISCARD_CACHE = 6;
constexpr uint32_t ZR_DCMD_LD_CC_START = 0x03050100;
constexpr uint32_t ZR_DCMD_LD_CC_ABORT = 0x03050200;
// Word 1: 0 fast, 1 full.
constexpr uint32_t ZR_DCMD_LD_INIT_START = 0x03060100;
constexpr uint32_t ZR_DCMD_LD_INIT_ABORT = 0x03060200;
constexpr uint32_t ZR_DCMD_LD_SECURE = 0x030C0000;
// Word 1: 0 the drive, 1 its drive group.
constexpr uint32_t ZR_DCMD_LD_HIDE = 0x03040020;
constexpr uint32_t ZR_DCMD_LD_UNHIDE = 0x03040030;
// Word 1: 0 suspend, 1 resume.
constexpr uint32_t ZR_DCMD_LD_CC_BGI_SUSPEND_RESUME = 0x03120100;
constexpr uint32_t ZR_DCMD_LD_RECON_SUSPEND_RESUME = 0x03120200;
// Word 1: the spares that go with the drive group: 0 all, 1 none, 2 those
// dedicated to it alone.
constexpr uint32_t ZR_DCMD_LD_SET_TRANSPORT_READY = 0x03040070;
constexpr uint32_t ZR_DCMD_LD_CLEAR_TRANSPORT_READY = 0x03040080;
// A private DCMD: bytes 0-3 the target id as a 32-bit value, byte 4 the state.
constexpr uint32_t ZR_DCMD_LD_SET_CONSISTENT = 0x0305E100;
constexpr uint32_t ZR_DCMD_LD_CLEAR_BAD_BLOCKS = 0x030E0000;
// Reads the ZR_LD_BBM_LOG_INFO of one LD.
constexpr uint32_t ZR_DCMD_LD_BBM_LOG_GET = 0x030E0100;
// Mailbox zero; reads kZrBbmLogListSize bytes: a 32-bit entry count, four
// bytes, then the ZR_LD_BBM_LOG_INFO of target id t at 8 + 32 t.
constexpr uint32_t ZR_DCMD_LD_BBM_LOG_LIST_GET = 0x030E0200;
constexpr uint32_t kZrBbmLogListHeader = 8;
constexpr uint32_t kZrBbmLogListSize = 0x40008;
// Byte 0 the target id, or ZR_LD_ALL for every LD; the request layer sets
// byte 4 to 1.
constexpr uint32_t ZR_DCMD_LD_REMOVE_BLOCKED_ACCESS = 0x03040010;
constexpr uint8_t ZR_LD_ALL = 255;
// The data is a ZR_LD_RECON; the request layer sets byte 4 to 1.
constexpr uint32_t ZR_DCMD_LD_RECON_START = 0x03070100;
constexpr uint32_t ZR_DCMD_LD_MIRROR_BREAK = 0x03110100;
// Word 1: 0 rebuild the split-off drives from the VD, 1 take the VD's data
// back from them, 2 make them a VD of their own.
constexpr uint32_t ZR_DCMD_LD_MIRROR_JOIN = 0x03110300;
// Byte 4 the erase type, 5 and 6 the patterns, 7 an extra byte.
constexpr uint32_t ZR_DCMD_LD_SECURE_ERASE_START = 0x03130100;
constexpr uint32_t ZR_DCMD_LD_SECURE_ERASE_ABORT = 0x03130200;
constexpr uint32_t ZR_DCMD_LD_DISABLE_PI = 0x03140100;
// The opcode table lists these; nothing here sends them, so their names
// give only their family and code.
constexpr uint32_t ZR_DCMD_LD_OP_0702 = 0x03070200;
constexpr uint32_t ZR_DCMD_LD_OP_0A01 = 0x030A0100;
constexpr uint32_t ZR_DCMD_LD_OP_0A02 = 0x030A0200;
constexpr uint32_t ZR_DCMD_LD_OP_0B01 = 0x030B0100;
constexpr uint32_t ZR_DCMD_LD_OP_0F01 = 0x030F0100;
constexpr uint32_t ZR_DCMD_LD_OP_0F02 = 0x030F0200;
constexpr uint32_t ZR_DCMD_LD_OP_0F04 = 0x030F0400;
constexpr uint32_t ZR_DCMD_LD_OP_0F05 = 0x030F0500;
constexpr uint32_t ZR_DCMD_LD_OP_0F06 = 0x030F0600;
constexpr uint32_t ZR_DCMD_LD_OP_0F07 = 0x030F0700;
constexpr uint32_t ZR_DCMD_LD_OP_0F0B = 0x030F0B00;
constexpr uint32_t ZR_DCMD_LD_OP_0F0C = 0x030F0C00;
constexpr uint32_t ZR_DCMD_LD_OP_0F0D = 0x030F0D00;
constexpr uint32_t ZR_DCMD_LD_OP_1003 = 0x03100300;
constexpr uint32_t ZR_DCMD_LD_OP_1004 = 0x03100400;

constexpr uint8_t ZR_SECURE_ERASE_PATTERN_A = 0xAA;
constexpr uint8_t ZR_SECURE_ERASE_PATTERN_B = 0x55;

#pragma pack(push, 1)

struct ZR_LD_RECON_DRIVE {
    uint16_t deviceId;
    uint16_t seqNum;
};

constexpr uint32_t kZrMaxReconDrives = 32;

struct ZR_LD_RECON {
    ZR_LD_REF ldRef;
    // 1 or 2 as asked; 0 for any other kind, which carries a percentage.
    uint8_t kind;
    uint8_t raidLevel;
    uint8_t driveCount;
    uint8_t percentage;
    ZR_LD_RECON_DRIVE drives[kZrMaxReconDrives];
};

// The bad-block log counts of one LD.
struct ZR_LD_BBM_LOG_INFO {
    uint64_t corrected;
    uint64_t uncorrected;
    uint8_t reserved[16];
};

#pragma pack(pop)

static_assert(sizeof(ZR_LD_BBM_LOG_INFO) == 32);
static_assert(offsetof(ZR_LD_BBM_LOG_INFO, uncorrected) == 8);
static_assert(kZrBbmLogListHeader + 256 * sizeof(ZR_LD_BBM_LOG_INFO) <= kZrBbmLogListSize);

static_assert(sizeof(ZR_LD_RECON_DRIVE) == 4);
static_assert(sizeof(ZR_LD_RECON) == 136);
static_assert(offsetof(ZR_LD_RECON, kind) == 4);
static_assert(offsetof(ZR_LD_RECON, raidLevel) == 5);
static_assert(offsetof(ZR_LD_RECON, driveCount) == 6);
static_assert(offsetof(ZR_LD_RECON, percentage) == 7);
static_assert(offsetof(ZR_LD_RECON, drives) == 8);

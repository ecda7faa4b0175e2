// The drive requests beyond the lists and the drive information: their
// DCMD opcodes and the lengths of the records they carry. Mailbox bytes 0-1
// name the drive, bytes 2-3 its sequence number where a request checks it.
// Making a hot spare sends a ZR_SPARE (mfi/records/ZrConfig.h).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t ZR_DCMD_PD_GET_SMART_INFO = 0x02020100;
constexpr uint32_t ZR_DCMD_PD_ERROR_STATS = 0x02020200;
constexpr uint32_t ZR_DCMD_PD_INFO_CONTROL = 0x02020400;
constexpr uint32_t ZR_DCMD_PD_STATE_SET = 0x02030100;
constexpr uint32_t ZR_DCMD_PD_REBUILD_START = 0x02040100;
constexpr uint32_t ZR_DCMD_PD_REBUILD_ABORT = 0x02040200;
constexpr uint32_t ZR_DCMD_PD_CLEAR_START = 0x02050100;
constexpr uint32_t ZR_DCMD_PD_CLEAR_ABORT = 0x02050200;
constexpr uint32_t ZR_DCMD_PD_GET_PROGRESS = 0x02060000;
constexpr uint32_t ZR_DCMD_PD_LOCATE_START = 0x02070100;
constexpr uint32_t ZR_DCMD_PD_LOCATE_STOP = 0x02070200;
constexpr uint32_t ZR_DCMD_PD_MISSING_MARK = 0x02080100;
constexpr uint32_t ZR_DCMD_PD_MISSING_REPLACE = 0x02080200;
constexpr uint32_t ZR_DCMD_PD_REMOVAL_PREPARE = 0x02090100;
constexpr uint32_t ZR_DCMD_PD_REMOVAL_UNDO = 0x02090200;
constexpr uint32_t ZR_DCMD_PD_GET_ALLOWED_OPS = 0x020A0000;
constexpr uint32_t ZR_DCMD_PD_COPYBACK_START = 0x020B0100;
constexpr uint32_t ZR_DCMD_PD_COPYBACK_ABORT = 0x020B0200;
constexpr uint32_t ZR_DCMD_PD_RECOVER_LOCKED = 0x020C0100;
constexpr uint32_t ZR_DCMD_PD_REPROVISION = 0x020C0300;
constexpr uint32_t ZR_DCMD_PD_SECURE_JBOD = 0x020C0500;
constexpr uint32_t ZR_DCMD_PD_REBUILD_SUSPEND_RESUME = 0x020E0100;
constexpr uint32_t ZR_DCMD_PD_COPYBACK_SUSPEND_RESUME = 0x020E0200;
constexpr uint32_t ZR_DCMD_PD_SECURE_ERASE_START = 0x020F0100;
constexpr uint32_t ZR_DCMD_PD_SECURE_ERASE_ABORT = 0x020F0200;
constexpr uint32_t ZR_DCMD_PD_SANITIZE_START = 0x020F0300;
constexpr uint32_t ZR_DCMD_CFG_MAKE_HOTSPARE = 0x04040000;
constexpr uint32_t ZR_DCMD_CFG_REMOVE_HOTSPARE = 0x04050000;
constexpr uint32_t ZR_DCMD_CFG_MAKE_EPD = 0x04070200;
// Vendor-private, no data: mailbox bytes 0-1 the device id, byte 3 the task.
constexpr uint32_t ZR_DCMD_PD_TASK_MGMT = 0x0200E100;
// The opcode table lists these; nothing here sends them, so their names
// give only their family and code.
constexpr uint32_t ZR_DCMD_PD_OP_00E101 = 0x0200E101;
constexpr uint32_t ZR_DCMD_PD_OP_0D01 = 0x020D0100;
constexpr uint32_t ZR_DCMD_PD_OP_20 = 0x02200000;
constexpr uint8_t ZR_PD_TASK_STOP = 1;
constexpr uint8_t ZR_PD_TASK_RESET = 2;
constexpr uint8_t ZR_PD_TASK_LUN_RESET = 3;

#pragma pack(push, 1)

// The DFF/SMART summary record of ZR_DCMD_PD_GET_SMART_INFO.
struct ZR_PD_DFF_INFO {
    uint8_t reserved0[8];
    // Flash cell type: 0 SLC, 1 cMLC, 2 eMLC.
    uint8_t nandType;
    uint8_t tempWarnThreshold;
    uint8_t tempErrThreshold;
    uint8_t lifeCurveStatus;
    // SSD life left: the whole part, its thresholds, and the fraction digits
    // (0 or 255: none).
    uint8_t lifeLeft;
    uint8_t lifeLeftWarnThreshold;
    uint8_t lifeLeftErrThreshold;
    uint8_t lifeLeftFraction;
    // ZR_PD_DFF_ bits.
    uint8_t dffFlags;
    uint8_t reserved17[15];
};

// The error counter record of ZR_DCMD_PD_ERROR_STATS: the counter of device
// id (or slot) n is counters[n]; ids from 256 on have none.
constexpr unsigned ZR_PD_ERROR_COUNTERS = 256;
struct ZR_PD_ERROR_STATS {
    uint8_t header[4];
    uint16_t counters[ZR_PD_ERROR_COUNTERS];
};

#pragma pack(pop)

static_assert(sizeof(ZR_PD_DFF_INFO) == 32);
static_assert(offsetof(ZR_PD_DFF_INFO, nandType) == 8);
static_assert(offsetof(ZR_PD_DFF_INFO, tempWarnThreshold) == 9);
static_assert(offsetof(ZR_PD_DFF_INFO, tempErrThreshold) == 10);
static_assert(offsetof(ZR_PD_DFF_INFO, lifeCurveStatus) == 11);
static_assert(offsetof(ZR_PD_DFF_INFO, lifeLeft) == 12);
static_assert(offsetof(ZR_PD_DFF_INFO, lifeLeftWarnThreshold) == 13);
static_assert(offsetof(ZR_PD_DFF_INFO, lifeLeftErrThreshold) == 14);
static_assert(offsetof(ZR_PD_DFF_INFO, lifeLeftFraction) == 15);
static_assert(offsetof(ZR_PD_DFF_INFO, dffFlags) == 16);

static_assert(sizeof(ZR_PD_ERROR_STATS) == 516);
static_assert(offsetof(ZR_PD_ERROR_STATS, counters) == 4);
constexpr uint32_t kPdErrorStatsSize = sizeof(ZR_PD_ERROR_STATS);

// The bits of dffFlags.
constexpr uint8_t ZR_PD_DFF_THERMAL_THROTTLING = 0x01;
constexpr uint8_t ZR_PD_DFF_FLASH_LOCKED = 0x02;
constexpr uint8_t ZR_PD_DFF_SERVICEABLE = 0x04;

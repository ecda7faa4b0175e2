// ZR_CONFIG_DATA, the controller's configuration record, and its parts: the
// array record in its standard (ZR_ARRAY) and extended (ZR_ARRAY_EXT) forms,
// the LD configuration record with its spans, and the spare record. The
// sections follow the header without gaps: arrays, LDs, spares.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes one array record (either form) whose size changed.
constexpr uint32_t ZR_DCMD_CFG_ARRAY_SET_SIZE = 0x04060000;

// Foreign configurations. Mailbox byte 0 of the read, import and clear
// selects one by its index, or all of them with ZR_FOREIGN_ALL.
constexpr uint32_t ZR_DCMD_CFG_FOREIGN_SCAN = 0x04060100;
constexpr uint32_t ZR_DCMD_CFG_FOREIGN_READ = 0x04060200;
// The same record with the states the import would give.
constexpr uint32_t ZR_DCMD_CFG_FOREIGN_READ_AFTER_IMPORT = 0x04060300;
constexpr uint32_t ZR_DCMD_CFG_FOREIGN_IMPORT = 0x04060400;
constexpr uint32_t ZR_DCMD_CFG_FOREIGN_CLEAR = 0x04060500;
constexpr uint8_t ZR_FOREIGN_ALL = 255;
// The scan's answer; its first word is the number of foreign configurations.
constexpr uint32_t ZR_FOREIGN_SCAN_SIZE = 196;
// The first read of a foreign configuration, which tells its whole size.
constexpr uint32_t ZR_FOREIGN_READ_HEAD_SIZE = 872;

#pragma pack(push, 1)

struct ZR_CONFIG_DATA {
    // Of the whole record.
    uint32_t size;
    uint16_t arrayCount;
    // 288 standard or 544 extended.
    uint16_t arraySize;
    uint16_t logDrvCount;
    uint16_t logDrvSize;
    uint16_t sparesCount;
    uint16_t sparesSize;
    // The configured SSD-cache size in 512-byte blocks, then reserved.
    uint64_t sscSize;
    uint8_t reserved24[8];
};

constexpr uint32_t kZrConfigHeaderSize = 32;
// The length of a configuration read's first pass.
constexpr uint32_t kZrConfigReadSize = 872;

// A drive entry of the standard array record; device id 0xFFFF: missing.
struct ZR_ARRAY_DRIVE {
    uint16_t deviceId;
    uint16_t seqNum;
    uint16_t fwState;
    uint8_t reserved6[2];
};

struct ZR_ARRAY {
    // Blocks on each drive.
    uint64_t size;
    uint8_t driveCount;
    uint8_t reserved9;
    uint16_t arrayRef;
    uint8_t reserved12[20];
    ZR_ARRAY_DRIVE drives[32];
};

struct ZR_ARRAY_EXT_DRIVE {
    uint16_t deviceId;
    uint16_t seqNum;
    uint16_t fwState;
    uint8_t reserved6[10];
};

struct ZR_ARRAY_EXT {
    uint64_t size;
    uint16_t driveCount;
    uint16_t reserved10;
    uint16_t arrayRef;
    uint8_t reserved14[18];
    ZR_ARRAY_EXT_DRIVE drives[32];
};

constexpr uint32_t kZrMaxArrayDrives = 32;

struct ZR_SPAN {
    // Both in blocks on each drive of the array.
    uint64_t startBlock;
    uint64_t numBlocks;
    uint16_t arrayRef;
    uint8_t reserved18[6];
};

// The first four bytes of an LD record and of most LD requests' mailboxes.
struct ZR_LD_REF {
    uint8_t targetId;
    uint8_t reserved1;
    uint16_t seqNum;
};

struct ZR_LD_PROPERTIES {
    ZR_LD_REF ldRef;
    char name[16];
    // Cache-policy bytes, of the ZR_LD_CACHE_* bits.
    uint8_t defaultCachePolicy;
    // ZR_LD_ACCESS_*.
    uint8_t accessPolicy;
    // ZR_LD_DISK_CACHE_*; any other value is off.
    uint8_t diskCachePolicy;
    uint8_t currentCachePolicy;
    uint8_t noBgi;
    // ZR_LD_PROP_* bits.
    uint8_t flags;
    uint8_t powerPolicy;
    uint8_t currentPowerSavings;
    // Bits 2-4 bypass size, 5-7 bypass mode.
    uint8_t cacheBypass;
    uint8_t reserved29[3];
};

struct ZR_LD_PARAMETERS {
    // 0, 1, 5, 6, or 17 (RAID 1E).
    uint8_t prl;
    uint8_t rlq;
    uint8_t srl;
    // 2^n blocks of 512 bytes.
    uint8_t stripSize;
    uint8_t drivesPerSpan;
    uint8_t spanDepth;
    // ZR_LD_STATE_*.
    uint8_t state;
    uint8_t initState;
    uint8_t consistent;
    uint8_t reserved9;
    uint8_t encryptionType;
    // Non-zero: the controller holds cache data of the drive it could not
    // write (preserved cache).
    uint8_t preservedCache;
    uint8_t badBlockStatus;
    uint8_t snapshot;
    uint8_t notReadyForOs;
    // 1 or 2: an SSD-cache drive.
    uint8_t cacheDriveType;
    uint8_t powerSaveOptions;
    uint8_t protectionInfo;
    // ZR_LD_ACCESS_STATUS_BLOCKED, or 0.
    uint8_t accessPolicyStatus;
    // ZR_LD_ACCESS_*: the access in force.
    uint8_t currentAccessPolicy;
    // Bit 2: an EPD volume.
    uint8_t flags;
    uint8_t reserved21[11];
};

constexpr uint32_t kZrMaxSpans = 8;

// States of a logical drive (ZR_LD_PARAMETERS::state).
constexpr uint8_t ZR_LD_STATE_OFFLINE = 0;
constexpr uint8_t ZR_LD_STATE_PARTIALLY_DEGRADED = 1;
constexpr uint8_t ZR_LD_STATE_DEGRADED = 2;
constexpr uint8_t ZR_LD_STATE_OPTIMAL = 3;

struct ZR_LD_CONFIG {
    ZR_LD_PROPERTIES properties;
    ZR_LD_PARAMETERS parameters;
    ZR_SPAN spans[8];
};

struct ZR_SPARE {
    uint16_t deviceId;
    uint16_t seqNum;
    // ZR_SPARE_ bits.
    uint8_t spareType;
    uint8_t reserved5[2];
    uint8_t arrayCount;
    uint16_t arrayRef[16];
};

constexpr uint32_t kZrMaxSpareArrays = 16;

// The bits of ZR_SPARE::spareType; a spare without the dedicated bit is
// global.
constexpr uint8_t ZR_SPARE_DEDICATED = 0x01;
constexpr uint8_t ZR_SPARE_REVERTIBLE = 0x02;
constexpr uint8_t ZR_SPARE_ENCL_AFFINITY = 0x04;

#pragma pack(pop)

static_assert(sizeof(ZR_CONFIG_DATA) == 32);
static_assert(offsetof(ZR_CONFIG_DATA, arrayCount) == 4);
static_assert(offsetof(ZR_CONFIG_DATA, arraySize) == 6);
static_assert(offsetof(ZR_CONFIG_DATA, logDrvCount) == 8);
static_assert(offsetof(ZR_CONFIG_DATA, logDrvSize) == 10);
static_assert(offsetof(ZR_CONFIG_DATA, sparesCount) == 12);
static_assert(offsetof(ZR_CONFIG_DATA, sparesSize) == 14);
static_assert(offsetof(ZR_CONFIG_DATA, sscSize) == 16);

static_assert(sizeof(ZR_ARRAY_DRIVE) == 8);
static_assert(sizeof(ZR_ARRAY) == 288);
static_assert(offsetof(ZR_ARRAY, driveCount) == 8);
static_assert(offsetof(ZR_ARRAY, arrayRef) == 10);
static_assert(offsetof(ZR_ARRAY, drives) == 32);

static_assert(sizeof(ZR_ARRAY_EXT_DRIVE) == 16);
static_assert(sizeof(ZR_ARRAY_EXT) == 544);
static_assert(offsetof(ZR_ARRAY_EXT, driveCount) == 8);
static_assert(offsetof(ZR_ARRAY_EXT, arrayRef) == 12);
static_assert(offsetof(ZR_ARRAY_EXT, drives) == 32);

static_assert(sizeof(ZR_SPAN) == 24);
static_assert(offsetof(ZR_SPAN, numBlocks) == 8);
static_assert(offsetof(ZR_SPAN, arrayRef) == 16);

static_assert(sizeof(ZR_LD_REF) == 4);
static_assert(sizeof(ZR_LD_PROPERTIES) == 32);
static_assert(offsetof(ZR_LD_PROPERTIES, name) == 4);
static_assert(offsetof(ZR_LD_PROPERTIES, defaultCachePolicy) == 20);
static_assert(offsetof(ZR_LD_PROPERTIES, accessPolicy) == 21);
static_assert(offsetof(ZR_LD_PROPERTIES, diskCachePolicy) == 22);
static_assert(offsetof(ZR_LD_PROPERTIES, currentCachePolicy) == 23);
static_assert(offsetof(ZR_LD_PROPERTIES, noBgi) == 24);
static_assert(offsetof(ZR_LD_PROPERTIES, flags) == 25);
static_assert(offsetof(ZR_LD_PROPERTIES, powerPolicy) == 26);
static_assert(offsetof(ZR_LD_PROPERTIES, currentPowerSavings) == 27);
static_assert(offsetof(ZR_LD_PROPERTIES, cacheBypass) == 28);

// Bits of the cache-policy bytes: write back (with ALWAYS_WRITE_BACK also
// while the battery is bad), read ahead (both READ_ADAPTIVE bits: adaptive),
// and cached I/O in both CACHED_IO bits.
constexpr uint8_t ZR_LD_CACHE_WRITE_BACK = 0x01;
constexpr uint8_t ZR_LD_CACHE_READ_AHEAD = 0x04;
constexpr uint8_t ZR_LD_CACHE_READ_ADAPTIVE = 0x0C;
constexpr uint8_t ZR_LD_CACHE_ALWAYS_WRITE_BACK = 0x10;
constexpr uint8_t ZR_LD_CACHE_CACHED_IO = 0x60;
constexpr uint8_t ZR_LD_CACHE_WRITE_BITS = ZR_LD_CACHE_WRITE_BACK | ZR_LD_CACHE_ALWAYS_WRITE_BACK;

// Access policies of ZR_LD_PROPERTIES::accessPolicy and
// ZR_LD_PARAMETERS::currentAccessPolicy.
constexpr uint8_t ZR_LD_ACCESS_RW = 0;
constexpr uint8_t ZR_LD_ACCESS_RO = 2;
constexpr uint8_t ZR_LD_ACCESS_BLOCKED = 3;
constexpr uint8_t ZR_LD_ACCESS_TRANSPORT_READY = 14;
constexpr uint8_t ZR_LD_ACCESS_HIDDEN = 15;
// ZR_LD_PARAMETERS::accessPolicyStatus: the controller blocked the drive's
// access itself, which removing the blocked access lifts.
constexpr uint8_t ZR_LD_ACCESS_STATUS_BLOCKED = 1;

// Disk-cache policies of ZR_LD_PROPERTIES::diskCachePolicy: the drives' own
// setting left alone, their write caches on, off.
constexpr uint8_t ZR_LD_DISK_CACHE_UNCHANGED = 0;
constexpr uint8_t ZR_LD_DISK_CACHE_ENABLED = 1;
constexpr uint8_t ZR_LD_DISK_CACHE_DISABLED = 2;

// Bits of ZR_LD_PROPERTIES::flags: not shared with another host, emulated
// sector size, SCSI unmap, and emulation forced.
constexpr uint8_t ZR_LD_PROP_NON_SHARED = 0x04;
constexpr uint8_t ZR_LD_PROP_EMULATION = 0x08;
constexpr uint8_t ZR_LD_PROP_UNMAP = 0x10;
constexpr uint8_t ZR_LD_PROP_FORCE_EMULATION = 0x20;

static_assert(sizeof(ZR_LD_PARAMETERS) == 32);
static_assert(offsetof(ZR_LD_PARAMETERS, spanDepth) == 5);
static_assert(offsetof(ZR_LD_PARAMETERS, state) == 6);
static_assert(offsetof(ZR_LD_PARAMETERS, consistent) == 8);
static_assert(offsetof(ZR_LD_PARAMETERS, encryptionType) == 10);
static_assert(offsetof(ZR_LD_PARAMETERS, preservedCache) == 11);
static_assert(offsetof(ZR_LD_PARAMETERS, badBlockStatus) == 12);
static_assert(offsetof(ZR_LD_PARAMETERS, cacheDriveType) == 15);
static_assert(offsetof(ZR_LD_PARAMETERS, protectionInfo) == 17);
static_assert(offsetof(ZR_LD_PARAMETERS, accessPolicyStatus) == 18);
static_assert(offsetof(ZR_LD_PARAMETERS, currentAccessPolicy) == 19);
static_assert(offsetof(ZR_LD_PARAMETERS, flags) == 20);

static_assert(sizeof(ZR_LD_CONFIG) == 256);
static_assert(offsetof(ZR_LD_CONFIG, parameters) == 32);
static_assert(offsetof(ZR_LD_CONFIG, spans) == 64);

static_assert(sizeof(ZR_SPARE) == 40);
static_assert(offsetof(ZR_SPARE, spareType) == 4);
static_assert(offsetof(ZR_SPARE, arrayCount) == 7);
static_assert(offsetof(ZR_SPARE, arrayRef) == 8);

// Mailbox byte 0 is set to 1 by the request layer for both.
constexpr uint32_t ZR_DCMD_CFG_READ = 0x04010000;
constexpr uint32_t ZR_DCMD_CFG_ADD = 0x04020000;
// The add's mailbox byte 1: 1 lets the controller reuse a target id.
constexpr unsigned ZR_CFG_ADD_MAILBOX_REUSE = 1;
// Mailbox byte 0: 1 forced; the request layer sets byte 1 to 1.
constexpr uint32_t ZR_DCMD_CFG_CLEAR = 0x04030000;

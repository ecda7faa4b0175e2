// The controller's self-tests and maintenance actions: the self-diagnostic
// results, the PHY loopback results, the memory scrub patterns, the NV-cache
// flash record and the firmware debug record, with the requests that carry
// them.
#pragma once

#include <cstddef>
#include <cstdint>

// Mailbox words: 0 the caller's value, 1 the detail flag, 2 zero.
constexpr uint32_t ZR_DCMD_CTRL_SELF_DIAG = 0x01120100;
constexpr uint32_t ZR_DCMD_CTRL_BBU_TEST = 0x01120200;
constexpr uint32_t ZR_DCMD_CTRL_MEM_SCRUB_PATTERNS_GET = 0x01120400;
// Mailbox byte 0 a flag, word 1 one bit per pattern; no data.
constexpr uint32_t ZR_DCMD_CTRL_MEM_SCRUB_PATTERN_SET = 0x01120500;
// A vendor-private request; mailbox byte 0 the test selector.
constexpr uint32_t ZR_DCMD_CTRL_PHY_LOOPBACK = 0x01120600;
// Mailbox byte 0: ZR_FLASH_ERASE_QUERY reports, ZR_FLASH_ERASE_NOW erases.
constexpr uint32_t ZR_DCMD_CTRL_FLASH_ERASE = 0x010F0600;
constexpr uint8_t ZR_FLASH_ERASE_NOW = 0;
constexpr uint8_t ZR_FLASH_ERASE_QUERY = 1;
constexpr uint32_t ZR_DCMD_CTRL_FW_DEBUG = 0x01190500;
constexpr uint32_t ZR_DCMD_BBU_LEARN = 0x05040000;

// The self-diagnostic record, and the header word the request sets when
// the controller returns detailed results.
constexpr uint32_t ZR_SELF_DIAG_SIZE = 204800;
constexpr uint32_t ZR_SELF_DIAG_DETAIL = 440;

#pragma pack(push, 1)

struct ZR_SELF_DIAG_HEADER {
    uint32_t detail;
    uint16_t count;
    uint8_t reserved6[2];
};

struct ZR_SELF_DIAG_RESULT {
    // NUL-terminated.
    char name[64];
    // 0 DMA, 1 XOR, 2 DISK, 3 Memory, 4 NVRAM, 5 LINK.
    uint8_t type;
    // 0 passed.
    uint8_t status;
    uint8_t reserved66[6];
};

// The head of the PHY loopback record; the PHY results follow it.
struct ZR_PHY_LOOPBACK_HEADER {
    // 72 + 24 for each PHY, written by the request.
    uint32_t size;
    uint8_t reserved4[64];
    // The HBA library's test status: the start's failure, or its summary.
    uint8_t status;
    uint8_t count;
    uint8_t reserved70[2];
};

struct ZR_PHY_LOOPBACK_RESULT {
    // Bit 0: no result for this PHY.
    uint8_t flags;
    uint8_t failed;
    // A SAS link speed code in the low byte.
    uint16_t linkRate;
    uint32_t invalidDwordCount;
    uint32_t disparityErrorCount;
    uint32_t lossOfDwordSyncCount;
    uint32_t phyResetProblemCount;
    uint8_t reserved20[4];
};

// The head of the scrub pattern record; a record of n patterns has
// 8 + 64 n bytes, at least one pattern's.
struct ZR_MEM_SCRUB_PATTERNS_HEADER {
    uint32_t reserved0;
    uint32_t count;
};

struct ZR_NV_CACHE_FLASH {
    uint64_t flashSizeKiB;
    uint64_t badBlockCount;
    uint8_t blockSize;
    uint8_t reserved17[7];
};

struct ZR_FW_DEBUG {
    uint8_t reserved0[4];
    uint16_t variableType;
    // 0 none, 1 set, 2 clear, 3 clear all, 4 debug dump.
    uint8_t option;
    // Always 1.
    uint8_t valid;
    uint64_t level;
    uint8_t reserved16[64];
};

#pragma pack(pop)

constexpr uint32_t kZrScrubPatternSize = 64;
constexpr uint32_t kZrScrubPatternsMin = sizeof(ZR_MEM_SCRUB_PATTERNS_HEADER) + kZrScrubPatternSize;
// The results a self-diagnostic record holds.
constexpr uint32_t kZrSelfDiagMaxResults =
    (ZR_SELF_DIAG_SIZE - sizeof(ZR_SELF_DIAG_HEADER)) / sizeof(ZR_SELF_DIAG_RESULT);

// The size of a record of patterns, and of a loopback record for phys PHYs.
constexpr uint64_t zrScrubPatternsSize(uint64_t patterns)
{
    return sizeof(ZR_MEM_SCRUB_PATTERNS_HEADER) + kZrScrubPatternSize * (patterns == 0 ? 1 : patterns);
}
constexpr uint64_t zrPhyLoopbackSize(uint64_t phys)
{
    return sizeof(ZR_PHY_LOOPBACK_HEADER) + sizeof(ZR_PHY_LOOPBACK_RESULT) * phys;
}

static_assert(sizeof(ZR_SELF_DIAG_HEADER) == 8);
static_assert(offsetof(ZR_SELF_DIAG_HEADER, count) == 4);
static_assert(sizeof(ZR_SELF_DIAG_RESULT) == 72);
static_assert(offsetof(ZR_SELF_DIAG_RESULT, type) == 64);
static_assert(offsetof(ZR_SELF_DIAG_RESULT, status) == 65);
static_assert(kZrSelfDiagMaxResults == 2844);
static_assert(sizeof(ZR_PHY_LOOPBACK_HEADER) == 72);
static_assert(offsetof(ZR_PHY_LOOPBACK_HEADER, status) == 68);
static_assert(offsetof(ZR_PHY_LOOPBACK_HEADER, count) == 69);
static_assert(sizeof(ZR_PHY_LOOPBACK_RESULT) == 24);
static_assert(offsetof(ZR_PHY_LOOPBACK_RESULT, linkRate) == 2);
static_assert(offsetof(ZR_PHY_LOOPBACK_RESULT, invalidDwordCount) == 4);
static_assert(offsetof(ZR_PHY_LOOPBACK_RESULT, disparityErrorCount) == 8);
static_assert(offsetof(ZR_PHY_LOOPBACK_RESULT, lossOfDwordSyncCount) == 12);
static_assert(offsetof(ZR_PHY_LOOPBACK_RESULT, phyResetProblemCount) == 16);
static_assert(offsetof(ZR_MEM_SCRUB_PATTERNS_HEADER, count) == 4);
static_assert(kZrScrubPatternsMin == 72);
static_assert(sizeof(ZR_NV_CACHE_FLASH) == 24);
static_assert(offsetof(ZR_NV_CACHE_FLASH, badBlockCount) == 8);
static_assert(offsetof(ZR_NV_CACHE_FLASH, blockSize) == 16);
static_assert(sizeof(ZR_FW_DEBUG) == 80);
static_assert(offsetof(ZR_FW_DEBUG, variableType) == 4);
static_assert(offsetof(ZR_FW_DEBUG, option) == 6);
static_assert(offsetof(ZR_FW_DEBUG, valid) == 7);
static_assert(offsetof(ZR_FW_DEBUG, level) == 8);

// The records of one logical drive: its information (ZR_LD_INFO, which
// carries the properties and parameters of ZrConfig.h), its progress and its
// allowed operations, with the requests that read and write them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mfi/records/ZrConfig.h"

#pragma pack(push, 1)

struct ZR_LD_INFO {
    ZR_LD_PROPERTIES properties;
    ZR_LD_PARAMETERS parameters;
    uint8_t reserved64[192];
    // Blocks.
    uint64_t size;
    uint8_t reserved264[39];
    // Bit 0 the size is valid, bit 2 exclusive to the peer, bit 3 the peer
    // has no access.
    uint8_t flags;
    uint8_t reserved304[8];
    // Bytes 8-11 hold the creation time, big-endian, in seconds since
    // 2000-01-01 00:00:00.
    uint8_t scsiNaaId[16];
    uint8_t reserved328[56];
};

struct ZR_LD_PROGRESS {
    // Bit 0 consistency check, 1 background init, 2 foreground init,
    // 3 reconstruction, 4 erase.
    uint8_t active;
    uint8_t reserved1[3];
    // Fractions of 65535.
    uint16_t ccProgress;
    uint8_t reserved6[2];
    uint16_t bgiProgress;
    uint8_t reserved10[2];
    uint16_t initProgress;
    uint8_t reserved14[2];
    uint16_t reconProgress;
    uint8_t reserved18[6];
    // The same bits as active.
    uint8_t paused;
    uint8_t reserved25[11];
};

// The basic word; the extension adds four bytes.
struct ZR_LD_ALLOWED_OPS {
    uint8_t ops[4];
};

#pragma pack(pop)

static_assert(sizeof(ZR_LD_INFO) == 384);
static_assert(offsetof(ZR_LD_INFO, parameters) == 32);
static_assert(offsetof(ZR_LD_INFO, size) == 256);
static_assert(offsetof(ZR_LD_INFO, flags) == 303);
static_assert(offsetof(ZR_LD_INFO, scsiNaaId) == 312);
static_assert(sizeof(ZR_LD_PROGRESS) == 36);
static_assert(offsetof(ZR_LD_PROGRESS, ccProgress) == 4);
static_assert(offsetof(ZR_LD_PROGRESS, bgiProgress) == 8);
static_assert(offsetof(ZR_LD_PROGRESS, initProgress) == 12);
static_assert(offsetof(ZR_LD_PROGRESS, reconProgress) == 16);
static_assert(offsetof(ZR_LD_PROGRESS, paused) == 24);
static_assert(sizeof(ZR_LD_ALLOWED_OPS) == 4);

constexpr uint32_t kZrLdAllowedOpsExtSize = 8;

// Mailbox byte 0: the target id.
constexpr uint32_t ZR_DCMD_LD_GET_INFO = 0x03020000;
// Mailbox word 0: the LD reference.
constexpr uint32_t ZR_DCMD_LD_SET_PROPERTIES = 0x03040000;
constexpr uint32_t ZR_DCMD_LD_GET_PROGRESS = 0x03080000;
constexpr uint32_t ZR_DCMD_LD_GET_ALLOWED_OPS = 0x030B0000;

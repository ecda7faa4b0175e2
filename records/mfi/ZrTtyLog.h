// The controller's TTY read (terminal log and dequeue log), delete and
// history requests, and the records they carry.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t ZR_DCMD_CTRL_TTY_DELETE = 0x01090100;
// Mailbox word 0 the byte offset, word 1 what is read (ZR_TTY_SELECT_*).
constexpr uint32_t ZR_DCMD_CTRL_TTY_READ = 0x01090200;
constexpr uint32_t ZR_DCMD_CTRL_TTY_HISTORY_GET = 0x010A0100;
constexpr uint32_t ZR_DCMD_CTRL_TTY_HISTORY_OFF = 0x010A0200;
constexpr uint32_t ZR_DCMD_CTRL_TTY_HISTORY_ON = 0x010A0300;
constexpr uint32_t ZR_DCMD_CTRL_TTY_HISTORY_OFF_THIS_BOOT = 0x010A0400;

constexpr uint32_t ZR_TTY_SELECT_TERM_LOG = 0;
constexpr uint32_t ZR_TTY_SELECT_DEQUEUE_HEADER = 1;
constexpr uint32_t ZR_TTY_SELECT_DEQUEUE_DATA = 2;

// The answer of ZR_DCMD_CTRL_TTY_HISTORY_GET.
constexpr uint8_t ZR_TTY_HISTORY_OFF = 0;
constexpr uint8_t ZR_TTY_HISTORY_ON = 1;
constexpr uint8_t ZR_TTY_HISTORY_OFF_THIS_BOOT = 2;

#pragma pack(push, 1)

// One terminal-log read of 1024 bytes.
struct ZR_TTY_LOG_CHUNK {
    uint32_t reserved0;
    uint32_t count;
    char text[1016];
};

// The dequeue log's header: its data is baseLength + elementLength x
// elementCount bytes.
struct ZR_DEQUEUE_LOG_HEADER {
    uint8_t reserved0[20];
    uint32_t baseLength;
    uint32_t elementLength;
    uint8_t elementCount;
    uint8_t reserved29[163];
};

#pragma pack(pop)

static_assert(sizeof(ZR_TTY_LOG_CHUNK) == 1024);
static_assert(offsetof(ZR_TTY_LOG_CHUNK, count) == 4);
static_assert(offsetof(ZR_TTY_LOG_CHUNK, text) == 8);
static_assert(sizeof(ZR_DEQUEUE_LOG_HEADER) == 192);
static_assert(offsetof(ZR_DEQUEUE_LOG_HEADER, baseLength) == 20);
static_assert(offsetof(ZR_DEQUEUE_LOG_HEADER, elementLength) == 24);
static_assert(offsetof(ZR_DEQUEUE_LOG_HEADER, elementCount) == 28);

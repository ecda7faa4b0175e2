// The records of one logical drive: its information (ZR_LD_INFO, which
// carries the properties and parameters of ZrConfig.h), its progress and its
// allowed operations, with the requests that read and write them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/BigEndian.h"
#include "records/mfi/ZrConfig.h"

#pragma pack(push, 1)

// The SCSI NAA identifier of a logical drive as the firmware makes it:
// the NAA name, the creation time in seconds since 2000-01-01 00:00:00 and
// a reference of the drive, big-endian.
struct ZR_LD_NAA_ID {
    Be64 name;
    Be32 created;
    Be32 reference;
};

struct ZR_LD_PROGRESS {
    // Bit 0 consistency check, 1 background init, 2 foreground init,
    // 3 reconstruction, 4 erase.
    uint8_t active;
    uint8_t reserved1[3];
    // Fractions of 65535 (0xFFFF: complete), each with the seconds the
    // operation has run; an erase uses the consistency check's pair.
    uint16_t ccProgress;
    uint16_t ccSeconds;
    uint16_t bgiProgress;
    uint16_t bgiSeconds;
    uint16_t initProgress;
    uint16_t initSeconds;
    uint16_t reconProgress;
    uint16_t reconSeconds;
    uint8_t reserved20[4];
    // The same bits as active.
    uint8_t paused;
    uint8_t reserved25[11];
};

struct ZR_LD_INFO {
    ZR_LD_PROPERTIES properties;
    ZR_LD_PARAMETERS parameters;
    // Where each span lies on its array, as the configuration's LD record
    // has it: one entry a span, up to the record's eight.
    ZR_SPAN spans[8];
    // Blocks.
    uint64_t size;
    // The operations running, as ZR_DCMD_LD_GET_PROGRESS answers them.
    ZR_LD_PROGRESS progress;
    // The device id of the controller that owns the drive.
    uint16_t ownerDeviceId;
    uint8_t reserved302;
    // Bit 0 the size is valid, bit 2 exclusive to the peer, bit 3 the peer
    // has no access.
    uint8_t flags;
    uint8_t reserved304[8];
    ZR_LD_NAA_ID scsiNaaId;
    uint8_t reserved328[56];
};

// The answer of ZR_DCMD_LD_LIST_QUERY: the GUIDs of the logical drives.
struct ZR_LD_GUID_ENTRY {
    uint8_t targetId;
    uint8_t reserved1[3];
    uint8_t guid[24];
    uint8_t reserved28[4];
};

struct ZR_LD_GUID_LIST {
    // Of the whole list.
    uint32_t size;
    uint32_t count;
    // count entries follow.
};

// The basic word; the extension adds four bytes.
struct ZR_LD_ALLOWED_OPS {
    uint8_t ops[4];
};

#pragma pack(pop)

static_assert(sizeof(ZR_LD_INFO) == 384);
static_assert(offsetof(ZR_LD_INFO, parameters) == 32);
static_assert(offsetof(ZR_LD_INFO, spans) == 64);
static_assert(offsetof(ZR_LD_INFO, size) == 256);
static_assert(offsetof(ZR_LD_INFO, progress) == 264);
static_assert(offsetof(ZR_LD_INFO, progress.ccProgress) == 268);
static_assert(offsetof(ZR_LD_INFO, ownerDeviceId) == 300);
static_assert(offsetof(ZR_LD_INFO, flags) == 303);
static_assert(offsetof(ZR_LD_INFO, scsiNaaId) == 312);
static_assert(sizeof(ZR_LD_NAA_ID) == 16);
static_assert(offsetof(ZR_LD_NAA_ID, created) == 8);
static_assert(offsetof(ZR_LD_NAA_ID, reference) == 12);
static_assert(sizeof(ZR_LD_PROGRESS) == 36);
static_assert(offsetof(ZR_LD_PROGRESS, ccProgress) == 4);
static_assert(offsetof(ZR_LD_PROGRESS, ccSeconds) == 6);
static_assert(offsetof(ZR_LD_PROGRESS, bgiProgress) == 8);
static_assert(offsetof(ZR_LD_PROGRESS, bgiSeconds) == 10);
static_assert(offsetof(ZR_LD_PROGRESS, initProgress) == 12);
static_assert(offsetof(ZR_LD_PROGRESS, initSeconds) == 14);
static_assert(offsetof(ZR_LD_PROGRESS, reconProgress) == 16);
static_assert(offsetof(ZR_LD_PROGRESS, reconSeconds) == 18);
static_assert(offsetof(ZR_LD_PROGRESS, paused) == 24);
static_assert(sizeof(ZR_LD_ALLOWED_OPS) == 4);
static_assert(sizeof(ZR_LD_GUID_ENTRY) == 32);
static_assert(offsetof(ZR_LD_GUID_ENTRY, guid) == 4);
static_assert(sizeof(ZR_LD_GUID_LIST) == 8);

constexpr uint32_t kZrLdAllowedOpsExtSize = 8;
// Progress bits of the active and paused bytes.
constexpr uint8_t kLdOpCc = 0x01;
constexpr uint8_t kLdOpBgi = 0x02;
constexpr uint8_t kLdOpInit = 0x04;
constexpr uint8_t kLdOpRecon = 0x08;
constexpr uint8_t kLdOpErase = 0x10;
constexpr uint16_t kLdProgressComplete = 0xFFFF;
// The first read of the GUID list, which brings the whole list's size.
constexpr uint32_t kZrLdGuidListProbeSize = 40;
// The first read of the mirror information, a configuration record's header
// and first sections.
constexpr uint32_t kZrMirrorInfoProbeSize = 872;

// Mailbox byte 0: the target id.
constexpr uint32_t ZR_DCMD_LD_GET_INFO = 0x03020000;
// Mailbox bytes 0-1: the target id; the properties with the policies in
// force.
constexpr uint32_t ZR_DCMD_LD_GET_PROPERTIES = 0x03030000;
constexpr uint32_t ZR_DCMD_LD_SET_PROPERTIES = 0x03040000;
constexpr uint32_t ZR_DCMD_LD_GET_PROGRESS = 0x03080000;
constexpr uint32_t ZR_DCMD_LD_GET_ALLOWED_OPS = 0x030B0000;
// The request layer sets mailbox byte 0 to 1.
constexpr uint32_t ZR_DCMD_LD_LIST_QUERY = 0x03010200;
// Mailbox word 0: the LD reference; the answer is laid out as ZR_CONFIG_DATA.
constexpr uint32_t ZR_DCMD_LD_MIRROR_GET_INFO = 0x03110200;

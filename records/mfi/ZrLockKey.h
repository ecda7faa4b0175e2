// The drive-security lock key requests: the create-key record, the key
// record of verify, change and escrow, and the suggested key. Their texts
// are secrets: they live only in request buffers, which are wiped after use.
#pragma once

#include <cstddef>
#include <cstdint>

// Mailbox byte 0: the ZR_LOCK_KEY_* flags.
constexpr uint32_t ZR_DCMD_CTRL_LOCK_KEY_CREATE = 0x01150100;
constexpr uint32_t ZR_DCMD_CTRL_LOCK_KEY_SUGGEST = 0x01150200;
// Mailbox byte 0: a flag (0).
constexpr uint32_t ZR_DCMD_CTRL_LOCK_KEY_VERIFY = 0x01150500;
// Commits a change with the old key, or an all-zero record for the key
// server.
constexpr uint32_t ZR_DCMD_CTRL_LOCK_KEY_REKEY = 0x01150700;
constexpr uint32_t ZR_DCMD_CTRL_LOCK_KEY_FROM_ESCROW = 0x01150800;
constexpr uint32_t ZR_DCMD_CTRL_LOCK_KEY_DESTROY = 0x01150900;

constexpr uint8_t ZR_LOCK_KEY_REKEY = 4;
// The controller obtains the key from the key server; the record is zero.
constexpr uint8_t ZR_LOCK_KEY_EKMS = 16;
constexpr uint8_t ZR_LOCK_KEY_VOLATILE = 32;

// The lock-key binding code of ZR_CTRL_INFO byte 1930: 1 to 3 a key held by
// the controller, 4 a key of the key server.
constexpr uint8_t ZR_LOCK_KEY_BINDING_EKMS = 4;

constexpr uint32_t ZR_SUGGESTED_KEY_SIZE = 256;

#pragma pack(push, 1)

// Each text NUL-terminated within its field.
struct ZR_LOCK_KEY_CREATE {
    char securityKey[36];
    char passPhrase[72];
    char keyId[256];
};

struct ZR_LOCK_KEY {
    char key[104];
};

#pragma pack(pop)

static_assert(sizeof(ZR_LOCK_KEY_CREATE) == 364);
static_assert(offsetof(ZR_LOCK_KEY_CREATE, passPhrase) == 36);
static_assert(offsetof(ZR_LOCK_KEY_CREATE, keyId) == 108);
static_assert(sizeof(ZR_LOCK_KEY) == 104);

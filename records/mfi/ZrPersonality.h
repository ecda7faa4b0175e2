// ZR_PERSONALITY_INFO, the controller's firmware personality (RAID, HBA, SDS,
// JBOD) with the changes each personality allows, and the requests that read
// and change it.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t ZR_DCMD_CTRL_PERSONALITY_GET = 0x011C0100;
// Mailbox bytes 0-1 the personality, 2-3 the profile id; no data. The
// controller answers ZR_STATUS_REBOOT_REQUIRED when the change takes
// effect at the next restart, ZR_STATUS_PERSONALITY_REFUSED when it cannot
// be made now.
constexpr uint32_t ZR_DCMD_CTRL_PERSONALITY_SET = 0x011C0200;
constexpr uint32_t ZR_DCMD_CTRL_PERSONALITY_SETTINGS_GET = 0x011C0300;

// Personality codes, single values and bit sets alike.
constexpr uint8_t ZR_PERSONALITY_RAID = 1;
constexpr uint8_t ZR_PERSONALITY_HBA = 2;
constexpr uint8_t ZR_PERSONALITY_SDS = 4;
constexpr uint8_t ZR_PERSONALITY_JBOD = 8;

constexpr unsigned ZR_PERSONALITY_PAIRS = 8;
constexpr uint32_t ZR_PERSONALITY_SETTINGS_SIZE = 80;

#pragma pack(push, 1)

struct ZR_PERSONALITY_INFO {
    uint8_t current;
    // Effective after the next restart; 0 none.
    uint8_t requested;
    uint8_t reserved2[6];
    // The pair whose code is the current personality lists the personalities
    // it can change to.
    struct {
        uint8_t code;
        uint8_t allowed;
    } change[ZR_PERSONALITY_PAIRS];
};

// The answer of ZR_DCMD_CTRL_PERSONALITY_SETTINGS_GET: this header, then
// entryCount profile entries of entrySize bytes each, each starting with
// ZR_PERSONALITY_PROFILE.
struct ZR_PERSONALITY_SETTINGS_HEAD {
    uint16_t currentProfile;
    // 0xFFFF: none.
    uint16_t pendingProfile;
    uint16_t entrySize;
    uint16_t entryCount;
    uint8_t reserved8[8];
};

struct ZR_PERSONALITY_PROFILE {
    uint16_t id;
    // A personality code.
    uint8_t mode;
    uint8_t reserved3[5];
    uint16_t maxPds;
    uint16_t maxLds;
    uint16_t maxAhci;
    uint16_t maxPcie;
    // ZR_PROFILE_ bits.
    uint8_t flags;
};

#pragma pack(pop)

constexpr uint8_t ZR_PROFILE_DEFAULT = 0x01;
constexpr uint8_t ZR_PROFILE_COMPATIBLE = 0x02;
constexpr uint8_t ZR_PROFILE_OPTIMAL = 0x04;
constexpr uint8_t ZR_PROFILE_WRITE_BACK = 0x10;
constexpr uint16_t ZR_PROFILE_NONE = 0xFFFF;

static_assert(sizeof(ZR_PERSONALITY_SETTINGS_HEAD) == 16);
static_assert(offsetof(ZR_PERSONALITY_SETTINGS_HEAD, pendingProfile) == 2);
static_assert(offsetof(ZR_PERSONALITY_SETTINGS_HEAD, entrySize) == 4);
static_assert(offsetof(ZR_PERSONALITY_SETTINGS_HEAD, entryCount) == 6);
static_assert(sizeof(ZR_PERSONALITY_PROFILE) == 17);
static_assert(offsetof(ZR_PERSONALITY_PROFILE, mode) == 2);
static_assert(offsetof(ZR_PERSONALITY_PROFILE, maxPds) == 8);
static_assert(offsetof(ZR_PERSONALITY_PROFILE, maxLds) == 10);
static_assert(offsetof(ZR_PERSONALITY_PROFILE, maxAhci) == 12);
static_assert(offsetof(ZR_PERSONALITY_PROFILE, maxPcie) == 14);
static_assert(offsetof(ZR_PERSONALITY_PROFILE, flags) == 16);
static_assert(sizeof(ZR_PERSONALITY_INFO) == 24);
static_assert(offsetof(ZR_PERSONALITY_INFO, requested) == 1);
static_assert(offsetof(ZR_PERSONALITY_INFO, change) == 8);

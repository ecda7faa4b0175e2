// ZR_CTLR_PROP, the 64-byte controller properties record (also copied into
// ZR_CTRL_INFO at offset 1536). Bytes that no reader names are kept as
// reserved ranges named by their offset.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct ZR_CTLR_PROP {
    uint8_t reserved0[8];
    uint8_t rebuildRate;
    uint8_t reserved9;
    uint8_t bgiRate;
    uint8_t ccRate;
    uint8_t reserved12[2];
    uint8_t spinupDriveCount;
    // Seconds between spin-up groups.
    uint8_t spinupDelay;
    uint8_t reserved16;
    uint8_t coercionMode;
    uint8_t reserved18;
    uint8_t autoRebuild;
    uint8_t batteryWarning;
    uint8_t reserved21[8];
    uint8_t loadBalanceMode;
    uint8_t reserved30[2];
    // On/off properties, bit 0 of byte 32 first.
    uint8_t onOffProperties[4];
    uint8_t reserved36[28];
};

#pragma pack(pop)

static_assert(sizeof(ZR_CTLR_PROP) == 64);
static_assert(offsetof(ZR_CTLR_PROP, rebuildRate) == 8);
static_assert(offsetof(ZR_CTLR_PROP, bgiRate) == 10);
static_assert(offsetof(ZR_CTLR_PROP, ccRate) == 11);
static_assert(offsetof(ZR_CTLR_PROP, spinupDriveCount) == 14);
static_assert(offsetof(ZR_CTLR_PROP, spinupDelay) == 15);
static_assert(offsetof(ZR_CTLR_PROP, coercionMode) == 17);
static_assert(offsetof(ZR_CTLR_PROP, autoRebuild) == 19);
static_assert(offsetof(ZR_CTLR_PROP, batteryWarning) == 20);
static_assert(offsetof(ZR_CTLR_PROP, loadBalanceMode) == 29);
static_assert(offsetof(ZR_CTLR_PROP, onOffProperties) == 32);

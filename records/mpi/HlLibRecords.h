// The records of the HBA library's own requests: the library parameters and
// the version records. Shared by the library and its callers; the
// configuration-page record of its DCMD emulation is the RAID side's
// (records/mfi/ZrSasConfigPage.h).
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// The answer of (0,6) and the input of (0,7); packed, with 16- and 32-bit
// fields at odd offsets.
constexpr unsigned HL_MAX_DEVICE_IDS = 10;
struct HL_LIB_PARAMETERS_S {
    uint8_t debugLevel;
    // Bit 0: overwrite the debug log at initialisation.
    uint8_t flags;
    uint8_t reserved2[7];
    char debugDir[2048];
    uint16_t maxDriverBufferSize;
    uint16_t vendorId;
    uint32_t deviceIdCount;
    uint16_t deviceIds[HL_MAX_DEVICE_IDS];
    // Milliseconds; 0: no enclosure-fault monitor.
    uint16_t enclosurePolling;
    uint16_t uploadSize;
    uint8_t disableLog;
    uint8_t reserved2090[479];
};
static_assert(sizeof(HL_LIB_PARAMETERS_S) == 2569);
static_assert(offsetof(HL_LIB_PARAMETERS_S, debugDir) == 9);
static_assert(offsetof(HL_LIB_PARAMETERS_S, maxDriverBufferSize) == 0x809);
static_assert(offsetof(HL_LIB_PARAMETERS_S, vendorId) == 0x80B);
static_assert(offsetof(HL_LIB_PARAMETERS_S, deviceIdCount) == 0x80D);
static_assert(offsetof(HL_LIB_PARAMETERS_S, deviceIds) == 0x811);
static_assert(offsetof(HL_LIB_PARAMETERS_S, enclosurePolling) == 0x825);
static_assert(offsetof(HL_LIB_PARAMETERS_S, uploadSize) == 0x827);
static_assert(offsetof(HL_LIB_PARAMETERS_S, disableLog) == 0x829);

// The answer of (0,4).
struct HL_LIB_VERSION_S {
    char major[7];
    char minor[8];
};
static_assert(sizeof(HL_LIB_VERSION_S) == 15);

// The head of the topology answer (1/6); the controller's PHY entries
// follow it.
struct HlTopologyHead {
    // 1.
    uint8_t version;
    uint8_t reserved1;
    // The bytes of the whole answer.
    uint16_t totalLength;
    uint8_t reserved4[3];
    uint8_t phyCount;
};
static_assert(sizeof(HlTopologyHead) == 8);
static_assert(offsetof(HlTopologyHead, totalLength) == 2);
static_assert(offsetof(HlTopologyHead, phyCount) == 7);

// The answer of (0,12): seven zero-padded 4-byte pieces.
struct HL_LIB_VERSION_LONG_S {
    char piece[7][4];
};
static_assert(sizeof(HL_LIB_VERSION_LONG_S) == 28);

#pragma pack(pop)

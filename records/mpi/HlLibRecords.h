// The records of the HBA library's own requests: the library parameters,
// the version records and the configuration-page record of the DCMD
// emulation. Shared by the library and its callers.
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

// The answer of (0,12): seven zero-padded 4-byte pieces.
struct HL_LIB_VERSION_LONG_S {
    char piece[7][4];
};
static_assert(sizeof(HL_LIB_VERSION_LONG_S) == 28);

// The page record of the configuration-page DCMDs (0x07040000, 0x01400100):
// the Config request image, then the page from byte 31.
struct ZR_SAS_CONFIG_PAGE {
    uint8_t action;
    uint8_t reserved1[3];
    uint16_t extPageLength;
    uint8_t extPageType;
    uint8_t reserved7[13];
    uint8_t pageVersion;
    uint8_t pageLength;
    uint8_t pageNumber;
    uint8_t pageType;
    uint32_t pageAddress;
    uint8_t reserved28[3];
    uint8_t data[1];
};
static_assert(sizeof(ZR_SAS_CONFIG_PAGE) == 32);
static_assert(offsetof(ZR_SAS_CONFIG_PAGE, extPageLength) == 4);
static_assert(offsetof(ZR_SAS_CONFIG_PAGE, extPageType) == 6);
static_assert(offsetof(ZR_SAS_CONFIG_PAGE, pageVersion) == 20);
static_assert(offsetof(ZR_SAS_CONFIG_PAGE, pageLength) == 21);
static_assert(offsetof(ZR_SAS_CONFIG_PAGE, pageNumber) == 22);
static_assert(offsetof(ZR_SAS_CONFIG_PAGE, pageType) == 23);
static_assert(offsetof(ZR_SAS_CONFIG_PAGE, pageAddress) == 24);
static_assert(offsetof(ZR_SAS_CONFIG_PAGE, data) == 31);
constexpr uint32_t ZR_SAS_CONFIG_PAGE_HEAD = 31;

#pragma pack(pop)

// The saved-configuration file: an 88-byte header, then the configuration
// record (ZR_CONFIG_DATA with its sections), the 64-byte controller
// properties (ZR_CTLR_PROP) and, when one was read, the SSD-cache target-id
// list (ZR_LD_TARGET_ID_LIST), each as the controller returned it. Numbers
// are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct ZR_SAVED_CONFIG_HEADER {
    // kZrSavedConfigVersion with its NUL; a reader ignores it.
    char version[8];
    // kZrSavedConfigSignature with its NUL, zero-filled.
    char signature[32];
    // The record's own size field.
    uint32_t configSize;
    // Makes the 32-bit sum of the record's configSize / 4 words 0.
    uint32_t checksum;
    // Of the whole file: configSize + kZrSavedConfigFixedSize + the list's.
    uint64_t totalLength;
    uint8_t reserved56[32];
};

#pragma pack(pop)

static_assert(sizeof(ZR_SAVED_CONFIG_HEADER) == 88);
static_assert(offsetof(ZR_SAVED_CONFIG_HEADER, signature) == 8);
static_assert(offsetof(ZR_SAVED_CONFIG_HEADER, configSize) == 40);
static_assert(offsetof(ZR_SAVED_CONFIG_HEADER, checksum) == 44);
static_assert(offsetof(ZR_SAVED_CONFIG_HEADER, totalLength) == 48);

inline constexpr char kZrSavedConfigVersion[] = "1.00.00";
inline constexpr char kZrSavedConfigSignature[] = "ZORORICONFIGSTRUCT";
// The controller properties follow the record.
constexpr uint32_t kZrSavedConfigPropertiesSize = 64;
// The header and the properties.
constexpr uint32_t kZrSavedConfigFixedSize = sizeof(ZR_SAVED_CONFIG_HEADER) + kZrSavedConfigPropertiesSize;
static_assert(kZrSavedConfigFixedSize == 152);

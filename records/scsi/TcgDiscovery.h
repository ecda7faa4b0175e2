// The TCG Level 0 Discovery answer of a self-encrypting drive (SECURITY
// PROTOCOL IN, protocol 1, ComID 1): its header, then feature descriptors
// from byte 48. Big-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/BigEndian.h"

#pragma pack(push, 1)

struct TcgLevel0DiscoveryHeader {
    // The bytes after this field.
    Be32 lengthOfParameterData;
    Be16 majorVersion;
    Be16 minorVersion;
    uint8_t reserved8[8];
    uint8_t vendorSpecific[32];
};

struct TcgFeatureDescriptorHeader {
    Be16 featureCode;
    // Bits 4-7 the version.
    uint8_t version;
    // The bytes after this header.
    uint8_t length;
};

#pragma pack(pop)

static_assert(sizeof(TcgLevel0DiscoveryHeader) == 48);
static_assert(offsetof(TcgLevel0DiscoveryHeader, majorVersion) == 4);
static_assert(sizeof(TcgFeatureDescriptorHeader) == 4);
static_assert(offsetof(TcgFeatureDescriptorHeader, length) == 3);

// The locking feature; its first byte after the header holds its flags.
constexpr uint16_t TCG_FEATURE_LOCKING = 0x0002;

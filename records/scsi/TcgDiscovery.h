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

// The TPer and the locking feature descriptors: their flags in their first
// byte after the header.
struct TcgFeatureDescriptor {
    TcgFeatureDescriptorHeader header;
    uint8_t flags;
    uint8_t reserved5[11];
};

// The answer of a drive that lists the TPer and the locking feature.
struct TcgLevel0Discovery {
    TcgLevel0DiscoveryHeader header;
    TcgFeatureDescriptor tper;
    TcgFeatureDescriptor locking;
};

#pragma pack(pop)

static_assert(sizeof(TcgLevel0DiscoveryHeader) == 48);
static_assert(offsetof(TcgLevel0DiscoveryHeader, majorVersion) == 4);
static_assert(sizeof(TcgFeatureDescriptorHeader) == 4);
static_assert(offsetof(TcgFeatureDescriptorHeader, length) == 3);
static_assert(sizeof(TcgFeatureDescriptor) == 16);
static_assert(offsetof(TcgFeatureDescriptor, flags) == 4);
static_assert(sizeof(TcgLevel0Discovery) == 80);
static_assert(offsetof(TcgLevel0Discovery, tper) == 48);
static_assert(offsetof(TcgLevel0Discovery, locking) == 64);

constexpr uint16_t TCG_FEATURE_TPER = 0x0001;
constexpr uint16_t TCG_FEATURE_LOCKING = 0x0002;
// The flags of the TPer feature.
constexpr uint8_t TCG_TPER_SYNC_SUPPORTED = 0x01;
// The flags of the locking feature.
constexpr uint8_t TCG_LOCKING_SUPPORTED = 0x01;
constexpr uint8_t TCG_LOCKING_ENABLED = 0x02;
constexpr uint8_t TCG_LOCKED = 0x04;

// The manufacturing records of a controller: ZR_MFC_DATA, the 80-byte
// manufacturing defaults with the controller's SAS address, and
// ZR_MFC_BOARD_INFO, the 32-byte board record with the manufacturing date
// and board serial number.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mfi/records/ZrField.h"

constexpr uint32_t ZR_DCMD_CTRL_MFC_DATA_GET = 0x010E0201;
// Writes the 80-byte record; controllers of the second generation set the
// SAS address with ZR_DCMD_CTRL_MFC_SAS_ADDRESS_SET instead (mailbox bytes
// 0-3 the address's high 32 bits, bytes 4-7 its low 32 bits, no data).
constexpr uint32_t ZR_DCMD_CTRL_MFC_DATA_SET = 0x010E0202;
constexpr uint32_t ZR_DCMD_CTRL_MFC_SAS_ADDRESS_SET = 0x010E0204;
// Mailbox byte 0: the record's selector (0).
constexpr uint32_t ZR_DCMD_CTRL_MFC_BOARD_INFO_GET = 0x010E0301;

#pragma pack(push, 1)

struct ZR_MFC_DATA {
    // 0: none.
    uint64_t sasAddress;
    uint8_t reserved8[2];
    // The defaults of a new virtual drive: strip-size code, write policy
    // (0 write through, 1 write back, 2 a third), read policy (0 no read
    // ahead, 1 and 2 read ahead), write caching with a bad battery (0 off,
    // 1 on), IO policy (1 cached, else direct).
    uint8_t defaultStripSize;
    uint8_t reserved11;
    uint8_t defaultWritePolicy;
    uint8_t defaultReadPolicy;
    uint8_t defaultWriteCacheBadBbu;
    uint8_t defaultIoPolicy;
    uint8_t reserved16[33];
    uint8_t certificationPolicy;
    // Not 0: RAID 1E is treated as RAID 10.
    uint8_t treatR1EAsR10;
    uint8_t reserved51[4];
    // Power-saving limits.
    uint8_t powerSaving;
    uint8_t reserved56[8];
    uint8_t featureFlags[4];
    uint8_t reserved68[12];
};

// Packed dates: bits 0-4 the day, bits 5-8 the month, bits 9-15 the year as
// stored (a two-digit count).
struct ZR_MFC_BOARD_INFO {
    uint16_t mfgDate;
    // Not terminated when all 16 are used.
    char serialNumber[16];
    uint16_t reworkDate;
    // Not terminated when all 8 are used.
    char revision[8];
    uint8_t reserved28[4];
};

#pragma pack(pop)

static_assert(sizeof(ZR_MFC_DATA) == 80);
static_assert(offsetof(ZR_MFC_DATA, defaultStripSize) == 10);
static_assert(offsetof(ZR_MFC_DATA, defaultWritePolicy) == 12);
static_assert(offsetof(ZR_MFC_DATA, defaultReadPolicy) == 13);
static_assert(offsetof(ZR_MFC_DATA, defaultWriteCacheBadBbu) == 14);
static_assert(offsetof(ZR_MFC_DATA, defaultIoPolicy) == 15);
static_assert(offsetof(ZR_MFC_DATA, certificationPolicy) == 49);
static_assert(offsetof(ZR_MFC_DATA, treatR1EAsR10) == 50);
static_assert(offsetof(ZR_MFC_DATA, powerSaving) == 55);
static_assert(offsetof(ZR_MFC_DATA, featureFlags) == 64);
static_assert(sizeof(ZR_MFC_BOARD_INFO) == 32);
static_assert(offsetof(ZR_MFC_BOARD_INFO, serialNumber) == 2);
static_assert(offsetof(ZR_MFC_BOARD_INFO, reworkDate) == 18);
static_assert(offsetof(ZR_MFC_BOARD_INFO, revision) == 20);

struct ZrPackedDate {
    unsigned day;
    unsigned month;
    unsigned year;
};

inline ZrPackedDate unpackDate(uint16_t packed)
{
    return {packed & 0x1Fu, (packed >> 5) & 0x0Fu, (packed >> 9) & 0x7Fu};
}

inline uint16_t packDate(unsigned month, unsigned day, unsigned year)
{
    return static_cast<uint16_t>((day & 0x1F) | (month & 0x0F) << 5 | (year & 0x7F) << 9);
}

// N(name, member), B(name, member, byte of the member, bit): the names the
// simulated controllers' topology uses.
#define ZR_MFC_DATA_FIELDS(N, B)                        \
    N(sasAddress, sasAddress)                           \
    N(defaultStripSize, defaultStripSize)               \
    N(defaultWritePolicy, defaultWritePolicy)           \
    N(defaultReadPolicy, defaultReadPolicy)             \
    N(defaultWriteCacheBadBbu, defaultWriteCacheBadBbu) \
    N(defaultIoPolicy, defaultIoPolicy)                 \
    N(certificationPolicy, certificationPolicy)         \
    N(treatR1EAsR10, treatR1EAsR10)                     \
    N(powerSaving, powerSaving)                         \
    B(noJoinMirror, featureFlags, 0, 4)                 \
    B(no512Emulation, featureFlags, 2, 2)

namespace zr_mfc_data {

using Record = ZR_MFC_DATA;
ZR_MFC_DATA_FIELDS(ZR_NUMBER_FIELD, ZR_BIT_FIELD)
inline constexpr ZrNamedField kFields[] = {ZR_MFC_DATA_FIELDS(ZR_FIELD_NAME, ZR_FIELD_NAME)};

}  // namespace zr_mfc_data

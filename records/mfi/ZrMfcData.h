// The manufacturing records of a controller: ZR_MFC_DATA, the 80-byte
// manufacturing defaults with the controller's SAS address, and
// ZR_MFC_BOARD_INFO, the 32-byte board record with the manufacturing date
// and board serial number.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/mfi/ZrField.h"

constexpr uint32_t ZR_DCMD_CTRL_MFC_DATA_GET = 0x010E0201;
// Writes the 80-byte record; controllers of the second generation set the
// SAS address with ZR_DCMD_CTRL_MFC_SAS_ADDRESS_SET instead (mailbox bytes
// 0-3 the address's high 32 bits, bytes 4-7 its low 32 bits, no data).
constexpr uint32_t ZR_DCMD_CTRL_MFC_DATA_SET = 0x010E0202;
constexpr uint32_t ZR_DCMD_CTRL_MFC_SAS_ADDRESS_SET = 0x010E0204;
// Mailbox byte 0: the record's selector (0).
constexpr uint32_t ZR_DCMD_CTRL_MFC_BOARD_INFO_GET = 0x010E0301;
// The opcode table lists these; nothing here sends them, so their names
// give only their family and code.
constexpr uint32_t ZR_DCMD_CTRL_MFC_OP_0100 = 0x010E0100;
constexpr uint32_t ZR_DCMD_CTRL_MFC_OP_0101 = 0x010E0101;
constexpr uint32_t ZR_DCMD_CTRL_MFC_OP_0103 = 0x010E0103;
constexpr uint32_t ZR_DCMD_CTRL_MFC_OP_0203 = 0x010E0203;
constexpr uint32_t ZR_DCMD_CTRL_MFC_OP_0385 = 0x010E0385;
// Vendor-private.
constexpr uint32_t ZR_DCMD_CTRL_MFC_OP_0182 = 0x010E0182;
constexpr uint32_t ZR_DCMD_CTRL_MFC_OP_0382 = 0x010E0382;
constexpr uint32_t ZR_DCMD_CTRL_MFC_OP_0383 = 0x010E0383;
constexpr uint32_t ZR_DCMD_CTRL_MFC_OP_0482 = 0x010E0482;
constexpr uint32_t ZR_DCMD_CTRL_MFC_OP_8482 = 0x010E8482;
constexpr uint32_t ZR_DCMD_CTRL_MFC_OP_8483 = 0x010E8483;
constexpr uint32_t ZR_DCMD_CTRL_MFC_OP_8486 = 0x010E8486;
constexpr uint32_t ZR_DCMD_CTRL_MFC_OP_E300 = 0x010EE300;

#pragma pack(push, 1)

struct ZR_MFC_DATA {
    // 0: none.
    uint64_t sasAddress;
    uint8_t phyPolarity;
    uint8_t reserved9;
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
    // 1 disabled, 2 mode 2, else mode 6.
    uint8_t smartMode;
    uint8_t reserved17;
    // 1 128 MB, 2 1 GB, else none.
    uint8_t coercionMode;
    // 1 RADIOS, 16 to 31 IDSEL.
    uint8_t zcrConfig;
    uint8_t dirtyLedShowsDriveActivity;
    uint8_t reserved21;
    // 1 internal only, 2 external only, 3 all.
    uint8_t spinDownMode;
    uint8_t reserved23;
    uint8_t allowMixInEnclosure;
    uint8_t allowSasSataHddMixInLd;
    uint8_t reserved26;
    uint8_t maxChainedEnclosures;
    uint8_t ctrlRDisabled;
    uint8_t pavisorEnabled;
    uint8_t phyPolaritySplit;
    uint8_t directPdMapping;
    uint8_t biosEnumerateLds;
    uint8_t restoreHotSpareOnInsertion;
    uint8_t exposeEnclosureDevices;
    uint8_t maintainPdFailHistory;
    uint8_t disablePuncturing;
    uint8_t zeroBasedEnclosureEnumeration;
    uint8_t prebootCliDisabled;
    uint8_t reserved39;
    uint8_t ledShowsDriveActivity;
    uint8_t reserved41[2];
    uint8_t enableLedHeader;
    uint8_t allowSasSataSsdMixInLd;
    uint8_t allowSsdHddMixInLd;
    uint8_t postDelay;
    uint8_t enableCrashDump;
    uint8_t enableLdBbm;
    uint8_t certificationPolicy;
    // Not 0: RAID 1E is treated as RAID 10.
    uint8_t treatR1EAsR10;
    uint8_t reserved51[3];
    uint8_t onlineCtrlResetDisabled;
    // Power-saving limits.
    uint8_t powerSaving;
    uint8_t reserved56[8];
    uint8_t featureFlags[4];
    // Seconds; 0 means 60.
    uint8_t cmeDetectTime;
    uint8_t reserved69[11];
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
static_assert(offsetof(ZR_MFC_DATA, phyPolarity) == 8);
static_assert(offsetof(ZR_MFC_DATA, defaultStripSize) == 10);
static_assert(offsetof(ZR_MFC_DATA, defaultWritePolicy) == 12);
static_assert(offsetof(ZR_MFC_DATA, defaultReadPolicy) == 13);
static_assert(offsetof(ZR_MFC_DATA, defaultWriteCacheBadBbu) == 14);
static_assert(offsetof(ZR_MFC_DATA, defaultIoPolicy) == 15);
static_assert(offsetof(ZR_MFC_DATA, smartMode) == 16);
static_assert(offsetof(ZR_MFC_DATA, coercionMode) == 18);
static_assert(offsetof(ZR_MFC_DATA, zcrConfig) == 19);
static_assert(offsetof(ZR_MFC_DATA, dirtyLedShowsDriveActivity) == 20);
static_assert(offsetof(ZR_MFC_DATA, spinDownMode) == 22);
static_assert(offsetof(ZR_MFC_DATA, allowMixInEnclosure) == 24);
static_assert(offsetof(ZR_MFC_DATA, allowSasSataHddMixInLd) == 25);
static_assert(offsetof(ZR_MFC_DATA, maxChainedEnclosures) == 27);
static_assert(offsetof(ZR_MFC_DATA, ctrlRDisabled) == 28);
static_assert(offsetof(ZR_MFC_DATA, pavisorEnabled) == 29);
static_assert(offsetof(ZR_MFC_DATA, phyPolaritySplit) == 30);
static_assert(offsetof(ZR_MFC_DATA, directPdMapping) == 31);
static_assert(offsetof(ZR_MFC_DATA, biosEnumerateLds) == 32);
static_assert(offsetof(ZR_MFC_DATA, maintainPdFailHistory) == 35);
static_assert(offsetof(ZR_MFC_DATA, prebootCliDisabled) == 38);
static_assert(offsetof(ZR_MFC_DATA, ledShowsDriveActivity) == 40);
static_assert(offsetof(ZR_MFC_DATA, enableLedHeader) == 43);
static_assert(offsetof(ZR_MFC_DATA, allowSasSataSsdMixInLd) == 44);
static_assert(offsetof(ZR_MFC_DATA, allowSsdHddMixInLd) == 45);
static_assert(offsetof(ZR_MFC_DATA, postDelay) == 46);
static_assert(offsetof(ZR_MFC_DATA, enableLdBbm) == 48);
static_assert(offsetof(ZR_MFC_DATA, certificationPolicy) == 49);
static_assert(offsetof(ZR_MFC_DATA, onlineCtrlResetDisabled) == 54);
static_assert(offsetof(ZR_MFC_DATA, cmeDetectTime) == 68);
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

// N(name, member), B(name, member, byte of the member, bit), M(name, member,
// byte of the member, first bit, bits): the names the simulated controllers'
// topology uses.
#define ZR_MFC_DATA_FIELDS(N, B, M)                                 \
    N(sasAddress, sasAddress)                                       \
    N(defaultStripSize, defaultStripSize)                           \
    N(defaultWritePolicy, defaultWritePolicy)                       \
    N(defaultReadPolicy, defaultReadPolicy)                         \
    N(defaultWriteCacheBadBbu, defaultWriteCacheBadBbu)             \
    N(defaultIoPolicy, defaultIoPolicy)                             \
    N(certificationPolicy, certificationPolicy)                     \
    N(treatR1EAsR10, treatR1EAsR10)                                 \
    N(powerSaving, powerSaving)                                     \
    N(phyPolarity, phyPolarity)                                     \
    N(smartMode, smartMode)                                         \
    N(coercionMode, coercionMode)                                   \
    N(zcrConfig, zcrConfig)                                         \
    N(dirtyLedShowsDriveActivity, dirtyLedShowsDriveActivity)       \
    N(spinDownMode, spinDownMode)                                   \
    N(allowMixInEnclosure, allowMixInEnclosure)                     \
    N(allowSasSataHddMixInLd, allowSasSataHddMixInLd)               \
    N(maxChainedEnclosures, maxChainedEnclosures)                   \
    N(ctrlRDisabled, ctrlRDisabled)                                 \
    N(pavisorEnabled, pavisorEnabled)                               \
    N(phyPolaritySplit, phyPolaritySplit)                           \
    N(directPdMapping, directPdMapping)                             \
    N(biosEnumerateLds, biosEnumerateLds)                           \
    N(restoreHotSpareOnInsertion, restoreHotSpareOnInsertion)       \
    N(exposeEnclosureDevices, exposeEnclosureDevices)               \
    N(maintainPdFailHistory, maintainPdFailHistory)                 \
    N(disablePuncturing, disablePuncturing)                         \
    N(zeroBasedEnclosureEnumeration, zeroBasedEnclosureEnumeration) \
    N(prebootCliDisabled, prebootCliDisabled)                       \
    N(ledShowsDriveActivity, ledShowsDriveActivity)                 \
    N(enableLedHeader, enableLedHeader)                             \
    N(allowSasSataSsdMixInLd, allowSasSataSsdMixInLd)               \
    N(allowSsdHddMixInLd, allowSsdHddMixInLd)                       \
    N(postDelay, postDelay)                                         \
    N(enableCrashDump, enableCrashDump)                             \
    N(enableLdBbm, enableLdBbm)                                     \
    N(onlineCtrlResetDisabled, onlineCtrlResetDisabled)             \
    N(cmeDetectTime, cmeDetectTime)                                 \
    B(ttyLogInFlash, featureFlags, 0, 0)                            \
    B(autoEnhancedImport, featureFlags, 0, 1)                       \
    M(breakMirrorSupport, featureFlags, 0, 2, 2)                    \
    B(noJoinMirror, featureFlags, 0, 4)                             \
    B(shieldState, featureFlags, 0, 7)                              \
    B(hiiDisabled, featureFlags, 1, 5)                              \
    B(no512Emulation, featureFlags, 2, 2)

namespace zr_mfc_data {

using Record = ZR_MFC_DATA;
ZR_MFC_DATA_FIELDS(ZR_NUMBER_FIELD, ZR_BIT_FIELD, ZR_BITS_FIELD)
inline constexpr ZrNamedField kFields[] = {ZR_MFC_DATA_FIELDS(ZR_FIELD_NAME, ZR_FIELD_NAME, ZR_FIELD_NAME)};

}  // namespace zr_mfc_data

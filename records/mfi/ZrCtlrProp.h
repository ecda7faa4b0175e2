// ZR_CTLR_PROP, the 64-byte controller properties, and their 128-byte
// extended form (the same requests with mailbox byte 0 = 1), with the names
// of their fields. Bytes no reader names travel back as the controller gave
// them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/mfi/ZrField.h"

// Gives the controller properties a fixed byte layout and, on top of it, a view by field name. The
// two requests here read and write the record, and the asserts pin its offsets at compile time.
// One list, ZR_CTLR_PROP_FIELDS, is expanded twice in zr_ctlr_prop, first into a constant per
// field and then into the name table kFields, so the two cannot drift apart. Each list entry says
// whether its name stands for a whole member, one bit or a run of bits. The extended form embeds
// the short one at its start and has a list and table of its own.
constexpr uint32_t ZR_DCMD_CTRL_GET_PROPERTIES = 0x01020100;
// The write carries the whole record, so a change to one field starts from a record just read; a
// zeroed one would also overwrite the settings the caller did not mean to touch.
constexpr uint32_t ZR_DCMD_CTRL_SET_PROPERTIES = 0x01020200;
// Mailbox byte 0 of the extended form.
constexpr uint8_t ZR_CTLR_PROP_EXT_FORM = 1;

#pragma pack(push, 1)

// The 16-bit members all fall on even offsets, so the packing removes no padding here; it lowers
// the alignment to 1, which lets the record lie at any byte position. Order and width of the
// members are the exchanged format: inserting or widening one moves all that follow, unless a
// reserved range gives up the same number of bytes.
struct ZR_CTLR_PROP {
    uint16_t seqNum;
    // Seconds.
    uint16_t predFailPollInterval;
    uint16_t intThrottleCount;
    uint16_t intThrottleTimeUs;
    // Percent.
    uint8_t rebuildRate;
    uint8_t patrolReadRate;
    uint8_t bgiRate;
    uint8_t ccRate;
    uint8_t reconRate;
    // Seconds.
    uint8_t cacheFlushInterval;
    uint8_t spinupDriveCount;
    uint8_t spinupDelay;
    uint8_t clusterEnable;
    uint8_t coercionMode;
    // A whole byte, listed with N below, unlike the settings packed as single bits into
    // onOffProperties; the same holds for its neighbours from clusterEnable to batteryWarning.
    uint8_t alarmEnable;
    uint8_t autoRbld;
    uint8_t batteryWarning;
    uint8_t eccBucketSize;
    // Minutes.
    uint16_t eccBucketLeakRate;
    uint8_t restoreHotSpareOnInsert;
    uint8_t exposeEnclDevices;
    uint8_t maintainPdFailHistory;
    // Has no entry in the field list; it keeps abortCCOnError at byte 28.
    uint8_t reserved27;
    uint8_t abortCCOnError;
    // 0 means on.
    uint8_t loadBalanceMode;
    // 0 auto-detects SGPIO and i2c SEP backplanes; bit 0 not SGPIO, bit 1
    // not i2c SEP.
    uint8_t autoDetectBackplane;
    uint8_t defaultSnapshotSpace;
    // On/off properties, one bit each, bytes 32 to 36: see the field list.
    uint8_t onOffProperties[5];
    // Slow-array override, reference clock, PERST and start-of-day logs.
    uint8_t linkSettings;
    // Minutes.
    uint16_t spinDownTime;
    // 0 controller defined, 1 automatic, 2 maximum, 6 maximum without
    // caching, 254 none.
    uint8_t defaultLdPsPolicy;
    // Hours, and the start of that interval in minutes.
    uint8_t disableLdPsInterval;
    // Two bytes, so the start can lie beyond 255 minutes: 1320 is 0x0528.
    uint16_t disableLdPsTime;
    uint8_t spinUpEncDriveCount;
    // Seconds.
    uint8_t spinUpEncDelay;
    uint8_t reserved46;
    // Bits 0-1.
    uint8_t perfMode;
    // One pair per performance mode.
    uint8_t perfTuner[8];
    // Seconds.
    uint16_t hddThermalPollInterval;
    uint16_t ssdThermalPollInterval;
    // 0 the drive's default, 1 enabled, 2 disabled.
    uint8_t jbodWriteCache;
    // Degraded-drive detection: type, corrective action, error threshold.
    uint8_t degradedDrive;
    // Fills the record up to byte 64, which is where the extended form's own fields begin.
    uint8_t reserved62[2];
};

// With base at offset 0, a field of the short form has the same offset in both forms, so the
// constants made from ZR_CTLR_PROP_FIELDS serve either record.
struct ZR_CTLR_PROP_EXT {
    ZR_CTLR_PROP base;
    // Exists only in a 128-byte record: a buffer filled by the short form ends just before it.
    uint16_t predFailDAInterval;
    uint8_t reserved66[62];
};

#pragma pack(pop)

// The size alone would not show two members of equal width swapped, so the offsets are asserted as
// well. An edit that shifts a field then stops the build instead of sending settings to the wrong
// bytes.
static_assert(sizeof(ZR_CTLR_PROP) == 64);
static_assert(offsetof(ZR_CTLR_PROP, predFailPollInterval) == 2);
static_assert(offsetof(ZR_CTLR_PROP, intThrottleCount) == 4);
static_assert(offsetof(ZR_CTLR_PROP, intThrottleTimeUs) == 6);
static_assert(offsetof(ZR_CTLR_PROP, rebuildRate) == 8);
// Together with rebuildRate at 8, this leaves bytes 9 to 11 for the three one-byte rates in
// between.
static_assert(offsetof(ZR_CTLR_PROP, reconRate) == 12);
static_assert(offsetof(ZR_CTLR_PROP, spinupDelay) == 15);
static_assert(offsetof(ZR_CTLR_PROP, clusterEnable) == 16);
static_assert(offsetof(ZR_CTLR_PROP, alarmEnable) == 18);
static_assert(offsetof(ZR_CTLR_PROP, eccBucketSize) == 21);
static_assert(offsetof(ZR_CTLR_PROP, eccBucketLeakRate) == 22);
static_assert(offsetof(ZR_CTLR_PROP, restoreHotSpareOnInsert) == 24);
static_assert(offsetof(ZR_CTLR_PROP, maintainPdFailHistory) == 26);
static_assert(offsetof(ZR_CTLR_PROP, abortCCOnError) == 28);
static_assert(offsetof(ZR_CTLR_PROP, loadBalanceMode) == 29);
static_assert(offsetof(ZR_CTLR_PROP, autoDetectBackplane) == 30);
static_assert(offsetof(ZR_CTLR_PROP, defaultSnapshotSpace) == 31);
// The B entries count bytes from here: jbod is byte 1, bit 5, so it is bit 5 of record byte 33,
// mask 0x20. Byte 1 bit 1 and byte 3 bits 2 and 4 have no name in the list.
static_assert(offsetof(ZR_CTLR_PROP, onOffProperties) == 32);
// Four fields share this byte. A value of 0x25 gives overrideSlowArray 1, referenceClock 2 (bits
// 1-3), perst 2 (bits 4-6) and captureSodPlLogs 0, so a write to one of them has to keep the other
// bits.
static_assert(offsetof(ZR_CTLR_PROP, linkSettings) == 37);
static_assert(offsetof(ZR_CTLR_PROP, spinDownTime) == 38);
static_assert(offsetof(ZR_CTLR_PROP, defaultLdPsPolicy) == 40);
static_assert(offsetof(ZR_CTLR_PROP, disableLdPsInterval) == 41);
static_assert(offsetof(ZR_CTLR_PROP, disableLdPsTime) == 42);
static_assert(offsetof(ZR_CTLR_PROP, spinUpEncDriveCount) == 44);
static_assert(offsetof(ZR_CTLR_PROP, spinUpEncDelay) == 45);
static_assert(offsetof(ZR_CTLR_PROP, perfMode) == 47);
// Four modes of two bytes each take bytes 48 to 55 and end where hddThermalPollInterval starts.
static_assert(offsetof(ZR_CTLR_PROP, perfTuner) == 48);
static_assert(offsetof(ZR_CTLR_PROP, hddThermalPollInterval) == 56);
static_assert(offsetof(ZR_CTLR_PROP, ssdThermalPollInterval) == 58);
static_assert(offsetof(ZR_CTLR_PROP, jbodWriteCache) == 60);
static_assert(offsetof(ZR_CTLR_PROP, degradedDrive) == 61);
static_assert(sizeof(ZR_CTLR_PROP_EXT) == 128);
static_assert(offsetof(ZR_CTLR_PROP_EXT, predFailDAInterval) == 64);

// N(name, member): a whole member; B(name, member, byte of the member, bit);
// M(name, member, byte of the member, first bit, bits). The names are those
// the simulated controllers' topology uses.
#define ZR_CTLR_PROP_FIELDS(N, B, M)                       \
    N(seqNum, seqNum)                                      \
    N(predFailPollInterval, predFailPollInterval)          \
    N(intThrottleCount, intThrottleCount)                  \
    N(intThrottleTimeUs, intThrottleTimeUs)                \
    N(rebuildRate, rebuildRate)                            \
    N(patrolReadRate, patrolReadRate)                      \
    N(bgiRate, bgiRate)                                    \
    N(ccRate, ccRate)                                      \
    N(reconRate, reconRate)                                \
    N(cacheFlushInterval, cacheFlushInterval)              \
    N(spinupDriveCount, spinupDriveCount)                  \
    N(spinupDelay, spinupDelay)                            \
    N(clusterEnable, clusterEnable)                        \
    N(coercionMode, coercionMode)                          \
    N(alarmEnable, alarmEnable)                            \
    N(autoRbld, autoRbld)                                  \
    N(batteryWarning, batteryWarning)                      \
    N(eccBucketSize, eccBucketSize)                        \
    N(eccBucketLeakRate, eccBucketLeakRate)                \
    N(restoreHotSpareOnInsert, restoreHotSpareOnInsert)    \
    N(exposeEnclDevices, exposeEnclDevices)                \
    N(maintainPdFailHistory, maintainPdFailHistory)        \
    N(abortCCOnError, abortCCOnError)                      \
    N(loadBalanceMode, loadBalanceMode)                    \
    N(autoDetectBackplane, autoDetectBackplane)            \
    N(defaultSnapshotSpace, defaultSnapshotSpace)          \
    B(copyBack, onOffProperties, 0, 0)                     \
    B(smartCopyBack, onOffProperties, 0, 1)                \
    B(prCorrectUncfgdAreas, onOffProperties, 0, 2)         \
    B(useFdeOnly, onOffProperties, 0, 3)                   \
    B(ncq, onOffProperties, 0, 4)                          \
    B(ssdSmartCopyBack, onOffProperties, 0, 5)             \
    B(ssdPatrolRead, onOffProperties, 0, 6)                \
    B(enableSpinDnUnconf, onOffProperties, 0, 7)           \
    B(autoEnhancedImport, onOffProperties, 1, 0)           \
    B(onlineCtrlReset, onOffProperties, 1, 2)              \
    B(bootWithPinnedCache, onOffProperties, 1, 3)          \
    B(disableSpinDnHS, onOffProperties, 1, 4)              \
    B(jbod, onOffProperties, 1, 5)                         \
    B(cacheBypass, onOffProperties, 1, 6)                  \
    B(diskActivityForLocate, onOffProperties, 1, 7)        \
    B(enablePI, onOffProperties, 2, 0)                     \
    B(preventPIImport, onOffProperties, 2, 1)              \
    B(useGlobalSparesForEmergency, onOffProperties, 2, 2)  \
    B(useUnconfGoodForEmergency, onOffProperties, 2, 3)    \
    B(useEmergencySparesForSMARTer, onOffProperties, 2, 4) \
    B(forceSGPIO, onOffProperties, 2, 5)                   \
    B(configAutoBalance, onOffProperties, 2, 6)            \
    B(failPdOnSmartError, onOffProperties, 2, 7)           \
    B(flushWriteVerify, onOffProperties, 3, 0)             \
    B(immediateIO, onOffProperties, 3, 1)                  \
    B(ldCountMax, onOffProperties, 3, 3)                   \
    B(limitSata3G, onOffProperties, 3, 5)                  \
    B(driveActivityLED, onOffProperties, 3, 6)             \
    B(disableSesMonitoring, onOffProperties, 3, 7)         \
    B(largeIOSupport, onOffProperties, 4, 0)               \
    B(largeQueueDepth, onOffProperties, 4, 1)              \
    B(sesMultiPath, onOffProperties, 4, 2)                 \
    B(onOff2Bit3, onOffProperties, 4, 3)                   \
    B(snapDump, onOffProperties, 4, 4)                     \
    B(unmapDisabled, onOffProperties, 4, 5)                \
    B(fwDeviceOrdering, onOffProperties, 4, 6)             \
    B(parityReadCacheBypass, onOffProperties, 4, 7)        \
    B(overrideSlowArray, linkSettings, 0, 0)               \
    M(referenceClock, linkSettings, 0, 1, 3)               \
    M(perst, linkSettings, 0, 4, 3)                        \
    B(captureSodPlLogs, linkSettings, 0, 7)                \
    N(spinDownTime, spinDownTime)                          \
    N(defaultLdPsPolicy, defaultLdPsPolicy)                \
    N(disableLdPsInterval, disableLdPsInterval)            \
    N(disableLdPsTime, disableLdPsTime)                    \
    N(spinUpEncDriveCount, spinUpEncDriveCount)            \
    N(spinUpEncDelay, spinUpEncDelay)                      \
    M(perfMode, perfMode, 0, 0, 2)                         \
    N(hddThermalPollInterval, hddThermalPollInterval)      \
    N(ssdThermalPollInterval, ssdThermalPollInterval)      \
    N(jbodWriteCache, jbodWriteCache)                      \
    M(degradedDetectionType, degradedDrive, 0, 0, 2)       \
    B(degradedCorrectiveAction, degradedDrive, 0, 2)       \
    M(degradedErrorThreshold, degradedDrive, 0, 4, 2)

// Fields of the extended form beyond its first 64 bytes.
#define ZR_CTLR_PROP_EXT_FIELDS(N) N(predFailDAInterval, predFailDAInterval)

namespace zr_ctlr_prop {

using Record = ZR_CTLR_PROP;
// Needs the Record alias above it. The table below passes ZR_FIELD_NAME for all three kinds of
// entry, which works only because that macro takes two, four or five arguments alike. A new field
// needs just one new line in the list.
ZR_CTLR_PROP_FIELDS(ZR_NUMBER_FIELD, ZR_BIT_FIELD, ZR_BITS_FIELD)
inline constexpr ZrNamedField kFields[] = {ZR_CTLR_PROP_FIELDS(ZR_FIELD_NAME, ZR_FIELD_NAME, ZR_FIELD_NAME)};

// Byte 36 whole, which the snapshot-space reads take; its bits are the
// flags above.
inline constexpr ZrField onOffByte36 = zrNumber(offsetof(Record, onOffProperties) + 4, 1);
// The tuner pair of a performance mode, 0 to 3.
inline constexpr unsigned kPerfModes = 4;
// mode must be below kPerfModes and second 0 or 1, as neither is checked here: mode 4 would give
// byte 56, which belongs to hddThermalPollInterval. The two bits of perfMode yield 0 to 3 and so
// fit as mode.
constexpr ZrField perfTunerValue(unsigned mode, unsigned second)
{
    // Mode 2 with second 1 gives 48 + 4 + 1 = 53, a value one byte wide.
    return zrNumber(offsetof(Record, perfTuner) + 2 * mode + second, 1);
}

// Offsets within the extended form.
namespace ext {
using Record = ZR_CTLR_PROP_EXT;
// Inside ext the name Record means the 128-byte type and hides the outer alias, so the same macro
// works here on the extended layout, where predFailDAInterval is at 64. The using line that
// follows lets callers name the field without ext.
ZR_CTLR_PROP_EXT_FIELDS(ZR_NUMBER_FIELD)
}  // namespace ext
using ext::predFailDAInterval;
// Kept apart from kFields because its field lies past the end of a 64-byte record; look names up
// here only when the extended form was read.
inline constexpr ZrNamedField kExtFields[] = {ZR_CTLR_PROP_EXT_FIELDS(ZR_FIELD_NAME)};

}  // namespace zr_ctlr_prop

// ZR_CTLR_PROP, the 64-byte controller properties, and their 128-byte
// extended form (the same requests with mailbox byte 0 = 1), with the names
// of their fields. Bytes no reader names travel back as the controller gave
// them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mfi/records/ZrField.h"

// The get and set requests carry the same record, so a record that was read can be changed in
// place and sent back.
constexpr uint32_t ZR_DCMD_CTRL_GET_PROPERTIES = 0x01020100;
constexpr uint32_t ZR_DCMD_CTRL_SET_PROPERTIES = 0x01020200;
// Mailbox byte 0 of the extended form.
constexpr uint8_t ZR_CTLR_PROP_EXT_FORM = 1;

#pragma pack(push, 1)

// The members follow the controller's byte layout with no padding between them. A reserved member
// carries its own offset in its name, so naming a byte inside one means splitting the range and
// keeping the total at 64. A newly named member also needs a line in ZR_CTLR_PROP_FIELDS to appear
// in kFields.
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
    uint8_t alarmEnable;
    uint8_t autoRbld;
    uint8_t batteryWarning;
    uint8_t eccBucketSize;
    // Minutes.
    uint16_t eccBucketLeakRate;
    uint8_t restoreHotSpareOnInsert;
    uint8_t exposeEnclDevices;
    uint8_t maintainPdFailHistory;
    // Holds byte 27 so that abortCCOnError stays at 28.
    uint8_t reserved27;
    uint8_t abortCCOnError;
    // 0 means on.
    uint8_t loadBalanceMode;
    uint8_t reserved30[2];
    // On/off properties, one bit each, bytes 32 to 36: see the field list.
    uint8_t onOffProperties[5];
    // Fills the byte after the on/off bytes: 32 + 5 = 37, which puts spinDownTime at 38.
    uint8_t reserved37;
    // Minutes.
    uint16_t spinDownTime;
    uint8_t reserved40[24];
};

// The 64-byte record comes first, so its members have the same offsets in both forms and code for
// the short form can work on base. The rest adds up as 64 + 2 + 62 = 128.
struct ZR_CTLR_PROP_EXT {
    ZR_CTLR_PROP base;
    // Lies at offset 64, just past the short form, so a buffer of only 64 bytes does not hold it.
    uint16_t predFailDAInterval;
    uint8_t reserved66[62];
};

#pragma pack(pop)

// These checks turn a shifted layout into a compile error. Dropping reserved27, for example, would
// move abortCCOnError from 28 to 27 and shrink the record to 63 bytes.
static_assert(sizeof(ZR_CTLR_PROP) == 64);
static_assert(offsetof(ZR_CTLR_PROP, predFailPollInterval) == 2);
static_assert(offsetof(ZR_CTLR_PROP, intThrottleCount) == 4);
static_assert(offsetof(ZR_CTLR_PROP, intThrottleTimeUs) == 6);
static_assert(offsetof(ZR_CTLR_PROP, rebuildRate) == 8);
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
// The byte numbers in the field list count from here: jbod, listed as byte 1, bit 5, is in byte 33
// of the record, and sesMultiPath, byte 4, is in byte 36. The list leaves gaps, such as bits 1 and
// 7 of byte 1, so a change to one property must keep the other bits of its byte.
static_assert(offsetof(ZR_CTLR_PROP, onOffProperties) == 32);
static_assert(offsetof(ZR_CTLR_PROP, spinDownTime) == 38);
static_assert(sizeof(ZR_CTLR_PROP_EXT) == 128);
static_assert(offsetof(ZR_CTLR_PROP_EXT, predFailDAInterval) == 64);

// N(name, member): a whole member; B(name, member, byte of the member, bit).
// The names are those the simulated controllers' topology uses.
#define ZR_CTLR_PROP_FIELDS(N, B)                          \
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
    B(driveActivityLED, onOffProperties, 3, 6)             \
    B(largeIOSupport, onOffProperties, 4, 0)               \
    B(sesMultiPath, onOffProperties, 4, 2)                 \
    N(spinDownTime, spinDownTime)

// Fields of the extended form beyond its first 64 bytes.
#define ZR_CTLR_PROP_EXT_FIELDS(N) N(predFailDAInterval, predFailDAInterval)

namespace zr_ctlr_prop {

using Record = ZR_CTLR_PROP;
// The one list is expanded here into a definition per field and again below into the table of
// names, so the two cannot drift apart and kFields keeps the list's order. ZR_FIELD_NAME stands in
// for both N and B there, so it has to accept two arguments as well as four.
ZR_CTLR_PROP_FIELDS(ZR_NUMBER_FIELD, ZR_BIT_FIELD)
inline constexpr ZrNamedField kFields[] = {ZR_CTLR_PROP_FIELDS(ZR_FIELD_NAME, ZR_FIELD_NAME)};

// Offsets within the extended form.
namespace ext {
using Record = ZR_CTLR_PROP_EXT;
// Inside ext, Record names the 128-byte type and hides the outer alias. The using line after this
// namespace makes the field reachable beside the others; a further extended field needs a using
// line of its own for that.
ZR_CTLR_PROP_EXT_FIELDS(ZR_NUMBER_FIELD)
}  // namespace ext
using ext::predFailDAInterval;
// Kept apart from kFields because these fields exist only in the extended form: code holding a
// 64-byte record must use kFields alone, while the extended form has the fields of both tables.
inline constexpr ZrNamedField kExtFields[] = {ZR_CTLR_PROP_EXT_FIELDS(ZR_FIELD_NAME)};

}  // namespace zr_ctlr_prop

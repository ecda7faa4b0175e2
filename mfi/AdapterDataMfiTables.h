// The controller data's table-driven operations: each row names the
// operation, the cached record and field it reads or writes, and its rule.
// AdapterDataMfi declares the operations from these lists and each topic's
// source file defines its own; the tests walk the same rows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/mfi/ZrBbu.h"
#include "records/mfi/ZrBiosData.h"
#include "records/mfi/ZrCtlrProp.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrField.h"
#include "records/mfi/ZrMfcData.h"

// The cached records a row reads, each brought by its fetcher.
enum class MfiRecord : uint8_t {
    CtrlInfo,
    MfcData,
    CtlrProp,
    // Offsets within the 128-byte form.
    CtlrPropExt,
    BiosData,
    BbuStatus,
    BbuCapacity,
    BbuDesign,
    BbuProperties,
};

// How a row turns the field into its answer, and a setter its input into
// the field.
enum class FieldRule : uint8_t {
    // The field as it is; a setter stores its input, cut to the field.
    Value,
    // 1 when the field is not 0; a setter stores its input unchanged.
    NonZero,
    // 1 when the bit is clear.
    Inverted,
    // A setter stores 0 for 1 and 1 for 0 and leaves the field for any other
    // input; the getter gives the field.
    LoadBalance,
    // As Value, without debug lines.
    Quiet,
};

constexpr ZrField infoBit(ZrFlag flag) { return zrBits(flag.offset, flag.bit); }
#define MFI_INFO_NUMBER(member) zrNumber(offsetof(ZR_CTRL_INFO, member), sizeof(ZR_CTRL_INFO::member))
#define MFI_FIELD(Record, member) zrNumber(offsetof(Record, member), sizeof(Record::member))

// Bit n of the battery's fwStatus word.
constexpr ZrField bbuStatusBit(unsigned n)
{
    return zrBits(offsetof(ZR_BBU_STATUS, fwStatus) + n / 8, n % 8);
}

namespace mfi_fields {
using namespace zr_ctrl_info;
// Info byte 2120 bits 1-2, 2024 bits 0-1 and 1529 bits 3-4.
inline constexpr ZrField profileMgmtSupport = zrBits(offsetof(ZR_CTRL_INFO, adapterOperationExt), 1, 2);
inline constexpr ZrField personalityChangeSupport = zrBits(offsetof(ZR_CTRL_INFO, adapterOperations3), 0, 2);
inline constexpr ZrField maintenanceMode = zrBits(offsetof(ZR_CTRL_INFO, adapterStatusExt), 3, 2);
// Info byte 1501 bits 2 and 3: PRL 11 without or with spanning.
inline constexpr ZrField prl11Either = zrBits(offsetof(ZR_CTRL_INFO, raidLevelsExt), 2, 2);
}  // namespace mfi_fields

// Controller property pairs.
// P(getter, output type, setter, input, ZR_CTLR_PROP field, rule);
// W(setter, input, field, rule) for a field without a getter.
#define MFI_PROPERTY_PAIRS(P, W)                                                                             \
    P(getseqNum, uint16_t, setseqNum, uint16_t*, seqNum, Value)                                              \
    P(getpredFailPollInterval, uint16_t, setpredFailPollInterval, uint16_t*, predFailPollInterval, Value)    \
    P(getintThrottleCount, uint16_t, setintThrottleCount, uint16_t*, intThrottleCount, Value)                \
    P(getintThrottleTimeUs, uint16_t, setintThrottleTimeUs, uint16_t*, intThrottleTimeUs, Value)             \
    P(getRebuildRate, uint8_t, setRebuildRate, uint8_t*, rebuildRate, Value)                                 \
    P(getpatrolReadRate, uint8_t, setpatrolReadRate, uint8_t*, patrolReadRate, Value)                        \
    P(getbgiRate, uint8_t, setbgiRate, uint8_t*, bgiRate, Value)                                             \
    P(getccRate, uint8_t, setccRate, uint8_t*, ccRate, Value)                                                \
    P(getreconRate, uint8_t, setreconRate, uint8_t*, reconRate, Value)                                       \
    P(getcacheFlushInterval, uint8_t, setcacheFlushInterval, uint8_t*, cacheFlushInterval, Value)            \
    P(getspinupDriveCount, uint8_t, setspinupDriveCount, uint8_t*, spinupDriveCount, Value)                  \
    P(getspinupDelay, uint8_t, setspinupDelay, uint8_t*, spinupDelay, Value)                                 \
    P(getclusterState, uint8_t, setclusterState, uint8_t, clusterEnable, NonZero)                            \
    P(getcoercionMode, uint8_t, setcoercionMode, uint8_t*, coercionMode, Value)                              \
    P(getautoRbldState, uint8_t, setautoRbldState, uint8_t*, autoRbld, Value)                                \
    P(getBatteryWarningState, uint8_t, setBatteryWarningState, uint8_t, batteryWarning, Value)               \
    P(getEccBucketSize, uint8_t, setEccBucketSize, uint8_t, eccBucketSize, Value)                            \
    P(getEccBucketLeakRate, uint16_t, setEccBucketLeakRate, uint16_t, eccBucketLeakRate, Value)              \
    P(getRestoreHotSpareOnInsertState, uint8_t, setRestoreHotSpareOnInsertState, uint8_t,                    \
      restoreHotSpareOnInsert, Value)                                                                        \
    P(getExposeEnclDevicesState, uint8_t, setExposeEnclDevicesState, uint8_t*, exposeEnclDevices, Value)     \
    P(getMaintPDFailHistState, uint8_t, setMaintPDFailHistState, uint8_t*, maintainPdFailHistory, Value)     \
    P(getAbortCCOnError, uint8_t, setAbortCCOnError, uint8_t, abortCCOnError, Value)                         \
    P(getLoadBalanceState, uint32_t, setLoadBalanceState, uint32_t*, loadBalanceMode, LoadBalance)           \
    P(getSpinDownTime, uint16_t, setSpinDownTime, uint16_t, spinDownTime, Value)                             \
    P(getCopyBackState, uint32_t, setCopyBackState, uint32_t*, copyBack, Value)                              \
    P(getSMARTCopyBackState, uint32_t, setSMARTCopyBackState, uint32_t*, smartCopyBack, Value)               \
    P(getPrCorrectUncfgdAreas, uint32_t, setPrCorrectUncfgdAreas, uint32_t*, prCorrectUncfgdAreas, Value)    \
    P(getUseFDEOnlyEncrypt, uint32_t, setUseFDEOnlyEncrypt, uint32_t*, useFdeOnly, Value)                    \
    P(getNCQState, uint32_t, setNCQState, uint32_t, ncq, Value)                                              \
    P(getSSDSMARTCopyBackState, uint32_t, setSSDSMARTCopyBackState, uint32_t*, ssdSmartCopyBack, Value)      \
    P(getSSDPatrolReadState, uint8_t, setSSDPatrolReadState, uint8_t, ssdPatrolRead, Value)                  \
    P(getEnableSpinDnUnconfState, uint32_t, setEnableSpinDnUnconfState, uint32_t, enableSpinDnUnconf, Value) \
    P(getAutoEnhancedImportState, uint32_t, setAutoEnhancedImportState, uint32_t, autoEnhancedImport, Value) \
    P(getOnlineCtrlResetState, uint8_t, setOnlineCtrlResetState, uint8_t, onlineCtrlReset, Value)            \
    P(getBootWithPinnedCacheState, uint8_t, setBootWithPinnedCacheState, uint8_t, bootWithPinnedCache,       \
      Value)                                                                                                 \
    P(getDisableSpinDnHSState, uint32_t, setDisableSpinDnHSState, uint32_t, disableSpinDnHS, Value)          \
    P(getJBODState, uint32_t, setJBODState, uint32_t*, jbod, Value)                                          \
    P(getCacheBypassState, uint32_t, setCacheBypassState, uint32_t*, cacheBypass, Value)                     \
    P(getPreventEnablePI, uint8_t, setPreventEnablePI, uint8_t*, enablePI, Value)                            \
    P(getPreventPIImport, uint8_t, setPreventPIImport, uint8_t*, preventPIImport, Value)                     \
    P(getUseGlobalSparesForEmergency, uint8_t, setUseGlobalSparesForEmergency, uint8_t*,                     \
      useGlobalSparesForEmergency, Value)                                                                    \
    P(getUseUnconfGoodForEmergency, uint8_t, setUseUnconfGoodForEmergency, uint8_t*,                         \
      useUnconfGoodForEmergency, Value)                                                                      \
    P(getUseEmergencySparesForSMARTer, uint8_t, setUseEmergencySparesForSMARTer, uint8_t*,                   \
      useEmergencySparesForSMARTer, Value)                                                                   \
    P(getForceSGPIO, uint8_t, setForceSGPIO, uint8_t*, forceSGPIO, Value)                                    \
    W(setConfigAutoBalance, uint32_t, configAutoBalance, Value)                                              \
    P(getfailPdOnSmartError, uint8_t, setfailPdOnSmartError, uint8_t*, failPdOnSmartError, Value)            \
    P(getFlushWriteVerify, uint8_t, setFlushWriteVerify, uint8_t, flushWriteVerify, Value)                   \
    P(getImmediateIO, uint8_t, setImmediateIO, uint8_t, immediateIO, Value)                                  \
    P(getDriveActivityLED, uint8_t, setDriveActivityLED, uint8_t, driveActivityLED, Value)                   \
    P(getLargeIOSupport, uint8_t, setLargeIOSupport, uint8_t, largeIOSupport, Value)                         \
    P(getSesMultiPathCfg, uint8_t, setMultiPathConfig, uint8_t, sesMultiPath, Quiet)

// Read-only queries of the cached records. S(operation, output type, record,
// field, rule): an integer status with the answer in the output, which a
// failed fetch leaves alone. A(operation, record, field, rule, answer when
// the fetch fails): a truth value. I(operation, record, field, rule): the
// answer as the result, or the failed fetch's status.

// Property-family reads of the controller information and the
// manufacturing defaults.
#define MFI_PROPERTY_READS(S, A, I)                                                                          \
    S(getEccBucketCount, uint16_t, CtrlInfo, MFI_INFO_NUMBER(eccBucketCount), Value)                         \
    S(getmemUnCorrectableErrorCount, uint16_t, CtrlInfo, MFI_INFO_NUMBER(memUncorrectableErrorCount), Value) \
    S(getRevertibleHotSparesState, uint16_t, CtrlInfo, infoBit(mfi_fields::revertibleHotSpares), Value)      \
    S(isJBODSupported, uint32_t, CtrlInfo, infoBit(mfi_fields::jbodSupported), Value)                        \
    S(isSecurityOnJBODSupported, uint32_t, CtrlInfo, infoBit(mfi_fields::securityOnJbod), Value)             \
    S(isSupportAllowedOpsforDrvRemoval, uint32_t, CtrlInfo, infoBit(mfi_fields::allowedOpsForDrvRemoval),    \
      Value)                                                                                                 \
    S(isLargeIOSupported, uint32_t, CtrlInfo, infoBit(mfi_fields::largeIo), Value)                           \
    S(isBlockSSDWriteCacheChange, uint8_t, CtrlInfo, infoBit(mfi_fields::blockSsdWriteCacheChange), Value)   \
    S(isPowerSavingsSupported, uint8_t, MfcData, zr_mfc_data::powerSaving, Value)

// Capability and presence queries.
#define MFI_CAPABILITY_QUERIES(S, A, I)                                                                      \
    /* Hardware, identity and compatibility */                                                               \
    S(isGen2Card, uint8_t, CtrlInfo, infoBit(mfi_fields::secondGeneration), Value)                           \
    S(isAlarmPresent, uint8_t, CtrlInfo, infoBit(mfi_fields::alarmPresent), Value)                           \
    S(isMemoryPresent, uint8_t, CtrlInfo, infoBit(mfi_fields::cacheMemoryPresent), Value)                    \
    S(isExpanderPresent, uint8_t, CtrlInfo, infoBit(mfi_fields::expanderPresent), Value)                     \
    S(isCpldSupported, uint8_t, CtrlInfo, infoBit(mfi_fields::cpldUpdate), Value)                            \
    A(isBatteryHWPresent, CtrlInfo, infoBit(mfi_fields::bbuPresent), Value, false)                           \
    S(getPortCount, uint8_t, CtrlInfo, MFI_INFO_NUMBER(backEndPortCount), Value)                             \
    S(getPdCount, uint16_t, CtrlInfo, MFI_INFO_NUMBER(pdDiskPresentCount), Value)                            \
    S(getVdCount, uint16_t, CtrlInfo, MFI_INFO_NUMBER(ldPresentCount), Value)                                \
    A(isCtrlCalvexZephRaid, CtrlInfo, infoBit(mfi_fields::calvexController), Value, false)                   \
    S(getCtrlInfoBbu, uint8_t, CtrlInfo, infoBit(mfi_fields::bbuFruReadable), Value)                         \
    /* Drive features; failPdOnSmartError support is told by the PI bit */                                   \
    S(isSanitizeSupported, uint32_t, CtrlInfo, infoBit(mfi_fields::sanitize), Value)                         \
    S(isSanitizeOverwriteParamsSupported, uint32_t, CtrlInfo, infoBit(mfi_fields::sanitizeOverwrite), Value) \
    S(isfailPdOnSmartErrorSupported, uint8_t, CtrlInfo, infoBit(mfi_fields::piSupported), Value)             \
    S(isPDTempSupported, uint8_t, CtrlInfo, infoBit(mfi_fields::pdTemperature), Value)                       \
    S(isPDLifeRemainingSupported, uint8_t, CtrlInfo, infoBit(mfi_fields::pdLifeRemaining), Value)            \
    S(is512EmulMFCSupported, uint8_t, MfcData, zr_mfc_data::no512Emulation, Inverted)                        \
    S(isEmulatedDrivesSupported, uint8_t, CtrlInfo, infoBit(mfi_fields::emulatedDrives), Value)              \
    S(isForceEmulationSupported, uint8_t, CtrlInfo, infoBit(mfi_fields::forceEmulation), Value)              \
    S(isSupportEmergencySpares, uint8_t, CtrlInfo, infoBit(mfi_fields::emergencySpares), Value)              \
    S(isSupportEmulatedDrives, uint8_t, CtrlInfo, infoBit(mfi_fields::emulatedDrives), Value)                \
    A(isNCQSupported, CtrlInfo, infoBit(mfi_fields::ncqControl), Value, true)                                \
    A(isWCESupported, CtrlInfo, infoBit(mfi_fields::pdWriteCacheControl), Value, true)                       \
    A(isSupportLimitMaxRateSATA, CtrlInfo, infoBit(mfi_fields::sataRateLimit3G), Value, true)                \
    A(isHOQRebuildsupported, CtrlInfo, infoBit(mfi_fields::headOfQueueRebuild), Value, false)                \
    A(isSupportDegradedMedia, CtrlInfo, infoBit(mfi_fields::degradedMediaDetection), Value, true)            \
    A(isParallelPDFwUpdateSupported, CtrlInfo, infoBit(mfi_fields::parallelPdFwUpdate), Value, false)        \
    A(isPredFailDATimeSupported, CtrlInfo, infoBit(mfi_fields::predFailTimeSetting), Value, false)           \
    A(isCtrlSupportPDPendingDefectCount, CtrlInfo, infoBit(mfi_fields::pendingDefectCount), Value, true)     \
    /* Virtual-drive features */                                                                             \
    S(isDskCachePlChnglb, uint8_t, CtrlInfo, infoBit(mfi_fields::diskCachePolicyChangeable), Value)          \
    S(isPISupported, uint8_t, CtrlInfo, infoBit(mfi_fields::piSupported), Value)                             \
    S(isBreakMirrorSupported, uint8_t, CtrlInfo, infoBit(mfi_fields::breakMirror), Value)                    \
    S(getSupportPSMaxWithCache, uint8_t, CtrlInfo, infoBit(mfi_fields::maxPowerSaveWithCache), Value)        \
    S(isUnmapVDSupported, uint8_t, CtrlInfo, infoBit(mfi_fields::unmapOnLds), Value)                         \
    S(isPsSupportedOnVDs, uint8_t, CtrlInfo, infoBit(mfi_fields::ldPowerSave), Value)                        \
    S(isJoinMirrorSupported, uint8_t, MfcData, zr_mfc_data::noJoinMirror, Inverted)                          \
    S(isDiscardcacheSupported, uint8_t, CtrlInfo, infoBit(mfi_fields::discardCache), Value)                  \
    S(isCbsupported, uint8_t, CtrlInfo, infoBit(mfi_fields::cacheBypass), Value)                             \
    S(isSuspendResumeBGOpsSupported, uint8_t, CtrlInfo, infoBit(mfi_fields::suspendResumeBgOps), Value)      \
    S(isRapidorEnabled, uint8_t, CtrlInfo, infoBit(mfi_fields::fastPathEnabled), Value)                      \
    A(isPointInTimeProgressSupported, CtrlInfo, infoBit(mfi_fields::pointInTimeProgress), Value, false)      \
    A(isLDHideSupported, CtrlInfo, infoBit(mfi_fields::ldHiding), Value, false)                              \
    A(isDiskCachesupported, CtrlInfo, infoBit(mfi_fields::pdCacheControl), Value, false)                     \
    A(isSupportExtLDAllowedOps, CtrlInfo, infoBit(mfi_fields::extLdAllowedOps), Value, false)                \
    A(isTargetIdReuseSupported, CtrlInfo, infoBit(mfi_fields::targetIdReuse), Value, false)                  \
    /* Configuration, enclosure and topology features */                                                     \
    S(doesFWSupportAllowedOpValdation, uint8_t, CtrlInfo, infoBit(mfi_fields::allowedOpsValidation), Value)  \
    S(isNewFrnCfgAPISupported, uint8_t, CtrlInfo, infoBit(mfi_fields::newForeignConfigApi), Value)           \
    S(isEnclEnumSupported, uint8_t, CtrlInfo, infoBit(mfi_fields::enclosureEnumeration), Value)              \
    S(isAutoBalanceSupported, uint8_t, CtrlInfo, infoBit(mfi_fields::autoBalance), Value)                    \
    S(isSetLinkSpeedSupported, uint8_t, CtrlInfo, infoBit(mfi_fields::linkSpeedSetting), Value)              \
    S(isDeqLogSupported, uint32_t, CtrlInfo, infoBit(mfi_fields::dequeueLog), Value)                         \
    A(isSupportRealTimeScheduler, CtrlInfo, infoBit(mfi_fields::realTimeScheduler), Value, false)            \
    A(isSupportEnclExt, CtrlInfo, infoBit(mfi_fields::extEnclosureList), Value, false)                       \
    A(isForeignImportSupported, CtrlInfo, infoBit(mfi_fields::foreignImport), Value, false)                  \
    I(doesControllerSupportPortNumInSmp, CtrlInfo, infoBit(mfi_fields::smpPortNumber), Value)                \
    A(isConnectorIndexSupported, CtrlInfo, infoBit(mfi_fields::connectorIndex), Value, false)                \
    S(isEnclPartnerDevIdSupported, uint8_t, CtrlInfo, infoBit(mfi_fields::multipath), Value)                 \
    S(moreThan8Phys, uint8_t, CtrlInfo, infoBit(mfi_fields::moreThan8Phys), Value)                           \
    S(moreThan16Phys, uint8_t, CtrlInfo, infoBit(mfi_fields::morePorts), Value)                              \
    A(isNvmeWidthsSupported, CtrlInfo, infoBit(mfi_fields::nvmeWidths), Value, false)                        \
    /* Controller and firmware features */                                                                   \
    A(isExtMfgVPDFlashSupported, CtrlInfo, infoBit(mfi_fields::extMfgVpdFlash), Value, false)                \
    S(isImageComponentInfoSupported, uint8_t, CtrlInfo, infoBit(mfi_fields::backupImageInfo), Value)         \
    S(isDualImagesInfoSupported, uint8_t, CtrlInfo, infoBit(mfi_fields::dualImageInfo), Value)               \
    I(isSupportDisableSESMonitoring, CtrlInfo, infoBit(mfi_fields::disableSesMonitoring), Value)             \
    A(isSupportThermalPollInterval, CtrlInfo, infoBit(mfi_fields::thermalPollInterval), Value, true)         \
    A(isSupportNVCacheErase, CtrlInfo, infoBit(mfi_fields::nvCacheErase), Value, true)                       \
    A(isEncryptedMfcSupported, CtrlInfo, infoBit(mfi_fields::encryptedMfc), Value, false)                    \
    A(isImageUploadSupported, CtrlInfo, infoBit(mfi_fields::imageUpload), Value, false)                      \
    S(isCacheFlushWVSupported, uint8_t, CtrlInfo, infoBit(mfi_fields::cacheFlushWriteVerify), Value)         \
    A(isTransportReadySupported, CtrlInfo, MFI_INFO_NUMBER(transportReadySupport), NonZero, false)           \
    S(isLargeQDSupported, uint32_t, CtrlInfo, infoBit(mfi_fields::largeQueueDepth), Value)                   \
    S(isPCIESupported, uint8_t, CtrlInfo, infoBit(mfi_fields::pcieLaneConfig), Value)                        \
    /* Drive mixing rules */                                                                                 \
    S(isAllowHDDSSDMix, uint8_t, CtrlInfo, infoBit(mfi_fields::allowHddSsdMix), Value)                       \
    S(isAllowSSDMixInLd, uint8_t, CtrlInfo, infoBit(mfi_fields::allowSsdMixInLd), Value)                     \
    S(isAllowMixInLd, uint8_t, CtrlInfo, infoBit(mfi_fields::allowMixInLd), Value)

// Controller state reads.
#define MFI_STATE_READS(S, A, I)                                                                           \
    S(getProfileMgmtSupport, uint8_t, CtrlInfo, mfi_fields::profileMgmtSupport, Value)                     \
    S(isMaintenanceModeSupported, uint8_t, CtrlInfo, infoBit(mfi_fields::maintenanceModeSupported), Value) \
    S(getMaintenanceMode, uint8_t, CtrlInfo, mfi_fields::maintenanceMode, Value)                           \
    S(getsupportPersonalityChange, uint8_t, CtrlInfo, mfi_fields::personalityChangeSupport, Value)         \
    S(getAdpSASAddress, uint64_t, MfcData, zr_mfc_data::sasAddress, Value)                                 \
    S(getNumVFsEnabled, uint8_t, CtrlInfo, MFI_INFO_NUMBER(iovVfCount), Value)

// Raw reads of the battery records.
#define MFI_BATTERY_READS(S, A, I)                                                                          \
    S(getBatteryType, uint8_t, BbuStatus, MFI_FIELD(ZR_BBU_STATUS, batteryType), Value)                     \
    S(getBatterySubType, uint8_t, BbuStatus, MFI_FIELD(ZR_BBU_STATUS, batterySubType), Value)               \
    S(isBBUTransparentLearnSet, uint8_t, BbuStatus, bbuStatusBit(13), Value)                                \
    S(isI2cErrorsDetected, uint8_t, BbuStatus, bbuStatusBit(9), Value)                                      \
    S(getBatteryFullCapacity, uint16_t, BbuCapacity, MFI_FIELD(ZR_BBU_CAPACITY_INFO, fullCapacity), Value)  \
    S(getBatteryRemainingCapacity, uint16_t, BbuCapacity,                                                   \
      MFI_FIELD(ZR_BBU_CAPACITY_INFO, remainingCapacity), Value)                                            \
    S(getBattRelativeStateOfCharge, uint16_t, BbuCapacity,                                                  \
      MFI_FIELD(ZR_BBU_CAPACITY_INFO, relativeStateOfCharge), Value)                                        \
    S(getBattAvgTimeToEmpty, uint16_t, BbuCapacity, MFI_FIELD(ZR_BBU_CAPACITY_INFO, avgTimeToEmpty), Value) \
    S(getBatteryDesignInfoTransparentLearnsSupport, uint8_t, BbuDesign,                                     \
      MFI_FIELD(ZR_BBU_DESIGN_INFO, transparentLearnsSupport), NonZero)                                     \
    S(getBatteryAutoLearnMode, uint8_t, BbuProperties, MFI_FIELD(ZR_BBU_PROPERTIES, autoLearnMode), Value)  \
    S(getBatteryAutoLearnPeriod, uint32_t, BbuProperties, MFI_FIELD(ZR_BBU_PROPERTIES, autoLearnPeriod),    \
      Value)                                                                                                \
    S(getBatteryNextLearnTime, uint32_t, BbuProperties, MFI_FIELD(ZR_BBU_PROPERTIES, nextLearnTime), Value)

// RAID-level and cache-policy reads of the controller information and the
// manufacturing defaults.
#define MFI_RAID_LEVEL_READS(S, A, I)                                                        \
    S(getddfSize, uint16_t, CtrlInfo, MFI_INFO_NUMBER(ddfSize), Value)                       \
    S(isPRL11Supported, uint8_t, CtrlInfo, mfi_fields::prl11Either, NonZero)                 \
    S(getDefaultStrpSz, uint8_t, MfcData, zr_mfc_data::defaultStripSize, Value)              \
    S(getDiskCertificationPolicy, uint8_t, MfcData, zr_mfc_data::certificationPolicy, Value) \
    S(getMinStrpSz, uint8_t, CtrlInfo, MFI_INFO_NUMBER(stripSizeMin), Value)                 \
    S(getMaxStrpSz, uint8_t, CtrlInfo, MFI_INFO_NUMBER(stripSizeMax), Value)                 \
    S(isTreatR1EAsR10, uint8_t, MfcData, zr_mfc_data::treatR1EAsR10, NonZero)                \
    S(isSupportRaid5, uint8_t, CtrlInfo, infoBit(mfi_fields::raid5), Value)                  \
    S(isSupportRaid6, uint8_t, CtrlInfo, infoBit(mfi_fields::raid6), Value)

// Drive-security, cache, high-availability and platform reads.
#define MFI_FEATURE_READS(S, A, I)                                                                       \
    S(isLockKeyAssigned, uint8_t, CtrlInfo, infoBit(mfi_fields::lockKeyAssigned), Value)                 \
    S(isLockKeyFailed, uint8_t, CtrlInfo, infoBit(mfi_fields::lockKeyFailed), Value)                     \
    S(isSecurityEnabled, uint8_t, CtrlInfo, infoBit(mfi_fields::securitySupported), Value)               \
    S(isEKMSupported, uint8_t, CtrlInfo, infoBit(mfi_fields::ekmSupported), Value)                       \
    S(getbiosEKMStatus, uint8_t, BiosData, zr_bios_data::ekmStatus, Value)                               \
    S(getlockKeyBinding, uint8_t, CtrlInfo, MFI_INFO_NUMBER(lockKeyBinding), Value)                      \
    A(isEncryptAlgorithmAES, CtrlInfo, infoBit(mfi_fields::aesEncryption), Value, false)                 \
    A(isVolatileKeySupported, CtrlInfo, infoBit(mfi_fields::volatileKeys), Value, false)                 \
    S(getSnapshotState, uint32_t, CtrlInfo, infoBit(mfi_fields::snapshotEnabled), Value)                 \
    S(isSSCPolicyWB, uint8_t, CtrlInfo, infoBit(mfi_fields::sscPolicyWriteBack), Value)                  \
    S(isSSCWriteBackEnabled, uint8_t, CtrlInfo, infoBit(mfi_fields::sscWriteBack), Value)                \
    /* The BV bits of the RAID levels tell the SSD-cache levels too */                                   \
    S(isSSCSupportRaid5, uint8_t, CtrlInfo, infoBit(mfi_fields::bvRaid5), Value)                         \
    S(isSSCSupportRaid1, uint8_t, CtrlInfo, infoBit(mfi_fields::bvRaid1), Value)                         \
    S(isSSCSupportRaid1E, uint8_t, CtrlInfo, infoBit(mfi_fields::bvRaid1e), Value)                       \
    S(isManualSSCAssociation, uint8_t, CtrlInfo, infoBit(mfi_fields::sscManualAssociation), Value)       \
    A(isSupportExtendedSSCSize, CtrlInfo, infoBit(mfi_fields::extSscSize), Value, true)                  \
    S(getMaxHANodes, uint8_t, CtrlInfo, MFI_INFO_NUMBER(maxHaNodes), Value)                              \
    S(getPeerIsPresent, uint32_t, CtrlInfo, infoBit(mfi_fields::peerPresent), Value)                     \
    S(getPeerIsIncompatible, uint32_t, CtrlInfo, infoBit(mfi_fields::peerIncompatible), Value)           \
    S(isHwIncompatible, uint32_t, CtrlInfo, infoBit(mfi_fields::peerHwIncompatible), Value)              \
    S(isFwVersionMismatch, uint32_t, CtrlInfo, infoBit(mfi_fields::peerFwMismatch), Value)               \
    S(isCtrlPropIncompatible, uint32_t, CtrlInfo, infoBit(mfi_fields::peerPropsMismatch), Value)         \
    S(isExclusiveLDNotSupported, uint8_t, CtrlInfo, infoBit(mfi_fields::exclusiveLdNotSupported), Value) \
    S(isSecurityKeyMismatch, uint32_t, CtrlInfo, infoBit(mfi_fields::peerKeyMismatch), Value)            \
    A(isSnapDumpSupported, CtrlInfo, infoBit(mfi_fields::snapDump), Value, false)                        \
    A(isClearSnapDumpSupported, CtrlInfo, infoBit(mfi_fields::clearSnapDump), Value, false)              \
    A(isOnDemandSnapDumpSupported, CtrlInfo, infoBit(mfi_fields::onDemandSnapDump), Value, false)        \
    A(isCurSpeedSASSupported, CtrlInfo, infoBit(mfi_fields::curSpeedSas), Value, false)                  \
    A(isCurSpeedAndClkModeNVMeSupported, CtrlInfo, infoBit(mfi_fields::curSpeedNvme), Value, false)      \
    A(isNVMeRepairSupported, CtrlInfo, infoBit(mfi_fields::nvmeErrorList), Value, false)                 \
    S(isOCEwithNoDriveAdditionSupported, uint8_t, CtrlInfo, infoBit(mfi_fields::expansionWithoutDrives), \
      Value)                                                                                             \
    S(isPowerStateSupported, uint8_t, CtrlInfo, infoBit(mfi_fields::pdPowerStateControl), Value)         \
    S(isSpinUprequiredForCfg, uint8_t, CtrlInfo, infoBit(mfi_fields::spinUpBeforeConfig), Value)         \
    S(isBBMSupported, uint8_t, CtrlInfo, infoBit(mfi_fields::badBlockManagement), Value)                 \
    S(getCtrlMemorySize, uint16_t, CtrlInfo, MFI_INFO_NUMBER(memorySize), Value)                         \
    A(isCtrlInSafeModeBoot, CtrlInfo, infoBit(mfi_fields::safeModeBoot), Value, true)

// Every read-only query.
#define MFI_RECORD_QUERIES(S, A, I) \
    MFI_PROPERTY_READS(S, A, I)     \
    MFI_CAPABILITY_QUERIES(S, A, I) \
    MFI_STATE_READS(S, A, I)        \
    MFI_BATTERY_READS(S, A, I)      \
    MFI_RAID_LEVEL_READS(S, A, I)   \
    MFI_FEATURE_READS(S, A, I)

// How an accessor of the table below turns the field into its answer, or
// its input into the field: as it is, or one value when it matches and
// another when not.
struct FieldMap {
    bool mapped;
    uint8_t match;
    uint8_t then;
    uint8_t otherwise;

    constexpr uint64_t apply(uint64_t value) const
    {
        return !mapped ? value : value == match ? then : otherwise;
    }
};
inline constexpr FieldMap kAsIs{false, 0, 0, 0};
constexpr FieldMap mapIf(uint8_t match, uint8_t then, uint8_t otherwise)
{
    return {true, match, then, otherwise};
}

namespace mfi_fields {
// The embedded copy of the properties in the controller information.
constexpr ZrField infoProperty(ZrField field)
{
    return {static_cast<uint16_t>(offsetof(ZR_CTRL_INFO, properties) + field.offset), field.shift,
            field.bits};
}
}  // namespace mfi_fields

// Field accessors of the cached properties (either form), BIOS settings and
// the embedded copy of the properties. G(getter, output type, record,
// field, rule, map); U(setter, input, record, field, rule, map). The rule
// is Value, or Quiet for an accessor without debug lines; a setter marks its
// record for the end call.
#define MFI_FIELD_ACCESSORS(G, U)                                                                         \
    G(getautoDetectBackPlaneState, uint8_t, CtlrProp, zr_ctlr_prop::autoDetectBackplane, Value, kAsIs)    \
    U(setautoDetectBackPlaneState, uint8_t*, CtlrProp, zr_ctlr_prop::autoDetectBackplane, Value, kAsIs)   \
    G(getbiosStatus, uint8_t, BiosData, zr_bios_data::biosDisabled, Value, mapIf(0, 1, 0))                \
    U(setbiosStatus, uint8_t, BiosData, zr_bios_data::biosDisabled, Value, mapIf(0, 1, 0))                \
    /* 1 pauses on errors */                                                                              \
    G(getbiosBEStatus, uint8_t, BiosData, zr_bios_data::bootErrorMode, Value, mapIf(1, 1, 0))             \
    U(setbiosBEStatus, uint8_t, BiosData, zr_bios_data::bootErrorMode, Value, mapIf(0, 0, 1))             \
    /* 0 stops on errors */                                                                               \
    G(getbiosSOEStatus, uint8_t, BiosData, zr_bios_data::bootErrorMode, Value, mapIf(0, 1, 0))            \
    U(setbiosSOEStatus, uint8_t, BiosData, zr_bios_data::bootErrorMode, Value, mapIf(1, 0, 1))            \
    G(getbiosHCOEStatus, uint8_t, BiosData, zr_bios_data::bootErrorMode, Value, mapIf(2, 2, 0))           \
    U(setbiosHCOEStatus, uint8_t, BiosData, zr_bios_data::bootErrorMode, Value, mapIf(2, 2, 0))           \
    G(getbiosHSMStatus, uint8_t, BiosData, zr_bios_data::bootErrorMode, Value, mapIf(3, 3, 0))            \
    U(setbiosHSMStatus, uint8_t, BiosData, zr_bios_data::bootErrorMode, Value, mapIf(3, 3, 0))            \
    /* 0 switches auto boot select on */                                                                  \
    U(setbiosABS, uint8_t, BiosData, zr_bios_data::autoBootSelect, Value, mapIf(0, 1, 0))                 \
    G(getbiosABS, uint8_t, BiosData, zr_bios_data::autoBootSelect, Value, mapIf(0, 0, 1))                 \
    U(setbiosDeviceExposure, uint8_t, BiosData, zr_bios_data::deviceExposure, Value, kAsIs)               \
    G(getbiosDeviceExposure, uint8_t, BiosData, zr_bios_data::deviceExposure, Value, kAsIs)               \
    G(getConfigAutoBalance, uint32_t, CtlrProp, zr_ctlr_prop::configAutoBalance, Value, kAsIs)            \
    G(getDefaultLDPSPolicy, uint8_t, CtlrProp, zr_ctlr_prop::defaultLdPsPolicy, Value, kAsIs)             \
    G(getDisableLDPSInterval, uint8_t, CtlrProp, zr_ctlr_prop::disableLdPsInterval, Value, kAsIs)         \
    G(getDisableLdPsTime, uint16_t, CtlrProp, zr_ctlr_prop::disableLdPsTime, Value, kAsIs)                \
    G(getSpinUpEncDrvCnt, uint8_t, CtlrProp, zr_ctlr_prop::spinUpEncDriveCount, Value, kAsIs)             \
    G(getSpinUpEncDelay, uint8_t, CtlrProp, zr_ctlr_prop::spinUpEncDelay, Value, kAsIs)                   \
    U(setDefaultLDPSPolicy, uint8_t, CtlrProp, zr_ctlr_prop::defaultLdPsPolicy, Value, kAsIs)             \
    U(setDisableLDPSInterval, uint8_t, CtlrProp, zr_ctlr_prop::disableLdPsInterval, Value, kAsIs)         \
    U(setDisableLdPsTime, uint16_t, CtlrProp, zr_ctlr_prop::disableLdPsTime, Value, kAsIs)                \
    U(setSpinUpEncDrvCnt, uint8_t, CtlrProp, zr_ctlr_prop::spinUpEncDriveCount, Value, kAsIs)             \
    U(setSpinUpEncDelay, uint8_t, CtlrProp, zr_ctlr_prop::spinUpEncDelay, Value, kAsIs)                   \
    /* The controller's value at the first fetch, whatever was set since */                               \
    G(getPerfMode, uint8_t, CtrlInfo, mfi_fields::infoProperty(zr_ctlr_prop::perfMode), Value, kAsIs)     \
    U(setPerfMode, uint8_t, CtlrProp, zr_ctlr_prop::perfMode, Value, kAsIs)                               \
    G(getBIOSBootMode, uint8_t, BiosData, zr_bios_data::bootErrorMode, Value, kAsIs)                      \
    U(setBIOSBootMode, uint8_t, BiosData, zr_bios_data::bootErrorMode, Value, kAsIs)                      \
    /* The bit set means the maximum count; 1 and the bit clear the default */                            \
    U(setLDRestriction, uint8_t, CtlrProp, zr_ctlr_prop::ldCountMax, Value, mapIf(0, 1, 0))               \
    G(getLDRestriction, uint8_t, CtlrProp, zr_ctlr_prop::ldCountMax, Value, mapIf(0, 1, 0))               \
    G(getCtrlPropOnOff2Bit3, uint8_t, CtlrProp, zr_ctlr_prop::onOff2Bit3, Quiet, kAsIs)                   \
    U(setCtrlPropOnOff2Bit3, uint8_t, CtlrProp, zr_ctlr_prop::onOff2Bit3, Quiet, kAsIs)                   \
    G(getDisableSESMonitoring, uint8_t, CtlrProp, zr_ctlr_prop::disableSesMonitoring, Value, kAsIs)       \
    U(setDisableSESMonitoring, uint8_t, CtlrProp, zr_ctlr_prop::disableSesMonitoring, Value, kAsIs)       \
    G(getLimitMaxRateSATA3G, uint8_t, CtlrProp, zr_ctlr_prop::limitSata3G, Value, kAsIs)                  \
    U(setLimitMaxRateSATA3G, uint8_t, CtlrProp, zr_ctlr_prop::limitSata3G, Value, kAsIs)                  \
    U(setHDDThermalPollInterval, uint16_t*, CtlrProp, zr_ctlr_prop::hddThermalPollInterval, Value, kAsIs) \
    G(getHDDThermalPollInterval, uint16_t, CtlrProp, zr_ctlr_prop::hddThermalPollInterval, Value, kAsIs)  \
    U(setSSDThermalPollInterval, uint16_t*, CtlrProp, zr_ctlr_prop::ssdThermalPollInterval, Value, kAsIs) \
    G(getSSDThermalPollInterval, uint16_t, CtlrProp, zr_ctlr_prop::ssdThermalPollInterval, Value, kAsIs)  \
    U(setJbodWriteCache, uint8_t*, CtlrProp, zr_ctlr_prop::jbodWriteCache, Value, kAsIs)                  \
    G(getJbodWriteCache, uint8_t, CtlrProp, zr_ctlr_prop::jbodWriteCache, Value, kAsIs)                   \
    U(setPDDgdDetectionType, uint8_t, CtlrProp, zr_ctlr_prop::degradedDetectionType, Value, kAsIs)        \
    G(getPDDgdDetectionType, uint8_t, CtlrProp, zr_ctlr_prop::degradedDetectionType, Value, kAsIs)        \
    U(setPDDgdCorrectiveAction, uint8_t, CtlrProp, zr_ctlr_prop::degradedCorrectiveAction, Value, kAsIs)  \
    G(getPDDgdCorrectiveAction, uint8_t, CtlrProp, zr_ctlr_prop::degradedCorrectiveAction, Value, kAsIs)  \
    U(setPDDgdErrorThreshold, uint8_t, CtlrProp, zr_ctlr_prop::degradedErrorThreshold, Value, kAsIs)      \
    G(getPDDgdErrorThreshold, uint8_t, CtlrProp, zr_ctlr_prop::degradedErrorThreshold, Value, kAsIs)      \
    G(getLargeQDepth, uint8_t, CtlrProp, zr_ctlr_prop::largeQueueDepth, Value, kAsIs)                     \
    U(setLargeQDepth, uint8_t, CtlrProp, zr_ctlr_prop::largeQueueDepth, Value, kAsIs)                     \
    U(setFirmwareBasedDeviceOrdering, uint8_t, CtlrProp, zr_ctlr_prop::fwDeviceOrdering, Value, kAsIs)    \
    G(getFirmwareBasedDeviceOrdering, uint8_t, CtlrProp, zr_ctlr_prop::fwDeviceOrdering, Value, kAsIs)    \
    /* -1 without the extended properties */                                                              \
    U(setPredFailDAInterval, uint16_t, CtlrPropExt, zr_ctlr_prop::predFailDAInterval, Value, kAsIs)       \
    G(getPredFailDAInterval, uint16_t, CtlrPropExt, zr_ctlr_prop::predFailDAInterval, Value, kAsIs)       \
    U(setParityReadCacheByPass, uint8_t, CtlrProp, zr_ctlr_prop::parityReadCacheBypass, Value, kAsIs)     \
    G(getParityReadCacheByPass, uint8_t, CtlrProp, zr_ctlr_prop::parityReadCacheBypass, Value, kAsIs)     \
    U(setOverRideSlowArrayThreshold, uint8_t, CtlrProp, zr_ctlr_prop::overrideSlowArray, Value, kAsIs)    \
    G(getOverRideSlowArrayThreshold, uint8_t, CtlrProp, zr_ctlr_prop::overrideSlowArray, Value, kAsIs)    \
    U(setReferenceClockSetting, uint8_t, CtlrProp, zr_ctlr_prop::referenceClock, Value, kAsIs)            \
    G(getReferenceClockSetting, uint8_t, CtlrProp, zr_ctlr_prop::referenceClock, Value, kAsIs)            \
    G(getCaptureSodPlLogsSetting, uint8_t, CtlrProp, zr_ctlr_prop::captureSodPlLogs, Value, kAsIs)        \
    U(setCaptureSodPlLogsSetting, uint8_t, CtlrProp, zr_ctlr_prop::captureSodPlLogs, Value, kAsIs)        \
    U(setPerstSetting, uint8_t, CtlrProp, zr_ctlr_prop::perst, Value, kAsIs)                              \
    G(getPerstSetting, uint8_t, CtlrProp, zr_ctlr_prop::perst, Value, kAsIs)                              \
    /* Snapshot settings; the two spaces of byte 36 are only read */                                      \
    G(getDefaultSnapshotSpace, uint8_t, CtlrProp, zr_ctlr_prop::defaultSnapshotSpace, Value, kAsIs)       \
    G(getDefaultViewSpace, uint8_t, CtlrProp, zr_ctlr_prop::onOffByte36, Value, kAsIs)                    \
    G(getAutoSnapshotSpace, uint8_t, CtlrProp, zr_ctlr_prop::onOffByte36, Value, kAsIs)                   \
    U(setDefaultSnapshotSpace, uint8_t, CtlrProp, zr_ctlr_prop::defaultSnapshotSpace, Value, kAsIs)       \
    G(getEnableSnapDump, uint8_t, CtlrProp, zr_ctlr_prop::snapDump, Value, kAsIs)                         \
    U(setEnableSnapDump, uint8_t, CtlrProp, zr_ctlr_prop::snapDump, Value, kAsIs)                         \
    /* The bit set means unmap is off */                                                                  \
    G(getScsiUnmap, uint8_t, CtlrProp, zr_ctlr_prop::unmapDisabled, Value, mapIf(0, 1, 0))                \
    U(setScsiUnmap, uint8_t, CtlrProp, zr_ctlr_prop::unmapDisabled, Value, mapIf(0, 1, 0))                \
    G(isDiskActivityUsedForLocate, uint8_t, CtlrProp, zr_ctlr_prop::diskActivityForLocate, Value, kAsIs)  \
    U(setUseDiskActivityForLocate, uint8_t, CtlrProp, zr_ctlr_prop::diskActivityForLocate, Value, kAsIs)

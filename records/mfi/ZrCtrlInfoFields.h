// Names of the ZR_CTRL_INFO fields that hold one number, and of its one-bit
// capability and status flags, each tied to its member so that an offset is
// defined once. The simulated controllers fill a record by these names.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/mfi/ZrCtrlInfo.h"

// A flag: the byte at offset, bit 0 the least significant.
struct ZrFlag {
    uint16_t offset;
    uint8_t bit;
};

inline bool testFlag(const ZR_CTRL_INFO& info, ZrFlag flag)
{
    return (reinterpret_cast<const uint8_t*>(&info)[flag.offset] >> flag.bit & 1) != 0;
}

// The same of a record held as bytes.
inline bool testFlag(const uint8_t* info, ZrFlag flag) { return (info[flag.offset] >> flag.bit & 1) != 0; }

inline void setFlag(ZR_CTRL_INFO& info, ZrFlag flag, bool on = true)
{
    uint8_t& byte = reinterpret_cast<uint8_t*>(&info)[flag.offset];
    byte = static_cast<uint8_t>(on ? byte | 1u << flag.bit : byte & ~(1u << flag.bit));
}

// X(name, member, byte of the member, bit)
#define ZR_CTRL_INFO_FLAGS(X)                             \
    X(hostPcie, hostInterface, 0, 1)                      \
    X(bbuPresent, hwPresent, 0, 0)                        \
    X(alarmPresent, hwPresent, 0, 1)                      \
    X(serialDebuggerPresent, hwPresent, 0, 3)             \
    X(cacheMemoryPresent, hwPresent, 0, 4)                \
    X(tpmPresent, hwPresent, 0, 6)                        \
    X(expanderPresent, hwPresent, 0, 7)                   \
    X(rocTempSensorPresent, hwPresent2, 0, 2)             \
    X(ctrlTempSensorPresent, hwPresent2, 0, 3)            \
    X(calvexController, hwPresent2, 0, 4)                 \
    X(upgradableCpld, hwPresent2, 0, 6)                   \
    X(upgradablePsoc, hwPresent2, 0, 7)                   \
    X(raid0, raidLevels, 0, 0)                            \
    X(raid1, raidLevels, 0, 1)                            \
    X(raid5, raidLevels, 0, 2)                            \
    X(raid1e, raidLevels, 0, 3)                           \
    X(raid6, raidLevels, 0, 4)                            \
    X(raid10, raidLevels, 0, 5)                           \
    X(raid50, raidLevels, 0, 6)                           \
    X(raid60, raidLevels, 0, 7)                           \
    X(srl03, raidLevelsExt, 0, 0)                         \
    X(noRaid00, raidLevelsExt, 0, 1)                      \
    X(prl11, raidLevelsExt, 0, 2)                         \
    X(prl11Spanned, raidLevelsExt, 0, 3)                  \
    X(bvNoRaid0, raidLevelsExt, 0, 4)                     \
    X(bvRaid1, raidLevelsExt, 0, 5)                       \
    X(bvRaid5, raidLevelsExt, 0, 6)                       \
    X(bvRaid1e, raidLevelsExt, 0, 7)                      \
    X(rebuildRateControl, adapterOperations, 0, 0)        \
    X(ccRateControl, adapterOperations, 0, 1)             \
    X(bgiRateControl, adapterOperations, 0, 2)            \
    X(reconRateControl, adapterOperations, 0, 3)          \
    X(prRateControl, adapterOperations, 0, 4)             \
    X(alarmControl, adapterOperations, 0, 5)              \
    X(clusterSupport, adapterOperations, 0, 6)            \
    X(bbuFruReadable, adapterOperations, 0, 7)            \
    X(revertibleHotSpares, adapterOperations, 1, 2)       \
    X(foreignImport, adapterOperations, 1, 3)             \
    X(moreThan8Phys, adapterOperations, 2, 2)             \
    X(selfDiagnostics, adapterOperations, 1, 4)           \
    X(denyScsiPassthrough, adapterOperations, 1, 7)       \
    X(denySmpPassthrough, adapterOperations, 2, 0)        \
    X(denyStpPassthrough, adapterOperations, 2, 1)        \
    X(fwTimeInGmt, adapterOperations, 2, 3)               \
    X(newForeignConfigApi, adapterOperations, 2, 4)       \
    X(enclosureEnumeration, adapterOperations, 2, 5)      \
    X(allowedOpsValidation, adapterOperations, 2, 6)      \
    X(multipath, adapterOperations, 3, 0)                 \
    X(securitySupported, adapterOperations, 3, 2)         \
    X(secondGeneration, adapterOperations, 3, 3)          \
    X(expansionWithoutDrives, adapterOperations, 3, 4)    \
    X(ekmSupported, adapterOperations, 3, 5)              \
    X(snapshotEnabled, adapterOperations, 3, 6)           \
    X(writePolicyChangeable, ldOperations, 0, 1)          \
    X(diskCachePolicyChangeable, ldOperations, 0, 4)      \
    X(badBlockManagement, ldOperations, 1, 1)             \
    X(fastPathEnabled, ldOperations, 1, 2)                \
    X(ldPowerSave, ldOperations, 1, 4)                    \
    X(maxPowerSaveWithCache, ldOperations, 1, 5)          \
    X(breakMirror, ldOperations, 1, 6)                    \
    X(sscWriteBack, ldOperations, 1, 7)                   \
    X(sscManualAssociation, ldOperations, 2, 0)           \
    X(pcieLinkInfoValid, ldOperations, 2, 2)              \
    X(unmapOnLds, ldOperations, 2, 4)                     \
    X(ldHiding, ldOperations, 2, 5)                       \
    X(extLdAllowedOps, ldOperations, 3, 1)                \
    X(pdPowerStateControl, pdOperations, 1, 0)            \
    X(spinUpBeforeConfig, pdOperations, 1, 1)             \
    X(pdTemperature, pdOperations, 1, 3)                  \
    X(pdWriteCacheControl, pdOperations, 1, 5)            \
    X(ncqControl, pdOperations, 1, 6)                     \
    X(sataRateLimit3G, pdOperations, 1, 7)                \
    X(degradedMediaDetection, pdOperations, 2, 0)         \
    X(parallelPdFwUpdate, pdOperations, 2, 1)             \
    X(sanitize, pdOperations, 2, 3)                       \
    X(pdLifeRemaining, pdOperations, 2, 4)                \
    X(sanitizeOverwrite, pdOperations, 2, 6)              \
    X(sasDrives, pdMixSupport, 0, 0)                      \
    X(sataDrives, pdMixSupport, 0, 1)                     \
    X(allowMixInLd, pdMixSupport, 0, 3)                   \
    X(allowSsdMixInLd, pdMixSupport, 0, 5)                \
    X(allowHddSsdMix, pdMixSupport, 0, 6)                 \
    X(pdFwDownloadInProgress, adapterStatus, 0, 0)        \
    X(lockKeyAssigned, adapterStatus, 0, 1)               \
    X(lockKeyFailed, adapterStatus, 0, 2)                 \
    X(lockKeyNotBackedUp, adapterStatus, 0, 3)            \
    X(biosNotDetected, adapterStatus, 0, 4)               \
    X(preservedCache, adapterStatus, 0, 5)                \
    X(rebootForSecurity, adapterStatus, 0, 6)             \
    X(rollbackInProgress, adapterStatus, 0, 7)            \
    X(sscPolicyWriteBack, adapterStatusExt, 0, 1)         \
    X(safeModeBoot, adapterStatusExt, 0, 2)               \
    X(flashNeedsAttention, adapterStatusExt, 0, 5)        \
    X(flashFailed, adapterStatusExt, 0, 6)                \
    X(piSupported, adapterOperations2, 0, 0)              \
    X(ldpiType1, adapterOperations2, 0, 1)                \
    X(ldpiType2, adapterOperations2, 0, 2)                \
    X(ldpiType3, adapterOperations2, 0, 3)                \
    X(shieldState, adapterOperations2, 0, 5)              \
    X(blockSsdWriteCacheChange, adapterOperations2, 0, 6) \
    X(suspendResumeBgOps, adapterOperations2, 0, 7)       \
    X(emergencySpares, adapterOperations2, 1, 0)          \
    X(linkSpeedSetting, adapterOperations2, 1, 1)         \
    X(jbodSupported, adapterOperations2, 1, 3)            \
    X(perfTuning, adapterOperations2, 1, 5)               \
    X(realTimeScheduler, adapterOperations2, 1, 7)        \
    X(onlineFwUpdate, adapterOperations2, 2, 0)           \
    X(emulatedDrives, adapterOperations2, 2, 1)           \
    X(enhancedRaid1e, adapterOperations2, 2, 4)           \
    X(pointInTimeProgress, adapterOperations2, 2, 5)      \
    X(autoBalance, adapterOperations2, 3, 0)              \
    X(extEnclosureList, adapterOperations2, 3, 4)         \
    X(maintenanceModeSupported, adapterOperations2, 3, 5) \
    X(detailedSelfDiag, adapterOperations2, 3, 6)         \
    X(personalityChange, adapterOperations3, 0, 0)        \
    X(thermalPollInterval, adapterOperations3, 0, 2)      \
    X(immediateIo, adapterOperations3, 0, 3)              \
    X(ldCountExt, adapterOperations3, 0, 5)               \
    X(dequeueLog, adapterOperations3, 1, 0)               \
    X(nvCacheErase, adapterOperations3, 1, 1)             \
    X(forceEmulation, adapterOperations3, 1, 2)           \
    X(headOfQueueRebuild, adapterOperations3, 1, 3)       \
    X(allowedOpsForDrvRemoval, adapterOperations3, 1, 4)  \
    X(driveActivityLed, adapterOperations3, 1, 5)         \
    X(forceFlash, adapterOperations3, 1, 7)               \
    X(disableSesMonitoring, adapterOperations3, 2, 0)     \
    X(cacheBypass, adapterOperations3, 2, 1)              \
    X(securityOnJbod, adapterOperations3, 2, 2)           \
    X(discardCache, adapterOperations3, 2, 3)             \
    X(cpldUpdate, adapterOperations3, 2, 5)               \
    X(pdCacheControl, adapterOperations3, 2, 6)           \
    X(extSscSize, adapterOperations3, 2, 7)               \
    X(flashStatusReported, adapterOperations3, 3, 1)      \
    X(morePorts, adapterOperations3, 3, 2)                \
    X(cacheFlushWriteVerify, adapterOperations3, 3, 3)    \
    X(largeQueueDepth, adapterOperations3, 3, 4)          \
    X(largeIo, adapterOperations3, 3, 6)                  \
    X(zrArrayExt, adapterOperations4, 0, 0)               \
    X(aesEncryption, adapterOperations4, 0, 2)            \
    X(encryptedMfc, adapterOperations4, 0, 3)             \
    X(imageUpload, adapterOperations4, 0, 4)              \
    X(sesMultiPathCfg, adapterOperations4, 0, 5)          \
    X(backupImageInfo, adapterOperations4, 1, 1)          \
    X(pciSlotNumber, adapterOperations4, 1, 2)            \
    X(dualImageInfo, adapterOperations4, 1, 3)            \
    X(zrArrayExt2, adapterOperationExt, 0, 0)             \
    X(moduleNvCacheState, adapterOperationExt, 0, 3)      \
    X(pcieLaneConfig, adapterOperationExt, 0, 4)          \
    X(extMfgVpdFlash, adapterOperationExt, 0, 5)          \
    X(psocUpdate, adapterOperationExt, 1, 3)              \
    X(snapDump, adapterOperationExt, 1, 0)                \
    X(secureBoot, adapterOperationExt, 1, 4)              \
    X(onDemandSnapDump, adapterOperationExt, 1, 5)        \
    X(clearSnapDump, adapterOperationExt, 1, 6)           \
    X(perfModeSingle, adapterOperationExt, 1, 7)          \
    X(fwDeviceOrdering, adapterOperationExt, 2, 5)        \
    X(curSpeedSas, adapterOperationExt, 3, 0)             \
    X(curSpeedNvme, adapterOperationExt, 3, 1)            \
    X(nvmeWidths, adapterOperationExt, 3, 2)              \
    X(dpmSupported, adapterOperationExt, 3, 4)            \
    X(nvmeErrorList, adapterOperationExt, 3, 5)           \
    X(platformSecurity, adapterOperationExt, 3, 6)        \
    X(autoConfigNone, adapterOperationExt, 3, 7)          \
    X(snapDumpPtbToggle, adapterOperationExt, 4, 0)       \
    X(predFailTimeSetting, adapterOperationExt, 4, 1)     \
    X(packageStampReporting, adapterOperationExt, 4, 2)   \
    X(ctlrPropExt, adapterOperationExt, 4, 3)             \
    X(smpPortNumber, adapterOperationExt, 4, 4)           \
    X(connectorIndex, adapterOperationExt, 4, 6)          \
    X(parityReadCacheBypass, adapterOperationExt, 4, 7)   \
    X(psocVersionValid, adapterOperationExt, 5, 2)        \
    X(volatileKeys, adapterOperationExt, 5, 4)            \
    X(psocPartValid, adapterOperationExt, 5, 5)           \
    X(slowArrayThreshold, adapterOperationExt, 5, 6)      \
    X(referenceClock, adapterOperationExt, 5, 7)          \
    X(targetIdReuse, adapterOperationExt, 6, 0)           \
    X(perstOverride, adapterOperationExt, 6, 1)           \
    X(pdFwDownloadModeInfo, adapterOperationExt, 6, 2)    \
    X(pdFwChunkSizeInfo, adapterOperationExt, 6, 3)       \
    X(captureSodPlLogs, adapterOperationExt, 6, 4)        \
    X(pendingDefectCount, adapterOperationExt, 6, 5)      \
    X(peerPresent, clusterStatus, 0, 0)                   \
    X(peerIncompatible, clusterStatus, 0, 1)              \
    X(peerHwIncompatible, clusterStatus, 0, 2)            \
    X(peerFwMismatch, clusterStatus, 0, 3)                \
    X(peerPropsMismatch, clusterStatus, 0, 4)             \
    X(clusterPassive, clusterStatus, 0, 6)                \
    X(exclusiveLdNotSupported, clusterStatus, 0, 7)       \
    X(peerKeyMismatch, clusterStatus, 1, 0)               \
    X(shutdownRequired, adapterStatus2, 0, 0)             \
    X(certificateProvision, adapterStatus2, 0, 1)         \
    X(packageStampMismatch, adapterStatus2, 0, 2)         \
    X(softSecureMode, secureStatus, 0, 0)                 \
    X(hardSecureMode, secureStatus, 0, 1)                 \
    X(secureBootEnabled, secureStatus, 0, 2)              \
    X(keyUpdatePending, secureStatus, 0, 3)               \
    X(pdFwMode5Unsupported, pdFwDownloadModes, 0, 0)      \
    X(pdFwMode7Unsupported, pdFwDownloadModes, 0, 1)      \
    X(pdFwModeEUnsupported, pdFwDownloadModes, 0, 2)

// Members that hold one unsigned number.
#define ZR_CTRL_INFO_NUMBERS(X)        \
    X(hostInterface)                   \
    X(pcieLinkRate)                    \
    X(frontEndPortCount)               \
    X(frontEndPortAddr)                \
    X(deviceInterface)                 \
    X(maxPciLinkSpeed)                 \
    X(devicePcieSpeed)                 \
    X(backEndPortCount)                \
    X(imageCheckWord)                  \
    X(maxDrivesPerSpan)                \
    X(maxSpans)                        \
    X(maxArrays)                       \
    X(maxLds)                          \
    X(currentFwTime)                   \
    X(maxConcurrentCmds)               \
    X(maxSgeCount)                     \
    X(maxRequestSize)                  \
    X(nvramSize)                       \
    X(memorySize)                      \
    X(flashSize)                       \
    X(memCorrectableErrorCount)        \
    X(memUncorrectableErrorCount)      \
    X(maxHaNodes)                      \
    X(clusterActive)                   \
    X(maxStripsPerIo)                  \
    X(stripSizeMin)                    \
    X(stripSizeMax)                    \
    X(eccBucketCount)                  \
    X(fwForwardCompatVersion)          \
    X(fwBackwardCompatVersion)         \
    X(maxPdsInAllArrays)               \
    X(ddfSize)                         \
    X(maxLdsPerArray)                  \
    X(partitionsInDdf)                 \
    X(lockKeyBinding)                  \
    X(maxConfigurableSscSize)          \
    X(currentSscSize)                  \
    X(currentFwCacheSize)              \
    X(pdSpinUpPerMinute)               \
    X(rocTemperature)                  \
    X(ctrlTemperature)                 \
    X(maxConfigurablePds)              \
    X(transportReadySupport)           \
    X(iovVfCount)                      \
    X(cpldFlags)                       \
    X(secureBootKeySlots)              \
    X(smartPollIntervalDirectAttached) \
    X(psocFirmwareVersion)             \
    X(psocHardwareVersion)             \
    X(pdFwDownloadChunkSize)           \
    X(pdFwDownloadModes)

namespace zr_ctrl_info {

#define ZR_DEFINE_FLAG(name, member, index, bit) \
    inline constexpr ZrFlag name{static_cast<uint16_t>(offsetof(ZR_CTRL_INFO, member) + (index)), bit};
ZR_CTRL_INFO_FLAGS(ZR_DEFINE_FLAG)
#undef ZR_DEFINE_FLAG

struct NamedFlag {
    const char* name;
    ZrFlag flag;
};

inline constexpr NamedFlag kFlags[] = {
#define ZR_NAME_FLAG(name, member, index, bit) {#name, name},
    ZR_CTRL_INFO_FLAGS(ZR_NAME_FLAG)
#undef ZR_NAME_FLAG
};

struct NamedNumber {
    const char* name;
    uint16_t offset;
    uint8_t width;
};

inline constexpr NamedNumber kNumbers[] = {
#define ZR_NAME_NUMBER(member) {#member, offsetof(ZR_CTRL_INFO, member), sizeof(ZR_CTRL_INFO::member)},
    ZR_CTRL_INFO_NUMBERS(ZR_NAME_NUMBER)
#undef ZR_NAME_NUMBER
};

}  // namespace zr_ctrl_info

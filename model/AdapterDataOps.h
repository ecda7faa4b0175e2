// The controller-data operations in slot order. A line gives the result,
// the name, the parameters and the arguments. X lines are forwarded by
// Adapter as they are; XD lines only by its own wrappers (getBootVd and
// getBootPd). AdapterData, Adapter and the MFI class are derived from it.
#pragma once

#include "model/ModelTypes.h"

// One slot a line, whatever its length.
// clang-format off

#define ADAPTER_DATA_OPS(X, XD) \
    X(int, getRebuildRate, (uint8_t* rate), (rate)) \
    X(int, getseqNum, (uint16_t* seqNum), (seqNum)) \
    X(int, getpredFailPollInterval, (uint16_t* seconds), (seconds)) \
    X(int, getintThrottleCount, (uint16_t* count), (count)) \
    X(int, getintThrottleTimeUs, (uint16_t* micros), (micros)) \
    X(int, getpatrolReadRate, (uint8_t* rate), (rate)) \
    X(int, getbgiRate, (uint8_t* rate), (rate)) \
    X(int, getccRate, (uint8_t* rate), (rate)) \
    X(int, getreconRate, (uint8_t* rate), (rate)) \
    X(int, getcacheFlushInterval, (uint8_t* seconds), (seconds)) \
    X(int, getspinupDriveCount, (uint8_t* count), (count)) \
    X(int, getspinupDelay, (uint8_t* seconds), (seconds)) \
    X(int, getclusterState, (uint8_t* state), (state)) \
    X(int, getcoercionMode, (uint8_t* mode), (mode)) \
    X(int, getalarmState, (uint8_t* state), (state)) \
    X(int, getautoRbldState, (uint8_t* state), (state)) \
    X(int, getBatteryWarningState, (uint8_t* state), (state)) \
    X(int, getEccBucketSize, (uint8_t* size), (size)) \
    X(int, getEccBucketLeakRate, (uint16_t* minutes), (minutes)) \
    X(int, getEccBucketCount, (uint16_t* count), (count)) \
    X(int, getAbortCCOnError, (uint8_t* state), (state)) \
    X(int, getautoDetectBackPlaneState, (uint8_t* state), (state)) \
    X(int, getCopyBackState, (uint32_t* state), (state)) \
    X(int, getJBODState, (uint32_t* state), (state)) \
    X(int, isJBODSupported, (uint32_t* supported), (supported)) \
    X(int, isSecurityOnJBODSupported, (uint32_t* supported), (supported)) \
    X(int, isSupportAllowedOpsforDrvRemoval, (uint32_t* supported), (supported)) \
    X(int, getCacheBypassState, (uint32_t* state), (state)) \
    X(int, getSMARTCopyBackState, (uint32_t* state), (state)) \
    X(int, getSSDSMARTCopyBackState, (uint32_t* state), (state)) \
    X(int, getEnableSpinDnUnconfState, (uint32_t* state), (state)) \
    X(int, getDisableSpinDnHSState, (uint32_t* state), (state)) \
    X(int, getSpinDownTime, (uint16_t* minutes), (minutes)) \
    X(int, getddfSize, (uint16_t* size), (size)) \
    X(int, getLoadBalanceState, (uint32_t* state), (state)) \
    X(int, getUseFDEOnlyEncrypt, (uint32_t* state), (state)) \
    X(int, isPowerSavingsSupported, (uint8_t* supported), (supported)) \
    X(int, getKeyID, (std::string& keyId, uint8_t selector), (keyId, selector)) \
    X(int, getPciSlotNumber, (uint8_t* slot), (slot)) \
    X(int, getNCQState, (uint32_t* state), (state)) \
    X(int, getMaintPDFailHistState, (uint8_t* state), (state)) \
    X(int, getSSDPatrolReadState, (uint8_t* state), (state)) \
    X(int, getRevertibleHotSparesState, (uint16_t* state), (state)) \
    X(int, getAutoEnhancedImportState, (uint32_t* state), (state)) \
    X(int, getPrCorrectUncfgdAreas, (uint32_t* state), (state)) \
    X(int, getRestoreHotSpareOnInsertState, (uint8_t* state), (state)) \
    X(int, getOnlineCtrlResetState, (uint8_t* state), (state)) \
    X(int, getSesMultiPathCfg, (uint8_t* state), (state)) \
    X(int, getBootWithPinnedCacheState, (uint8_t* state), (state)) \
    X(int, getImmediateIO, (uint8_t* state), (state)) \
    X(int, getDriveActivityLED, (uint8_t* state), (state)) \
    X(int, getFlushWriteVerify, (uint8_t* state), (state)) \
    X(int, isLargeIOSupported, (uint32_t* supported), (supported)) \
    X(int, getLargeIOSupport, (uint8_t* state), (state)) \
    X(int, getExposeEnclDevicesState, (uint8_t* state), (state)) \
    X(int, getSecurityKeyPerPD, (uint8_t* unused), (unused)) \
    X(int, getSecureAllPDs, (uint8_t* unused), (unused)) \
    X(int, getDPMCfg, (uint8_t* state, uint8_t* record), (state, record)) \
    X(int, setDPMState, (uint8_t state, uint8_t statistics), (state, statistics)) \
    X(bool, isExtMfgVPDFlashSupported, (), ()) \
    X(int, setRebuildRate, (uint8_t* rate), (rate)) \
    X(int, setseqNum, (uint16_t* seqNum), (seqNum)) \
    X(int, setpredFailPollInterval, (uint16_t* seconds), (seconds)) \
    X(int, setintThrottleCount, (uint16_t* count), (count)) \
    X(int, setintThrottleTimeUs, (uint16_t* micros), (micros)) \
    X(int, setpatrolReadRate, (uint8_t* rate), (rate)) \
    X(int, setbgiRate, (uint8_t* rate), (rate)) \
    X(int, setccRate, (uint8_t* rate), (rate)) \
    X(int, setreconRate, (uint8_t* rate), (rate)) \
    X(int, setcacheFlushInterval, (uint8_t* seconds), (seconds)) \
    X(int, setspinupDriveCount, (uint8_t* count), (count)) \
    X(int, setspinupDelay, (uint8_t* seconds), (seconds)) \
    X(int, setclusterState, (uint8_t state), (state)) \
    X(int, setcoercionMode, (uint8_t* mode), (mode)) \
    X(int, setalarmState, (uint8_t state), (state)) \
    X(int, setautoRbldState, (uint8_t* state), (state)) \
    X(int, setBatteryWarningState, (uint8_t state), (state)) \
    X(int, setEccBucketSize, (uint8_t size), (size)) \
    X(int, setEccBucketLeakRate, (uint16_t minutes), (minutes)) \
    X(int, setAbortCCOnError, (uint8_t state), (state)) \
    X(int, setautoDetectBackPlaneState, (uint8_t* state), (state)) \
    X(int, setCopyBackState, (uint32_t* state), (state)) \
    X(int, setJBODState, (uint32_t* state), (state)) \
    X(int, setFlushWriteVerify, (uint8_t state), (state)) \
    X(int, setCacheBypassState, (uint32_t* state), (state)) \
    X(int, setSMARTCopyBackState, (uint32_t* state), (state)) \
    X(int, setSSDSMARTCopyBackState, (uint32_t* state), (state)) \
    X(int, setEnableSpinDnUnconfState, (uint32_t state), (state)) \
    X(int, setDisableSpinDnHSState, (uint32_t state), (state)) \
    X(int, setSpinDownTime, (uint16_t minutes), (minutes)) \
    X(int, setLoadBalanceState, (uint32_t* state), (state)) \
    X(int, setUseFDEOnlyEncrypt, (uint32_t* state), (state)) \
    X(int, setKeyID, (const std::string& keyId), (keyId)) \
    X(int, setNCQState, (uint32_t state), (state)) \
    X(int, setConfigAutoBalance, (uint32_t state), (state)) \
    X(int, setMaintPDFailHistState, (uint8_t* state), (state)) \
    X(int, setSSDPatrolReadState, (uint8_t state), (state)) \
    X(int, setAutoEnhancedImportState, (uint32_t state), (state)) \
    X(int, setPrCorrectUncfgdAreas, (uint32_t* state), (state)) \
    X(int, setSecurityKeyPerPD, (uint8_t* unused), (unused)) \
    X(int, setSecureAllPDs, (uint8_t* unused), (unused)) \
    X(int, beginCtlrPropUpdate, (), ()) \
    X(int, endCtlrPropUpdate, (), ()) \
    X(int, endCtlrPropExtUpdate, (), ()) \
    X(int, setRestoreHotSpareOnInsertState, (uint8_t state), (state)) \
    X(int, setOnlineCtrlResetState, (uint8_t state), (state)) \
    X(int, setMultiPathConfig, (uint8_t state), (state)) \
    X(int, setBootWithPinnedCacheState, (uint8_t state), (state)) \
    X(int, setImmediateIO, (uint8_t state), (state)) \
    X(int, setDriveActivityLED, (uint8_t state), (state)) \
    X(int, setLargeIOSupport, (uint8_t state), (state)) \
    X(int, getPersonalitySettings, (uint8_t* buffer, uint16_t length), (buffer, length)) \
    X(int, setExposeEnclDevicesState, (uint8_t* state), (state)) \
    X(int, getProfileMgmtSupport, (uint8_t* support), (support)) \
    X(int, getShowBasic, (json::Object& section), (section)) \
    X(int, getShowVersion, (json::Object& section), (section)) \
    X(int, getShowBus, (json::Object& section), (section)) \
    X(int, getShowPendingImages, (json::Object& section), (section)) \
    X(int, getShowStatus, (json::Object& section), (section)) \
    X(int, getShowSupportedAdpOperations, (json::Object& section), (section)) \
    X(int, getShowSupportedPDOperations, (json::Object& section), (section)) \
    X(int, getSecureEKMSDetails, (json::Object& section), (section)) \
    X(int, getShowSupportedVDOperations, (json::Object& section), (section)) \
    X(int, getShowHwConfig, (json::Object& section), (section)) \
    X(int, getShowPolicies, (json::Object& section), (section)) \
    X(int, getShowBoot, (json::Object& section), (section)) \
    X(int, getShowClusterInfo, (json::Object& section), (section)) \
    X(int, getShowDefaults, (json::Object& section), (section)) \
    X(int, getShowCapabilities, (json::Object& section), (section)) \
    X(int, getShowNextSchdTask, (json::Object& section), (section)) \
    X(int, getBasicCtrlInfo, (json::Object& target), (target)) \
    X(int, getDualImagesInfo, (json::Object& target), (target)) \
    X(int, showSSCDFlush, (json::Array& rows), (rows)) \
    X(int, startDiagPhyLoopBackTest, (uint8_t selector, json::Array& results, bool* allPassed), (selector, results, allPassed)) \
    X(int, getbiosStatus, (uint8_t* state), (state)) \
    X(int, setbiosStatus, (uint8_t state), (state)) \
    X(int, getbiosBEStatus, (uint8_t* state), (state)) \
    X(int, setbiosBEStatus, (uint8_t state), (state)) \
    X(int, getbiosSOEStatus, (uint8_t* state), (state)) \
    X(int, setbiosSOEStatus, (uint8_t state), (state)) \
    X(int, getbiosHCOEStatus, (uint8_t* state), (state)) \
    X(int, setbiosHCOEStatus, (uint8_t state), (state)) \
    X(int, getbiosHSMStatus, (uint8_t* state), (state)) \
    X(int, setbiosHSMStatus, (uint8_t state), (state)) \
    X(int, setbiosABS, (uint8_t state), (state)) \
    X(int, getbiosABS, (uint8_t* state), (state)) \
    X(int, setbiosDeviceExposure, (uint8_t count), (count)) \
    X(int, getbiosDeviceExposure, (uint8_t* count), (count)) \
    X(int, setBootVd, (VirtualDisk* vd), (vd)) \
    X(int, setBootVd, (PhysicalDevice* pd), (pd)) \
    X(int, unsetBootVd, (), ()) \
    XD(int, getBootVdId, (VdId** id), (id)) \
    XD(int, getBootPdDevId, (uint16_t* deviceId), (deviceId)) \
    X(int, getFwVersion, (std::string& version), (version)) \
    X(int, getComponentPackageVersion, (char* version), (version)) \
    X(int, getBIOSVersion, (std::string& version), (version)) \
    X(int, getProductName, (std::string& name), (name)) \
    X(int, getPackageVersion, (std::string& version), (version)) \
    X(int, getBootBlkVersion, (std::string& version), (version)) \
    X(int, beginBIOSDataUpdate, (), ()) \
    X(int, endBIOSDataUpdate, (), ()) \
    X(int, setfactoryDefaults, (), ()) \
    X(int, flushCache, (), ()) \
    X(int, clearEventLog, (), ()) \
    X(int, getEventLogInfo, (ZR_EVT_LOG_INFO** info), (info)) \
    X(int, getEventCnt, (uint32_t* count, uint32_t startSeqNum, uint32_t selector), (count, startSeqNum, selector)) \
    X(int, getEventList, (uint32_t startSeqNum, uint8_t* buffer, uint32_t size, uint32_t selector), (startSeqNum, buffer, size, selector)) \
    X(int, startPr, (), ()) \
    X(int, stopPr, (), ()) \
    X(int, setPrMode, (uint8_t mode), (mode)) \
    X(int, setPRSchedExcludedLdList, (ArrayList<uint16_t>* targetIds), (targetIds)) \
    X(int, setSSDPrStatus, (uint8_t value), (value)) \
    X(int, getPrMode, (), ()) \
    X(int, setPrExecDelay, (uint32_t seconds), (seconds)) \
    X(uint32_t, getPrExecDelay, (), ()) \
    X(int, getPrState, (), ()) \
    X(uint32_t, getPrNumIteration, (), ()) \
    X(int, getPrConcurrentPd, (), ()) \
    X(int, getPrNumPdComplete, (), ()) \
    X(int, getSSDPrStatus, (uint8_t* value), (value)) \
    X(int, setPrStartTime, (struct tm* start), (start)) \
    X(int, setMaxConcurrentPD, (uint8_t count), (count)) \
    X(int, getMaxConcurrentPD, (uint8_t* count), (count)) \
    X(int, getPRSchedExcludedLdList, (ArrayList<uint16_t>* targetIds), (targetIds)) \
    X(int, ccSchedSupported, (), ()) \
    X(int, setCcSchedMode, (uint8_t mode, ArrayList<uint16_t>* excluded, struct tm* start, int32_t frequency), (mode, excluded, start, frequency)) \
    X(int, setCcScStartTime, (struct tm* start), (start)) \
    X(int, setCcScExecDelay, (uint32_t seconds), (seconds)) \
    X(int, getCcSchedMode, (uint8_t* mode), (mode)) \
    X(int, getCcSchedExecDelay, (uint32_t* seconds), (seconds)) \
    X(int, getCcSchedStartTime, (struct tm* start), (start)) \
    X(int, getCcSchedState, (uint8_t* state), (state)) \
    X(int, getCcSchedNumIteration, (uint32_t* count), (count)) \
    X(int, getCcSchedNumLdDone, (uint8_t* count), (count)) \
    X(int, getCcSchedExcludedLdList, (ArrayList<uint16_t>* targetIds), (targetIds)) \
    X(int, startDiag, (uint32_t value, json::Array* results), (value, results)) \
    X(int, adpBBUTest, (), ()) \
    X(int, isAllowHDDSSDMix, (uint8_t* allowed), (allowed)) \
    X(int, isAllowSSDMixInLd, (uint8_t* allowed), (allowed)) \
    X(int, isGen2Card, (uint8_t* answer), (answer)) \
    X(int, isAllowMixInLd, (uint8_t* allowed), (allowed)) \
    X(int, isSRL03Supported, (uint8_t* supported), (supported)) \
    X(int, isPRL11Supported, (uint8_t* supported), (supported)) \
    X(int, isSlicingSupportedWithSpanning, (uint8_t* supported), (supported)) \
    X(int, isDskCachePlChnglb, (uint8_t* answer), (answer)) \
    X(int, getDefaultWrPolicy, (uint8_t* policy), (policy)) \
    X(int, getDefaultRdPolicy, (uint8_t* policy), (policy)) \
    X(int, getDefaultCachePolicy, (uint8_t* policy), (policy)) \
    X(int, getDefaultWriteCacheBadBBU, (uint8_t* value), (value)) \
    X(int, getDefaultStrpSz, (uint8_t* code), (code)) \
    X(int, getDiskCertificationPolicy, (uint8_t* policy), (policy)) \
    X(int, getMinStrpSz, (uint8_t* code), (code)) \
    X(int, getMaxStrpSz, (uint8_t* code), (code)) \
    X(int, getDefaultDiskCachePolicy, (uint8_t* policy), (policy)) \
    X(int, getSupportedRaidLevels, (ArrayList<unsigned char>** levels), (levels)) \
    X(bool, isMultiSpanRaidLevel, (uint8_t level), (level)) \
    X(int, getMinPdPerSpan, (uint8_t* count, uint8_t level), (count, level)) \
    X(int, getMaxPdPerSpan, (uint8_t* count, uint8_t level), (count, level)) \
    X(int, getMinSpanCount, (uint8_t* count, uint8_t level), (count, level)) \
    X(int, getMaxSpanCount, (uint8_t* count, uint8_t level), (count, level)) \
    X(int, getValidStrpSzLst, (ArrayList<unsigned char>** codes), (codes)) \
    X(int, getValidWrPolicyLst, (ArrayList<unsigned char>** policies), (policies)) \
    X(int, getValidRdPolicyLst, (ArrayList<unsigned char>** policies), (policies)) \
    X(int, getValidCachePolicy, (ArrayList<unsigned char>** policies), (policies)) \
    X(int, getMaxAllowedVd, (uint8_t* count), (count)) \
    X(int, getOem, (uint32_t* oem), (oem)) \
    X(int, moreThan8Phys, (uint8_t* answer), (answer)) \
    X(int, moreThan16Phys, (uint8_t* answer), (answer)) \
    X(int, adpShutDown, (uint8_t value), (value)) \
    X(int, adpRestart, (uint8_t value), (value)) \
    X(int, doesFWSupportAllowedOpValdation, (uint8_t* answer), (answer)) \
    X(int, isClearConfigAllowed, (uint8_t* allowed), (allowed)) \
    X(int, isAddConfigAllowed, (uint8_t* allowed), (allowed)) \
    X(int, isAlarmPresent, (uint8_t* present), (present)) \
    X(int, isMemoryPresent, (uint8_t* present), (present)) \
    X(int, isNewFrnCfgAPISupported, (uint8_t* supported), (supported)) \
    X(int, isEnclEnumSupported, (uint8_t* supported), (supported)) \
    X(int, isEnclPartnerDevIdSupported, (uint8_t* supported), (supported)) \
    X(int, isExpanderPresent, (uint8_t* present), (present)) \
    X(int, getMuxCount, (uint8_t* count), (count)) \
    X(int, getMuxMode, (uint8_t* mode, uint8_t index), (mode, index)) \
    X(int, setMuxMode, (uint8_t mode, uint8_t index), (mode, index)) \
    X(int, beginMuxModeUpdate, (), ()) \
    X(int, endMuxModeUpdate, (), ()) \
    X(int, getConnectorCount, (uint8_t* count), (count)) \
    X(int, getConnectorLocation, (uint8_t index, uint8_t* location), (index, location)) \
    X(int, getConnectorName, (uint8_t index, std::string** name), (index, name)) \
    X(int, getConnectorsValue, (ZR_SAS_CONNECTORS* connectors), (connectors)) \
    X(int, doesAppNeedToBeUpdated, (uint8_t* needed, uint16_t* fwVersion, uint16_t* appVersion), (needed, fwVersion, appVersion)) \
    X(int, doesFwNeedToBeUpdated, (uint8_t* needed, uint16_t* fwVersion, uint16_t* appVersion), (needed, fwVersion, appVersion)) \
    X(int, getPhyCount, (uint32_t* count), (count)) \
    X(int, getConfigPageInfo, (uint32_t phy, uint8_t* page), (phy, page)) \
    X(int, getConfigPageInfoMPI2, (uint32_t phy, uint8_t* page), (phy, page)) \
    X(int, getConfigPageGeneric, (uint32_t pageType, uint32_t extPageType, uint32_t pageNumber, uint32_t pageAddress, uint8_t nvram, uint8_t** page, uint32_t* length), (pageType, extPageType, pageNumber, pageAddress, nvram, page, length)) \
    X(int, readManufacturingPage, (uint32_t pageType, uint32_t extPageType, uint32_t pageNumber, uint32_t pageAddress, uint8_t nvram, uint8_t** page, uint32_t* length), (pageType, extPageType, pageNumber, pageAddress, nvram, page, length)) \
    X(int, writeManufacturingPage, (uint32_t pageType, uint32_t extPageType, uint32_t pageNumber, uint32_t pageAddress, uint8_t nvram, uint8_t** page, uint32_t* length), (pageType, extPageType, pageNumber, pageAddress, nvram, page, length)) \
    X(int, getPhyConnection, (uint8_t* entry, uint8_t index), (entry, index)) \
    X(int, getSASAddress, (uint32_t index, uint64_t* address), (index, address)) \
    X(int, getSASPortNumber, (uint32_t index, uint32_t* port), (index, port)) \
    X(int, getSASPortNumberValid, (uint32_t index, uint32_t* valid), (index, valid)) \
    X(int, getConnectorIndex, (uint32_t index, uint8_t* connector), (index, connector)) \
    X(int, getLinkSpeed, (uint32_t index, uint32_t* speed), (index, speed)) \
    X(int, setLinkSpeed, (uint32_t phy, uint32_t speed), (phy, speed)) \
    X(int, getAllLaneConnectionInfo, (ZR_PCIE_LANE_CONNECTIONS* lanes), (lanes)) \
    X(int, getLaneConnectionInfo, (uint8_t* entry, uint8_t lane), (entry, lane)) \
    X(int, isPhyDisable, (uint32_t index, uint8_t* disabled), (index, disabled)) \
    X(int, getMaxLdPerArray, (uint8_t* count), (count)) \
    X(int, getPartitionsInDDF, (uint8_t* count), (count)) \
    X(int, destroyLockKey, (), ()) \
    X(int, isLockKeyAssigned, (uint8_t* answer), (answer)) \
    X(int, isLockKeyFailed, (uint8_t* answer), (answer)) \
    X(int, isSecurityEnabled, (uint8_t* answer), (answer)) \
    X(int, isSanitizeSupported, (uint32_t* supported), (supported)) \
    X(int, isSanitizeOverwriteParamsSupported, (uint32_t* supported), (supported)) \
    X(int, isOCEwithNoDriveAdditionSupported, (uint8_t* supported), (supported)) \
    X(int, createLockKey, (const char* securityKey, const char* passPhrase, const char* keyId, uint8_t volatileKey, uint8_t mode), (securityKey, passPhrase, keyId, volatileKey, mode)) \
    X(int, rekeyLock, (const char* securityKey), (securityKey)) \
    X(int, lockKeyFromEscrow, (const char* escrowKey), (escrowKey)) \
    X(int, verifyLockKey, (const char* securityKey, uint8_t flag), (securityKey, flag)) \
    X(int, isPowerStateSupported, (uint8_t* supported), (supported)) \
    X(int, isSpinUprequiredForCfg, (uint8_t* required), (required)) \
    X(int, isPassPhraseError, (uint8_t* answer), (answer)) \
    X(int, getSuggestedSecurityKey, (std::string& key), (key)) \
    X(int, getPreservedCacheVDBits, (uint8_t* bits), (bits)) \
    X(int, getPreservedCacheVDBitsExt, (uint8_t* bits), (bits)) \
    X(int, clearPreservedCacheData, (uint8_t targetId), (targetId)) \
    X(int, isBBMSupported, (uint8_t* supported), (supported)) \
    X(int, isTreatR1EAsR10, (uint8_t* answer), (answer)) \
    X(int, isAutoSnapshotSupported, (uint8_t* unused), (unused)) \
    X(int, setAutoSnapshotSupport, (uint8_t unused), (unused)) \
    X(int, isAutoDeleteLastSnapshotSupported, (uint8_t* unused), (unused)) \
    X(int, setAutoDeleteLastSnapshotSupport, (uint8_t unused), (unused)) \
    X(int, getDefaultSnapshotSpace, (uint8_t* value), (value)) \
    X(int, getDefaultViewSpace, (uint8_t* value), (value)) \
    X(int, getAutoSnapshotSpace, (uint8_t* value), (value)) \
    X(int, setDefaultSnapshotSpace, (uint8_t value), (value)) \
    X(int, setDefaultViewSpace, (uint8_t value), (value)) \
    X(int, setAutoSnapshotSpace, (uint8_t value), (value)) \
    X(int, isSnapshotSupported, (uint8_t* supported), (supported)) \
    X(int, isSSCSupported, (uint8_t* supported), (supported)) \
    X(int, getSnapshotState, (uint32_t* state), (state)) \
    X(int, isEKMSupported, (uint8_t* supported), (supported)) \
    X(int, getbiosEKMStatus, (uint8_t* status), (status)) \
    X(int, islockKeyRebootRequired, (uint8_t* required), (required)) \
    X(int, createLockKeyUseEKMS, (uint8_t mode), (mode)) \
    X(int, RekeyLockKeyinEKMS, (), ()) \
    X(int, getlockKeyBinding, (uint8_t* binding), (binding)) \
    X(int, startAEC, (uint32_t value), (value)) \
    X(int, stopAEC, (), ()) \
    X(int, disableAEC, (), ()) \
    X(int, setAECCaptureMode, (uint32_t mode), (mode)) \
    X(int, getAEC, (uint8_t* buffer, uint8_t type, uint32_t* value), (buffer, type, value)) \
    X(int, showAECSettings, (uint8_t* settings), (settings)) \
    X(int, filterAECMask, (uint32_t mask, uint8_t type), (mask, type)) \
    X(int, getPreventPIImport, (uint8_t* state), (state)) \
    X(int, setPreventPIImport, (uint8_t* state), (state)) \
    X(int, getPreventEnablePI, (uint8_t* state), (state)) \
    X(int, setPreventEnablePI, (uint8_t* state), (state)) \
    X(int, setfailPdOnSmartError, (uint8_t* state), (state)) \
    X(int, getfailPdOnSmartError, (uint8_t* state), (state)) \
    X(int, isPISupported, (uint8_t* supported), (supported)) \
    X(int, isfailPdOnSmartErrorSupported, (uint8_t* supported), (supported)) \
    X(int, isAutoBalanceSupported, (uint8_t* supported), (supported)) \
    X(int, getConfigAutoBalance, (uint32_t* state), (state)) \
    X(int, isSetLinkSpeedSupported, (uint8_t* supported), (supported)) \
    X(int, getUseGlobalSparesForEmergency, (uint8_t* state), (state)) \
    X(int, getUseUnconfGoodForEmergency, (uint8_t* state), (state)) \
    X(int, getUseEmergencySparesForSMARTer, (uint8_t* state), (state)) \
    X(int, getBatteryState, (uint32_t* state), (state)) \
    X(int, getBatteryTemperature, (uint8_t* temperature), (temperature)) \
    X(int, getBatteryTemperatureStatus, (uint32_t* status), (status)) \
    X(int, getBatteryType, (uint8_t* type), (type)) \
    X(int, getBatterySubType, (uint8_t* subType), (subType)) \
    X(int, getBatteryDeviceName, (const char** name), (name)) \
    X(int, isBBUTransparentLearnSet, (uint8_t* answer), (answer)) \
    X(int, getBatteryDesignInfoTransparentLearnsSupport, (uint8_t* answer), (answer)) \
    X(int, isI2cErrorsDetected, (uint8_t* answer), (answer)) \
    X(int, getBatteryFullCapacity, (uint16_t* capacity), (capacity)) \
    X(int, getBatteryRemainingCapacity, (uint16_t* capacity), (capacity)) \
    X(int, getBattRelativeStateOfCharge, (uint16_t* charge), (charge)) \
    X(int, getBattAvgTimeToEmpty, (uint16_t* minutes), (minutes)) \
    X(int, getBatteryAutoLearnMode, (uint8_t* mode), (mode)) \
    X(int, getBatteryAutoLearnPeriod, (uint32_t* period), (period)) \
    X(int, getBatteryNextLearnTime, (uint32_t* time), (time)) \
    X(int, setBatteryAutoLearnMode, (uint8_t* mode), (mode)) \
    X(int, getWritePolicyChngReason, (uint8_t* reason), (reason)) \
    X(int, setUseGlobalSparesForEmergency, (uint8_t* state), (state)) \
    X(int, setUseUnconfGoodForEmergency, (uint8_t* state), (state)) \
    X(int, setUseEmergencySparesForSMARTer, (uint8_t* state), (state)) \
    X(int, clearAECMask, (uint32_t mask, uint8_t type), (mask, type)) \
    X(int, isDiskActivityUsedForLocate, (uint8_t* answer), (answer)) \
    X(int, setUseDiskActivityForLocate, (uint8_t flag), (flag)) \
    X(int, isBreakMirrorSupported, (uint8_t* supported), (supported)) \
    X(int, isDeqLogSupported, (uint32_t* supported), (supported)) \
    X(int, isPDTempSupported, (uint8_t* supported), (supported)) \
    X(int, isPDLifeRemainingSupported, (uint8_t* supported), (supported)) \
    X(int, getDefaultLDPSPolicy, (uint8_t* policy), (policy)) \
    X(int, getDisableLDPSInterval, (uint8_t* hours), (hours)) \
    X(int, getDisableLdPsTime, (uint16_t* minutes), (minutes)) \
    X(int, getSpinUpEncDrvCnt, (uint8_t* count), (count)) \
    X(int, getSpinUpEncDelay, (uint8_t* seconds), (seconds)) \
    X(int, getSupportPSMaxWithCache, (uint8_t* supported), (supported)) \
    X(int, isUnmapVDSupported, (uint8_t* supported), (supported)) \
    X(int, setDefaultLDPSPolicy, (uint8_t policy), (policy)) \
    X(int, setDisableLDPSInterval, (uint8_t hours), (hours)) \
    X(int, setDisableLdPsTime, (uint16_t minutes), (minutes)) \
    X(int, setSpinUpEncDrvCnt, (uint8_t count), (count)) \
    X(int, setSpinUpEncDelay, (uint8_t seconds), (seconds)) \
    X(int, isPsSupportedOnVDs, (uint8_t* supported), (supported)) \
    X(int, isJoinMirrorSupported, (uint8_t* supported), (supported)) \
    X(int, is512EmulMFCSupported, (uint8_t* supported), (supported)) \
    X(int, isEmulatedDrivesSupported, (uint8_t* supported), (supported)) \
    X(int, isForceEmulationSupported, (uint8_t* supported), (supported)) \
    X(int, isCpldSupported, (uint8_t* supported), (supported)) \
    X(int, isupgradableCPLD, (uint32_t* upgradable), (upgradable)) \
    X(int, isDiscardcacheSupported, (uint8_t* supported), (supported)) \
    X(int, isCbsupported, (uint8_t* supported), (supported)) \
    X(int, istempSensorCtrlSpt, (uint8_t* present, uint8_t* temperature), (present, temperature)) \
    X(int, istempSensorRocSpt, (uint8_t* present, uint8_t* temperature), (present, temperature)) \
    X(int, isBlockSSDWriteCacheChange, (uint8_t* answer), (answer)) \
    X(int, isSuspendResumeBGOpsSupported, (uint8_t* supported), (supported)) \
    X(int, suspendPr, (), ()) \
    X(int, resumePr, (), ()) \
    X(int, isSupportEmergencySpares, (uint8_t* supported), (supported)) \
    X(int, isSupportEmulatedDrives, (uint8_t* supported), (supported)) \
    X(int, getPerfMode, (uint8_t* mode), (mode)) \
    X(int, setPerfMode, (uint8_t mode), (mode)) \
    X(int, getPerfTunerValue, (uint8_t mode, uint8_t* first, uint8_t* second), (mode, first, second)) \
    X(int, setPerfTunerValue, (uint8_t mode, uint8_t first, uint8_t second), (mode, first, second)) \
    X(int, startManualLearnCycle, (), ()) \
    X(int, getCtrlManfactureSno, (std::string** serial, uint8_t selector), (serial, selector)) \
    X(int, GetExpanderNumPhy, (uint64_t sasAddress, uint8_t* count), (sasAddress, count)) \
    X(int, getControllerInfo, (ZR_CTRL_INFO* info), (info)) \
    X(int, getSscdTargetIds, (ZR_LD_TARGET_ID_LIST** list, uint8_t targetId), (list, targetId)) \
    X(int, setSscdTargetIds, (ZR_LD_TARGET_ID_LIST* list), (list)) \
    X(int, getForceSGPIO, (uint8_t* state), (state)) \
    X(int, setForceSGPIO, (uint8_t* state), (state)) \
    X(int, getMaxConfigurableSSCSize, (uint16_t* size), (size)) \
    X(int, getCurrentSSCSize, (uint16_t* size), (size)) \
    X(int, isSSDTierlynEnabled, (uint8_t* enabled), (enabled)) \
    X(int, isSSCPolicyWB, (uint8_t* answer), (answer)) \
    X(int, isSSCWriteBackEnabled, (uint8_t* answer), (answer)) \
    X(int, isSSCSupportRaid5, (uint8_t* answer), (answer)) \
    X(int, isSSCSupportRaid1, (uint8_t* answer), (answer)) \
    X(int, isSSCSupportRaid1E, (uint8_t* answer), (answer)) \
    X(int, isManualSSCAssociation, (uint8_t* answer), (answer)) \
    X(int, getMaxConfigurablePDs, (uint16_t* count), (count)) \
    X(bool, isSupportRealTimeScheduler, (), ()) \
    X(int, downgrade, (), ()) \
    X(bool, isBatteryHWPresent, (), ()) \
    X(int, isSupportRaid5, (uint8_t* supported), (supported)) \
    X(int, isSupportRaid6, (uint8_t* supported), (supported)) \
    X(int, isRapidorEnabled, (uint8_t* enabled), (enabled)) \
    X(int, getmemUnCorrectableErrorCount, (uint16_t* count), (count)) \
    X(int, getBbuStatus, (uint8_t* record), (record)) \
    X(int, isBBUPresent, (uint8_t* present), (present)) \
    X(int, isBatteryPackPresent, (uint8_t* present), (present)) \
    X(int, getBbuFwStatus, (uint32_t* status), (status)) \
    X(int, getBbuOverallStatus, (uint8_t* status), (status)) \
    X(int, getPortCount, (uint8_t* count), (count)) \
    X(int, getPdCount, (uint16_t* count), (count)) \
    X(int, getVdCount, (uint16_t* count), (count)) \
    X(int, setAllCopyback, (uint32_t* state), (state)) \
    X(int, getMemScrubPatterns, (uint8_t** record), (record)) \
    X(int, setMemScrubPattern, (int pattern, uint8_t flag), (pattern, flag)) \
    X(int, adpFlashErase, (uint64_t* badBlocks, bool erase, uint64_t* flashSize), (badBlocks, erase, flashSize)) \
    X(int, adpSetSASAdd, (uint64_t sasAddress, uint8_t secondGeneration), (sasAddress, secondGeneration)) \
    X(int, isEnhancedRaid1Esupported, (uint8_t* supported), (supported)) \
    X(int, getLDSpanList, (uint8_t* record), (record)) \
    X(int, getMaxHANodes, (uint8_t* count), (count)) \
    X(int, getBIOSBootMode, (uint8_t* mode), (mode)) \
    X(int, setBIOSBootMode, (uint8_t mode), (mode)) \
    X(bool, isPointInTimeProgressSupported, (), ()) \
    X(bool, isCtrlCalvexZephRaid, (), ()) \
    X(bool, getSupportedRaidLevelsForBV, (uint8_t level), (level)) \
    X(bool, isCtrlASD, (), ()) \
    X(int, getAutoPDCache, (uint8_t* behaviour), (behaviour)) \
    X(int, setAutoPDCache, (uint8_t* behaviour, uint8_t immediate), (behaviour, immediate)) \
    X(bool, isSupportEnclExt, (), ()) \
    X(int, getControllerHA, (uint8_t* mode), (mode)) \
    X(int, setControllerHA, (uint8_t mode), (mode)) \
    X(int, getPeerIsPresent, (uint32_t* answer), (answer)) \
    X(int, getPeerIsIncompatible, (uint32_t* answer), (answer)) \
    X(int, isHwIncompatible, (uint32_t* answer), (answer)) \
    X(int, isFwVersionMismatch, (uint32_t* answer), (answer)) \
    X(int, isCtrlPropIncompatible, (uint32_t* answer), (answer)) \
    X(int, isExclusiveLDNotSupported, (uint8_t* answer), (answer)) \
    X(bool, isCtrlInSafeModeBoot, (), ()) \
    X(int, isCtrlhas64VDLimit, (), ()) \
    X(int, getDomainId, (std::string& domainId), (domainId)) \
    X(int, isSecurityKeyMismatch, (uint32_t* answer), (answer)) \
    X(bool, isNCQSupported, (), ()) \
    X(bool, isWCESupported, (), ()) \
    X(int, getPatrolReadSchedStartTime, (struct tm* start), (start)) \
    X(bool, isLDExtensionSupported, (), ()) \
    X(int, setLDRestriction, (uint8_t value), (value)) \
    X(int, getLDRestriction, (uint8_t* value), (value)) \
    X(int, isImageComponentInfoSupported, (uint8_t* supported), (supported)) \
    X(int, isDualImagesInfoSupported, (uint8_t* supported), (supported)) \
    X(int, isMaintenanceModeSupported, (uint8_t* supported), (supported)) \
    X(int, getCtrlPropOnOff2Bit3, (uint8_t* value), (value)) \
    X(int, getMaintenanceMode, (uint8_t* mode), (mode)) \
    X(int, setMaintenanceMode, (uint8_t mode), (mode)) \
    X(int, setCtrlPropOnOff2Bit3, (uint8_t value), (value)) \
    X(int, getCtrlMemorySize, (uint16_t* size), (size)) \
    X(int, isSupportDisableSESMonitoring, (), ()) \
    X(int, getDisableSESMonitoring, (uint8_t* value), (value)) \
    X(int, setDisableSESMonitoring, (uint8_t value), (value)) \
    X(bool, isSupportLimitMaxRateSATA, (), ()) \
    X(int, getLimitMaxRateSATA3G, (uint8_t* value), (value)) \
    X(int, setLimitMaxRateSATA3G, (uint8_t value), (value)) \
    X(bool, isSupportThermalPollInterval, (), ()) \
    X(int, setHDDThermalPollInterval, (uint16_t* seconds), (seconds)) \
    X(int, getHDDThermalPollInterval, (uint16_t* seconds), (seconds)) \
    X(int, setSSDThermalPollInterval, (uint16_t* seconds), (seconds)) \
    X(int, getSSDThermalPollInterval, (uint16_t* seconds), (seconds)) \
    X(int, setJbodWriteCache, (uint8_t* value), (value)) \
    X(int, getJbodWriteCache, (uint8_t* value), (value)) \
    X(int, sscForceFlush, (bool flag, uint8_t value), (flag, value)) \
    X(bool, isSupportNVCacheErase, (), ()) \
    X(int, getsupportPersonalityChange, (uint8_t* support), (support)) \
    X(int, getPersonality, (uint8_t* record), (record)) \
    X(int, setPersonality, (int personality), (personality)) \
    X(int, setPersonality, (int personality, int profileId), (personality, profileId)) \
    X(bool, isForeignImportSupported, (), ()) \
    X(bool, isLDHideSupported, (), ()) \
    X(bool, isHOQRebuildsupported, (), ()) \
    X(int, getIOVPrivateInfo, (uint8_t* record), (record)) \
    X(bool, isDiskCachesupported, (), ()) \
    X(int, getCurrentConfigSSCSize, (uint64_t* size), (size)) \
    X(bool, isSupportExtendedSSCSize, (), ()) \
    X(bool, isSupportZrArrayExt, (), ()) \
    X(bool, isSupportDegradedMedia, (), ()) \
    X(int, setPDDgdDetectionType, (uint8_t value), (value)) \
    X(int, getPDDgdDetectionType, (uint8_t* value), (value)) \
    X(int, setPDDgdCorrectiveAction, (uint8_t value), (value)) \
    X(int, getPDDgdCorrectiveAction, (uint8_t* value), (value)) \
    X(int, setPDDgdErrorThreshold, (uint8_t value), (value)) \
    X(int, getPDDgdErrorThreshold, (uint8_t* value), (value)) \
    X(int, getAdpSASAddress, (uint64_t* sasAddress), (sasAddress)) \
    X(bool, isEncryptAlgorithmAES, (), ()) \
    X(bool, isEncryptedMfcSupported, (), ()) \
    X(bool, isImageUploadSupported, (), ()) \
    X(int, isCacheFlushWVSupported, (uint8_t* supported), (supported)) \
    X(int, getCtrlInfoBbu, (uint8_t* flag), (flag)) \
    X(int, getWrPolicyDefaultChng, (uint8_t* policy), (policy)) \
    X(int, getValidWrPolicyLstChng, (ArrayList<unsigned char>** policies), (policies)) \
    X(int, isWritePolicy, (uint8_t* answer), (answer)) \
    X(bool, isTransportReadySupported, (), ()) \
    X(int, isLargeQDSupported, (uint32_t* supported), (supported)) \
    X(int, getLargeQDepth, (uint8_t* value), (value)) \
    X(int, setLargeQDepth, (uint8_t value), (value)) \
    X(int, setFirmwareDebug, (uint16_t variable, uint8_t option, uint64_t level), (variable, option, level)) \
    X(bool, isParallelPDFwUpdateSupported, (), ()) \
    X(bool, isSDSsupported, (), ()) \
    X(bool, isJBODPersonalitysupported, (), ()) \
    X(int, getAutoConfigParam, (uint8_t* record, uint8_t supported, uint8_t target, uint8_t selector), (record, supported, target, selector)) \
    X(int, setAutoConfigParam, (uint8_t* record, uint8_t immediate), (record, immediate)) \
    X(int, setEPDPrStatus, (uint8_t value), (value)) \
    X(int, getNumVFsEnabled, (uint8_t* count), (count)) \
    X(int, getOOBInfo, (uint8_t* mode, uint16_t* maxPayload, uint16_t* maxPacket, uint8_t kind), (mode, maxPayload, maxPacket, kind)) \
    X(int, setOOBInfo, (uint8_t mode, uint16_t maxPayload, uint16_t maxPacket), (mode, maxPayload, maxPacket)) \
    X(bool, isSupportExtLDAllowedOps, (), ()) \
    X(bool, isSnapDumpSupported, (), ()) \
    X(int, getEnableSnapDump, (uint8_t* enabled), (enabled)) \
    X(int, setEnableSnapDump, (uint8_t flag), (flag)) \
    X(int, getSnapDumpInfo, (uint8_t* record), (record)) \
    X(int, setSnapDumpInfo, (uint8_t saveCount, uint8_t delay, uint8_t prebootTraceOff), (saveCount, delay, prebootTraceOff)) \
    X(int, getSnapDumpHDR, (uint8_t* buffer, uint32_t length), (buffer, length)) \
    X(int, getSnapDumpData, (uint8_t* buffer, uint8_t dumpId, uint32_t offset, uint32_t length), (buffer, dumpId, offset, length)) \
    X(bool, isSnapDumpPTBToggleSupported, (), ()) \
    X(int, getScsiUnmap, (uint8_t* enabled), (enabled)) \
    X(int, setScsiUnmap, (uint8_t flag), (flag)) \
    X(int, getSecureBootDetails, (json::Object& section), (section)) \
    X(bool, isClearSnapDumpSupported, (), ()) \
    X(bool, isOnDemandSnapDumpSupported, (), ()) \
    X(int, isPCIESupported, (uint8_t* supported), (supported)) \
    X(int, setFirmwareBasedDeviceOrdering, (uint8_t value), (value)) \
    X(int, getFirmwareBasedDeviceOrdering, (uint8_t* value), (value)) \
    X(bool, isCurSpeedSASSupported, (), ()) \
    X(bool, isCurSpeedAndClkModeNVMeSupported, (), ()) \
    X(bool, isNvmeWidthsSupported, (), ()) \
    X(bool, isNVMeRepairSupported, (), ()) \
    X(bool, isSelfDiagnosticsSupported, (), ()) \
    X(int, getNVMEErrorList, (uint8_t** list), (list)) \
    X(int, sendNVMeRepairRequest, (uint16_t enclDeviceId, uint16_t slot, uint8_t operation), (enclDeviceId, slot, operation)) \
    X(bool, isPlatformSecSupported, (), ()) \
    X(int, setInvalidateSlot, (const ZR_CTRL_PSEC_SLOT_MGMT_REQ& request), (request)) \
    X(int, exportCSR, (ZR_CTRL_PSEC_CSR_REQ_RES* request), (request)) \
    X(int, importCSR, (ZR_CTRL_PSEC_CER_CHAIN_REQ* request), (request)) \
    X(int, getMfgExtPage, (uint8_t* page, uint8_t pageNumber, uint32_t length), (page, pageNumber, length)) \
    X(int, getSecurityPage0, (uint8_t slotGroup, uint8_t slot, uint32_t length, uint8_t* page), (slotGroup, slot, length, page)) \
    X(bool, isCtrlInCertProvMode, (), ()) \
    X(bool, isPredFailDATimeSupported, (), ()) \
    X(int, setPredFailDAInterval, (uint16_t interval), (interval)) \
    X(int, getPredFailDAInterval, (uint16_t* interval), (interval)) \
    X(int, doesControllerSupportPortNumInSmp, (), ()) \
    X(int, setParityReadCacheByPass, (uint8_t value), (value)) \
    X(int, getParityReadCacheByPass, (uint8_t* value), (value)) \
    X(int, setOverRideSlowArrayThreshold, (uint8_t value), (value)) \
    X(int, getOverRideSlowArrayThreshold, (uint8_t* value), (value)) \
    X(bool, isConnectorIndexSupported, (), ()) \
    X(bool, isVolatileKeySupported, (), ()) \
    X(int, setReferenceClockSetting, (uint8_t value), (value)) \
    X(int, getReferenceClockSetting, (uint8_t* value), (value)) \
    X(bool, isTargetIdReuseSupported, (), ()) \
    X(int, getCaptureSodPlLogsSetting, (uint8_t* value), (value)) \
    X(int, setCaptureSodPlLogsSetting, (uint8_t value), (value)) \
    X(int, setPerstSetting, (uint8_t value), (value)) \
    X(int, getPerstSetting, (uint8_t* value), (value)) \
    X(bool, isCtrlSupportPDPendingDefectCount, (), ())
// clang-format on

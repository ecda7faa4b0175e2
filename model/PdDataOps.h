// The drive-data operations in slot order, after the destructor pair: result,
// name, parameters, arguments. PdData, PhysicalDevice and the MFI class are
// derived from it.
#pragma once

#include "model/ModelTypes.h"

// One slot a line, whatever its length.
// clang-format off

#define PD_DATA_OPS(X) \
    X(int, PdInfo, (json::Object& row), (row)) \
    X(int, PdInfoBrief, (json::Object& row), (row)) \
    X(int, PdInfoDetail, (json::Object& out), (out)) \
    X(int, PdSensingSledInfo, (json::Object& out), (out)) \
    X(int, getPDPowerOnHours, (uint64_t* hours, std::string& errorText, uint8_t skipSelfTest), (hours, errorText, skipSelfTest)) \
    X(std::string, getPdLegend, (), ()) \
    X(std::string, getJbodLegend, (), ()) \
    X(int, PdSmartInfo, (uint8_t* buffer, uint32_t length, uint8_t interfaceCode), (buffer, length, interfaceCode)) \
    X(int, setState, (uint8_t state), (state)) \
    X(int, getEnclIndex, (uint8_t* index), (index)) \
    X(int, getEnclDeviceId, (uint16_t* deviceId), (deviceId)) \
    X(int, getSlotNumber, (uint8_t* slot), (slot)) \
    X(int, getSeqNum, (uint16_t* seqNum), (seqNum)) \
    X(int, getDeviceId, (uint16_t* deviceId), (deviceId)) \
    X(int, getEnclosurePosition, (uint8_t* position, uint8_t skipCheck), (position, skipCheck)) \
    X(int, getEnclosureConnectorIndex, (uint8_t* index, uint8_t skipCheck), (index, skipCheck)) \
    X(int, getEnclosureConnectorName, (std::string** name, uint8_t skipCheck), (name, skipCheck)) \
    X(bool, isPdInEnclosure, (), ()) \
    X(bool, isPdWidePortCapable, (), ()) \
    X(int, getMediaErrorCount, (uint32_t* count), (count)) \
    X(int, getOtherErrorCount, (uint32_t* count), (count)) \
    X(int, getPredFailCount, (uint32_t* count), (count)) \
    X(int, getLastPredFailEventSeqnum, (uint32_t* seqNum), (seqNum)) \
    X(int, getRawSize, (uint64_t* blocks), (blocks)) \
    X(int, getNonCoercedSize, (uint64_t* blocks), (blocks)) \
    X(int, getCoercedSize, (uint64_t* blocks), (blocks)) \
    X(int, getFwState, (uint16_t* state), (state)) \
    X(int, getPathInfoSasAddr, (uint64_t** addresses), (addresses)) \
    X(int, getInquiryData, (uint8_t** inquiry), (inquiry)) \
    X(int, getKeyID, (std::string& keyId), (keyId)) \
    X(int, startRebuild, (), ()) \
    X(int, abortRebuild, (), ()) \
    X(int, startClear, (), ()) \
    X(int, abortClear, (), ()) \
    X(int, startLocate, (uint16_t value), (value)) \
    X(int, stopLocate, (), ()) \
    X(int, spinUp, (), ()) \
    X(int, spinDown, (), ()) \
    X(int, markMissing, (), ()) \
    X(int, prepareForRemoval, (), ()) \
    X(int, undoPrepareForRemoval, (), ()) \
    X(int, getProgress, (uint8_t* progress), (progress)) \
    X(int, getDpmDataSum, (uint32_t dataType, uint8_t* record), (dataType, record)) \
    X(int, getDpmDataLCT, (uint8_t* buffer, uint16_t entries), (buffer, entries)) \
    X(int, getDeviceType, (uint8_t* type), (type)) \
    X(int, getSATAIdentifyData, (uint8_t* buffer), (buffer)) \
    X(int, isPdMissing, (uint8_t* missing), (missing)) \
    X(int, getDeviceInterface, (uint8_t* interfaceCode), (interfaceCode)) \
    X(int, getPhyDeviceType, (uint8_t* mediaType), (mediaType)) \
    X(int, getBlockSize, (uint16_t* bytes), (bytes)) \
    X(int, getEmulatedBlockSize, (uint16_t* exponent), (exponent)) \
    X(int, getPdSpeed, (uint8_t* speed), (speed)) \
    X(int, getCpyBkPartnerPD, (PhysicalDevice** partner), (partner)) \
    X(int, getPdLinkSpeed, (uint8_t* speed), (speed)) \
    X(int, getPdCertfiedStatus, (uint8_t* status), (status)) \
    X(int, getPdSuppordedStatus, (uint8_t* status), (status)) \
    X(int, removeHsp, (), ()) \
    X(int, makeSpare, (ArrayList<Array*>* arrays, uint8_t isRevertible, uint8_t isEnclAffinity), (arrays, isRevertible, isEnclAffinity)) \
    X(int, isConfigurable, (uint8_t* configurable), (configurable)) \
    X(int, doesPdContainFrnCfg, (uint8_t* foreign), (foreign)) \
    X(int, isPdValidToMakeOnLine, (uint8_t* valid), (valid)) \
    X(int, isPdValidToMakeOffLine, (uint8_t* valid), (valid)) \
    X(int, isPdValidToMakeFailed, (uint8_t* valid), (valid)) \
    X(int, isPdValidToMakeBad, (uint8_t* valid), (valid)) \
    X(int, isPdValidToMakeUnConigured, (uint8_t* valid), (valid)) \
    X(int, isPdValidToMakeSpare, (uint8_t* valid), (valid)) \
    X(int, isPdValidToRemoveSpare, (uint8_t* valid), (valid)) \
    X(int, isPdValidToReplaceMissing, (uint8_t* valid), (valid)) \
    X(int, isPdValidToMarkMising, (uint8_t* valid), (valid)) \
    X(int, isPdValidToStartRebuild, (uint8_t* valid), (valid)) \
    X(int, isPdValidToStopRebuild, (uint8_t* valid), (valid)) \
    X(int, isPdValidToLocate, (uint8_t* valid), (valid)) \
    X(int, isPdValidToClear, (uint8_t* valid), (valid)) \
    X(int, setFrnFwState, (uint16_t state), (state)) \
    X(int, getFrnFwState, (uint16_t* state), (state)) \
    X(int, isAssignedToArray, (uint8_t* assigned), (assigned)) \
    X(bool, isForeign, (), ()) \
    X(int, markAssignedToArray, (), ()) \
    X(bool, isCommissionedSpare, (), ()) \
    X(int, getAssociatedDeviceId, (uint16_t* deviceId), (deviceId)) \
    X(bool, isEmergencySpare, (), ()) \
    X(bool, isForeignSupported, (), ()) \
    X(int, getEnclPartnerDevId, (uint16_t* deviceId), (deviceId)) \
    X(int, startCopyBack, (PhysicalDevice* other), (other)) \
    X(int, abortCopyBack, (), ()) \
    X(int, getPdRef, (uint32_t* ref), (ref)) \
    X(int, isCopyBackAllowedToStart, (uint8_t* allowed), (allowed)) \
    X(int, isCopyBackAllowedToStop, (uint8_t* allowed), (allowed)) \
    X(int, isReprovisionAllowed, (uint8_t* allowed), (allowed)) \
    X(int, isMakesystemAllowed, (uint8_t* allowed), (allowed)) \
    X(int, isenableSecurityOnJBODAllowed, (uint8_t* allowed), (allowed)) \
    X(int, setJBODSecure, (), ()) \
    X(int, pdReprovision, (), ()) \
    X(int, isPdFwDownloadNotAllowed, (uint8_t* notAllowed), (notAllowed)) \
    X(int, getPDPowerState, (uint16_t* state), (state)) \
    X(int, getPDfdeState, (uint16_t* state), (state)) \
    X(int, getPDSecuredState, (uint16_t* state), (state)) \
    X(bool, isLockedByForeignKey, (uint8_t* locked), (locked)) \
    X(bool, isLocked, (uint8_t* locked), (locked)) \
    X(int, RecoverLocked, (), ()) \
    X(int, isSatBridgeExists, (uint8_t* exists), (exists)) \
    X(int, getEnclosureConnectorLocation, (uint8_t* location), (location)) \
    X(int, isLockedByEKM, (uint8_t* locked), (locked)) \
    X(int, isPDPIEligibile, (uint16_t* eligible), (eligible)) \
    X(int, isPdServiceable, (uint8_t* serviceable), (serviceable)) \
    X(int, getPDPIType, (uint16_t* type), (type)) \
    X(int, getDpmHistDataSum, (uint8_t* record), (record)) \
    X(int, getPdTemperatureValue, (uint8_t* celsius), (celsius)) \
    X(int, getWidePortCapable, (uint8_t* capable), (capable)) \
    X(bool, isStartSecureEraseAllowed, (), ()) \
    X(int, startSecureEraseWithMode, (uint8_t mode, uint8_t* flag), (mode, flag)) \
    X(int, startSanitizeExt, (uint8_t mode, uint8_t flags, uint8_t patternA, uint8_t patternB, uint8_t patternC, uint8_t patternD), (mode, flags, patternA, patternB, patternC, patternD)) \
    X(int, startSecureErase, (uint8_t mode, uint8_t patternA, uint8_t patternB), (mode, patternA, patternB)) \
    X(int, sendPdInfoControl, (), ()) \
    X(bool, isStopSecureEraseAllowed, (), ()) \
    X(int, stopSecureErase, (), ()) \
    X(int, isRebuildSuspendAllowed, (uint8_t* allowed), (allowed)) \
    X(int, isRebuildResumeAllowed, (uint8_t* allowed), (allowed)) \
    X(int, suspendRebuild, (), ()) \
    X(int, resumeRebuild, (), ()) \
    X(int, isCopyBackSuspendAllowed, (uint8_t* allowed), (allowed)) \
    X(int, isCopyBackResumeAllowed, (uint8_t* allowed), (allowed)) \
    X(int, suspendCopyBack, (), ()) \
    X(int, resumeCopyBack, (), ()) \
    X(int, checkifVESTRAdrive, (uint8_t* isOem, uint8_t* fru), (isOem, fru)) \
    X(int, checkifVESTRAEnclosure, (uint8_t* isOem, uint8_t* a, uint8_t* b3, uint8_t* b, uint8_t* b6, uint32_t* w), (isOem, a, b3, b, b6, w)) \
    X(int, isPDprepareforRemoval, (), ()) \
    X(int, isPDdisabledForRemoval, (), ()) \
    X(int, doesItNdAttn, (uint8_t* attention), (attention)) \
    X(bool, isGlobalHSP, (), ()) \
    X(bool, isDedicatedHSP, (), ()) \
    X(int, replaceMissingDrive, (uint16_t arrayRef, uint8_t row), (arrayRef, row)) \
    X(bool, isPartOfVD, (), ()) \
    X(bool, scanPdPartitions, (), ()) \
    X(int, getDeviceInterfaceType, (uint8_t* interfaceType), (interfaceType)) \
    X(int, isPdValidToMakeGHS, (uint8_t* valid), (valid)) \
    X(int, getPDConnectorIndexes, (uint8_t* path0, uint8_t* path1), (path0, path1)) \
    X(int, getPDInfo, (_ZR_PD_INFO* info), (info)) \
    X(void, getVPDPage80SNo, (char* serial), (serial)) \
    X(int, getDrvErrCounters, (uint8_t** counters), (counters)) \
    X(int, getPhyEnclErrorCounters, (uint64_t sasAddress, uint8_t phy, uint8_t** response, uint8_t port, uint8_t portFlag), (sasAddress, phy, response, port, portFlag)) \
    X(int, getEnclExpanderData, (uint8_t* buffer, uint8_t target), (buffer, target)) \
    X(int, resetDrvErrCounters, (), ()) \
    X(int, getDiskCacheInfo, (uint8_t* writeCache), (writeCache)) \
    X(int, getDedicatedDGList, (ArrayList<unsigned char>* groups), (groups)) \
    X(int, makeDriveAsEPD, (), ()) \
    X(int, getPDConnectorName, (char* name, size_t size), (name, size)) \
    X(int, getPDVendorName, (char* vendor), (vendor)) \
    X(int, isPdEpd, (uint32_t* epd), (epd)) \
    X(int, getPdVdConfig, (VirtualDisk** vd), (vd)) \
    X(int, getPdErrorStats, (int* driveCounter, int* slotCounter), (driveCounter, slotCounter)) \
    X(int, resetPdErrorStats, (int mode), (mode)) \
    X(int, getExpanderPsocVersion, (uint16_t expanderId, uint8_t* version), (expanderId, version))
// clang-format on

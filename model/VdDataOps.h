// The virtual-drive data operations in slot order, after the destructor pair:
// result, name, parameters, arguments. XD lines are not forwarded by
// VirtualDisk. VdData, VirtualDisk and the MFI class are derived from it.
#pragma once

#include "model/ModelTypes.h"

// One slot a line, whatever its length.
// clang-format off

#define VD_DATA_OPS(X, XD) \
    X(int, VdInfo, (json::Object& out), (out)) \
    X(int, getVdInfo, (json::Object& row), (row)) \
    X(int, getVDOverAllHealth, (int* health, int* reason), (health, reason)) \
    X(int, getForeignVdInfo, (json::Object& row), (row)) \
    X(int, getVdDetldInfo, (json::Object& out), (out)) \
    X(int, getJbodDetldInfo, (json::Object& out), (out)) \
    X(std::string, getVdLegend, (int oem), (oem)) \
    X(std::string, getEpdLegend, (uint8_t isEpd), (isEpd)) \
    X(int, EpdInfo, (json::Object& row), (row)) \
    X(int, getName, (char** name), (name)) \
    X(int, getDefaultCachePolicy, (uint8_t* policy), (policy)) \
    X(int, getAccessPolicy, (uint8_t* policy), (policy)) \
    X(int, getDiskCachePolicy, (uint8_t* policy), (policy)) \
    X(int, getCurrentCachePolicy, (uint8_t* policy), (policy)) \
    X(int, getPrlR1E, (uint8_t* level), (level)) \
    X(int, getPrl, (uint8_t* level), (level)) \
    X(int, getRlq, (uint8_t* qualifier), (qualifier)) \
    X(int, getSrl, (uint8_t* level), (level)) \
    X(int, getStripeSize, (uint8_t* code), (code)) \
    X(int, getNumDrivesPerSpan, (uint8_t* count), (count)) \
    X(int, getSpanDepth, (uint8_t* depth), (depth)) \
    X(int, getState, (uint8_t* state), (state)) \
    X(int, getConsistentState, (uint8_t* state), (state)) \
    X(int, setConsistentState, (uint8_t state), (state)) \
    X(int, getNoBgi, (uint8_t* noBgi), (noBgi)) \
    X(int, getScsiUnmapConfig, (uint8_t* enabled), (enabled)) \
    X(int, getVdProgress, (uint8_t* progress), (progress)) \
    X(int, getVdAllowedOps, (uint32_t* ops), (ops)) \
    X(int, getVdDataSize, (uint64_t* blocks), (blocks)) \
    X(int, getVdDataAndRedundancySize, (uint64_t* data, uint64_t* redundancy), (data, redundancy)) \
    X(int, getSpanList, (ArrayList<Span*>** spans), (spans)) \
    X(int, getStartBlock, (uint64_t* block), (block)) \
    X(int, getSpanBlocks, (uint64_t* blocks, uint8_t index), (blocks, index)) \
    X(int, getEncryptionType, (uint8_t* type), (type)) \
    X(int, getBadBlockStatus, (uint8_t* status), (status)) \
    X(int, getSscdTargetIdsList, (ZR_LD_TARGET_ID_LIST** list), (list)) \
    X(int, clearVdBadBlock, (), ()) \
    X(int, setName, (const char* name), (name)) \
    X(int, setdefaultCachePolicy, (uint8_t policy), (policy)) \
    X(int, setAccessPolicy, (uint8_t policy), (policy)) \
    X(int, setRemoveBlockedAccess, (uint8_t allVds), (allVds)) \
    X(int, setDiskCachePolicy, (uint8_t policy), (policy)) \
    X(int, setCurrentCachePolicy, (uint8_t policy), (policy)) \
    X(int, setNoBgi, (uint8_t noBgi), (noBgi)) \
    X(int, fetchLdProperties, (), ()) \
    X(int, endUpdate, (), ()) \
    X(int, startCC, (), ()) \
    X(int, stopCC, (), ()) \
    X(int, startInit, (), ()) \
    X(int, startFullInit, (), ()) \
    X(int, stopInit, (), ()) \
    X(int, startRecons, (uint8_t raidLevel, uint8_t kind, ArrayList<PhysicalDevice*>* drives, uint8_t percentage), (raidLevel, kind, drives, percentage)) \
    X(int, addSpan, (Span* span), (span)) \
    X(int, isVdValidToStartInit, (uint8_t* valid), (valid)) \
    X(int, isVdValidToFullFGInit, (uint8_t* valid), (valid)) \
    X(int, isVdValidToStopInit, (uint8_t* valid), (valid)) \
    X(int, isVdValidToStartCC, (uint8_t* valid), (valid)) \
    X(int, isVdValidToStopCC, (uint8_t* valid), (valid)) \
    X(int, isVdValidToStartRecon, (uint8_t* valid), (valid)) \
    X(int, isVdValidToDelete, (uint8_t* valid), (valid)) \
    X(int, isVdValidToMakeSecure, (uint8_t* valid), (valid)) \
    X(int, getReservedStatus, (), ()) \
    X(int, markInConfig, (), ()) \
    X(int, makeSecure, (), ()) \
    X(int, hideVd, (), ()) \
    X(int, unhideVd, (), ()) \
    X(int, hideDg, (), ()) \
    X(int, unhideDg, (), ()) \
    X(int, setNonShared, (uint8_t nonShared), (nonShared)) \
    X(int, getLdPropFlag25Bit2, (uint8_t* value), (value)) \
    X(int, isSnapshotEnabled, (), ()) \
    X(bool, isVdSSCD, (), ()) \
    X(bool, isJoinMirrorSet, (), ()) \
    X(bool, isBreakMirrorSet, (), ()) \
    X(int, VdBreakMirror, (), ()) \
    X(int, getMirrorSetInfo, (uint8_t** record), (record)) \
    X(int, VdJoinMirror, (uint32_t options), (options)) \
    X(int, getLdInfoSize, (uint64_t* blocks), (blocks)) \
    X(int, canBeAsstdToSSC, (uint8_t* answer), (answer)) \
    X(int, isDisassociatedSSC, (uint8_t* answer), (answer)) \
    X(int, getPowerPolicy, (uint8_t* policy), (policy)) \
    X(int, setPowerPolicy, (uint8_t policy), (policy)) \
    X(int, getCurrentPowerSavingsPolicy, (uint8_t* policy), (policy)) \
    X(bool, isStartSecureEraseAllowed, (), ()) \
    X(int, startSecureErase, (uint8_t type, uint8_t extra, uint8_t patternA, uint8_t patternB), (type, extra, patternA, patternB)) \
    X(bool, isStopSecureEraseAllowed, (), ()) \
    X(int, stopSecureErase, (), ()) \
    X(int, disablePI, (), ()) \
    X(bool, isDisablePIAllowed, (), ()) \
    X(int, suspendRecon, (), ()) \
    X(int, resumeRecon, (), ()) \
    X(int, suspendCCBGI, (), ()) \
    X(int, resumeCCBGI, (), ()) \
    X(int, getDsblPIInfo, (uint8_t* value), (value)) \
    X(int, setDsblPIInfo, (uint8_t value), (value)) \
    X(int, getCurrentAccessPolicy, (uint8_t* policy), (policy)) \
    X(int, getAccessPolicyStatus, (uint8_t* status), (status)) \
    X(int, readVdSectors, (uint8_t* buffer, uint64_t firstLba, uint32_t blocks), (buffer, firstLba, blocks)) \
    X(int, hasPartitions, (), ()) \
    X(int, hasOs, (), ()) \
    X(int, isOsPresent, (), ()) \
    X(int, getPowerSavingsOptions, (uint8_t* options), (options)) \
    X(int, isFGIInProgress, (uint8_t* inProgress), (inProgress)) \
    X(int, isCCInProgress, (uint8_t* inProgress), (inProgress)) \
    X(int, isBGIInProgress, (uint8_t* inProgress), (inProgress)) \
    X(int, isERASEInProgress, (uint8_t* inProgress), (inProgress)) \
    X(int, isReconInProgress, (uint8_t* inProgress), (inProgress)) \
    X(int, validToSuspendCCBGI, (uint8_t* valid), (valid)) \
    X(int, validToSuspendRecon, (uint8_t* valid), (valid)) \
    X(int, validToResumeCCBGI, (uint8_t* valid), (valid)) \
    X(int, validToResumeRecon, (uint8_t* valid), (valid)) \
    X(int, getBlockSizeOfVd, (uint16_t* bytes), (bytes)) \
    XD(int, isVdEmulated, (uint16_t* emulated), (emulated)) \
    X(int, getVdCreatedInfo, (uint32_t seconds, VdCreatedTime* created), (seconds, created)) \
    X(int, getVdCreatedDateTime, (std::string& date, std::string& time), (date, time)) \
    X(int, getEmulationType, (uint8_t* type), (type)) \
    X(int, getCachebypassType, (uint8_t* size, uint8_t* mode), (size, mode)) \
    X(int, getForceEmulation, (uint8_t* value), (value)) \
    X(int, setEmulationType, (uint8_t type), (type)) \
    X(int, setCachebypassType, (uint8_t size, uint8_t mode), (size, mode)) \
    X(int, setForceEmulation, (uint8_t value), (value)) \
    X(int, setScsiUnmap, (uint8_t value), (value)) \
    X(int, getLdInfoFlagBit2, (), ()) \
    X(int, getLdInfoFlagBit3, (), ()) \
    X(bool, isAllowedOpByte3Bit5, (), ()) \
    X(bool, isAllowedOpByte3Bit6, (), ()) \
    X(bool, isVolumeEPD, (), ()) \
    X(int, transportDg, (uint32_t options), (options)) \
    X(int, clearTransportDg, (), ()) \
    X(bool, isAllowedOpByte8Bit0, (), ()) \
    X(bool, isAllowedOpByte8Bit2, (), ())
// clang-format on

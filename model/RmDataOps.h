// The RAID-manager data operations in slot order: result, name, parameters,
// arguments. The destructor pair stands between the two halves. RmData and
// the MFI class are derived from it.
#pragma once

#include "model/ModelTypes.h"

// One slot a line, whatever its length.
// clang-format off

#define RM_DATA_OPS_BEFORE_DESTRUCTOR(X) \
    X(PhysicalDevice*, getPd, (EnclSlotId* slot), (slot)) \
    X(PhysicalDevice*, getPd, (uint16_t deviceId), (deviceId)) \
    X(int, getPdCount, (uint16_t* count), (count)) \
    X(int, getLockedForeignPDCount, (uint16_t* count), (count)) \
    X(int, getEKMLockedFrgPDCnt, (uint16_t* count), (count)) \
    X(int, getVd, (VdId* id, VirtualDisk** vd), (id, vd)) \
    X(int, getVd, (VdId* id, VirtualDisk** vd, uint8_t mustBeSet), (id, vd, mustBeSet)) \
    X(int, getVdCount, (uint8_t* count), (count)) \
    X(int, SpinUpPds, (ArrayList<ArrayList<PhysicalDevice*>*>* spans, uint32_t* spunUp, uint32_t* total), (spans, spunUp, total)) \
    X(int, initialize, (), ()) \
    X(int, clearConfiguration, (uint8_t force), (force)) \
    X(int, saveConfiguration, (const char* path), (path)) \
    X(int, restoreConfiguration, (const char* path), (path)) \
    X(int, createAdapter, (Adapter** adapter), (adapter)) \
    X(int, getPdList, (ArrayList<PhysicalDevice*>** list), (list)) \
    X(int, getUncfgPdList, (ArrayList<PhysicalDevice*>** list), (list)) \
    X(int, getRmCfg, (RmCfg** cfg), (cfg)) \
    X(int, deleteVd, (VdId* id, uint8_t skipExposureCheck, uint8_t force, uint8_t discardCache), (id, skipExposureCheck, force, discardCache)) \
    X(int, addVd, (AddVdParams* request), (request)) \
    X(int, createSvd, (VirtualDisk* vdTemplate, ArrayList<ArrayList<PhysicalDevice*>*>* spans, AddVdParams* request), (vdTemplate, spans, request)) \
    X(int, getEmptyVd, (VirtualDisk** vd, uint8_t raidLevel, uint8_t stripSize, uint8_t currentCachePolicy, uint8_t defaultCachePolicy, uint8_t encryption), (vd, raidLevel, stripSize, currentCachePolicy, defaultCachePolicy, encryption)) \
    X(int, getFrnCfgCount, (uint8_t* status), (status)) \
    X(int, getFrnRmCfg, (RmCfg** cfg, uint8_t index, uint8_t mode), (cfg, index, mode)) \
    X(int, importFrnCfg, (uint8_t index), (index)) \
    X(int, clearFrnCfg, (uint8_t index), (index)) \
    X(int, getOrphanPdList, (ArrayList<PhysicalDevice*>* list), (list)) \
    X(int, isCfgQuerySupportedA, (uint8_t* supported), (supported)) \
    X(int, isCfgQuerySupportedB, (DiskGroup* group, uint8_t* supported), (group, supported)) \
    X(int, commitConfig, (UnCfgdVdOnFreshPd* request), (request)) \
    X(int, commitConfig, (UnCfgdVdOnFreeSpOnPd* request), (request)) \
    X(int, getSystemPdList, (ArrayList<PhysicalDevice*>** list), (list)) \
    X(int, sendSnapshotCommand, (uint32_t mailbox, uint8_t* buffer, uint32_t length), (mailbox, buffer, length)) \
    X(int, getSnapshotInfo, (uint8_t targetId, uint8_t** info), (targetId, info)) \
    X(int, getViewInfo, (uint8_t value, uint8_t* info), (value, info)) \
    X(int, getViewList, (uint8_t** list), (list)) \
    X(int, getPinnedTargetIdsList, (ZR_LD_TARGET_ID_LIST** list), (list))

// The slots declared after the virtual destructor, so inserting or moving a line shifts the slots
// behind it. Each entry is result, name, parameters in parentheses and the same names in
// parentheses; the parentheses keep the commas inside one macro argument. An X that writes R name
// params turns the getLdVfMap entry into int getLdVfMap(uint8_t* map, uint8_t ldNumber), and name
// args turns it into the call getLdVfMap(map, ldNumber). The two lists must therefore use the same
// names in the same order. Every line but the last ends in a backslash, so an entry added at the
// end needs one on the line above it.
#define RM_DATA_OPS_AFTER_DESTRUCTOR(X) \
    X(uint8_t, isTargetIdUsed, (uint8_t targetId, uint8_t refresh), (targetId, refresh)) \
    X(int, sortVdList, (ArrayList<VirtualDisk*>* list), (list)) \
    X(int, createRmCfgFor, (ZR_CONFIG_DATA* record, RmCfg** cfg), (record, cfg)) \
    X(int, getPdListInLd, (ArrayList<PhysicalDevice*>* list, uint8_t targetId), (list, targetId)) \
    X(int, getEnclPDInfo, (uint16_t deviceId, _ZR_PD_INFO* info), (deviceId, info)) \
    X(int, getEnclListInfo, (uint8_t* list), (list)) \
    X(int, createAutoConfig, (ZR_CONFIG_DATA* record, uint8_t redundant, uint8_t secure, uint8_t protectionInfo), (record, redundant, secure, protectionInfo)) \
    X(int, commitAutoConfig, (ZR_CONFIG_DATA* record), (record)) \
    X(int, getControllerStatus, (), ()) \
    X(int, getTLVdCount, (uint8_t* count), (count)) \
    X(int, getTierlynState, (uint8_t* state), (state)) \
    X(int, getSscdTargetIdsList, (ZR_LD_TARGET_ID_LIST** list, uint8_t targetId), (list, targetId)) \
    X(int, setSscdTargetIdsList, (uint8_t targetId, uint8_t add), (targetId, add)) \
    X(int, getSSDCachingStatus, (uint8_t targetId, uint8_t* enabled), (targetId, enabled)) \
    X(int, isAnyVDhasOS, (), ()) \
    X(int, isVdOptimal, (uint8_t* optimal), (optimal)) \
    X(int, isPdOptimal, (uint8_t* optimal), (optimal)) \
    X(int, getNonOptVdCount, (uint16_t* count), (count)) \
    X(int, isDriveMissing, (uint16_t arrayRef, uint8_t row), (arrayRef, row)) \
    X(int, getZrCfgData, (ZR_CONFIG_DATA** record), (record)) \
    X(int, getZrExtEnclList, (uint8_t** list), (list)) \
    X(int, getZrLDVFMapAffiliationList, (uint8_t** list, uint8_t entries), (list, entries)) \
    X(int, setZrLDVFMapAffiliationList, (uint8_t* list), (list)) \
    X(int, getLdVfMap, (uint8_t* map, uint8_t ldNumber), (map, ldNumber)) \
    X(int, setLdVfMap, (uint8_t* map, uint8_t ldNumber, uint16_t value), (map, ldNumber, value))

// Both halves in one run, for an X that needs every operation and no destructor between them.
// RmData expands the halves separately instead, because its destructor has to stand between them.
// The entries follow each other with nothing but a space, so X has to bring its own semicolon or
// body. Some names occur more than once, such as getPd, getVd and commitConfig, which are
// overloads: an X that builds an identifier from the name alone would define the same one twice,
// while one that also writes the parameters keeps them apart. The argument list is there for an X
// that forwards calls; one that only declares can ignore it.
#define RM_DATA_OPS(X) RM_DATA_OPS_BEFORE_DESTRUCTOR(X) RM_DATA_OPS_AFTER_DESTRUCTOR(X)
// clang-format on

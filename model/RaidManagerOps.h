// The RaidManager operations in slot order: result, name, parameters,
// arguments. F lines forward to the RmData operation of the same name; S
// lines are the snapshot's own. The destructor pair stands between the two
// halves. RaidManager and SnapShotRaidManager are derived from it.
#pragma once

#include "model/ModelTypes.h"

// One slot a line, whatever its length.
// clang-format off

#define RAID_MANAGER_OPS_BEFORE_DESTRUCTOR(F, S) \
    S(PhysicalDevice*, getPd, (EnclSlotId* slot), (slot)) \
    S(PhysicalDevice*, getPd, (uint16_t deviceId), (deviceId)) \
    S(int, initialize, (), ()) \
    S(int, getRmCfg, (RmCfg** cfg), (cfg)) \
    S(int, getAdapter, (Adapter** adapter), (adapter)) \
    S(int, getDiskGroupList, (ArrayList<DiskGroup*>** list), (list)) \
    S(int, getVd, (VdId* id, HeldVd* vd), (id, vd)) \
    S(int, deleteVd, (VirtualDisk* vd, uint8_t skipExposureCheck, uint8_t force, uint8_t discardCache), (vd, skipExposureCheck, force, discardCache)) \
    F(int, getVdCount, (uint8_t* count), (count)) \
    S(int, getVdList, (ArrayList<VirtualDisk*>** list), (list)) \
    S(int, getArrayList, (ArrayList<Array*>** list), (list)) \
    S(int, getSpareList, (ArrayList<Spare*>** list), (list)) \
    S(int, getPdList, (HeldPdList* list), (list)) \
    S(int, getUncfgPdList, (HeldPdList* list), (list)) \
    S(int, getSystemPdList, (HeldPdList* list), (list)) \
    S(int, getConfigurablePdList, (ArrayList<PhysicalDevice*>** list, uint8_t sataOnly), (list, sataOnly)) \
    S(int, getCurrentPdList, (ArrayList<PhysicalDevice*>** list), (list)) \
    F(int, getPdCount, (uint16_t* count), (count)) \
    S(int, isPdPairValidForCopyBack, (PhysicalDevice* a, PhysicalDevice* b, uint8_t* valid), (a, b, valid)) \
    F(int, SpinUpPds, (ArrayList<ArrayList<PhysicalDevice*>*>* spans, uint32_t* spunUp, uint32_t* total), (spans, spunUp, total)) \
    F(int, clearConfiguration, (uint8_t force), (force)) \
    F(int, saveConfiguration, (const char* path), (path)) \
    F(int, restoreConfiguration, (const char* path), (path)) \
    F(int, addVd, (AddVdParams* request), (request)) \
    F(int, createSvd, (VirtualDisk* vdTemplate, ArrayList<ArrayList<PhysicalDevice*>*>* spans, AddVdParams* request), (vdTemplate, spans, request)) \
    F(int, getEmptyVd, (VirtualDisk** vd, uint8_t raidLevel, uint8_t stripSize, uint8_t currentCachePolicy, uint8_t defaultCachePolicy, uint8_t encryption), (vd, raidLevel, stripSize, currentCachePolicy, defaultCachePolicy, encryption)) \
    S(int, getFrnCfgCount, (uint8_t* status), (status)) \
    S(int, getFrnRmCfg, (RmCfg** cfg, uint8_t index, uint8_t mode), (cfg, index, mode)) \
    S(int, importFrnCfg, (uint8_t index), (index)) \
    F(int, clearFrnCfg, (uint8_t index), (index)) \
    F(int, getOrphanPdList, (ArrayList<PhysicalDevice*>* list), (list)) \
    S(int, configAllowed, (uint8_t* allowed, uint8_t* piIneligible), (allowed, piIneligible)) \
    S(int, configAllowedOnDg, (DiskGroup* group, uint8_t* allowed), (group, allowed)) \
    F(int, commitConfig, (UnCfgdVdOnFreshPd* request), (request)) \
    F(int, commitConfig, (UnCfgdVdOnFreeSpOnPd* request), (request)) \
    S(int, isPdConfigurable, (PhysicalDevice* pd, uint8_t* configurable), (pd, configurable)) \
    S(int, isPdUsableForArray, (PhysicalDevice* pd, Array* array, uint8_t* usable), (pd, array, usable)) \
    S(int, isSpareUsableForArray, (Spare* spare, Array* array, uint8_t* usable), (spare, array, usable)) \
    S(int, isDriveMixAllowed, (PhysicalDevice* a, PhysicalDevice* b), (a, b)) \
    S(int, isPdCompatibleWithSpan, (PhysicalDevice* candidate, ArrayList<PhysicalDevice*>* drives), (candidate, drives)) \
    F(int, getLockedForeignPDCount, (uint16_t* count), (count)) \
    F(int, getEKMLockedFrgPDCnt, (uint16_t* count), (count)) \
    S(int, getDgFromPds, (ArrayList<ArrayList<PhysicalDevice*>*>* spans, DiskGroup** group, uint8_t allowUnequal), (spans, group, allowUnequal)) \
    S(uint32_t, getLastCfgError, (), ()) \
    F(int, sendSnapshotCommand, (uint32_t mailbox, uint8_t* buffer, uint32_t length), (mailbox, buffer, length)) \
    F(int, getSnapshotInfo, (uint8_t targetId, uint8_t** info), (targetId, info)) \
    F(int, getViewInfo, (uint8_t value, uint8_t* info), (value, info)) \
    F(int, getViewList, (uint8_t** list), (list)) \
    F(int, getPinnedTargetIdsList, (ZR_LD_TARGET_ID_LIST** list), (list)) \
    F(uint8_t, isTargetIdUsed, (uint8_t targetId, uint8_t refresh), (targetId, refresh)) \
    F(int, sortVdList, (ArrayList<VirtualDisk*>* list), (list)) \
    S(int, createRmCfgFor, (ZR_CONFIG_DATA* record), (record)) \
    F(int, getPdListInLd, (ArrayList<PhysicalDevice*>* list, uint8_t targetId), (list, targetId))

// F and S are macros that the user passes in, each called with result, name, parameters and
// arguments. Every entry in this half is an F line; S is accepted so that both halves are invoked
// alike. With a forwarder for F, isPdOptimal becomes a function taking (uint8_t* optimal) that
// calls isPdOptimal(optimal) on its target. Passing MODEL_PURE_OP for both, as RaidManager does,
// declares the whole list, so a new entry also needs an implementation in the derived manager.
// Entry order is declaration order, so inserting or moving a line shifts the slots after it. Every
// line but the last needs its trailing backslash.
#define RAID_MANAGER_OPS_AFTER_DESTRUCTOR(F, S) \
    F(int, getEnclPDInfo, (uint16_t deviceId, _ZR_PD_INFO* info), (deviceId, info)) \
    F(int, getEnclListInfo, (uint8_t* list), (list)) \
    F(int, createAutoConfig, (ZR_CONFIG_DATA* record, uint8_t redundant, uint8_t secure, uint8_t protectionInfo), (record, redundant, secure, protectionInfo)) \
    F(int, commitAutoConfig, (ZR_CONFIG_DATA* record), (record)) \
    F(int, getControllerStatus, (), ()) \
    F(int, getTLVdCount, (uint8_t* count), (count)) \
    F(int, getTierlynState, (uint8_t* state), (state)) \
    F(int, getSscdTargetIdsList, (ZR_LD_TARGET_ID_LIST** list, uint8_t targetId), (list, targetId)) \
    F(int, setSscdTargetIdsList, (uint8_t targetId, uint8_t add), (targetId, add)) \
    F(int, getSSDCachingStatus, (uint8_t targetId, uint8_t* enabled), (targetId, enabled)) \
    F(int, isAnyVDhasOS, (), ()) \
    F(int, isVdOptimal, (uint8_t* optimal), (optimal)) \
    F(int, isPdOptimal, (uint8_t* optimal), (optimal)) \
    F(int, getNonOptVdCount, (uint16_t* count), (count)) \
    F(int, isDriveMissing, (uint16_t arrayRef, uint8_t row), (arrayRef, row)) \
    F(int, getZrCfgData, (ZR_CONFIG_DATA** record), (record)) \
    F(int, getZrExtEnclList, (uint8_t** list), (list)) \
    F(int, getZrLDVFMapAffiliationList, (uint8_t** list, uint8_t entries), (list, entries)) \
    F(int, setZrLDVFMapAffiliationList, (uint8_t* list), (list)) \
    F(int, getLdVfMap, (uint8_t* map, uint8_t ldNumber), (map, ldNumber)) \
    F(int, setLdVfMap, (uint8_t* map, uint8_t ldNumber, uint16_t value), (map, ldNumber, value))

// Joins both halves without the destructor, which suits uses where declaration order does not
// matter, such as generating function bodies. A class that declares the operations has to expand
// the halves separately with its destructor between them, as RaidManager does; declaring them
// through this macro would move the destructor's slot and those of the second half. getPd and
// commitConfig each occur twice and differ only in their parameters, so a macro passed as F or S
// cannot build a unique identifier from the name alone.
#define RAID_MANAGER_OPS(F, S) RAID_MANAGER_OPS_BEFORE_DESTRUCTOR(F, S) RAID_MANAGER_OPS_AFTER_DESTRUCTOR(F, S)
// clang-format on

// The RAID-manager data of an MFI controller. Reads the controller's lists
// and configuration record through its MfiData and turns them into model
// objects: the drive cache (it owns every drive object it hands out), drive
// and virtual-drive lists, counts and state questions, target ids, and the
// configuration graph of drive groups, arrays, spans, virtual drives and
// spares, whose data objects point into the cached record. Array records are
// walked in the layout the controller's Adapter gives. Slots not built yet
// answer as unbuilt.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "mfi/RmDataUnbuilt.h"
#include "records/mfi/ZrPdInfo.h"

class ArrayIdMfi;
class ConfigView;
class DiskGroupId;
class MfiData;
class PdIdMfi;
class UnConfiguredVd;
class VdIdMfi;
struct ZR_ARRAY;
struct ZR_ARRAY_EXT;
struct ZR_CTRL_INFO;
struct ZR_LD_CONFIG;
struct ZR_LD_LIST;
struct ZR_PD_LIST;
struct ZR_SPAN;
struct ZR_SPARE;

class RmDataMfi : public RmDataUnbuilt {
public:
    explicit RmDataMfi(Controller* controller);
    ~RmDataMfi() override;

    static RmData* create(Controller* controller);

    MfiData* getMfiData() const { return mfiData; }
    // The drive cache, none before initialize.
    ArrayList<PhysicalDevice*>* getPdCache() const { return pdListPtr_; }

    // Model objects over new data objects; none when the factory makes none.
    PhysicalDevice* createPd(PdIdMfi* id);
    int createVd(VdIdMfi* id, VirtualDisk** vd, ZR_LD_CONFIG* record);
    int getVdList(ArrayList<VirtualDisk*>** list);
    Array* createArray(ArrayIdMfi* id, ZR_ARRAY* record);
    Array* createArrayExt(ArrayIdMfi* id, ZR_ARRAY_EXT* record);
    DiskGroup* createDiskGroup(DiskGroupId* id);
    Span* createSpan(ZR_SPAN* record);
    Spare* createSpare(ZR_SPARE* record);

    PhysicalDevice* searchPd(EnclSlotId* slot);
    PhysicalDevice* searchPd(uint16_t deviceId);
    Array* searchArrayList(ArrayList<Array*>* arrays, uint16_t ref);

    // The graph of one record of length bytes; the record outlives it.
    int createRmCfg(ZR_CONFIG_DATA* record, uint32_t length, RmCfg** out, uint8_t foreign);
    int assignPdToArray(const ConfigView& view, uint16_t ref, Array* array, uint8_t foreign);
    int getReArrayList(ArrayList<Array*>** out);
    int isTargetIdAlreadyUsed(uint8_t targetId, uint8_t refresh);
    int isTargetIdPinned(uint8_t targetId);
    int getAvailableTargetId(uint8_t* targetId);

    using RmDataUnbuilt::commitConfig;
    PhysicalDevice* getPd(EnclSlotId* slot) override;
    PhysicalDevice* getPd(uint16_t deviceId) override;
    int getPdCount(uint16_t* count) override;
    int getLockedForeignPDCount(uint16_t* count) override;
    int getEKMLockedFrgPDCnt(uint16_t* count) override;
    int getVd(VdId* id, VirtualDisk** vd) override;
    int getVd(VdId* id, VirtualDisk** vd, uint8_t mustBeSet) override;
    int getVdCount(uint8_t* count) override;
    int initialize() override;
    int createAdapter(Adapter** adapter) override;
    int getPdList(ArrayList<PhysicalDevice*>** list) override;
    int getUncfgPdList(ArrayList<PhysicalDevice*>** list) override;
    int getRmCfg(RmCfg** cfg) override;
    int deleteVd(VdId* id, uint8_t skipExposureCheck, uint8_t force, uint8_t discardCache) override;
    int addVd(AddVdParams* request) override;
    int createSvd(VirtualDisk* vdTemplate, ArrayList<ArrayList<PhysicalDevice*>*>* spans,
                  AddVdParams* request) override;
    int getEmptyVd(VirtualDisk** vd, uint8_t raidLevel, uint8_t stripSize, uint8_t currentCachePolicy,
                   uint8_t defaultCachePolicy, uint8_t encryption) override;
    int isCfgQuerySupportedA(uint8_t* supported) override;
    int isCfgQuerySupportedB(DiskGroup* group, uint8_t* supported) override;
    int getSystemPdList(ArrayList<PhysicalDevice*>** list) override;
    int getPinnedTargetIdsList(ZR_LD_TARGET_ID_LIST** list) override;
    uint8_t isTargetIdUsed(uint8_t targetId, uint8_t refresh) override;
    int sortVdList(ArrayList<VirtualDisk*>* list) override;
    int createRmCfgFor(ZR_CONFIG_DATA* record, RmCfg** cfg) override;
    int getPdListInLd(ArrayList<PhysicalDevice*>* list, uint8_t targetId) override;
    int getEnclPDInfo(uint16_t deviceId, _ZR_PD_INFO* info) override;
    int getEnclListInfo(uint8_t* list) override;
    int isVdOptimal(uint8_t* optimal) override;
    int isPdOptimal(uint8_t* optimal) override;
    int getNonOptVdCount(uint16_t* count) override;
    int getZrCfgData(ZR_CONFIG_DATA** record) override;
    // The whole extended enclosure list in a new buffer the caller frees
    // (delete[]); RmDataMfiEnclosures.cpp.
    int getZrExtEnclList(uint8_t** list) override;

    // The whole configuration: clear, save to a file, restore from one
    // (RmDataMfiConfigFile.cpp).
    int clearConfiguration(uint8_t force) override;
    int saveConfiguration(const char* path) override;
    int restoreConfiguration(const char* path) override;
    // Foreign configurations (RmDataMfiForeign.cpp).
    int getFrnCfgCount(uint8_t* status) override;
    int getFrnRmCfg(RmCfg** cfg, uint8_t index, uint8_t mode) override;
    int importFrnCfg(uint8_t index) override;
    int clearFrnCfg(uint8_t index) override;
    int getOrphanPdList(ArrayList<PhysicalDevice*>* list) override;
    // Health, missing drives and operating systems (RmDataMfiStatus.cpp).
    int getControllerStatus() override;
    int isDriveMissing(uint16_t arrayRef, uint8_t row) override;
    int isAnyVDhasOS() override;
    // New virtual drives (RmDataMfiCommit.cpp). A builder fills the whole
    // configuration record of a request and gives the request its new
    // virtual drive's id; a commit validates the request, builds its record
    // and adds it.
    int commitConfig(UnCfgdVdOnFreshPd* request) override;
    int commitConfig(UnCfgdVdOnFreeSpOnPd* request) override;
    int fillWrCfgStructForFreshPds(UnCfgdVdOnFreshPd* request, std::vector<uint8_t>* record);
    int fillWrCfgStructForFreeSpOnPds(UnCfgdVdOnFreeSpOnPd* request, std::vector<uint8_t>* record);
    // The cache-policy byte of a new virtual drive.
    int getCachePolicy(UnConfiguredVd* request, uint8_t* policy);
    // Spins up the spun-down drives of the span lists when the controller
    // wants that before a configuration; drives whose spin-up was refused
    // are sent again by the next call, without being gathered again.
    int SpinUpPds(ArrayList<ArrayList<PhysicalDevice*>*>* spans, uint32_t* spunUp, uint32_t* total) override;
    // The automatic configuration (RmDataMfiAutoConfig.cpp). The caller
    // allocates the record as a zeroed block of new uint8_t[] of at least
    // getAutoConfigSize bytes: createAutoConfig fills no more than the
    // controller's most arrays (32 at most) and an LD on each, and
    // commitAutoConfig sends and frees it.
    int getAutoConfigSize(uint32_t* bytes);
    int createAutoConfig(ZR_CONFIG_DATA* record, uint8_t redundant, uint8_t secure,
                         uint8_t protectionInfo) override;
    int commitAutoConfig(ZR_CONFIG_DATA* record) override;
    // Appends one array of the selected drives; the drives placed (0 when
    // none was), or a failing status. Sets sizesDiffer when their sizes do.
    int AddToArray(ZR_CONFIG_DATA* record, ZR_CTRL_INFO* info, uint8_t* table, uint8_t* selection,
                   uint8_t count, uint8_t* sizesDiffer);
    // The level and sizes of an LD on the record's next array; a free target
    // id, or -1.
    int GetNextLdParams(ZR_CONFIG_DATA* record, ZR_CTRL_INFO* info, uint8_t* level, uint64_t* raid0Size,
                        uint64_t* redundantSize);
    // Appends the LD of the record's next array.
    int AddLogicalDrive(ZR_CONFIG_DATA* record, uint8_t targetId, uint8_t level, uint8_t drives,
                        uint8_t stripCode, uint8_t access, uint8_t cachePolicy, uint8_t diskCache,
                        uint8_t noBgi, uint64_t size, uint8_t encryption, uint8_t powerPolicy, uint8_t pi);
    // SSD caching (RmDataMfiCache.cpp).
    int getTLVdCount(uint8_t* count) override;
    int getTierlynState(uint8_t* state) override;
    int getSscdTargetIdsList(ZR_LD_TARGET_ID_LIST** list, uint8_t targetId) override;
    int setSscdTargetIdsList(uint8_t targetId, uint8_t add) override;
    int getSSDCachingStatus(uint8_t targetId, uint8_t* enabled) override;
    // Snapshots, views and virtual-function maps (RmDataMfiViews.cpp).
    int sendSnapshotCommand(uint32_t mailbox, uint8_t* buffer, uint32_t length) override;
    int getSnapshotInfo(uint8_t targetId, uint8_t** info) override;
    int getViewInfo(uint8_t value, uint8_t* info) override;
    int getViewList(uint8_t** list) override;
    int getZrLDVFMapAffiliationList(uint8_t** list, uint8_t entries) override;
    int setZrLDVFMapAffiliationList(uint8_t* list) override;
    int getLdVfMap(uint8_t* map, uint8_t ldNumber) override;
    int setLdVfMap(uint8_t* map, uint8_t ldNumber, uint16_t value) override;

private:
    template <typename Visit>
    int forEachCacheVd(uint8_t* out, Visit visit);
    int readNewBuffer(uint32_t opcode, uint32_t mbox0, uint32_t length, uint8_t** out);
    int sendVfRecord(uint32_t opcode, uint32_t mbox0, uint8_t* record, uint32_t minimum);
    // Whether array records come in the extended layout, as the controller's
    // Adapter says; -1 without a manager or an adapter.
    int arrayLayout(bool* extended);
    // The cached lists; -1 without the controller's MfiData.
    int readPdList(ZR_PD_LIST** list);
    int readLdList(ZR_LD_LIST** list);
    // The cached configuration record and its length; the read's status.
    int readConfig(uint8_t refresh, ZR_CONFIG_DATA** record, uint32_t* length);
    int countLockedForeign(uint16_t* count, bool ekm);
    void deletePdCache();
    // The first drive of the cache with this device id; none when no drive
    // that answers its id has it.
    PhysicalDevice* cachedPdById(uint16_t deviceId);

    MfiData* mfiData;
    // The device ids of drives gathered for a spin-up that has not yet
    // succeeded; this controller's own.
    std::vector<uint16_t> pendingSpinUp_;
    ArrayList<PhysicalDevice*>* pdListPtr_ = nullptr;
    // The drive records of the enclosures read since the drive cache was
    // made, by device id; a refused read is not kept.
    std::map<uint16_t, _ZR_PD_INFO> enclInfo_;
    // The enclosure lists, fixed and extended, as last read for this cache.
    std::vector<uint8_t> enclList_;
    std::vector<uint8_t> extEnclList_;
    // The drives of the cache by device id, filled as far as a scan from the
    // front has gone: each drive is asked for its id once per cache.
    std::unordered_map<uint16_t, PhysicalDevice*> pdIndex_;
    uint32_t pdIndexed_ = 0;
    // What a search by device id learned of the cache's front: the first
    // searchSettled_ drives each answer it without a request or a log line
    // (no device, refused or read), and the first of them with each id.
    // A search looks here first and walks on from there: every drive is
    // walked once, as an uncut walk from the front would meet it.
    std::unordered_map<uint16_t, PhysicalDevice*> searchIndex_;
    uint32_t searchSettled_ = 0;
    const ArrayList<PhysicalDevice*>* searchList_ = nullptr;
};

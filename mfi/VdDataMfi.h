// The data of one virtual drive of an MFI controller: caches its LD
// information, properties and parameters (from the controller, or from its
// entry of the configuration record), its allowed operations and its spans,
// answers the getters from them, and collects property changes for one
// request at the end of an update. Slots not built yet answer as unbuilt.
#pragma once

#include <memory>
#include <vector>

#include "mfi/VdDataUnbuilt.h"
#include "mfi/VdIdMfi.h"

struct ZR_LD_INFO;
struct ZR_LD_PARAMETERS;
struct ZR_LD_PROPERTIES;

class VdDataMfi : public VdDataUnbuilt {
public:
    // Takes the id.
    VdDataMfi(Controller* controller, VdIdMfi* id);
    // A virtual drive that does not exist yet, with records of its own.
    VdDataMfi(Controller* controller, VdIdMfi* id, uint8_t prl, uint8_t stripe, uint8_t currentCachePolicy,
              uint8_t defaultCachePolicy, uint8_t encryption, uint8_t powerPolicy);
    ~VdDataMfi() override;

    VdIdMfi* getVdId() const { return vdId; }
    // Point the records at the LD's entry of a configuration record.
    void setLdProperties(ZR_LD_PROPERTIES* record) { properties = record; }
    void setLdParameters(ZR_LD_PARAMETERS* record) { parameters = record; }

    int getZrLdInfo();
    int getZrLdProperties();
    int getZrLdParameters();
    // Whether the firmware validates allowed operations; reads them when it does.
    int fetchAllowedOps(uint8_t* validated);
    bool isSscdTypeR1EC();
    int getSSCDType(uint8_t* type);

    int getName(char** name) override;
    int getDefaultCachePolicy(uint8_t* policy) override;
    int getAccessPolicy(uint8_t* policy) override;
    int getDiskCachePolicy(uint8_t* policy) override;
    int getCurrentCachePolicy(uint8_t* policy) override;
    int getPrlR1E(uint8_t* level) override;
    int getPrl(uint8_t* level) override;
    int getRlq(uint8_t* qualifier) override;
    int getSrl(uint8_t* level) override;
    int getStripeSize(uint8_t* code) override;
    int getNumDrivesPerSpan(uint8_t* count) override;
    int getSpanDepth(uint8_t* depth) override;
    int getState(uint8_t* state) override;
    int getConsistentState(uint8_t* state) override;
    int getNoBgi(uint8_t* noBgi) override;
    int getScsiUnmapConfig(uint8_t* enabled) override;
    int getVdProgress(uint8_t* progress) override;
    int getVdAllowedOps(uint32_t* ops) override;
    int getVdDataSize(uint64_t* blocks) override;
    int getVdDataAndRedundancySize(uint64_t* data, uint64_t* redundancy) override;
    int getSpanList(ArrayList<Span*>** spans) override;
    int getStartBlock(uint64_t* block) override;
    int getSpanBlocks(uint64_t* blocks, uint8_t index) override;
    int getEncryptionType(uint8_t* type) override;
    int getBadBlockStatus(uint8_t* status) override;
    int getSscdTargetIdsList(ZR_LD_TARGET_ID_LIST** list) override;
    int setName(const char* name) override;
    int setdefaultCachePolicy(uint8_t policy) override;
    int setAccessPolicy(uint8_t policy) override;
    int setDiskCachePolicy(uint8_t policy) override;
    int setCurrentCachePolicy(uint8_t policy) override;
    int setNoBgi(uint8_t noBgi) override;
    int fetchLdProperties() override;
    int endUpdate() override;
    int addSpan(Span* span) override;
    int getReservedStatus() override;
    int markInConfig() override;
    int setNonShared(uint8_t nonShared) override;
    int getLdPropFlag25Bit2(uint8_t* value) override;
    int isSnapshotEnabled() override;
    bool isVdSSCD() override;
    int getLdInfoSize(uint64_t* blocks) override;
    int getPowerPolicy(uint8_t* policy) override;
    int setPowerPolicy(uint8_t policy) override;
    int getCurrentPowerSavingsPolicy(uint8_t* policy) override;
    int getDsblPIInfo(uint8_t* value) override;
    int setDsblPIInfo(uint8_t value) override;
    int getCurrentAccessPolicy(uint8_t* policy) override;
    int getAccessPolicyStatus(uint8_t* status) override;
    int getPowerSavingsOptions(uint8_t* options) override;
    int getEmulationType(uint8_t* type) override;
    int getCachebypassType(uint8_t* size, uint8_t* mode) override;
    int getForceEmulation(uint8_t* value) override;
    int setEmulationType(uint8_t type) override;
    int setCachebypassType(uint8_t size, uint8_t mode) override;
    int setForceEmulation(uint8_t value) override;
    int setScsiUnmap(uint8_t value) override;
    int getLdInfoFlagBit2() override;
    int getLdInfoFlagBit3() override;
    bool isVolumeEPD() override;

private:
    // One field of a record, fetched first when the record is not held.
    template <typename Record, typename Read>
    int fromRecord(Record*& record, int (VdDataMfi::*fetch)(), const char* label, uint8_t* out, Read read);
    template <typename Change>
    int changeProperties(Change change);
    uint8_t targetId() const { return static_cast<uint8_t>(vdId->getTargetId()); }

    uint8_t hasBootPartition = 0;
    uint8_t hasUserPartition = 0;
    uint8_t inConfig = 0;
    uint8_t dirty = 0;
    ZR_LD_PROPERTIES* properties = nullptr;
    ZR_LD_PARAMETERS* parameters = nullptr;
    ZR_LD_INFO* info = nullptr;
    uint8_t allowedOps[4] = {};
    uint8_t allowedOpsExt[8] = {};
    ArrayList<Span*>* spans = nullptr;
    VdIdMfi* vdId;
    // Every information buffer read stays until the object goes, since a
    // record pointer may still refer to it.
    std::vector<std::unique_ptr<ZR_LD_INFO>> infoBuffers;
    std::unique_ptr<ZR_LD_PROPERTIES> ownProperties;
    std::unique_ptr<ZR_LD_PARAMETERS> ownParameters;
};

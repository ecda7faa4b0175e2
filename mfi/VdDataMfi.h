// The data of one virtual drive of an MFI controller: caches its LD
// information, properties and parameters (from the controller, or from its
// entry of the configuration record), its allowed operations and its spans,
// answers the getters from them, and collects property changes for one
// request at the end of an update. It also builds what the user sees of the
// drive (table rows, detail views, legends) and answers the allowed-operation,
// progress and partition questions. Slots not built yet answer as unbuilt.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mfi/VdDataUnbuilt.h"
#include "mfi/VdIdMfi.h"

struct ZR_LD_INFO;
struct ZR_LD_PARAMETERS;
struct ZR_LD_PROPERTIES;

// The allowed-operation tests with an answer through their argument:
// X(name, byte, bit, rule). Validated, the answer is the bit (Inverted: its
// complement); not validated it is 1 (LastRead: the bit of the word as last
// read). A failed fetch returns its status and leaves the answer alone.
#define VD_ALLOWED_OP_OUT_TESTS(X)           \
    X(isVdValidToStartInit, 0, 0, Plain)     \
    X(isVdValidToFullFGInit, 3, 0, Inverted) \
    X(isVdValidToStopInit, 0, 1, Plain)      \
    X(isVdValidToStartCC, 0, 2, Plain)       \
    X(isVdValidToStopCC, 0, 3, Plain)        \
    X(isVdValidToStartRecon, 0, 4, Plain)    \
    X(isVdValidToDelete, 0, 5, Plain)        \
    X(isVdValidToMakeSecure, 0, 6, Plain)    \
    X(validToSuspendCCBGI, 2, 1, Plain)      \
    X(validToSuspendRecon, 2, 3, Plain)      \
    X(validToResumeCCBGI, 2, 2, Plain)       \
    X(validToResumeRecon, 2, 4, Plain)       \
    X(isDisassociatedSSC, 3, 1, Plain)       \
    X(canBeAsstdToSSC, 1, 6, LastRead)

// The allowed-operation tests that answer as their result: X(name, byte,
// bit, not validated, failed fetch). Bytes from 4 are the extension's.
#define VD_ALLOWED_OP_BOOL_TESTS(X)                \
    X(isJoinMirrorSet, 2, 0, true, true)           \
    X(isBreakMirrorSet, 1, 7, true, true)          \
    X(isStartSecureEraseAllowed, 2, 5, true, true) \
    X(isDisablePIAllowed, 3, 2, false, true)       \
    X(isAllowedOpByte3Bit5, 3, 5, true, true)      \
    X(isAllowedOpByte3Bit6, 3, 6, true, true)      \
    X(isAllowedOpByte8Bit0, 4, 0, true, true)      \
    X(isAllowedOpByte8Bit2, 4, 2, true, true)

// Whether an operation runs or is paused: X(name, progress bit).
#define VD_IN_PROGRESS_TESTS(X) \
    X(isFGIInProgress, 0x04)    \
    X(isCCInProgress, 0x01)     \
    X(isBGIInProgress, 0x02)    \
    X(isERASEInProgress, 0x10)  \
    X(isReconInProgress, 0x08)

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

    // ---- What the user sees (VdDataMfiRows.cpp, VdDataMfiDetail.cpp).
    int getVdInfo(json::Object& row) override;
    int getForeignVdInfo(json::Object& row) override;
    int EpdInfo(json::Object& row) override;
    int getVdDetldInfo(json::Object& out) override;
    int getJbodDetldInfo(json::Object& out) override;
    int VdInfo(json::Object& out) override;
    int getVDOverAllHealth(int* health, int* reason) override;
    std::string getVdLegend(int oem) override;
    std::string getEpdLegend(uint8_t isEpd) override;
    int getVdCreatedInfo(uint32_t seconds, VdCreatedTime* created) override;
    int getVdCreatedDateTime(std::string& date, std::string& time) override;
    // The RAID level text ("5", "10", ...); left alone for other levels.
    int getRAIDLvl(std::string& level);
    // The number of the drive group that holds the target id.
    int getDgIndex(uint8_t targetId, uint8_t* dgNumber);
    // "RW", "R" or "-": how the SSD cache serves the target id.
    int getCacheDetails(uint8_t targetId, std::string& text);
    int isCcScheduleOn(uint8_t* on);
    int getNumberOfDrives(uint8_t* count);

    // ---- Allowed operations and progress (VdDataMfiAllowedOps.cpp).
#define VD_DECLARE_OUT_TEST(name, byte, bit, rule) int name(uint8_t* out) override;
#define VD_DECLARE_BOOL_TEST(name, byte, bit, unvalidated, failed) bool name() override;
#define VD_DECLARE_PROGRESS_TEST(name, bit) int name(uint8_t* inProgress) override;
    VD_ALLOWED_OP_OUT_TESTS(VD_DECLARE_OUT_TEST)
    VD_ALLOWED_OP_BOOL_TESTS(VD_DECLARE_BOOL_TEST)
    VD_IN_PROGRESS_TESTS(VD_DECLARE_PROGRESS_TEST)
#undef VD_DECLARE_OUT_TEST
#undef VD_DECLARE_BOOL_TEST
#undef VD_DECLARE_PROGRESS_TEST
    bool isStopSecureEraseAllowed() override;
    int getMirrorSetInfo(uint8_t** record) override;

    // ---- Operations (VdDataMfiOperations.cpp).
    // Sends the opcode with the LD reference and the flag in mailbox word 1.
    int startVdOperations(uint32_t opcode, uint32_t flag);
    int startCC() override;
    int stopCC() override;
    int startInit() override;
    int startFullInit() override;
    int stopInit() override;
    int makeSecure() override;
    int hideVd() override;
    int unhideVd() override;
    int hideDg() override;
    int unhideDg() override;
    int suspendRecon() override;
    int resumeRecon() override;
    int suspendCCBGI() override;
    int resumeCCBGI() override;
    int transportDg(uint32_t options) override;
    int clearTransportDg() override;
    int setConsistentState(uint8_t state) override;
    int clearVdBadBlock() override;
    int setRemoveBlockedAccess(uint8_t allVds) override;
    // -1, nothing sent, for more drives than the record holds.
    int startRecons(uint8_t raidLevel, uint8_t kind, ArrayList<PhysicalDevice*>* drives,
                    uint8_t percentage) override;
    int VdBreakMirror() override;
    int VdJoinMirror(uint32_t options) override;
    int startSecureErase(uint8_t type, uint8_t extra, uint8_t patternA, uint8_t patternB) override;
    int stopSecureErase() override;
    int disablePI() override;

    // ---- Drives and sectors (VdDataMfiSectors.cpp).
    int getBlockSizeOfVd(uint16_t* bytes) override;
    int isVdEmulated(uint16_t* emulated) override;
    int readVdSectors(uint8_t* buffer, uint64_t firstLba, uint32_t blocks) override;
    int scanPartitions();
    int hasPartitions() override;
    int hasOs() override;
    int isOsPresent() override;

private:
    // One field of a record, fetched first when the record is not held.
    template <typename Record, typename Read>
    int fromRecord(Record*& record, int (VdDataMfi::*fetch)(), const char* label, uint8_t* out, Read read);
    template <typename Change>
    int changeProperties(Change change);
    uint8_t targetId() const { return static_cast<uint8_t>(vdId->getTargetId()); }
    // ZR_LD_REF as a mailbox word: the target id, then the sequence number.
    uint32_t ldReference() const;
    int sendLdRequest(uint32_t opcode, uint32_t mbox0, uint32_t mbox1, void* data, uint32_t length);
    // The bit of the allowed-operation words as last read (bytes from 4 are
    // the extension's).
    bool allowedBit(uint8_t byte, uint8_t bit) const;
    int progressBitSet(const char* name, uint8_t bit, uint8_t* inProgress);
    // The controller's Adapter, none without a RAID manager or adapter.
    Adapter* adapterOfVd();
    // The drives of the LD, as the RAID manager lists them; -1 without one.
    int drivesOfLd(ArrayList<PhysicalDevice*>* drives);
    // Blocks as kilobytes, by the drives' block size.
    uint64_t scaledKiB(uint64_t blocks);
    bool allDrivesOfType2();
    // The VD table row's columns after its name (shared by both tables).
    int fillVdRow(json::Object& row, bool foreign);
    int fillDetailProperties(json::Object& properties);
    void addGuidMember(json::Object& properties);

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

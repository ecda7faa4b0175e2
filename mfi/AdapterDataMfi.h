// The controller data of an MFI controller: a cache of the firmware records
// it reads (each fetched on first use and kept for the object's life, a
// failed fetch tried again by the next use), the batched commit of the
// controller properties and BIOS settings, and the controller-level queries
// and requests. Slots not built yet answer as unbuilt.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "mfi/AdapterDataMfiTables.h"
#include "mfi/AdapterDataUnbuilt.h"
#include "records/mfi/ZrSasTopology.h"

struct ZR_BIOS_DATA;
struct ZR_BBU_CAPACITY_INFO;
struct ZR_BBU_DESIGN_INFO;
struct ZR_BBU_PROPERTIES;
struct ZR_BBU_STATUS;
struct ZR_CTLR_PROP;
struct ZR_CTLR_PROP_EXT;
struct ZR_CTRL_INFO;
struct ZR_CTRL_TIME;
struct ZR_EVT_LOG_INFO;
struct ZR_IMAGE_COMPONENT;
struct ZR_IMAGE_COMPONENT_LIST;
struct ZR_MFC_BOARD_INFO;
struct ZR_MFC_DATA;
struct ZR_MUX_INFO;
struct ZR_PR_PROPERTIES_HEAD;
struct ConfigPageRequest;
struct HlDriverInfo;
struct HlPciInfo;

class AdapterDataMfi : public AdapterDataUnbuilt {
public:
    AdapterDataMfi(Controller* controller, RaidElementId* id);
    ~AdapterDataMfi() override;

    // ---- Fetchers: 0 when the record is held, else the status of the
    // request that failed.
    int getCtlrInfo();
    // The 64-byte record, and the extended one when the controller has it;
    // the status of the first.
    int getZrCtlrProp();
    int getBIOSData();
    int getMFCdata();
    // Fetched on every call.
    int getConfigAllowedOps();
    int getBatteryInfo();
    int getBatteryCapacityInfo();
    int getBatteryDesignInfo();
    int getBBUProperties();
    // The active, backup and pending image lists, fetched anew on every call.
    int getImageComponentList();

    // One image component list as held.
    class ImageList {
    public:
        bool held() const { return !bytes.empty(); }
        // The entries the list holds; never more than its bytes carry.
        uint32_t count() const;
        const ZR_IMAGE_COMPONENT& entry(uint32_t index) const;

        std::vector<uint8_t> bytes;
    };

    // The held records, none before a successful fetch.
    const ZR_CTRL_INFO* ctrlInfoRecord() const { return ctrlInfo.get(); }
    const ZR_CTLR_PROP* ctlrPropRecord() const { return ctlrProp.get(); }
    const ZR_CTLR_PROP_EXT* ctlrPropExtRecord() const { return ctlrPropExt.get(); }
    const ZR_BIOS_DATA* biosDataRecord() const { return biosData.get(); }
    const ZR_MFC_DATA* mfcDataRecord() const { return mfcData.get(); }
    const ZR_BBU_STATUS* bbuStatusRecord() const { return bbuStatus.get(); }
    const ZR_BBU_PROPERTIES* bbuPropertiesRecord() const { return bbuProperties.get(); }
    const ImageList& activeImages() const { return imageComponents; }
    const ImageList& backupImages() const { return backupImageComponents; }
    const ImageList& pendingImages() const { return pendingImageComponents; }
    int32_t getPendingImageCount() const { return pendingImageCount; }
    const uint8_t* configAllowedOpsRecord() const { return configAllowedOps; }
    bool isCtlrPropDirty() const { return ctlrPropDirty != 0; }
    bool isCtlrPropExtDirty() const { return ctlrPropExtDirty != 0; }
    bool isBiosDataDirty() const { return biosDataDirty != 0; }

    // ---- Commit of the cached properties and BIOS settings.
    // A setter of one field of the properties (either form) or the BIOS
    // settings: ensures the record, writes the input under the rule and marks
    // the record for its end call; sends nothing. -1 without an input.
    int setField(const char* name, MfiRecord record, ZrField field, FieldRule rule, const uint64_t* input);
    int beginCtlrPropUpdate() override;
    int endCtlrPropUpdate() override;
    int endCtlrPropExtUpdate() override;
    int beginBIOSDataUpdate() override;
    int endBIOSDataUpdate() override;

    // ---- Controller properties (AdapterDataMfiProperties.cpp).
#define MFI_DECLARE_PROPERTY(getter, T, setter, In, field, rule) \
    int getter(T* value) override;                               \
    int setter(In value) override;
#define MFI_DECLARE_WRITE_ONLY(setter, In, field, rule) int setter(In value) override;
    MFI_PROPERTY_PAIRS(MFI_DECLARE_PROPERTY, MFI_DECLARE_WRITE_ONLY)
#undef MFI_DECLARE_PROPERTY
#undef MFI_DECLARE_WRITE_ONLY
    int getSecurityKeyPerPD(uint8_t* unused) override;
    int getSecureAllPDs(uint8_t* unused) override;
    int setSecurityKeyPerPD(uint8_t* unused) override;
    int setSecureAllPDs(uint8_t* unused) override;
    int getalarmState(uint8_t* state) override;
    int setalarmState(uint8_t state) override;
    int getKeyID(std::string& keyId, uint8_t selector) override;
    int setKeyID(const std::string& keyId) override;
    int setfactoryDefaults() override;
    int getPciSlotNumber(uint8_t* slot) override;

    // ---- Field accessors of the properties and BIOS settings, from their
    // table, and those of several fields (AdapterDataMfiAccessors.cpp).
#define MFI_DECLARE_GETTER(op, T, record, field, rule, map) int op(T* out) override;
#define MFI_DECLARE_SETTER(op, In, record, field, rule, map) int op(In value) override;
    MFI_FIELD_ACCESSORS(MFI_DECLARE_GETTER, MFI_DECLARE_SETTER)
#undef MFI_DECLARE_GETTER
#undef MFI_DECLARE_SETTER
    int setBootVd(VirtualDisk* vd) override;
    int setBootVd(PhysicalDevice* pd) override;
    int unsetBootVd() override;
    int getBootVdId(VdId** id) override;
    int getBootPdDevId(uint16_t* deviceId) override;
    int getPerfTunerValue(uint8_t mode, uint8_t* first, uint8_t* second) override;
    int setPerfTunerValue(uint8_t mode, uint8_t first, uint8_t second) override;
    int setAllCopyback(uint32_t* state) override;
    int isAutoSnapshotSupported(uint8_t* unused) override;
    int setAutoSnapshotSupport(uint8_t unused) override;
    int isAutoDeleteLastSnapshotSupported(uint8_t* unused) override;
    int setAutoDeleteLastSnapshotSupport(uint8_t unused) override;
    int setDefaultViewSpace(uint8_t value) override;
    int setAutoSnapshotSpace(uint8_t value) override;

    // ---- Read-only queries of the cached records, from the tables.
#define MFI_DECLARE_STATUS(op, T, record, field, rule) int op(T* out) override;
#define MFI_DECLARE_ANSWER(op, record, field, rule, onFailure) bool op() override;
#define MFI_DECLARE_INT_ANSWER(op, record, field, rule) int op() override;
    MFI_RECORD_QUERIES(MFI_DECLARE_STATUS, MFI_DECLARE_ANSWER, MFI_DECLARE_INT_ANSWER)
#undef MFI_DECLARE_STATUS
#undef MFI_DECLARE_ANSWER
#undef MFI_DECLARE_INT_ANSWER

    // ---- Capability queries beyond the table (AdapterDataMfiCapabilities.cpp).
    int doesAppNeedToBeUpdated(uint8_t* needed, uint16_t* fwVersion, uint16_t* appVersion) override;
    int doesFwNeedToBeUpdated(uint8_t* needed, uint16_t* fwVersion, uint16_t* appVersion) override;
    int isupgradableCPLD(uint32_t* upgradable) override;
    int istempSensorCtrlSpt(uint8_t* present, uint8_t* temperature) override;
    int istempSensorRocSpt(uint8_t* present, uint8_t* temperature) override;
    bool isCtrlASD() override;
    bool isLDExtensionSupported() override;
    bool isSupportZrArrayExt() override;
    // The firmware's validation of drive operations, through the interface.
    int queryAllowedOpValidation(uint8_t* answer);

    // ---- Configuration limits the model asks.
    int isSRL03Supported(uint8_t* supported) override;
    int getMaxAllowedVd(uint8_t* count) override;
    int getMaxLdPerArray(uint8_t* count) override;
    int isSnapshotSupported(uint8_t* supported) override;
    int isSSCSupported(uint8_t* supported) override;
    int getMaxConfigurableSSCSize(uint16_t* size) override;
    int getCurrentSSCSize(uint16_t* size) override;
    int isEnhancedRaid1Esupported(uint8_t* supported) override;

    // ---- RAID levels, spans, strips and cache policies
    // (AdapterDataMfiRaidLevels.cpp).
    int isSlicingSupportedWithSpanning(uint8_t* supported) override;
    int getDefaultWrPolicy(uint8_t* policy) override;
    int getDefaultRdPolicy(uint8_t* policy) override;
    int getDefaultCachePolicy(uint8_t* policy) override;
    int getDefaultWriteCacheBadBBU(uint8_t* value) override;
    int getDefaultDiskCachePolicy(uint8_t* policy) override;
    int getSupportedRaidLevels(ArrayList<unsigned char>** levels) override;
    bool isMultiSpanRaidLevel(uint8_t level) override;
    int getMinPdPerSpan(uint8_t* count, uint8_t level) override;
    int getMaxPdPerSpan(uint8_t* count, uint8_t level) override;
    int getMinSpanCount(uint8_t* count, uint8_t level) override;
    int getMaxSpanCount(uint8_t* count, uint8_t level) override;
    int getValidStrpSzLst(ArrayList<unsigned char>** codes) override;
    int getValidWrPolicyLst(ArrayList<unsigned char>** policies) override;
    int getValidRdPolicyLst(ArrayList<unsigned char>** policies) override;
    int getValidCachePolicy(ArrayList<unsigned char>** policies) override;
    int getPartitionsInDDF(uint8_t* count) override;
    bool getSupportedRaidLevelsForBV(uint8_t level) override;
    int getWrPolicyDefaultChng(uint8_t* policy) override;
    int getValidWrPolicyLstChng(ArrayList<unsigned char>** policies) override;

    // ---- Diagnostics (AdapterDataMfiDiagnostics.cpp).
    int startDiagPhyLoopBackTest(uint8_t selector, json::Array& results, bool* allPassed) override;
    int startDiag(uint32_t value, json::Array* results) override;
    int adpBBUTest() override;
    int startManualLearnCycle() override;
    int getMemScrubPatterns(uint8_t** record) override;
    int setMemScrubPattern(int pattern, uint8_t flag) override;
    int adpFlashErase(uint64_t* badBlocks, bool erase, uint64_t* flashSize) override;
    int setFirmwareDebug(uint16_t variable, uint8_t option, uint64_t level) override;

    // ---- Multiplexers, link speed and expanders
    // (AdapterDataMfiSasControl.cpp).
    // The mux record, fetched once.
    int getMuxInfo();
    int getMuxCount(uint8_t* count) override;
    int getMuxMode(uint8_t* mode, uint8_t index) override;
    int setMuxMode(uint8_t mode, uint8_t index) override;
    int beginMuxModeUpdate() override;
    int endMuxModeUpdate() override;
    int setLinkSpeed(uint32_t phy, uint32_t speed) override;
    int GetExpanderNumPhy(uint64_t sasAddress, uint8_t* count) override;
    // The text of a SAS link speed code; "N/A" for a code without one.
    static const char* GetSASPhyLinkSpeed(uint8_t code);

    // ---- Configuration pages (AdapterDataMfiConfigPages.cpp).
    int getConfigPageInfo(uint32_t phy, uint8_t* page) override;
    int getConfigPageInfoMPI2(uint32_t phy, uint8_t* page) override;
    int getConfigPageGeneric(uint32_t pageType, uint32_t extPageType, uint32_t pageNumber,
                             uint32_t pageAddress, uint8_t nvram, uint8_t** page, uint32_t* length) override;
    int readManufacturingPage(uint32_t pageType, uint32_t extPageType, uint32_t pageNumber,
                              uint32_t pageAddress, uint8_t nvram, uint8_t** page, uint32_t* length) override;
    int writeManufacturingPage(uint32_t pageType, uint32_t extPageType, uint32_t pageNumber,
                               uint32_t pageAddress, uint8_t nvram, uint8_t** page,
                               uint32_t* length) override;
    // The page's 4-byte header.
    int getConfigPageHeader(uint32_t pageType, uint32_t extPageType, uint32_t pageNumber,
                            uint32_t pageAddress, uint32_t* header);

    // ---- Drive-security lock key (AdapterDataMfiSecurity.cpp).
    int destroyLockKey() override;
    int createLockKey(const char* securityKey, const char* passPhrase, const char* keyId, uint8_t volatileKey,
                      uint8_t mode) override;
    int rekeyLock(const char* securityKey) override;
    int lockKeyFromEscrow(const char* escrowKey) override;
    int verifyLockKey(const char* securityKey, uint8_t flag) override;
    int isPassPhraseError(uint8_t* answer) override;
    int getSuggestedSecurityKey(std::string& key) override;
    int islockKeyRebootRequired(uint8_t* required) override;
    int createLockKeyUseEKMS(uint8_t mode) override;
    int RekeyLockKeyinEKMS() override;

    // ---- Preserved cache and SSD caching (AdapterDataMfiCaches.cpp).
    int showSSCDFlush(json::Array& rows) override;
    int getPreservedCacheVDBits(uint8_t* bits) override;
    int getPreservedCacheVDBitsExt(uint8_t* bits) override;
    int clearPreservedCacheData(uint8_t targetId) override;
    int getSscdTargetIds(ZR_LD_TARGET_ID_LIST** list, uint8_t targetId) override;
    int setSscdTargetIds(ZR_LD_TARGET_ID_LIST* list) override;
    int sscForceFlush(bool flag, uint8_t value) override;
    int getCurrentConfigSSCSize(uint64_t* size) override;

    // ---- High availability (AdapterDataMfiHighAvailability.cpp).
    int getControllerHA(uint8_t* mode) override;
    int setControllerHA(uint8_t mode) override;
    int getDomainId(std::string& domainId) override;

    // ---- Snapdump, out-of-band, NVMe and platform security
    // (AdapterDataMfiPlatform.cpp).
    int getOOBInfo(uint8_t* mode, uint16_t* maxPayload, uint16_t* maxPacket, uint8_t kind) override;
    int setOOBInfo(uint8_t mode, uint16_t maxPayload, uint16_t maxPacket) override;
    int getSnapDumpInfo(uint8_t* record) override;
    int setSnapDumpInfo(uint8_t saveCount, uint8_t delay, uint8_t prebootTraceOff) override;
    int getSnapDumpHDR(uint8_t* buffer, uint32_t length) override;
    int getSnapDumpData(uint8_t* buffer, uint8_t dumpId, uint32_t offset, uint32_t length) override;
    int getNVMEErrorList(uint8_t** list) override;
    int sendNVMeRepairRequest(uint16_t enclDeviceId, uint16_t slot, uint8_t operation) override;
    int setInvalidateSlot(const ZR_CTRL_PSEC_SLOT_MGMT_REQ& request) override;
    int exportCSR(ZR_CTRL_PSEC_CSR_REQ_RES* request) override;
    int importCSR(ZR_CTRL_PSEC_CER_CHAIN_REQ* request) override;
    int getMfgExtPage(uint8_t* page, uint8_t pageNumber, uint32_t length) override;
    int getSecurityPage0(uint8_t slotGroup, uint8_t slot, uint32_t length, uint8_t* page) override;
    bool isSelfDiagnosticsSupported() override;
    bool isPlatformSecSupported() override;
    bool isSnapDumpPTBToggleSupported() override;
    bool isCtrlInCertProvMode() override;

    // ---- Configuration permissions, auto-configuration, DPM and AEC
    // (AdapterDataMfiAutoConfig.cpp).
    int getDPMCfg(uint8_t* state, uint8_t* record) override;
    int setDPMState(uint8_t state, uint8_t statistics) override;
    int isClearConfigAllowed(uint8_t* allowed) override;
    int isAddConfigAllowed(uint8_t* allowed) override;
    int startAEC(uint32_t value) override;
    int stopAEC() override;
    int disableAEC() override;
    int setAECCaptureMode(uint32_t mode) override;
    int getAEC(uint8_t* buffer, uint8_t type, uint32_t* value) override;
    int showAECSettings(uint8_t* settings) override;
    int filterAECMask(uint32_t mask, uint8_t type) override;
    int clearAECMask(uint32_t mask, uint8_t type) override;
    int getMaxConfigurablePDs(uint16_t* count) override;
    int getLDSpanList(uint8_t* record) override;
    int setAutoPDCache(uint8_t* behaviour, uint8_t immediate) override;
    int isCtrlhas64VDLimit() override;
    int isWritePolicy(uint8_t* answer) override;
    int getAutoConfigParam(uint8_t* record, uint8_t supported, uint8_t target, uint8_t selector) override;
    int setAutoConfigParam(uint8_t* record, uint8_t immediate) override;

    // ---- Battery (AdapterDataMfiBattery.cpp).
    int getBatteryState(uint32_t* state) override;
    int getBatteryTemperature(uint8_t* temperature) override;
    int getBatteryTemperatureStatus(uint32_t* status) override;
    int getBatteryDeviceName(const char** name) override;
    int setBatteryAutoLearnMode(uint8_t* mode) override;
    int getWritePolicyChngReason(uint8_t* reason) override;
    int getBbuStatus(uint8_t* record) override;
    int isBBUPresent(uint8_t* present) override;
    int isBatteryPackPresent(uint8_t* present) override;
    int getBbuFwStatus(uint32_t* status) override;
    int getBbuOverallStatus(uint8_t* status) override;

    // ---- Controller state (AdapterDataMfiState.cpp).
    int getPersonalitySettings(uint8_t* buffer, uint16_t length) override;
    int adpShutDown(uint8_t value) override;
    int adpRestart(uint8_t value) override;
    int downgrade() override;
    int adpSetSASAdd(uint64_t sasAddress, uint8_t secondGeneration) override;
    int setMaintenanceMode(uint8_t mode) override;
    int getPersonality(uint8_t* record) override;
    int setPersonality(int personality) override;
    int setPersonality(int personality, int profileId) override;
    int getIOVPrivateInfo(uint8_t* record) override;
    bool isSDSsupported() override;
    bool isJBODPersonalitysupported() override;

    // ---- Versions and identity (AdapterDataMfiVersions.cpp).
    int getFwVersion(std::string& version) override;
    int getComponentPackageVersion(char* version) override;
    int getBIOSVersion(std::string& version) override;
    int getProductName(std::string& name) override;
    int getPackageVersion(std::string& version) override;
    int getBootBlkVersion(std::string& version) override;
    int getOem(uint32_t* oem) override;
    int getCtrlManfactureSno(std::string** serial, uint8_t selector) override;
    int getControllerInfo(ZR_CTRL_INFO* info) override;
    int getDualImagesInfo(json::Object& target) override;

    // ---- Basic information and the bus rows (AdapterDataMfiBasics.cpp).
    int getBasicCtrlInfo(json::Object& target) override;
    int getShowBasic(json::Object& section) override;
    int getShowVersion(json::Object& section) override;
    int getShowBus(json::Object& section) override;
    int getShowPendingImages(json::Object& section) override;

    // ---- The other sections of the controller report
    // (AdapterDataMfiShow*.cpp).
    int getShowStatus(json::Object& section) override;
    int getShowClusterInfo(json::Object& section) override;
    int getShowHwConfig(json::Object& section) override;
    int getShowSupportedAdpOperations(json::Object& section) override;
    int getShowSupportedPDOperations(json::Object& section) override;
    int getShowSupportedVDOperations(json::Object& section) override;
    int getSecureEKMSDetails(json::Object& section) override;
    int getShowPolicies(json::Object& section) override;
    int getShowBoot(json::Object& section) override;
    int getShowDefaults(json::Object& section) override;
    int getShowCapabilities(json::Object& section) override;
    int getShowNextSchdTask(json::Object& section) override;
    int getSecureBootDetails(json::Object& section) override;
    // One row of the policies table.
    static void addPolicyRow(const char* policy, const char* current, const char* defaultValue,
                             json::Object& row);

    // ---- Event log, time and cache flush (AdapterDataMfiEvents.cpp).
    int flushCache() override;
    int clearEventLog() override;
    int getEventLogInfo(ZR_EVT_LOG_INFO** info) override;
    int getEventCnt(uint32_t* count, uint32_t startSeqNum, uint32_t selector) override;
    int getEventList(uint32_t startSeqNum, uint8_t* buffer, uint32_t size, uint32_t selector) override;
    // The controller clock into an 8-byte record.
    int getCtrlTime(ZR_CTRL_TIME* time);

    // ---- Connectors, PHYs and lanes, and the auto-configuration behaviour
    // (AdapterDataMfiTopology.cpp).
    int getAutoPDCache(uint8_t* behaviour) override;
    int getConnectorCount(uint8_t* count) override;
    int getConnectorLocation(uint8_t index, uint8_t* location) override;
    int getConnectorName(uint8_t index, std::string** name) override;
    int getConnectorsValue(ZR_SAS_CONNECTORS* connectors) override;
    int getPhyCount(uint32_t* count) override;
    int getPhyConnection(uint8_t* entry, uint8_t index) override;
    int getSASAddress(uint32_t index, uint64_t* address) override;
    int getSASPortNumber(uint32_t index, uint32_t* port) override;
    int getSASPortNumberValid(uint32_t index, uint32_t* valid) override;
    int getConnectorIndex(uint32_t index, uint8_t* connector) override;
    int getLinkSpeed(uint32_t index, uint32_t* speed) override;
    int getAllLaneConnectionInfo(ZR_PCIE_LANE_CONNECTIONS* lanes) override;
    int getLaneConnectionInfo(uint8_t* entry, uint8_t lane) override;
    int isPhyDisable(uint32_t index, uint8_t* disabled) override;
    // Fetch ZR_SAS_CONNECTORS and ZR_SAS_PHY_CONNECTIONS once; 0 when held.
    int getConnectors();
    int getAllPhyConnections();

    // ---- Patrol read and the consistency-check schedule
    // (AdapterDataMfiSchedules.cpp).
    int startPr() override;
    int stopPr() override;
    int suspendPr() override;
    int resumePr() override;
    int setPrMode(uint8_t mode) override;
    int setPRSchedExcludedLdList(ArrayList<uint16_t>* targetIds) override;
    int setSSDPrStatus(uint8_t value) override;
    int getPrMode() override;
    int setPrExecDelay(uint32_t seconds) override;
    uint32_t getPrExecDelay() override;
    // The state byte, or -1 when the status cannot be read.
    int getPrState() override;
    uint32_t getPrNumIteration() override;
    int getPrConcurrentPd() override;
    int getPrNumPdComplete() override;
    int getSSDPrStatus(uint8_t* value) override;
    int setPrStartTime(struct tm* start) override;
    int setMaxConcurrentPD(uint8_t count) override;
    int getMaxConcurrentPD(uint8_t* count) override;
    int getPRSchedExcludedLdList(ArrayList<uint16_t>* targetIds) override;
    int getPatrolReadSchedStartTime(struct tm* start) override;
    int setEPDPrStatus(uint8_t value) override;
    int ccSchedSupported() override;
    int setCcSchedMode(uint8_t mode, ArrayList<uint16_t>* excluded, struct tm* start,
                       int32_t frequency) override;
    int setCcScStartTime(struct tm* start) override;
    int setCcScExecDelay(uint32_t seconds) override;
    int getCcSchedMode(uint8_t* mode) override;
    int getCcSchedExecDelay(uint32_t* seconds) override;
    int getCcSchedStartTime(struct tm* start) override;
    int getCcSchedState(uint8_t* state) override;
    int getCcSchedNumIteration(uint32_t* count) override;
    int getCcSchedNumLdDone(uint8_t* count) override;
    int getCcSchedExcludedLdList(ArrayList<uint16_t>* targetIds) override;
    // The patrol-read record, read afresh; the schedule record, read once.
    int getPrProperties();
    // The fields both forms of the held patrol read properties begin with.
    ZR_PR_PROPERTIES_HEAD prHead() const;
    int setPrProperties();
    int getCcScProperties();
    int setCcScProperties();
    // The 16-byte status records into a caller's buffer.
    int getPrStatus(uint8_t* status);
    int getCcScStatus(uint8_t* status);
    const std::vector<uint8_t>& prPropertiesRecord() const { return prProperties; }
    const std::vector<uint8_t>& ccScheduleRecord() const { return ccSchedule; }

private:
    // The reads both basic-information forms open with: the controller
    // information and the board record.
    int readBasicRecords(ZR_MFC_BOARD_INFO& board);
    // The rows both forms begin with: the model under modelRow, the serial
    // number and the PCI slot.
    int addIdentityRows(json::Object& target, const char* modelRow, const ZR_MFC_BOARD_INFO& board);
    // The manufacturing defaults, then the controller information, as the
    // boot, defaults and capabilities sections open; the first failure.
    int getMfcDataAndCtrlInfo();
    // The PCI information and the driver information answer, kept after
    // the first successful read: neither changes while the program runs.
    int readPciInfo(HlPciInfo* out);
    int readDriverInfo(HlDriverInfo* out);
    // The 24-byte OEM answer, read once: byte 0 the OEM code, byte 2 the
    // SAS-disable flag.
    int getOemAnswer(const uint8_t** answer);
    // The record behind a table row, fetched when not held; null when the
    // fetch fails, with its status.
    const uint8_t* recordFor(MfiRecord record, int* status);
    // One table query: logs, ensures the record and reads the field under the
    // rule; the fetch's status.
    int queryField(const char* name, MfiRecord record, ZrField field, FieldRule rule, uint64_t* value);
    // Ensures the properties and does nothing else, with the debug lines.
    int touchProperties(const char* name);
    // Both passes of one image list into list; pass preset for the size word
    // of the second pass.
    int fetchImageList(uint8_t selector, ImageList& list, uint32_t* firstCount, bool presetFromAnswer);
    // The first active component whose name begins with prefix.
    int componentVersion(const char* name, const char* prefix, std::string& version);
    // The BIOS settings' boot device and its kind, marked for the end call.
    int setBootDevice(const char* name, uint16_t device, uint8_t kind);
    // The mux record fetched and the index within its count and its modes.
    int muxIndex(const char* name, uint8_t index);
    // SAS PHY page 1 of a PHY in the older or newer request form.
    int phyPage(const char* name, uint32_t phy, uint8_t* page, bool olderForm);
    int preservedCacheBits(const char* name, uint8_t* bits, uint32_t size);
    int securityPage(const char* name, const ConfigPageRequest& request, uint32_t length, uint8_t* page);
    // A bit of the controller information, logged; onFailure when it cannot
    // be read.
    bool loggedInfoFlag(const char* name, ZrFlag flag, bool onFailure);
    // An allowed-operations bit, all allowed where the firmware does not
    // validate them.
    int configAllowed(const char* name, uint8_t flag, uint8_t* allowed);
    int aecMask(const char* name, uint32_t command, uint32_t mask, uint8_t type);
    // The PHY entry of index in the held table, fetched first; -1 for an
    // index the table does not hold.
    int phyEntry(const char* name, uint32_t index, const ZR_SAS_PHY_CONNECTION** entry);
    // Whether the schedules use their 120-byte forms; the controller
    // information is held.
    bool scheduleExtForm();
    template <typename T, typename Field>
    int ccStatusField(const char* name, T* out, Field field);
    // Stores a start time into a schedule record and writes it back.
    int storeStartTime(std::vector<uint8_t>& record, bool pr, struct tm* start);

    std::unique_ptr<ZR_CTLR_PROP> ctlrProp;
    std::unique_ptr<ZR_CTLR_PROP_EXT> ctlrPropExt;
    // The property records as the controller last gave or took them: what
    // a commit changes is what differs from these.
    std::unique_ptr<ZR_CTLR_PROP> ctlrPropRead;
    std::unique_ptr<ZR_CTLR_PROP_EXT> ctlrPropExtRead;
    std::unique_ptr<ZR_EVT_LOG_INFO> evtLogInfo;
    std::unique_ptr<ZR_BIOS_DATA> biosData;
    ImageList imageComponents;
    ImageList backupImageComponents;
    ImageList pendingImageComponents;
    std::unique_ptr<ZR_CTRL_INFO> ctrlInfo;
    // The OEM answer does not change while the program runs: read once.
    std::optional<std::array<uint8_t, 24>> oemAnswer;
    std::unique_ptr<ZR_BBU_STATUS> bbuStatus;
    std::unique_ptr<HlPciInfo> pciInfo;
    std::unique_ptr<HlDriverInfo> driverInfo;
    std::unique_ptr<ZR_BBU_CAPACITY_INFO> bbuCapacityInfo;
    std::unique_ptr<ZR_BBU_DESIGN_INFO> bbuDesignInfo;
    std::unique_ptr<ZR_BBU_PROPERTIES> bbuProperties;
    std::unique_ptr<ZR_MFC_DATA> mfcData;
    std::unique_ptr<ZR_MUX_INFO> muxInfo;
    uint8_t muxChanged = 0;
    // ZR_CONFIG_ALLOWED_OPS, valid after a successful fetch.
    uint8_t configAllowedOps[4] = {};
    uint8_t ctlrPropDirty = 0;
    uint8_t ctlrPropExtDirty = 0;
    uint8_t biosDataDirty = 0;
    int32_t pendingImageCount = 0;
    // The battery's device name, terminated within its 22 bytes.
    char batteryDeviceName[23] = {};
    std::unique_ptr<ZR_SAS_CONNECTORS> sasConnectors;
    std::unique_ptr<ZR_SAS_PHY_CONNECTIONS> phyConnections;
    // The schedule records in the form the LD-extension bit chose.
    std::vector<uint8_t> prProperties;
    std::vector<uint8_t> ccSchedule;
};

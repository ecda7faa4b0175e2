// The controller data of an MFI controller: a cache of the firmware records
// it reads (each fetched on first use and kept for the object's life, a
// failed fetch tried again by the next use), the batched commit of the
// controller properties and BIOS settings, and the controller-level queries
// and requests. Slots not built yet answer as unbuilt.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "mfi/AdapterDataMfiTables.h"
#include "mfi/AdapterDataUnbuilt.h"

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
struct ZR_MFC_DATA;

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
    int getShowBus(json::Object& section) override;

    // ---- Event log, time and cache flush (AdapterDataMfiEvents.cpp).
    int flushCache() override;
    int clearEventLog() override;
    int getEventLogInfo(ZR_EVT_LOG_INFO** info) override;
    int getEventCnt(uint32_t* count, uint32_t startSeqNum, uint32_t selector) override;
    int getEventList(uint32_t startSeqNum, uint8_t* buffer, uint32_t size, uint32_t selector) override;
    // The controller clock into an 8-byte record.
    int getCtrlTime(ZR_CTRL_TIME* time);

private:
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

    std::unique_ptr<ZR_CTLR_PROP> ctlrProp;
    std::unique_ptr<ZR_CTLR_PROP_EXT> ctlrPropExt;
    std::unique_ptr<ZR_EVT_LOG_INFO> evtLogInfo;
    std::unique_ptr<ZR_BIOS_DATA> biosData;
    ImageList imageComponents;
    ImageList backupImageComponents;
    ImageList pendingImageComponents;
    std::unique_ptr<ZR_CTRL_INFO> ctrlInfo;
    std::unique_ptr<ZR_BBU_STATUS> bbuStatus;
    std::unique_ptr<ZR_BBU_CAPACITY_INFO> bbuCapacityInfo;
    std::unique_ptr<ZR_BBU_DESIGN_INFO> bbuDesignInfo;
    std::unique_ptr<ZR_BBU_PROPERTIES> bbuProperties;
    std::unique_ptr<ZR_MFC_DATA> mfcData;
    // ZR_CONFIG_ALLOWED_OPS, valid after a successful fetch.
    uint8_t configAllowedOps[4] = {};
    uint8_t ctlrPropDirty = 0;
    uint8_t ctlrPropExtDirty = 0;
    uint8_t biosDataDirty = 0;
    int32_t pendingImageCount = 0;
    // The battery's device name, terminated within its 22 bytes.
    char batteryDeviceName[23] = {};
};

// The drive data of one device of an MFI controller (a drive, or an
// enclosure's own device): caches its _ZR_PD_INFO, fetched on first use (a
// failed fetch is tried again by the next call), and answers the attribute
// getters from it. Slots not built yet answer as unbuilt.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "mfi/PdDataUnbuilt.h"
#include "mfi/PdIdMfi.h"
#include "mfi/PdRequestTable.h"
#include "records/mfi/ZrPdCarrier.h"
#include "records/mfi/ZrPdRequests.h"

struct _ZR_PD_INFO;
class DpParams;
class RaidManager;
struct PdDetailContext;

class PdDataMfi : public PdDataUnbuilt {
public:
    // Takes the id.
    PdDataMfi(Controller* controller, PdIdMfi* id);
    ~PdDataMfi() override;

    // Fetches the drive information once; 0 when it is held, -1 without an id.
    int getZrPdInfo();
    PdIdMfi* getPdId() const { return pdId; }
    // The last read of the drive's information was refused.
    bool infoReadRefused() const { return infoRefused; }
    // The drive information as held, none before a successful read.
    const _ZR_PD_INFO* heldInfo() const { return pdInfo.get(); }
    // Holds a record read for this device elsewhere in the same snapshot.
    void adoptInfo(const _ZR_PD_INFO& info);

    int getEnclIndex(uint8_t* index) override;
    int getEnclDeviceId(uint16_t* deviceId) override;
    int getSlotNumber(uint8_t* slot) override;
    int getSeqNum(uint16_t* seqNum) override;
    int getDeviceId(uint16_t* deviceId) override;
    bool isPdWidePortCapable() override;
    int getMediaErrorCount(uint32_t* count) override;
    int getOtherErrorCount(uint32_t* count) override;
    int getPredFailCount(uint32_t* count) override;
    int getLastPredFailEventSeqnum(uint32_t* seqNum) override;
    int getRawSize(uint64_t* blocks) override;
    int getNonCoercedSize(uint64_t* blocks) override;
    int getCoercedSize(uint64_t* blocks) override;
    int getFwState(uint16_t* state) override;
    int getPathInfoSasAddr(uint64_t** addresses) override;
    int getInquiryData(uint8_t** inquiry) override;
    int getDeviceType(uint8_t* type) override;
    int isPdMissing(uint8_t* missing) override;
    int getDeviceInterface(uint8_t* interfaceCode) override;
    int getPhyDeviceType(uint8_t* mediaType) override;
    int getBlockSize(uint16_t* bytes) override;
    int getEmulatedBlockSize(uint16_t* exponent) override;
    int getPdSpeed(uint8_t* speed) override;
    int getPdLinkSpeed(uint8_t* speed) override;
    int getPdCertfiedStatus(uint8_t* status) override;
    int getPdSuppordedStatus(uint8_t* status) override;
    int doesPdContainFrnCfg(uint8_t* foreign) override;
    int setFrnFwState(uint16_t state) override;
    int getFrnFwState(uint16_t* state) override;
    int isAssignedToArray(uint8_t* assigned) override;
    bool isForeign() override;
    int markAssignedToArray() override;
    bool isCommissionedSpare() override;
    int getAssociatedDeviceId(uint16_t* deviceId) override;
    bool isEmergencySpare() override;
    int getPdRef(uint32_t* ref) override;
    int isCopyBackAllowedToStart(uint8_t* allowed) override;
    int isCopyBackAllowedToStop(uint8_t* allowed) override;
    int isReprovisionAllowed(uint8_t* allowed) override;
    int isMakesystemAllowed(uint8_t* allowed) override;
    int isenableSecurityOnJBODAllowed(uint8_t* allowed) override;
    int getPDPowerState(uint16_t* state) override;
    int getPDfdeState(uint16_t* state) override;
    int getPDSecuredState(uint16_t* state) override;
    bool isLockedByForeignKey(uint8_t* locked) override;
    bool isLocked(uint8_t* locked) override;
    int isSatBridgeExists(uint8_t* exists) override;
    int isLockedByEKM(uint8_t* locked) override;
    int isPDPIEligibile(uint16_t* eligible) override;
    int getPDPIType(uint16_t* type) override;
    int getPdTemperatureValue(uint8_t* celsius) override;
    int getWidePortCapable(uint8_t* capable) override;
    int isRebuildSuspendAllowed(uint8_t* allowed) override;
    int isRebuildResumeAllowed(uint8_t* allowed) override;
    int isCopyBackSuspendAllowed(uint8_t* allowed) override;
    int isCopyBackResumeAllowed(uint8_t* allowed) override;
    int isPDprepareforRemoval() override;
    int isPDdisabledForRemoval() override;
    bool isGlobalHSP() override;
    bool isDedicatedHSP() override;
    bool isPartOfVD() override;
    int getDeviceInterfaceType(uint8_t* interfaceType) override;
    int isPdValidToMakeGHS(uint8_t* valid) override;
    int getPDInfo(_ZR_PD_INFO* info) override;
    int getPDVendorName(char* vendor) override;
    int isPdEpd(uint32_t* epd) override;

    // The DFF/SMART summary record (DCMD 0x02020100), fetched once like the
    // drive record, and the bit read from it (PdDataMfiOps.cpp).
    int getZrPdDFFInfo();
    int isPdServiceable(uint8_t* serviceable) override;

    // Placement in enclosures (PdDataMfiPlacement.cpp).
    int getEnclosurePosition(uint8_t* position, uint8_t skipCheck) override;
    int getEnclosureConnectorIndex(uint8_t* index, uint8_t skipCheck) override;
    int getEnclosureConnectorName(std::string** name, uint8_t skipCheck) override;
    bool isPdInEnclosure() override;
    int getEnclPartnerDevId(uint16_t* deviceId) override;
    int getCpyBkPartnerPD(PhysicalDevice** partner) override;
    int getEnclosureConnectorLocation(uint8_t* location) override;

    // Drive operations (PdDataMfiOps.cpp).
    int setState(uint8_t state) override;
    int getKeyID(std::string& keyId) override;
    int startRebuild() override;
    int abortRebuild() override;
    int startClear() override;
    int abortClear() override;
    int startLocate(uint16_t value) override;
    int stopLocate() override;
    int spinUp() override;
    int spinDown() override;
    int markMissing() override;
    int prepareForRemoval() override;
    int undoPrepareForRemoval() override;
    int getProgress(uint8_t* progress) override;
    int removeHsp() override;
    int makeSpare(ArrayList<Array*>* arrays, uint8_t isRevertible, uint8_t isEnclAffinity) override;
    int startCopyBack(PhysicalDevice* other) override;
    int abortCopyBack() override;
    int setJBODSecure() override;
    int pdReprovision() override;
    int RecoverLocked() override;
    int startSecureEraseWithMode(uint8_t mode, uint8_t* flag) override;
    int startSanitizeExt(uint8_t mode, uint8_t flags, uint8_t patternA, uint8_t patternB, uint8_t patternC,
                         uint8_t patternD) override;
    int startSecureErase(uint8_t mode, uint8_t patternA, uint8_t patternB) override;
    int sendPdInfoControl() override;
    int stopSecureErase() override;
    int suspendRebuild() override;
    int resumeRebuild() override;
    int suspendCopyBack() override;
    int resumeCopyBack() override;
    int replaceMissingDrive(uint16_t arrayRef, uint8_t row) override;

    // Allowed-operation tests (PdDataMfiAllowedOps.cpp).
    int doesFWSupportPdValidation(uint8_t* supported);
    int isConfigurable(uint8_t* configurable) override;
    int isPdValidToMakeOnLine(uint8_t* valid) override;
    int isPdValidToMakeOffLine(uint8_t* valid) override;
    int isPdValidToMakeFailed(uint8_t* valid) override;
    int isPdValidToMakeBad(uint8_t* valid) override;
    int isPdValidToMakeUnConigured(uint8_t* valid) override;
    int isPdValidToMakeSpare(uint8_t* valid) override;
    int isPdValidToRemoveSpare(uint8_t* valid) override;
    int isPdValidToReplaceMissing(uint8_t* valid) override;
    int isPdValidToMarkMising(uint8_t* valid) override;
    int isPdValidToStartRebuild(uint8_t* valid) override;
    int isPdValidToStopRebuild(uint8_t* valid) override;
    int isPdValidToLocate(uint8_t* valid) override;
    int isPdValidToClear(uint8_t* valid) override;
    bool isForeignSupported() override;
    int isPdFwDownloadNotAllowed(uint8_t* notAllowed) override;
    bool isStartSecureEraseAllowed() override;
    bool isStopSecureEraseAllowed() override;
    int doesItNdAttn(uint8_t* attention) override;
    int getDedicatedDGList(ArrayList<unsigned char>* groups) override;

    // Diagnostics and identity (PdDataMfiDiag.cpp).
    int getPdTemparatureData(uint8_t* buffer);
    int getSATAIdentifyData(uint8_t* buffer) override;
    int getSATAPDRevision(uint8_t* out, uint8_t* length);
    int getSasSataBridgeVersion(uint8_t* buffer, uint16_t target);
    int getDrvErrCounters(uint8_t** counters) override;
    int resetDrvErrCounters() override;
    int getPhyEnclErrorCounters(uint64_t sasAddress, uint8_t phy, uint8_t** response, uint8_t port,
                                uint8_t portFlag) override;
    int getEnclExpanderData(uint8_t* buffer, uint8_t target) override;
    int checkifVESTRAdrive(uint8_t* isOem, uint8_t* fru) override;
    int checkifVESTRAEnclosure(uint8_t* isOem, uint8_t* a, uint8_t* b3, uint8_t* b, uint8_t* b6,
                               uint32_t* w) override;

    // Pass-through reads (PdDataMfiPassThru.cpp).
    int requestSenseData(uint16_t deviceId, int* senseKey, int* asc, int* ascq, std::string& errorText);
    int readSector(uint8_t* buffer, uint32_t firstBlock, uint32_t count);
    bool scanPdPartitions() override;
    void getVPDPage80SNo(char* serial) override;
    int hlReadUnitSerialPage(char* serial, uint8_t lun);
    int getSASDriveInqInfo(char* out);
    bool isDrivePageSupported(uint8_t page);
    bool isDriveLogPageSupported(uint8_t page);
    int getDiskCacheInfo(uint8_t* writeCache) override;
    int getNVMeIdentityData(uint8_t* out);
    DpParams* createStpParams(uint16_t deviceId, const uint8_t* fis, uint32_t fisLength, uint8_t* response,
                              uint32_t dataLength, uint8_t* data, uint8_t direction, uint32_t stpFlags);

    // Connector names and power-on hours (PdDataMfiConnector.cpp).
    int getPDConnectorIndexes(uint8_t* path0, uint8_t* path1) override;
    int getPDConnectorName(char* name, size_t size) override;
    int getConnectorName(uint8_t port, std::string& out, uint8_t noLaneCount);
    int getPDPowerOnHours(uint64_t* hours, std::string& errorText, uint8_t skipSelfTest) override;
    int getSASPdPOH(uint8_t* answer);
    // The two path texts of a dual-path drive in connector order.
    static void sortConName(const std::string& name1, const std::string& name2, std::string& out);
    // 0 when the name holds exactly two different numbers, else 1 (both -1).
    static int splitConnectorName(const std::string& name, int* first, int* second);
    // The lanes of an NVMe width code.
    static int getNVMeMaxWidth(uint8_t code);

    // DPM, error statistics and configuration data (PdDataMfiConfig.cpp).
    int getDpmDataSum(uint32_t dataType, uint8_t* record) override;
    int getDpmDataLCT(uint8_t* buffer, uint16_t entries) override;
    int getDpmHistDataSum(uint8_t* record) override;
    int getPdErrorStats(int* driveCounter, int* slotCounter) override;
    int resetPdErrorStats(int mode) override;
    int getPdConfigInfo(uint8_t* group, uint8_t* span, uint8_t* arm, uint8_t* layoutValid);
    int getPdVdConfig(VirtualDisk** vd) override;
    int getPdWwn(char* out, size_t size);
    int makeDriveAsEPD() override;
    int getExpanderPsocVersion(uint16_t expanderId, uint8_t* version) override;

    // Drive table rows and legends (PdDataMfiRows.cpp).
    int PdInfo(json::Object& row) override;
    int PdInfoBrief(json::Object& row) override;
    std::string getPdLegend() override;
    std::string getJbodLegend() override;

    // The drive carrier's failure record (PdDataMfiCarrier.cpp): fetched
    // once by the fetcher, read afresh by every PdSensingSledInfo.
    int getZrPdCarrierData();
    int PdSensingSledInfo(json::Object& out) override;

    // SMART data and the SMART Command Transport (PdDataMfiSmart.cpp).
    // Command codes of HandleSmartCommand; any other code moves no data.
    static constexpr int kSmartReadData = 0;
    static constexpr int kSmartReadThresholds = 1;
    static constexpr int kSmartReadLog = 2;
    static constexpr int kSmartWriteLog = 4;
    // The result codes of GetBlockInfo, whose query record is an
    // SctBlockInfoQuery.
    static constexpr uint32_t kBlockInfoA000 = 0xA000;
    static constexpr uint32_t kBlockInfoA001 = 0xA001;
    static constexpr uint32_t kBlockInfoA002 = 0xA002;
    int PdSmartInfo(uint8_t* buffer, uint32_t length, uint8_t interfaceCode) override;
    // 0 success, 1 failure (or the drive record's fetch status).
    int HandleSmartCommand(int code, uint8_t logSelector, uint8_t* buffer, uint32_t length);
    // The transport's operations: 0 success, 1 failure.
    int SmartGetCommandStatus(int selector);
    int SSDSmartSendCommand(uint8_t* block, uint32_t length);
    int SSDSmartReadData(uint8_t* buffer, uint32_t length);
    int DiagIdentify(uint8_t* buffer);
    int GetBlockInfo(uint16_t value, uint8_t* record, uint32_t* result);
    // True when the model text holds a "-"; the letter after it names the
    // vendor.
    static bool getPdNandVendor(std::string& vendor, const std::string& model);
    int isSMARTSupported();

    // The drive's detailed report (PdDataMfiDetail*.cpp).
    int PdInfoDetail(json::Object& out) override;

private:
    friend struct PdDetailContext;

    // Reads one field of the held record into out, logging its value.
    template <typename T, typename Read>
    int answer(const char* op, T* out, Read read);
    // A bit answer as a bool; false when the record cannot be had.
    template <typename Read>
    bool test(const char* op, Read read);
    uint16_t loggedId() const;

    // The controller's model adapter; -1 without a RAID manager or adapter.
    int getAdapter(Adapter** adapter);
    // ZR_PD_REF of the held record.
    uint32_t pdRef() const;
    // A DCMD without data; its status.
    int startPdOperations(uint32_t opcode, uint64_t mbox01, uint32_t mbox2);
    // A DCMD naming the drive by its reference, after fetching the record.
    int sendWithPdRef(const char* op, const char* opcodeName, uint32_t opcode, uint32_t mbox1 = 0,
                      int level = 4);
    int suspendOrResume(const char* op, const char* opcodeName, uint32_t opcode, uint8_t resume);
    // One bit of the allowed-operations record for a validation test.
    int allowedBit(const char* op, ZrField field, uint8_t* valid);
    // A pass-through request of the table to target, with the form's bytes
    // as the caller patched them; -1 for a target the request's 8-bit field
    // cannot name.
    int sendScsi(const PdRequestForm& form, uint16_t target, void* data, uint32_t dataLength = 0,
                 void* sense = nullptr);
    int sendScsi(PdRequest request, uint16_t target, void* data, uint32_t dataLength = 0);
    int sendStp(const PdRequestForm& form, uint16_t target, void* data, uint32_t dataLength);
    // The checks before an enclosure query: in an enclosure (unless
    // skipped), a RAID manager and adapter, enclosure enumeration, the
    // record.
    RaidManager* enclosureQueryModel(uint8_t skipCheck);
    // The supported-pages list of a VPD or log page answer holds the code.
    // Whether a page list (a VPD or log page of page codes after its 4-byte
    // header, listed bytes of them) in a buffer of size bytes names the page.
    static bool listsPage(const uint8_t* answer, size_t size, size_t listed, uint8_t page);

    // The parts of the detailed report.
    void fillTapeDetail(json::Object& tape);
    void fillDetailState(PdDetailContext& ctx, json::Object& state);
    void fillDetailAttributes(PdDetailContext& ctx, json::Object& attributes);
    void fillDetailPolicies(PdDetailContext& ctx, json::Object& policies);
    void addInquiryData(json::Object& out);
    // The SATA identity strings, read once per report.
    bool sataStrings(PdDetailContext& ctx);
    // Empty and present false when the row is left out.
    std::string connectedPortText(PdDetailContext& ctx, bool* present);

    PdIdMfi* pdId;
    std::unique_ptr<_ZR_PD_INFO> pdInfo;
    bool infoRefused = false;
    uint16_t frnFwState = 0xFFFF;
    uint8_t assignedToArray = 0;
    uint8_t allowedOps[4] = {};
    std::unique_ptr<ZR_PD_DFF_INFO> dffInfo;
    std::unique_ptr<ZR_PD_CARRIER_DATA> carrierData;
    // The identity answers (standard INQUIRY, the VPD page list, ATA
    // IDENTIFY) by request and target: they do not change while the object
    // lives, so each is asked once.
    std::map<std::pair<PdRequest, uint16_t>, std::vector<uint8_t>> identityAnswers;
};

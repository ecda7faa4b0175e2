// The drive data of one device of an MFI controller (a drive, or an
// enclosure's own device): caches its _ZR_PD_INFO, fetched on first use (a
// failed fetch is tried again by the next call), and answers the attribute
// getters from it. Slots not built yet answer as unbuilt.
#pragma once

#include <memory>

#include "mfi/PdDataUnbuilt.h"
#include "mfi/PdIdMfi.h"

struct _ZR_PD_INFO;

class PdDataMfi : public PdDataUnbuilt {
public:
    // Takes the id.
    PdDataMfi(Controller* controller, PdIdMfi* id);
    ~PdDataMfi() override;

    // Fetches the drive information once; 0 when it is held, -1 without an id.
    int getZrPdInfo();
    PdIdMfi* getPdId() const { return pdId; }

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

private:
    // Reads one field of the held record into out, logging its value.
    template <typename T, typename Read>
    int answer(const char* op, T* out, Read read);
    // A bit answer as a bool; false when the record cannot be had.
    template <typename Read>
    bool test(const char* op, Read read);
    uint16_t loggedId() const;

    PdIdMfi* pdId;
    std::unique_ptr<_ZR_PD_INFO> pdInfo;
    uint16_t frnFwState = 0xFFFF;
    uint8_t assignedToArray = 0;
};

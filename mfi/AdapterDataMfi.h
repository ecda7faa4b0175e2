// The controller data of an MFI controller: caches the firmware records it
// reads (fetched on first use, a failed fetch tried again) and answers the
// controller-level queries from them. Slots not built yet answer as unbuilt.
#pragma once

#include <memory>

#include "mfi/AdapterDataUnbuilt.h"

struct ZR_CTRL_INFO;

class AdapterDataMfi : public AdapterDataUnbuilt {
public:
    AdapterDataMfi(Controller* controller, RaidElementId* id);
    ~AdapterDataMfi() override;

    // Fetches ZR_CTRL_INFO once; 0 when it is held.
    int getCtlrInfo();
    // The held record, none before a successful fetch.
    const ZR_CTRL_INFO* ctrlInfoRecord() const { return ctrlInfo.get(); }

    int doesAppNeedToBeUpdated(uint8_t* needed, uint16_t* fwVersion, uint16_t* appVersion) override;
    int doesFwNeedToBeUpdated(uint8_t* needed, uint16_t* fwVersion, uint16_t* appVersion) override;
    int isAllowHDDSSDMix(uint8_t* allowed) override;
    int isAllowSSDMixInLd(uint8_t* allowed) override;
    int isAllowMixInLd(uint8_t* allowed) override;
    int isSRL03Supported(uint8_t* supported) override;
    int getMaxAllowedVd(uint8_t* count) override;
    int getOem(uint32_t* oem) override;
    int doesFWSupportAllowedOpValdation(uint8_t* answer) override;
    int isNewFrnCfgAPISupported(uint8_t* supported) override;
    int getMaxLdPerArray(uint8_t* count) override;
    int isSnapshotSupported(uint8_t* supported) override;
    int isSSCSupported(uint8_t* supported) override;
    int getMaxConfigurableSSCSize(uint16_t* size) override;
    int getCurrentSSCSize(uint16_t* size) override;
    int isEnhancedRaid1Esupported(uint8_t* supported) override;
    bool isSupportZrArrayExt() override;
    bool isSupportExtLDAllowedOps() override;

private:
    // A one-bit answer of the controller information through out.
    int infoFlag(const char* name, bool (*read)(const ZR_CTRL_INFO&), uint8_t* out);

    std::unique_ptr<ZR_CTRL_INFO> ctrlInfo;
};

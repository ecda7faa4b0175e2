#include "mfi/AdapterDataMfi.h"

#include <cstring>

#include "base/DebugLog.h"
#include "mfi/records/ZrCtrlInfoFields.h"
#include "transport/Controller.h"
#include "transport/DcmdMfiDpParams.h"

namespace {

constexpr uint32_t ZR_DCMD_CTRL_OEM_GET = 0x010E8481;
constexpr uint32_t kOemAnswerSize = 24;

// The compatibility versions this program carries.
constexpr uint16_t kAppForwardCompatVersion = 0;
constexpr uint16_t kAppBackwardCompatVersion = 0;

}  // namespace

AdapterDataMfi::AdapterDataMfi(Controller* controller, RaidElementId* id) : AdapterDataUnbuilt(controller, id) {}

AdapterDataMfi::~AdapterDataMfi() = default;

int AdapterDataMfi::getCtlrInfo()
{
    debugLog(3, "Entering AdapterDataMfi::getCtlrInfo");
    if (ctrlInfo)
        return 0;
    if (!controller)
        return -1;
    auto record = std::make_unique<ZR_CTRL_INFO>();
    std::memset(record.get(), 0, sizeof(ZR_CTRL_INFO));
    DcmdMfiDpParams params(ZR_DCMD_CTRL_GET_INFO, 0, 0, 0, record.get(), sizeof(ZR_CTRL_INFO), sizeof(ZR_CTRL_INFO), 0, 0);
    int rc = controller->execute(&params);
    if (rc == 0)
        ctrlInfo = std::move(record);
    debugLog(3, "Exiting AdapterDataMfi::getCtlrInfo retCode = %d", rc);
    return rc;
}

int AdapterDataMfi::infoFlag(const char* name, bool (*read)(const ZR_CTRL_INFO&), uint8_t* out)
{
    debugLog(3, "Entering AdapterDataMfi::%s", name);
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    *out = read(*ctrlInfo) ? 1 : 0;
    debugLog(3, "Exiting AdapterDataMfi::%s", name);
    return 0;
}

#define INFO_FLAG(op, flag)                                                                           \
    int AdapterDataMfi::op(uint8_t* out)                                                              \
    {                                                                                                 \
        return infoFlag(#op, [](const ZR_CTRL_INFO& info) { return testFlag(info, zr_ctrl_info::flag); }, \
                        out);                                                                         \
    }
INFO_FLAG(isAllowHDDSSDMix, allowHddSsdMix)
INFO_FLAG(isAllowSSDMixInLd, allowSsdMixInLd)
INFO_FLAG(isAllowMixInLd, allowMixInLd)
INFO_FLAG(doesFWSupportAllowedOpValdation, allowedOpsValidation)
INFO_FLAG(isNewFrnCfgAPISupported, newForeignConfigApi)
INFO_FLAG(isSnapshotSupported, snapshotEnabled)
INFO_FLAG(isEnhancedRaid1Esupported, enhancedRaid1e)
#undef INFO_FLAG

int AdapterDataMfi::isSSCSupported(uint8_t* out)
{
    return infoFlag("isSSCSupported", [](const ZR_CTRL_INFO& info) { return info.maxConfigurableSscSize != 0; },
                    out);
}

int AdapterDataMfi::isSRL03Supported(uint8_t* out)
{
    // The answer is no whatever the record says; only a failed fetch differs.
    return infoFlag("isSRL03Supported", [](const ZR_CTRL_INFO&) { return false; }, out);
}

int AdapterDataMfi::getMaxAllowedVd(uint8_t* count)
{
    debugLog(3, "Entering AdapterDataMfi::getMaxAllowedVd");
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    *count = ctrlInfo->maxLds;
    debugLog(3, "Exiting AdapterDataMfi::getMaxAllowedVd");
    return 0;
}

int AdapterDataMfi::getMaxLdPerArray(uint8_t* count)
{
    debugLog(3, "Entering AdapterDataMfi::getMaxLdPerArray");
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    *count = ctrlInfo->maxLdsPerArray != 0 ? ctrlInfo->maxLdsPerArray : 16;
    debugLog(3, "Exiting AdapterDataMfi::getMaxLdPerArray");
    return 0;
}

int AdapterDataMfi::getMaxConfigurableSSCSize(uint16_t* size)
{
    debugLog(3, "Entering AdapterDataMfi::getMaxConfigurableSSCSize");
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    *size = ctrlInfo->maxConfigurableSscSize;
    debugLog(3, "Exiting AdapterDataMfi::getMaxConfigurableSSCSize");
    return 0;
}

int AdapterDataMfi::getCurrentSSCSize(uint16_t* size)
{
    debugLog(3, "Entering AdapterDataMfi::getCurrentSSCSize");
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    *size = ctrlInfo->currentSscSize;
    debugLog(3, "Exiting AdapterDataMfi::getCurrentSSCSize");
    return 0;
}

int AdapterDataMfi::doesAppNeedToBeUpdated(uint8_t* needed, uint16_t* fwVersion, uint16_t* appVersion)
{
    debugLog(3, "Entering AdapterDataMfi::doesAppNeedToBeUpdated");
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    uint16_t firmware = ctrlInfo->fwForwardCompatVersion;
    *fwVersion = firmware;
    *appVersion = kAppForwardCompatVersion;
    *needed = firmware > kAppForwardCompatVersion ? 1 : 0;
    debugLog(3, "Exiting AdapterDataMfi::doesAppNeedToBeUpdated");
    return 0;
}

int AdapterDataMfi::doesFwNeedToBeUpdated(uint8_t* needed, uint16_t* fwVersion, uint16_t* appVersion)
{
    debugLog(3, "Entering AdapterDataMfi::doesFwNeedToBeUpdated");
    int rc = getCtlrInfo();
    if (rc != 0)
        return rc;
    uint16_t firmware = ctrlInfo->fwBackwardCompatVersion;
    *fwVersion = firmware;
    *appVersion = kAppBackwardCompatVersion;
    *needed = firmware < kAppBackwardCompatVersion ? 1 : 0;
    debugLog(3, "Exiting AdapterDataMfi::doesFwNeedToBeUpdated");
    return 0;
}

int AdapterDataMfi::getOem(uint32_t* oem)
{
    if (!controller)
        return -1;
    uint8_t answer[kOemAnswerSize] = {};
    DcmdMfiDpParams params(ZR_DCMD_CTRL_OEM_GET, 0, 0, 0, answer, kOemAnswerSize, kOemAnswerSize, 0, 0);
    int rc = controller->execute(&params);
    if (rc == 0)
        *oem = answer[0];
    return rc;
}

bool AdapterDataMfi::isSupportZrArrayExt()
{
    debugLog(3, "Entering AdapterDataMfi::isSupportZrArrayExt");
    if (getCtlrInfo() != 0) {
        debugLog(3, "Exiting AdapterDataMfi::isSupportZrArrayExt as getCtlrInfo failed");
        return true;
    }
    if (testFlag(*ctrlInfo, zr_ctrl_info::zrArrayExt) && testFlag(*ctrlInfo, zr_ctrl_info::zrArrayExt2)) {
        debugLog(3, "Exiting AdapterDataMfi::isSupportZrArrayExt as check failed");
        return true;
    }
    return false;
}

bool AdapterDataMfi::isSupportExtLDAllowedOps()
{
    if (getCtlrInfo() != 0)
        return false;
    return testFlag(*ctrlInfo, zr_ctrl_info::extLdAllowedOps);
}

#include "mfi/PdDataMfi.h"

#include <cstring>

#include "base/DebugLog.h"
#include "base/PrintableText.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mfi/ZrStatus.h"
#include "transport/Controller.h"
#include "transport/CorError.h"
#include "transport/DcmdMfiDpParams.h"

namespace {

bool bit(uint32_t value, int n) { return (value >> n & 1) != 0; }

}  // namespace

PdDataMfi::PdDataMfi(Controller* controller, PdIdMfi* id) : PdDataUnbuilt(controller, id), pdId(id) {}

PdDataMfi::~PdDataMfi() = default;

uint16_t PdDataMfi::loggedId() const
{
    return pdInfo ? pdInfo->deviceId : pdId ? pdId->getDeviceId() : 0xFFFF;
}

int PdDataMfi::getZrPdInfo()
{
    if (!pdId)
        return -1;
    if (pdInfo)
        return 0;
    auto record = std::make_unique<_ZR_PD_INFO>();
    std::memset(record.get(), 0, sizeof(_ZR_PD_INFO));
    DcmdMfiDpParams params(ZR_DCMD_PD_GET_INFO, pdId->getDeviceId(), 0, 0, record.get(), sizeof(_ZR_PD_INFO),
                           sizeof(_ZR_PD_INFO), 0, 0);
    int rc = controller ? controller->execute(&params) : -1;
    debugLog(4, "Drive deviceID=%d (PdDataMfi::getZrPdInfo) retCode=%d", pdId->getDeviceId(), rc);
    infoRefused = rc != 0;
    if (rc == 0)
        pdInfo = std::move(record);
    return rc;
}

void PdDataMfi::adoptInfo(const _ZR_PD_INFO& info)
{
    if (!pdInfo)
        pdInfo = std::make_unique<_ZR_PD_INFO>(info);
    infoRefused = false;
}

template <typename T, typename Read>
int PdDataMfi::answer(const char* op, T* out, Read read)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    T value = static_cast<T>(read(*pdInfo));
    debugLog(4, "Drive deviceID=%d (PdDataMfi::%s) value=%lld", pdInfo->deviceId, op,
             static_cast<long long>(value));
    *out = value;
    return 0;
}

template <typename Read>
bool PdDataMfi::test(const char* op, Read read)
{
    if (getZrPdInfo() != 0)
        return false;
    bool value = read(*pdInfo);
    debugLog(4, "Drive deviceID=%d (PdDataMfi::%s) value=%d", pdInfo->deviceId, op, value ? 1 : 0);
    return value;
}

// One getter row: the operation, its out type and the field it reads.
#define PD_FIELD(op, T, expr)                                                  \
    int PdDataMfi::op(T* out)                                                  \
    {                                                                          \
        return answer(#op, out, [](const _ZR_PD_INFO& info) { return expr; }); \
    }
PD_FIELD(getEnclIndex, uint8_t, info.enclIndex)
PD_FIELD(getEnclDeviceId, uint16_t, info.enclDeviceId)
PD_FIELD(getSlotNumber, uint8_t, info.slotNumber)
PD_FIELD(getSeqNum, uint16_t, info.seqNum)
PD_FIELD(getMediaErrorCount, uint32_t, info.mediaErrorCount)
PD_FIELD(getOtherErrorCount, uint32_t, info.otherErrorCount)
PD_FIELD(getPredFailCount, uint32_t, info.predFailCount)
PD_FIELD(getLastPredFailEventSeqnum, uint32_t, info.lastPredFailEventSeqnum)
PD_FIELD(getRawSize, uint64_t, info.rawSize)
PD_FIELD(getNonCoercedSize, uint64_t, info.nonCoercedSize)
PD_FIELD(getCoercedSize, uint64_t, info.coercedSize)
PD_FIELD(getFwState, uint16_t, info.fwState)
PD_FIELD(getDeviceType, uint8_t, info.deviceType)
PD_FIELD(getDeviceInterface, uint8_t, zrPdInterface(info))
PD_FIELD(getPhyDeviceType, uint8_t, info.mediaType)
PD_FIELD(getEmulatedBlockSize, uint16_t, info.emulatedBlockSizeExp)
PD_FIELD(getPdSpeed, uint8_t, info.pdSpeed)
PD_FIELD(getPdLinkSpeed, uint8_t, info.linkSpeed)
PD_FIELD(getPdCertfiedStatus, uint8_t, info.certified)
PD_FIELD(getPdSuppordedStatus, uint8_t, info.notSupported)
PD_FIELD(getPDPowerState, uint16_t, info.powerState)
PD_FIELD(getPDfdeState, uint16_t, info.security & 1)
PD_FIELD(getPDSecuredState, uint16_t, info.security >> 2 & 1)
PD_FIELD(isSatBridgeExists, uint8_t, info.satBridgeExists != 0 ? 1 : 0)
PD_FIELD(isLockedByEKM, uint8_t, info.security >> 5 & 1)
PD_FIELD(isPDPIEligibile, uint16_t, info.properties >> 4 & 1)
PD_FIELD(getPDPIType, uint16_t, info.properties & 7)
PD_FIELD(getPdTemperatureValue, uint8_t, info.temperature)
PD_FIELD(getWidePortCapable, uint8_t, info.pathFlags >> 7 & 1)
PD_FIELD(isCopyBackAllowedToStart, uint8_t, readZrField(info.allowedOps, zr_pd_allowed_ops::startCopyback))
PD_FIELD(isCopyBackAllowedToStop, uint8_t, readZrField(info.allowedOps, zr_pd_allowed_ops::stopCopyback))
PD_FIELD(isReprovisionAllowed, uint8_t, readZrField(info.allowedOps, zr_pd_allowed_ops::reprovision))
PD_FIELD(isMakesystemAllowed, uint8_t, readZrField(info.allowedOps, zr_pd_allowed_ops::makeSystem))
PD_FIELD(isenableSecurityOnJBODAllowed, uint8_t,
         readZrField(info.allowedOps, zr_pd_allowed_ops::enableJbodSecurity))
PD_FIELD(isRebuildSuspendAllowed, uint8_t, readZrField(info.allowedOps, zr_pd_allowed_ops::suspendRebuild))
PD_FIELD(isRebuildResumeAllowed, uint8_t, readZrField(info.allowedOps, zr_pd_allowed_ops::resumeRebuild))
PD_FIELD(isCopyBackSuspendAllowed, uint8_t, readZrField(info.allowedOps, zr_pd_allowed_ops::suspendCopyback))
PD_FIELD(isCopyBackResumeAllowed, uint8_t, readZrField(info.allowedOps, zr_pd_allowed_ops::resumeCopyback))
PD_FIELD(getDeviceInterfaceType, uint8_t, info.intfTypeEx)
PD_FIELD(isPdValidToMakeGHS, uint8_t, readZrField(info.allowedOps, zr_pd_allowed_ops::makeSpare))
PD_FIELD(isPdEpd, uint32_t, info.properties2 >> 7 & 1)
PD_FIELD(doesPdContainFrnCfg, uint8_t, info.ddfState >> 4 & 1)
#undef PD_FIELD

#define PD_TEST(op, expr)                                               \
    bool PdDataMfi::op()                                                \
    {                                                                   \
        return test(#op, [](const _ZR_PD_INFO& info) { return expr; }); \
    }
PD_TEST(isPdWidePortCapable, bit(info.pathFlags, 7))
PD_TEST(isCommissionedSpare, bit(info.properties, 7))
PD_TEST(isEmergencySpare, bit(info.properties2, 0))
PD_TEST(isGlobalHSP, bit(info.ddfState, 2))
PD_TEST(isDedicatedHSP, bit(info.ddfState, 3))
PD_TEST(isPartOfVD, bit(info.ddfState, 1))
#undef PD_TEST

int PdDataMfi::getDeviceId(uint16_t* deviceId)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    *deviceId = pdInfo->deviceId;
    return 0;
}

int PdDataMfi::getBlockSize(uint16_t* bytes)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    uint16_t raw = pdInfo->blockSize;
    debugLog(4, "Drive deviceID=%d (PdDataMfi::getBlockSize) value=%d", pdInfo->deviceId, raw);
    *bytes = raw == 0 ? 512 : raw;
    return 0;
}

int PdDataMfi::getPathInfoSasAddr(uint64_t** addresses)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    uint64_t first = pdInfo->pathSasAddr[0];
    debugLog(4, "Drive deviceID=%d (PdDataMfi::getPathInfoSasAddr) value=%llx", pdInfo->deviceId,
             static_cast<unsigned long long>(first));
    // The record is packed; the addresses stay valid while the object lives.
    *addresses = reinterpret_cast<uint64_t*>(reinterpret_cast<uint8_t*>(pdInfo.get()) +
                                             offsetof(_ZR_PD_INFO, pathSasAddr));
    return 0;
}

int PdDataMfi::getInquiryData(uint8_t** inquiry)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    debugLog(4, "Drive deviceID=%d (PdDataMfi::getInquiryData)", pdInfo->deviceId);
    *inquiry = pdInfo->inquiryData;
    return 0;
}

int PdDataMfi::isPdMissing(uint8_t* missing)
{
    int rc = getZrPdInfo();
    if (rc != 0) {
        *missing = 1;
        // The device is gone, which is what was asked: no error to keep.
        if (rc == ZR_STATUS_NO_SUCH_DEVICE)
            setLastErrorCode(0);
    } else {
        *missing = 0;
    }
    debugLog(4, "Drive deviceID=%d (PdDataMfi::isPdMissing) value=%d", loggedId(), *missing);
    return 0;
}

int PdDataMfi::setFrnFwState(uint16_t state)
{
    frnFwState = state;
    debugLog(4, "Drive deviceID=%d (PdDataMfi::setFrnFwState) frnFwState=%d", loggedId(), state);
    return 0;
}

int PdDataMfi::getFrnFwState(uint16_t* state)
{
    *state = frnFwState;
    debugLog(4, "Drive deviceID=%d (PdDataMfi::getFrnFwState) frnFwState=%d", loggedId(), frnFwState);
    return 0;
}

int PdDataMfi::isAssignedToArray(uint8_t* assigned)
{
    *assigned = assignedToArray;
    return 0;
}

int PdDataMfi::markAssignedToArray()
{
    assignedToArray = 1;
    return 0;
}

bool PdDataMfi::isForeign()
{
    if (getZrPdInfo() != 0)
        return false;
    bool foreign = bit(pdInfo->ddfState, 4);
    debugLog(4, "Drive deviceID=%d (PdDataMfi::isForeign) pdState=%d", loggedId(), pdInfo->ddfState);
    return foreign;
}

int PdDataMfi::getAssociatedDeviceId(uint16_t* deviceId)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    *deviceId = pdInfo->associatedDevice;
    return 0;
}

int PdDataMfi::getPdRef(uint32_t* ref)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    std::memcpy(ref, pdInfo.get(), sizeof *ref);
    return 0;
}

bool PdDataMfi::isLockedByForeignKey(uint8_t* locked)
{
    if (getZrPdInfo() != 0)
        return true;
    *locked = pdInfo->security >> 4 & 1;
    debugLog(4, "Drive deviceID=%d (PdDataMfi::isLockedByForeignKey) value=%d", loggedId(), *locked);
    return false;
}

bool PdDataMfi::isLocked(uint8_t* locked)
{
    if (getZrPdInfo() != 0)
        return true;
    *locked = pdInfo->security >> 3 & 1;
    debugLog(4, "Drive deviceID=%d (PdDataMfi::isLocked) value=%d", loggedId(), *locked);
    return false;
}

int PdDataMfi::isPDprepareforRemoval()
{
    int rc = getZrPdInfo();
    return rc != 0 ? rc
                   : static_cast<int>(readZrField(pdInfo->allowedOps, zr_pd_allowed_ops::preparedForRemoval));
}

int PdDataMfi::isPDdisabledForRemoval()
{
    int rc = getZrPdInfo();
    return rc != 0 ? rc : pdInfo->disabledForRemoval;
}

int PdDataMfi::getPDInfo(_ZR_PD_INFO* info)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    std::memcpy(info, pdInfo.get(), sizeof(_ZR_PD_INFO));
    return 0;
}

int PdDataMfi::getPDVendorName(char* vendor)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    // Inquiry bytes 8-15, up to a NUL, always terminated.
    size_t n = 0;
    while (n < 8 && pdInfo->inquiryData[8 + n] != 0)
        ++n;
    for (size_t i = 0; i < n; ++i)
        vendor[i] = printableByte(pdInfo->inquiryData[8 + i]);
    vendor[n] = '\0';
    return 0;
}

// The drive operations: state changes, rebuild, clear, locate, copyback,
// removal, hot spares, security and erase requests, spin-up and progress.
#include <cstddef>
#include <cstring>
#include <memory>

#include "base/DebugLog.h"
#include "base/PrintableText.h"
#include "mfi/PdDataMfi.h"
#include "model/Adapter.h"
#include "model/Array.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "records/mfi/ZrLists.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mfi/ZrPdRequests.h"
#include "records/mfi/ZrStatus.h"
#include "transport/Controller.h"
#include "transport/DcmdMfiDpParams.h"
#include "transport/SystemVmware.h"

namespace {

// Spin-up waits this long between tries, and tries this often.
constexpr int kSpinUpWaitSeconds = 5;
constexpr int kSpinUpRounds = 60;

}  // namespace

uint32_t PdDataMfi::pdRef() const
{
    uint32_t ref = 0;
    std::memcpy(&ref, pdInfo.get(), sizeof ref);
    return ref;
}

int PdDataMfi::getAdapter(Adapter** adapter)
{
    *adapter = nullptr;
    RaidManager* manager = RaidManager::getInstance(controller);
    if (!manager)
        return -1;
    int rc = manager->getAdapter(adapter);
    if (rc != 0)
        return rc;
    return *adapter ? 0 : -1;
}

int PdDataMfi::getZrPdDFFInfo()
{
    if (!pdId)
        return -1;
    if (dffInfo)
        return 0;
    auto record = std::make_unique<ZR_PD_DFF_INFO>();
    DcmdMfiDpParams params(ZR_DCMD_PD_GET_SMART_INFO, pdId->getDeviceId(), 0, 0, record.get(), sizeof *record,
                           sizeof *record, 0, 0);
    int rc = controller ? controller->execute(&params) : -1;
    debugLog(
        4, "Drive deviceID=%d (PdDataMfi::getZrPdDFFInfo) calling ZR_DCMD_PD_GET_SMART_INFO returned with=%d",
        pdId->getDeviceId(), rc);
    if (rc == 0)
        dffInfo = std::move(record);
    return rc;
}

int PdDataMfi::isPdServiceable(uint8_t* serviceable)
{
    int rc = getZrPdDFFInfo();
    if (rc != 0)
        return rc;
    *serviceable = (dffInfo->dffFlags & ZR_PD_DFF_SERVICEABLE) != 0;
    debugLog(4, "Drive deviceID=%d (PdDataMfi::isPdServiceable) value=%d", pdId->getDeviceId(), *serviceable);
    return 0;
}

int PdDataMfi::startPdOperations(uint32_t opcode, uint64_t mbox01, uint32_t mbox2)
{
    if (!controller)
        return -1;
    DcmdMfiDpParams params(opcode, mbox01, mbox2, nullptr, 0, 0, 0, 0);
    return controller->execute(&params);
}

int PdDataMfi::sendWithPdRef(const char* op, const char* opcodeName, uint32_t opcode, uint32_t mbox1,
                             int level)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    debugLog(level, "Drive deviceID=%d (PdDataMfi::%s) calling %s ", pdInfo->deviceId, op, opcodeName);
    return startPdOperations(opcode, uint64_t{pdRef()} | uint64_t{mbox1} << 32, 0);
}

#define PD_REF_OPERATION(op, opcode, level) \
    int PdDataMfi::op() { return sendWithPdRef(#op, #opcode, opcode, 0, level); }
PD_REF_OPERATION(startRebuild, ZR_DCMD_PD_REBUILD_START, 4)
PD_REF_OPERATION(abortRebuild, ZR_DCMD_PD_REBUILD_ABORT, 4)
PD_REF_OPERATION(startClear, ZR_DCMD_PD_CLEAR_START, 4)
PD_REF_OPERATION(abortClear, ZR_DCMD_PD_CLEAR_ABORT, 4)
PD_REF_OPERATION(markMissing, ZR_DCMD_PD_MISSING_MARK, 3)
PD_REF_OPERATION(prepareForRemoval, ZR_DCMD_PD_REMOVAL_PREPARE, 3)
PD_REF_OPERATION(undoPrepareForRemoval, ZR_DCMD_PD_REMOVAL_UNDO, 3)
PD_REF_OPERATION(abortCopyBack, ZR_DCMD_PD_COPYBACK_ABORT, 4)
PD_REF_OPERATION(RecoverLocked, ZR_DCMD_PD_RECOVER_LOCKED, 4)
PD_REF_OPERATION(pdReprovision, ZR_DCMD_PD_REPROVISION, 4)
PD_REF_OPERATION(stopSecureErase, ZR_DCMD_PD_SECURE_ERASE_ABORT, 4)
#undef PD_REF_OPERATION

int PdDataMfi::setJBODSecure()
{
    return sendWithPdRef("setJBODSecure", "DCMD ZR_DCMD_PD_SECURE_JBOD", ZR_DCMD_PD_SECURE_JBOD);
}

int PdDataMfi::removeHsp()
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    debugLog(4, "Remove HSP on drive deviceID=%d (PdDataMfi::removeHsp)", pdInfo->deviceId);
    return startPdOperations(ZR_DCMD_CFG_REMOVE_HOTSPARE, pdRef(), 0);
}

// A failed fetch is reported, not taken for success.
int PdDataMfi::sendPdInfoControl()
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    return startPdOperations(ZR_DCMD_PD_INFO_CONTROL, pdRef(), 0);
}

int PdDataMfi::startLocate(uint16_t value)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    debugLog(4, "Drive deviceID=%d (PdDataMfi::startLocate) calling ZR_DCMD_PD_LOCATE_START ",
             pdInfo->deviceId);
    return startPdOperations(ZR_DCMD_PD_LOCATE_START, pdInfo->deviceId | uint32_t{value} << 16, 0);
}

int PdDataMfi::stopLocate()
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    debugLog(4, "Drive deviceID=%d (PdDataMfi::stopLocate) calling ZR_DCMD_PD_LOCATE_STOP ",
             pdInfo->deviceId);
    return startPdOperations(ZR_DCMD_PD_LOCATE_STOP, pdInfo->deviceId, 0);
}

int PdDataMfi::suspendOrResume(const char* op, const char* opcodeName, uint32_t opcode, uint8_t resume)
{
    uint32_t ref = 0;
    int rc = getPdRef(&ref);
    debugLog(4, "Drive deviceID=%d (PdDataMfi::%s) ret=%d", loggedId(), op, rc);
    if (rc != 0)
        return rc;
    rc = startPdOperations(opcode, uint64_t{ref} | uint64_t{resume} << 32, 0);
    debugLog(4, "Drive deviceID=%d (PdDataMfi::%s) DCMD=%s return with=%d", loggedId(), op, opcodeName, rc);
    return rc;
}

int PdDataMfi::suspendRebuild()
{
    return suspendOrResume("suspendRebuild", "ZR_DCMD_PD_REBUILD_SUSPEND_RESUME",
                           ZR_DCMD_PD_REBUILD_SUSPEND_RESUME, 0);
}

int PdDataMfi::resumeRebuild()
{
    return suspendOrResume("resumeRebuild", "ZR_DCMD_PD_REBUILD_SUSPEND_RESUME",
                           ZR_DCMD_PD_REBUILD_SUSPEND_RESUME, 1);
}

int PdDataMfi::suspendCopyBack()
{
    return suspendOrResume("suspendCopyBack", "ZR_DCMD_PD_COPYBACK_SUSPEND_RESUME",
                           ZR_DCMD_PD_COPYBACK_SUSPEND_RESUME, 0);
}

int PdDataMfi::resumeCopyBack()
{
    return suspendOrResume("resumeCopyBack", "ZR_DCMD_PD_COPYBACK_SUSPEND_RESUME",
                           ZR_DCMD_PD_COPYBACK_SUSPEND_RESUME, 1);
}

int PdDataMfi::setState(uint8_t state)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    if (state == pdInfo->fwState)
        return -1;
    rc = startPdOperations(ZR_DCMD_PD_STATE_SET, uint64_t{pdRef()} | uint64_t{state} << 32, 0);
    debugLog(4, "Drive deviceID=%d (PdDataMfi::setState) reqState=%d retCode=%d", pdInfo->deviceId, state,
             rc);
    // Later getters of this object see the new state.
    if (rc == 0)
        pdInfo->fwState = state;
    return rc;
}

int PdDataMfi::startCopyBack(PhysicalDevice* other)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    uint32_t otherRef = 0;
    rc = other ? other->getPdRef(&otherRef) : -1;
    debugLog(4, "Drive deviceID=%d (PdDataMfi::startCopyBack) ret=%d", pdInfo->deviceId, rc);
    if (rc != 0)
        return rc;
    rc = startPdOperations(ZR_DCMD_PD_COPYBACK_START, uint64_t{otherRef} | uint64_t{pdRef()} << 32, 0);
    debugLog(4, "Drive deviceID=%d (PdDataMfi::startCopyBack) DCMD ZR_DCMD_PD_COPYBACK_START retCode=%d",
             pdInfo->deviceId, rc);
    return rc;
}

int PdDataMfi::replaceMissingDrive(uint16_t arrayRef, uint8_t row)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    uint32_t word1 = arrayRef | uint32_t{row} << 16;
    rc = startPdOperations(ZR_DCMD_PD_MISSING_REPLACE, uint64_t{pdRef()} | uint64_t{word1} << 32, 0);
    debugLog(4,
             "Drive deviceID=%d (PdDataMfi::replaceMissingDrive) DCMD ZR_DCMD_PD_MISSING_REPLACE retCode=%d",
             pdInfo->deviceId, rc);
    return rc;
}

int PdDataMfi::startSecureErase(uint8_t mode, uint8_t patternA, uint8_t patternB)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    uint8_t a = patternA != 0 ? patternA : 0xAA;
    uint8_t b = patternB != 0 ? patternB : 0x55;
    uint32_t word1 = mode | uint32_t{a} << 8 | uint32_t{b} << 16;
    rc = startPdOperations(ZR_DCMD_PD_SECURE_ERASE_START, uint64_t{pdRef()} | uint64_t{word1} << 32, 0);
    debugLog(4,
             "Drive deviceID=%d (PdDataMfi::startSecureErase) start erase ZR_DCMD_PD_SECURE_ERASE_START "
             "retCode=%d",
             pdInfo->deviceId, rc);
    return rc;
}

int PdDataMfi::startSecureEraseWithMode(uint8_t mode, uint8_t* flag)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    uint32_t word1 = mode | uint32_t{flag && *flag ? 1u : 0u} << 24;
    return startPdOperations(ZR_DCMD_PD_SECURE_ERASE_START, uint64_t{pdRef()} | uint64_t{word1} << 32, 0);
}

int PdDataMfi::startSanitizeExt(uint8_t mode, uint8_t flags, uint8_t patternA, uint8_t patternB,
                                uint8_t patternC, uint8_t patternD)
{
    debugLog(4, "PdDataMfi::startSanitizeExt  deviceID=%d byte7=%d, pattA=%d, pattB=%d, pattC=%d, pattD=%d",
             loggedId(), flags, patternA, patternB, patternC, patternD);
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    uint32_t word1 = mode | uint32_t{flags} << 8 | uint32_t{patternA} << 16 | uint32_t{patternB} << 24;
    uint32_t word2 = patternC | uint32_t{patternD} << 8;
    return startPdOperations(ZR_DCMD_PD_SANITIZE_START, uint64_t{pdRef()} | uint64_t{word1} << 32, word2);
}

int PdDataMfi::getProgress(uint8_t* progress)
{
    debugLog(3, "Drive deviceID=%d (PdDataMfi::getProgress)", loggedId());
    std::memset(progress, 0, kPdProgressSize);
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    uint8_t answer[kPdProgressSize] = {};
    DcmdMfiDpParams params(ZR_DCMD_PD_GET_PROGRESS, pdInfo->deviceId, 0, 0, answer, sizeof answer,
                           sizeof answer, 0, 0);
    rc = controller ? controller->execute(&params) : -1;
    if (rc == 0)
        std::memcpy(progress, answer, sizeof answer);
    return rc;
}

int PdDataMfi::getKeyID(std::string& keyId)
{
    uint16_t deviceId = 0;
    int rc = getDeviceId(&deviceId);
    if (rc != 0)
        return rc;
    char answer[ZR_KEY_ID_SIZE] = {};
    DcmdMfiDpParams params(ZR_DCMD_CTRL_LOCK_KEY_KEYID_GET, deviceId, 0, 0, answer, sizeof answer,
                           sizeof answer, 0, 0);
    rc = controller ? controller->execute(&params) : -1;
    debugLog(
        4, "Drive deviceID=%d (PdDataMfi::getKeyID) calling ZR_DCMD_CTRL_LOCK_KEY_KEYID_GET returned with=%d",
        deviceId, rc);
    if (rc == 0)
        keyId = printableText(answer, sizeof answer);
    return rc;
}

int PdDataMfi::spinDown()
{
    debugLog(3, "Drive deviceID=%d (PdDataMfi::spinDown) ", loggedId());
    return -1;
}

// Only where the controller asks for drives to be spun up before they are
// configured, and only for a drive that is not spinning. The firmware may be
// busy with another power-state change: wait and try again, a bounded number
// of times.
int PdDataMfi::spinUp()
{
    debugLog(3, "Drive deviceID=%d (PdDataMfi::spinUp) ", loggedId());
    if (!controller)
        return -1;
    auto info = std::make_unique<ZR_CTRL_INFO>();
    std::memset(info.get(), 0, sizeof *info);
    DcmdMfiDpParams infoParams(ZR_DCMD_CTRL_GET_INFO, 0, 0, 0, info.get(), sizeof *info, sizeof *info, 0, 0);
    int rc = controller->execute(&infoParams);
    if (rc != 0)
        return rc;
    if (!testFlag(*info, zr_ctrl_info::spinUpBeforeConfig))
        return 0;
    uint16_t powerState = 0;
    rc = getPDPowerState(&powerState);
    if (rc != 0)
        return rc;
    if (powerState == 0)
        return 0;
    uint16_t deviceId = 0;
    rc = getDeviceId(&deviceId);
    if (rc != 0)
        return rc;
    // The list of one drive.
    uint8_t request[sizeof(ZR_SPINUP_LIST) + sizeof deviceId] = {};
    const uint32_t size = sizeof request;
    const uint32_t one = 1;
    std::memcpy(request + offsetof(ZR_SPINUP_LIST, size), &size, sizeof size);
    std::memcpy(request + offsetof(ZR_SPINUP_LIST, count), &one, sizeof one);
    std::memcpy(request + sizeof(ZR_SPINUP_LIST), &deviceId, sizeof deviceId);
    uint8_t kept[sizeof request];
    std::memcpy(kept, request, sizeof kept);
    for (int round = 1;; ++round) {
        DcmdMfiDpParams params(ZR_DCMD_PD_SPIN_UP, 0, 0, 0, request, size, size, 0, 0);
        rc = controller->execute(&params);
        std::memcpy(request, kept, sizeof kept);
        if ((rc != ZR_STATUS_POWER_UPDATE_BUSY && rc != ZR_STATUS_OTHER_POWER_UPDATE_BUSY) ||
            round >= kSpinUpRounds)
            break;
        SystemVmware::getInstance()->sleepSeconds(kSpinUpWaitSeconds);
    }
    return rc;
}

int PdDataMfi::makeSpare(ArrayList<Array*>* arrays, uint8_t isRevertible, uint8_t isEnclAffinity)
{
    Adapter* adapter = nullptr;
    int rc = getAdapter(&adapter);
    if (rc != 0)
        return rc;
    uint16_t revertible = 1;
    rc = adapter->getRevertibleHotSparesState(&revertible);
    if (rc != 0)
        return rc;
    rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    // The request has room for 16 array references.
    uint16_t count = arrays ? arrays->getCount() : 0;
    if (count > kZrMaxSpareArrays) {
        debugLog(4, "Drive deviceID=%d (PdDataMfi::makeSpare) refused for %d arrays", pdInfo->deviceId,
                 count);
        return -1;
    }
    ZR_SPARE request{};
    request.deviceId = pdInfo->deviceId;
    request.seqNum = pdInfo->seqNum;
    uint8_t flags = arrays ? ZR_SPARE_DEDICATED : 0;
    if (revertible != 0 && (isRevertible & 1) != 0)
        flags |= ZR_SPARE_REVERTIBLE;
    if ((isEnclAffinity & 1) != 0)
        flags |= ZR_SPARE_ENCL_AFFINITY;
    request.spareType = flags;
    request.arrayCount = static_cast<uint8_t>(count);
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t ref = 0;
        Array* array = arrays->get(i);
        if (array)
            array->getArrayRef(&ref);
        request.arrayRef[i] = ref;
    }
    debugLog(4,
             "Making HSP on drive deviceID=%d (PdDataMfi::makeSpare) with isRevertible=%d, isEnclAffinity=%d",
             pdInfo->deviceId, isRevertible, isEnclAffinity);
    if (!controller)
        return -1;
    DcmdMfiDpParams params(ZR_DCMD_CFG_MAKE_HOTSPARE, 0, 0, 0, &request, sizeof request, sizeof request, 0,
                           0);
    return controller->execute(&params);
}

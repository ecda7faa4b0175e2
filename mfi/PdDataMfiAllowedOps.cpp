// Whether the firmware allows an operation on the drive: the allowed-
// operations record of controllers that validate drive operations (every
// test allows on others), the tests on the drive record itself, and the
// drive groups a dedicated spare serves.
#include <cstring>
#include <vector>

#include "base/DebugLog.h"
#include "mfi/ConfigView.h"
#include "mfi/MfiData.h"
#include "mfi/PdDataMfi.h"
#include "model/Adapter.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mfi/ZrPdRequests.h"
#include "transport/Controller.h"
#include "transport/DcmdMfiDpParams.h"

namespace {

// The shift binds tighter than the mask, so bit 0 is the lowest: bit(0x10, 4) is true and
// bit(0x10, 3) is false.
bool bit(uint32_t value, int n) { return (value >> n & 1) != 0; }

// The count in the record is not trusted as the only bound: the scan also ends at
// kZrMaxSpareArrays. A spare with a count of 0 names no array and gives false.
bool namesArray(const ZR_SPARE& spare, uint16_t ref)
{
    for (uint32_t i = 0; i < spare.arrayCount && i < kZrMaxSpareArrays; ++i)
        if (spare.arrayRef[i] == ref)
            return true;
    return false;
}

}  // namespace

// Answers whether the controller validates drive operations and, if it does, reloads allowedOps
// for this drive. The tests below call it before they read a field, so each works on a fresh
// answer. A return of 0 with *supported at 0 means there is no validation and allowedOps was not
// touched.
int PdDataMfi::doesFWSupportPdValidation(uint8_t* supported)
{
    Adapter* adapter = nullptr;
    if (getAdapter(&adapter) != 0)
        return -1;
    int rc = adapter->doesFWSupportAllowedOpValdation(supported);
    debugLog(4, "Drive deviceID=%d (PdDataMfi::doesFWSupportPdValidation) val=%d", loggedId(), *supported);
    if (rc != 0 || *supported == 0)
        return rc;
    // Cleared before the device ID is looked up, so that a failure there cannot leave the answer
    // of an earlier call in the record.
    std::memset(allowedOps, 0, sizeof allowedOps);
    uint16_t deviceId = 0;
    rc = getDeviceId(&deviceId);
    if (rc != 0)
        return rc;
    DcmdMfiDpParams params(ZR_DCMD_PD_GET_ALLOWED_OPS, deviceId, 0, 0, allowedOps, sizeof allowedOps,
                           sizeof allowedOps, 0, 0);
    // Without a controller the request counts as failed, with -1.
    rc = controller ? controller->execute(&params) : -1;
    // A failed command may have written part of an answer. Wiping the record makes its fields read
    // 0 instead of a mix.
    if (rc != 0)
        std::memset(allowedOps, 0, sizeof allowedOps);
    return rc;
}

// Shared body of the tests generated below; op serves only the log line. On a nonzero return
// *valid has not been written, so callers must check the return code before they use it.
int PdDataMfi::allowedBit(const char* op, ZrField field, uint8_t* valid)
{
    uint8_t supported = 0;
    int rc = doesFWSupportPdValidation(&supported);
    if (rc != 0)
        return rc;
    // No validation means no record to consult, so the answer is a plain 1 and allowedOps is not
    // read.
    if (!supported) {
        *valid = 1;
        return 0;
    }
    *valid = static_cast<uint8_t>(readZrField(allowedOps, field));
    debugLog(4, "Drive deviceID=%d (PdDataMfi::%s) valid=%d", loggedId(), op, *valid);
    return 0;
}

// Turns a method name and a record field into a whole method: isPdValidToLocate calls
// allowedBit("isPdValidToLocate", zr_pd_allowed_ops::locate, valid). A new test needs a line here
// and a declaration in the class.
#define ALLOWED_TEST(op, field) \
    int PdDataMfi::op(uint8_t* valid) { return allowedBit(#op, zr_pd_allowed_ops::field, valid); }
ALLOWED_TEST(isPdValidToMakeOnLine, makeOnline)
ALLOWED_TEST(isPdValidToMakeOffLine, makeOffline)
ALLOWED_TEST(isPdValidToMakeFailed, makeFailed)
ALLOWED_TEST(isPdValidToMakeBad, makeBad)
ALLOWED_TEST(isPdValidToMakeUnConigured, makeUnconfigured)
ALLOWED_TEST(isPdValidToMakeSpare, makeSpare)
ALLOWED_TEST(isPdValidToRemoveSpare, removeSpare)
ALLOWED_TEST(isPdValidToReplaceMissing, replaceMissing)
ALLOWED_TEST(isPdValidToMarkMising, markMissing)
ALLOWED_TEST(isPdValidToStartRebuild, startRebuild)
ALLOWED_TEST(isPdValidToStopRebuild, stopRebuild)
ALLOWED_TEST(isPdValidToLocate, locate)
ALLOWED_TEST(isPdValidToClear, clear)
#undef ALLOWED_TEST

int PdDataMfi::isPdFwDownloadNotAllowed(uint8_t* notAllowed)
{
    // The sense is the reverse of the tests above: 1 means blocked. That is why this does not go
    // through allowedBit, whose answer of 1 without validation would here forbid the download.
    uint8_t supported = 0;
    int rc = doesFWSupportPdValidation(&supported);
    if (rc != 0)
        return rc;
    // Without validation the record stays clear: download is allowed.
    *notAllowed = static_cast<uint8_t>(readZrField(allowedOps, zr_pd_allowed_ops::fwDownloadBlocked));
    debugLog(4, "Drive deviceID=%d (PdDataMfi::isPdFwDownloadNotAllowed) valid=%d", loggedId(), *notAllowed);
    return 0;
}

// An erase is destructive: allowed only on an explicit answer, never because
// the support query failed.
#define ERASE_TEST(op, field)                                                                \
    bool PdDataMfi::op()                                                                     \
    {                                                                                        \
        uint8_t supported = 0;                                                               \
        if (doesFWSupportPdValidation(&supported) != 0)                                      \
            return false;                                                                    \
        if (!supported)                                                                      \
            return true;                                                                     \
        bool allowed = readZrField(allowedOps, zr_pd_allowed_ops::field) != 0;               \
        debugLog(4, "Drive deviceID=%d (PdDataMfi::" #op ") value=%d", loggedId(), allowed); \
        return allowed;                                                                      \
    }
// These return the answer itself and have no error code, so a refusal and a failed query both read
// as false. A controller without validation gives true.
ERASE_TEST(isStartSecureEraseAllowed, startSecureErase)
ERASE_TEST(isStopSecureEraseAllowed, stopSecureErase)
#undef ERASE_TEST

bool PdDataMfi::isForeignSupported()
{
    // There is no way to report an error through the bool, so a drive whose record cannot be read
    // counts as not supported.
    if (getZrPdInfo() != 0)
        return false;
    bool notImportable = readZrField(allowedOps, zr_pd_allowed_ops::notImportable) != 0;
    // The value logged is the notImportable field, not the result returned below; 1 in the log
    // goes with a result of false.
    debugLog(4, "Drive deviceID=%d (PdDataMfi::isForeignSupported) value=%d", pdInfo->deviceId,
             notImportable);
    return isForeign() && !notImportable;
}

// Writes 1 only for a supported, unconfigured good drive of disk type that has no configuration
// role. A drive that fails the test is not an error: it gives 0 with a return of 0, and the log
// tells which condition ruled it out.
int PdDataMfi::isConfigurable(uint8_t* configurable)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    const _ZR_PD_INFO& info = *pdInfo;
    // The mask 0x1E covers bits 1 to 4, which the log below names as in a virtual drive, the two
    // spare flags and foreign. Bit 0 is ignored: a ddfState of 0x01 passes, 0x04 does not.
    bool free = info.notSupported == 0 && info.fwState == ZR_PD_STATE_UNCONFIGURED_GOOD &&
                (info.ddfState & 0x1E) == 0;
    // Device type 0 is a direct access disk in SCSI. Another type in the same free state gets 0
    // and a log line of its own.
    if (free && info.deviceType == 0) {
        *configurable = 1;
        debugLog(4, "Drive is configurable deviceID=%d (PdDataMfi::isConfigurable)", info.deviceId);
    } else if (free) {
        *configurable = 0;
        debugLog(4,
                 "Drive is not configurable deviceID=%d as its a non disk type (PdDataMfi::isConfigurable)",
                 info.deviceId);
    } else {
        *configurable = 0;
        debugLog(4, "Drive is not configurable deviceID=%d (PdDataMfi::isConfigurable)", info.deviceId);
        debugLog(4, "PdDataMfi::isConfigurable notSupp=%d fwstate=%d inVD=%d isSpare=%d %d isFrgn=%d",
                 info.notSupported, info.fwState, bit(info.ddfState, 1), bit(info.ddfState, 2),
                 bit(info.ddfState, 3), bit(info.ddfState, 4));
    }
    return 0;
}

int PdDataMfi::doesItNdAttn(uint8_t* attention)
{
    int rc = getZrPdInfo();
    if (rc != 0)
        return rc;
    constexpr uint16_t kNeedsAttention[] = {1, 4, 16, 17, 20, 32};
    // Bit 4 is the foreign flag, as in isConfigurable. It is enough by itself; otherwise the
    // firmware state must be in the list. State 17 with the bit clear gives 1, state 0 with the
    // bit clear gives 0.
    bool needs = bit(pdInfo->ddfState, 4);
    for (uint16_t state : kNeedsAttention)
        needs = needs || pdInfo->fwState == state;
    *attention = needs ? 1 : 0;
    debugLog(4, "Drive deviceID=%d (PdDataMfi::doesItNdAttn) value=%d", pdInfo->deviceId, *attention);
    return 0;
}

// Positions are drive-group numbers (DiskGroup::getShownList). The groups
// come first: a manager that builds its model on the way clears the cached
// configuration, which is read after it.
int PdDataMfi::getDedicatedDGList(ArrayList<unsigned char>* groups)
{
    // A drive that is no dedicated spare, or a controller without groups, gives 0 with nothing
    // added. If a later group fails, the numbers added for earlier groups stay in the list, so use
    // it only after a return of 0.
    uint16_t deviceId = loggedId();
    debugLog(3, "Drive deviceID=%d (PdDataMfi::getDedicatedDGList) ", deviceId);
    MfiData* data = MfiData::getInstance(controller);
    RaidManager* manager = RaidManager::getInstance(controller);
    if (!data || !manager || !groups)
        return -1;
    ArrayList<DiskGroup*> numbered(4);
    int rc = DiskGroup::getShownList(manager, &numbered);
    if (rc != 0)
        return rc;
    ZR_CONFIG_DATA* record = nullptr;
    rc = data->getZrCfgData(&record, 0);
    if (rc != 0)
        return rc;
    if (numbered.getCount() == 0)
        return 0;
    std::vector<DiskGroup*> candidates;
    for (uint16_t g = 0; g < numbered.getCount(); ++g)
        candidates.push_back(numbered.get(g));
    ConfigView view(reinterpret_cast<uint8_t*>(record), data->getZrCfgDataLength());
    const ZR_SPARE* spare = nullptr;
    // The first spare entry with this device ID wins; the test on spare ends the loop.
    for (uint32_t s = 0; s < view.spareCount() && !spare; ++s)
        if (view.spare(s)->deviceId == deviceId)
            spare = view.spare(s);
    if (!spare)
        return 0;
    for (size_t k = 0; k < candidates.size(); ++k) {
        ArrayList<Array*>* arrays = nullptr;
        rc = candidates[k]->getArrayList(&arrays);
        if (rc != 0)
            return rc;
        // The spare has to name every array of the group. The flag starts true for a group with at
        // least one array, and the first array that is null, has no readable reference or is not
        // named clears it. For arrays 3 and 4, a spare naming only 3 does not serve the group.
        bool found = arrays && arrays->getCount() > 0;
        for (uint16_t a = 0; found && a < arrays->getCount(); ++a) {
            uint16_t ref = 0;
            found = arrays->get(a) && arrays->get(a)->getArrayRef(&ref) == 0 && namesArray(*spare, ref);
        }
        debugLog(4, "Drive deviceID=%d (PdDataMfi::getDedicatedDGList) found=%d in dg=%d", deviceId,
                 found ? 1 : 0, static_cast<int>(k));
        if (found)
            groups->add(static_cast<unsigned char>(k));
    }
    return 0;
}

// The controller's health summary, the missing-drive test and the test for
// an operating system on any virtual drive.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/CommandSettings.h"
#include "mfi/ConfigView.h"
#include "mfi/ExtEnclList.h"
#include "mfi/HeldRecords.h"
#include "mfi/MfiData.h"
#include "mfi/RmDataMfi.h"
#include "mfi/RmDataMfiTrace.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "records/mfi/ZrBbu.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrEnclList.h"
#include "records/mfi/ZrPdInfo.h"

namespace {

// Battery status words that need attention in the third terminology set.
constexpr uint32_t kBbuAttentionBits = 1u << 0 | 1u << 1 | 1u << 2 | 1u << 3 | 1u << 9 | 1u << 10 | 1u << 19;
// The flash device's status in bits 5-6 of the extended adapter status.
constexpr uint8_t kFlashNeedsAttention = 1;
constexpr uint8_t kFlashFailed = 2;

// memcpy lets the value sit at an offset that is not aligned for T. Nothing is checked here, so
// the caller must know that offset plus sizeof(T) lies inside the bytes.
template <typename T>
T readAt(const uint8_t* bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// These three states alone make a drive count against the controller; a drive in any other state
// passes this test.
bool failingDriveState(uint16_t state)
{
    return state == ZR_PD_STATE_UNCONFIGURED_BAD || state == ZR_PD_STATE_OFFLINE ||
           state == ZR_PD_STATE_FAILED;
}

}  // namespace

// The checks run from the most telling to the least, and the first finding is returned, so their
// order is the priority of the answers. A controller in safe mode with a failed drive answers safe
// mode, because the drives are looked at later. Reordering blocks changes what callers see.
int RmDataMfi::getControllerStatus()
{
    RmDataTrace trace("getControllerStatus");
    ArrayList<VirtualDisk*>* vds = nullptr;
    // The return code is not looked at: when no list comes back, vds stays null and the virtual
    // drive loop at the end makes no pass.
    getVdList(&vds);
    // The list and its elements are owned here, and the many early returns below all release them
    // through this pointer.
    std::unique_ptr<ArrayList<VirtualDisk*>, void (*)(ArrayList<VirtualDisk*>*)> ownedVds(
        vds, [](ArrayList<VirtualDisk*>* list) { deleteWithElements(list); });
    RaidManager* manager = RaidManager::getInstance(controller);
    Adapter* adapter = nullptr;
    // Logs the failing step and yields the unknown status, so that a failed read can be answered
    // in one return statement.
    auto unknown = [](const char* what, int rc) {
        debugLog(2, "RmDataMfi::getControllerStatus %s failed retCode=%d", what, rc);
        return kControllerStatusUnknown;
    };
    // No return code is at hand for a missing manager or adapter, so -1 goes into the log line;
    // the caller gets the unknown status.
    if (!manager || manager->getAdapter(&adapter) != 0 || !adapter)
        return unknown("getAdapter", -1);
    // The adapter's record: read once per command, and again where a change
    // of this run made the adapter drop it.
    ZR_CTRL_INFO info;
    int rc = heldCtrlInfo(controller, &info);
    if (rc != 0)
        return unknown("ZR_DCMD_CTRL_GET_INFO", rc);
    // The shift binds tighter than the mask, so this takes bits 5 and 6: 0x20 gives 1, needs
    // attention, and 0x40 gives 2, failed.
    const uint8_t flash = info.adapterStatusExt >> 5 & 3;
    debugLog(4, "RmDataMfi::getControllerStatus flash status=%d", flash);

    // The two bits count only if the controller says it reports them. The values 0 and 3 decide
    // nothing and let the later checks run.
    if (testFlag(info, zr_ctrl_info::flashStatusReported)) {
        if (flash == kFlashNeedsAttention)
            return kControllerStatusNeedsAttention;
        if (flash == kFlashFailed)
            return kControllerStatusFailed;
    }
    // Unlike the other reads of this method, a failed or empty answer here means a failed
    // controller, not an unknown one.
    if (testFlag(info, zr_ctrl_info::nvmeErrorList)) {
        uint8_t* list = nullptr;
        rc = adapter->getNVMEErrorList(&list);
        if (rc != 0) {
            debugLog(3, "Exiting getControllerStatus getNVMEErrorList failed");
            return kControllerStatusFailed;
        }
        if (!list) {
            debugLog(3, "Exiting getControllerStatus NVMEErrorList is null");
            return kControllerStatusFailed;
        }
        // The 16-bit count is copied out before the list is freed, since the list belongs to this
        // method.
        uint16_t errors = readAt<uint16_t>(list, 2);
        delete[] list;
        if (errors != 0)
            return kControllerStatusNeedsAttention;
    }
    debugLog(4, "RmDataMfi::getControllerStatus safe mode=%d memory errors=%d",
             testFlag(info, zr_ctrl_info::safeModeBoot) ? 1 : 0, info.memUncorrectableErrorCount);
    // Tested ahead of the memory errors, so a controller that has both reports safe mode.
    if (testFlag(info, zr_ctrl_info::safeModeBoot))
        return kControllerStatusSafeMode;
    if (testFlag(info, zr_ctrl_info::certificateProvision))
        return kControllerStatusCertProvision;
    if (info.memUncorrectableErrorCount != 0)
        return kControllerStatusNeedsAttention;

    const bool alternate = commandSettings().ctrlMode3;
    if (alternate) {
        // The record is looked at after a successful read only, as it holds nothing before. A
        // failed read is passed over, and the battery state below still gets its say.
        ZR_BBU_STATUS bbu;
        if (adapter->getBbuStatus(reinterpret_cast<uint8_t*>(&bbu)) == 0 &&
            (bbu.fwStatus & kBbuAttentionBits) != 0)
            return kControllerStatusNeedsAttention;
    }
    uint32_t battery = 0;
    rc = adapter->getBatteryState(&battery);
    if (rc != 0)
        return unknown("getBatteryState", rc);
    // The states 0 and 1 pass; 2 and above need attention.
    if (battery > 1)
        return kControllerStatusNeedsAttention;

    // The controller's flag decides which of two list layouts is asked for. In both, one entry
    // with a nonzero fault is enough, and a failed read ends in unknown.
    if (testFlag(info, zr_ctrl_info::extEnclosureList)) {
        uint8_t* list = nullptr;
        rc = getZrExtEnclList(&list);
        if (rc != 0 || !list)
            return unknown("getZrExtEnclList", rc);
        // The entries must stand on their own, because the list they were taken from is freed
        // before they are looked at.
        std::vector<ExtEnclEntry> entries = ExtEnclList::entriesOfExtendedList(list);
        delete[] list;
        for (const ExtEnclEntry& entry : entries)
            if (entry.fault != 0)
                return kControllerStatusNeedsAttention;
    } else {
        auto list = std::make_unique<ZR_ENCL_LIST>();
        rc = getEnclListInfo(reinterpret_cast<uint8_t*>(list.get()));
        if (rc != 0)
            return unknown("getEnclListInfo", rc);
        // The answered count is held to the entries the record has room for, so a larger count
        // cannot lead the loop past the array.
        uint32_t count = std::min<uint32_t>(list->count, std::size(list->entries));
        for (uint32_t i = 0; i < count; ++i)
            if (list->entries[i].fault != 0)
                return kControllerStatusNeedsAttention;
    }

    // The drive list is fetched once and kept in the member for later calls. A failed fetch leaves
    // the member null: the drives are then skipped in this call, and the next call tries again.
    if (!pdListPtr_) {
        ArrayList<PhysicalDevice*>* drives = nullptr;
        if (getPdList(&drives) == 0)
            pdListPtr_ = drives;
    }
    for (uint32_t i = 0; pdListPtr_ && i < pdListPtr_->getCount(); ++i) {
        PhysicalDevice* pd = pdListPtr_->get(static_cast<uint16_t>(i));
        uint16_t state = 0;
        // A drive that cannot tell its state is skipped and does not make the summary unknown.
        if (!pd || pd->getFwState(&state) != 0)
            continue;
        if (failingDriveState(state))
            return kControllerStatusNeedsAttention;
        // Predicted failures count in the alternate mode only; a drive whose count cannot be read
        // passes.
        uint32_t predicted = 0;
        if (alternate && pd->getPredFailCount(&predicted) == 0 && predicted != 0)
            return kControllerStatusNeedsAttention;
    }
    // A VD's state from the snapshot's drive of its target id where there is
    // one: its LD information then serves the tables of the command too.
    std::unordered_map<uint16_t, VirtualDisk*> snapshot;
    // This list is not freed here, unlike vds. If two drives share a target id, emplace keeps the
    // first.
    ArrayList<VirtualDisk*>* shown = nullptr;
    if (manager && manager->getVdList(&shown) == 0 && shown)
        for (uint32_t i = 0; i < shown->getCount(); ++i)
            if (VirtualDisk* vd = shown->get(static_cast<uint16_t>(i)))
                if (auto* id = static_cast<VdId*>(vd->getId()))
                    snapshot.emplace(id->getTargetId(), vd);
    // A drive with no partner of its target id in the snapshot is asked itself.
    for (uint32_t i = 0; vds && i < vds->getCount(); ++i) {
        VirtualDisk* vd = vds->get(static_cast<uint16_t>(i));
        if (auto* id = vd ? static_cast<VdId*>(vd->getId()) : nullptr) {
            auto found = snapshot.find(id->getTargetId());
            if (found != snapshot.end())
                vd = found->second;
        }
        // Preset to optimal, and a failed read is passed over, so an unreadable virtual drive does
        // not lower the summary.
        uint8_t state = ZR_LD_STATE_OPTIMAL;
        if (vd && vd->getState(&state) == 0 && state != ZR_LD_STATE_OPTIMAL) {
            auto* id = static_cast<VdId*>(vd->getId());
            debugLog(4, "RmDataMfi::getControllerStatus VD %d is not optimal", id ? id->getTargetId() : -1);
            return kControllerStatusNeedsAttention;
        }
    }
    return kControllerStatusOptimal;
}

// Answers 1 for missing and 0 for present or out of range. There is no separate error code: an
// unreadable configuration also answers 1.
int RmDataMfi::isDriveMissing(uint16_t arrayRef, uint8_t row)
{
    RmDataTrace trace("isDriveMissing");
    ZR_CONFIG_DATA* record = nullptr;
    uint32_t length = 0;
    // A failed read shows as a null record, which is tested together with the layout below.
    readConfig(0, &record, &length);
    bool extended = false;
    if (arrayLayout(&extended) != 0 || !record)
        return 1;
    // The layout flag must be known first, since the view needs it to find its way in the record.
    ConfigView view(reinterpret_cast<uint8_t*>(record), length, extended);
    if (!view.valid() || arrayRef >= view.arrayCount())
        return 0;
    // Rows count from 0, so an array of 4 drives has rows 0 to 3, and row 4 answers 0.
    if (view.driveCount(arrayRef) <= row)
        return 0;
    // The array is matched by the reference stored in it. A device id in the row means that a
    // drive is there; if no array matches, the answer is missing.
    for (uint32_t a = 0; a < view.arrayCount(); ++a)
        if (view.arrayRef(a) == arrayRef && view.driveDeviceId(a, row) != ZR_DEVICE_ID_NONE)
            return 0;
    return 1;
}

// Answers 0 when no virtual drive has an operating system and -1 when the list cannot be had.
// Otherwise it passes on the first nonzero answer of isOsPresent, so callers must tell a negative
// value from a yes.
int RmDataMfi::isAnyVDhasOS()
{
    RmDataTrace trace("isAnyVDhasOS");
    RaidManager* manager = RaidManager::getInstance(controller);
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (!manager || manager->getVdList(&vds) != 0 || !vds)
        return -1;
    // The loop stops at the first nonzero answer, so the order set here decides which drive's
    // answer is returned.
    manager->sortVdList(vds);
    for (uint32_t i = 0; i < vds->getCount(); ++i) {
        VirtualDisk* vd = vds->get(static_cast<uint16_t>(i));
        // A null entry counts as -1 and ends the search, even if a later drive would have answered
        // yes.
        int answer = vd ? vd->isOsPresent() : -1;
        if (answer != 0)
            return answer;
    }
    return 0;
}

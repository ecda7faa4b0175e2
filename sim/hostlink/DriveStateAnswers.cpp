// The drive requests that move a drive between the configuration's states,
// each checked as the firmware checks it: a change the drive's state does
// not allow answers 0x32 and changes nothing. State set (online from
// offline, offline from an online member, unconfigured good from JBOD or
// unconfigured bad, JBOD from unconfigured good in JBOD mode), marking a
// member missing, replacing a missing row, making an EPD volume, and the
// task-management request.
#include "records/mfi/ZrCtlrProp.h"
#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrPdRequests.h"
#include "records/mfi/ZrStatus.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/hostlink/BackgroundOperations.h"
#include "sim/hostlink/ConfigAdd.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/ControllerClock.h"
#include "sim/hostlink/CtrlInfoBuilder.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/DriveDcmdAnswers.h"
#include "sim/hostlink/FirmwareEvents.h"
#include "sim/hostlink/ManufacturingDefaults.h"
#include "sim/hostlink/PropertyRecords.h"
#include "sim/hostlink/RowFit.h"
#include "sim/hostlink/SpareRebuild.h"
#include "sim/hostlink/StateChanges.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

bool jbodMode(const json& controller)
{
    ZR_CTLR_PROP_EXT record;
    buildProperties(controller, &record);
    return readZrField(&record.base, zr_ctlr_prop::jbod) != 0;
}

// The array entry whose drives list the device, and the row it takes.
json* memberArray(json& controller, uint64_t deviceId, size_t* row)
{
    auto arrays = controller.find("arrays");
    if (arrays == controller.end() || !arrays->is_array())
        return nullptr;
    for (json& array : *arrays) {
        const json& drives = listAt(array, "drives");
        for (size_t r = 0; r < drives.size(); ++r) {
            uint64_t id = 0;
            if (toNumber(drives[r], &id) && id == deviceId) {
                *row = r;
                return &array;
            }
        }
    }
    return nullptr;
}

// Word 1 the state; the states the drive may go to from its own.
uint32_t setState(const DcmdCall& call)
{
    uint32_t status = ZR_STATUS_OK;
    json* drive = driveByReference(call, &status);
    if (!drive)
        return status;
    std::optional<DriveState> wanted = driveStateOfCode(call.mboxWord(1));
    if (!wanted)
        return ZR_STATUS_INVALID_ARGUMENTS;
    DriveState state = driveState(*drive);
    uint64_t id = numberAt(*drive, "deviceId", ZR_DEVICE_ID_NONE);
    DriveState to = *wanted;
    // Online and offline are a member's states, the others a drive's in no
    // row: a foreign configuration's member is none of the controller's.
    bool member = inArray(call.controller, id);
    bool allowed =
        (to == DriveState::Offline && state == DriveState::Online && member) ||
        (to == DriveState::Online && state == DriveState::Offline && member) ||
        (to == DriveState::UnconfiguredGood && !member &&
         (state == DriveState::Jbod || state == DriveState::UnconfiguredBad)) ||
        (to == DriveState::Jbod && isFreeDrive(call.controller, *drive) && jbodMode(call.controller));
    if (!allowed)
        return ZR_STATUS_WRONG_STATE;
    StateChanges changes(call.controller);
    changes.setDrive(*drive, to, ChangedBy::User);
    call.changed();
    return ZR_STATUS_OK;
}

// An offline or failed member leaves its row: the row is missing, the drive
// unconfigured good.
uint32_t markMissing(const DcmdCall& call)
{
    uint32_t status = ZR_STATUS_OK;
    json* drive = driveByReference(call, &status);
    if (!drive)
        return status;
    DriveState state = driveState(*drive);
    size_t row = 0;
    json* array = memberArray(call.controller, numberAt(*drive, "deviceId", ZR_DEVICE_ID_NONE), &row);
    if (!array || (state != DriveState::Offline && state != DriveState::Failed))
        return ZR_STATUS_WRONG_STATE;
    StateChanges changes(call.controller);
    (*array)["drives"][row] = ZR_DEVICE_ID_NONE;
    changes.rowsChanged();
    drive->erase("epd");
    changes.setDrive(*drive, DriveState::UnconfiguredGood, ChangedBy::User);
    call.changed();
    return ZR_STATUS_OK;
}

// Bytes 4-5 the array, byte 6 the row: a free drive that fits
// the row (RowFit.h) takes the missing row and rebuilds, when the array holds
// a virtual drive the rebuild can save.
uint32_t replaceMissing(const DcmdCall& call)
{
    uint32_t status = ZR_STATUS_OK;
    json* drive = driveByReference(call, &status);
    if (!drive)
        return status;
    json* array = findArray(call.controller, call.mbox16(4));
    if (!array)
        return ZR_STATUS_INVALID_POSITION;
    const json& drives = listAt(*array, "drives");
    uint8_t row = call.mbox(6);
    uint64_t present = 0;
    if (row >= drives.size() || !toNumber(drives[row], &present) || findDrive(call.controller, present))
        return ZR_STATUS_WRONG_STATE;
    if (!isFreeDrive(call.controller, *drive) || !rebuildable(call.controller, numberAt(*array, "ref")))
        return ZR_STATUS_WRONG_STATE;
    if (uint32_t refused = rowFitRefusal(call.controller, *drive, *array))
        return refused;
    StateChanges changes(call.controller);
    rebuildInRow(changes, *array, row, *drive, RebuildEvent::Started);
    call.changed();
    return ZR_STATUS_OK;
}

uint64_t lowestFree(const json& list, const char* key)
{
    for (uint64_t candidate = 0;; ++candidate) {
        bool used = false;
        for (const json& entry : list)
            used = used || numberAt(entry, key, ~uint64_t{0}) == candidate;
        if (!used)
            return candidate;
    }
}

// An EPD volume on an unconfigured good drive: a one-drive array and a
// RAID 0 virtual drive over it, with the lowest free reference and target
// id; the drive becomes its online member.
uint32_t makeEpd(const DcmdCall& call)
{
    uint32_t status = ZR_STATUS_OK;
    json* drive = driveByReference(call, &status);
    if (!drive)
        return status;
    if (holdsPreservedCache(call.controller))
        return ZR_STATUS_PRESERVED_CACHE;
    uint64_t id = numberAt(*drive, "deviceId", ZR_DEVICE_ID_NONE);
    if (!isFreeDrive(call.controller, *drive))
        return ZR_STATUS_WRONG_STATE;
    // An array counts in blocks of 512 or 4096 bytes only, and holds some.
    if (!arrayBlockSizeTaken(driveBlockSize(*drive)))
        return ZR_STATUS_WRONG_ATTRIBUTES;
    if (coercedBlocks(*drive) == 0)
        return ZR_STATUS_INVALID_ARGUMENTS;
    ZR_CTRL_INFO info;
    buildCtrlInfo(call.controller, &info);
    if (listAt(call.controller, "virtualDrives").size() >= info.maxLds)
        return ZR_STATUS_TOO_MANY_LDS;
    uint64_t ref = lowestFree(listAt(call.controller, "arrays"), "ref");
    uint64_t targetId = lowestFree(listAt(call.controller, "virtualDrives"), "targetId");
    uint64_t strip = manufacturingDefaults(call.controller).defaultStripSize;
    // A RAID 0 of one drive in the default strip, as the configuration add
    // would take it.
    const size_t oneDrive[] = {1};
    if (!stripCodeOffered(info, static_cast<uint8_t>(strip)))
        return ZR_STATUS_INVALID_ARGUMENTS;
    if (layoutFault(info, 0, 1, oneDrive).kind != LayoutFault::None)
        return ZR_STATUS_WRONG_RAID_LEVEL;
    // Made within the changes, so the new array keeps the size it is made with.
    StateChanges changes(call.controller);
    entryList(call.controller, "arrays").push_back({{"ref", ref}, {"drives", json::array({id})}});
    entryList(call.controller, "virtualDrives")
        .push_back({{"targetId", targetId},
                    {"seqNum", 1},
                    {"raidLevel", 0},
                    {"arrays", json::array({ref})},
                    {"stripSizeKB", (uint64_t{1} << strip) / 2},
                    {"created", secondsSince2000(controllerClock(call.controller))},
                    {"epd", true}});
    changes.setDrive(*drive, DriveState::Online);
    logVdEvent(call.controller, ZR_EVT_CODE_LD_CREATED, targetId);
    call.changed();
    return ZR_STATUS_OK;
}

// Mailbox bytes 0-1 the device id, byte 3 the task (1 stop, 2 reset, 3 LUN
// reset), which the drive counts.
uint32_t taskManagement(const DcmdCall& call)
{
    static const char* const kTasks[] = {nullptr, "stop", "reset", "lunReset"};
    json* drive = findDrive(call.controller, call.mbox16(0));
    if (!drive)
        return ZR_STATUS_NO_SUCH_DEVICE;
    uint8_t task = call.mbox(3);
    if (task == 0 || task > 3)
        return ZR_STATUS_INVALID_ARGUMENTS;
    json& counts = (*drive)["taskManagement"];
    counts[kTasks[task]] = numberAt(counts, kTasks[task]) + 1;
    // A reset of the drive or its LUN, by its type.
    if (task != 1)
        logDriveError(call.controller, ZR_EVT_CODE_PD_RESET, *drive, task);
    call.changed();
    return ZR_STATUS_OK;
}

constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_PD_STATE_SET, setState},
    {ZR_DCMD_PD_MISSING_MARK, markMissing},
    {ZR_DCMD_PD_MISSING_REPLACE, replaceMissing},
    {ZR_DCMD_CFG_MAKE_EPD, makeEpd},
    {ZR_DCMD_PD_TASK_MGMT, taskManagement},
};

}  // namespace

DcmdRoutes driveStateRoutes() { return kRoutes; }

}  // namespace sim

/*
 * Answers the host's drive commands by reading or altering the drive entries of the controller's
 * JSON. driveOperationRoutes hands out a table that sends queries, the hot spare commands and the
 * operations without data to their handlers; for those operations driveOperation looks the opcode
 * up a second time, finds the drive and applies the matching function. Handlers check the request
 * and the drive's state before they alter anything, so a refusal leaves the drive as it was. Those
 * that do alter something report it through call.changed(), and most log a firmware event. A
 * running operation lives in the drive's state or a flag, beside its "progress" and "paused"
 * entries.
 */
#include "sim/hostlink/DriveDcmdAnswers.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "records/mfi/ZrDpm.h"
#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mfi/ZrPdRequests.h"
#include "records/mfi/ZrStatus.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/hostlink/BackgroundOperations.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/DriveMemory.h"
#include "sim/hostlink/DriveRecord.h"
#include "sim/hostlink/FieldRecords.h"
#include "sim/hostlink/FirmwareEvents.h"
#include "sim/hostlink/RowFit.h"
#include "sim/hostlink/StateChanges.h"
#include "sim/hostlink/TopologyNames.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

using nlohmann::json;

void changed(const DcmdCall& call) { call.changed(); }

// An absent key reads as false. The operations here rely on that: they erase a flag to clear it
// and do not store false.
bool isSet(const json& drive, const char* key) { return drive.value(key, false); }

// Starting and ending operations that keep the state they interrupted. An
// operation that runs in the background gets its progress entry.
uint32_t enterState(const DcmdCall& call, json& drive, DriveState state, Interrupted keep)
{
    // The current state has to be kept before setDrive below replaces it; read afterwards,
    // driveState would give the new state and the interrupted one would be lost. A "paused" left
    // from an earlier operation is erased too, or the new one would start suspended.
    keepStateBefore(drive, keep, driveState(drive));
    drive.erase("paused");
    drive["progress"] = startedOperation(call.controller);
    StateChanges changes(call.controller);
    changes.setDrive(drive, state);
    changed(call);
    return ZR_STATUS_OK;
}

// Drops only the progress and the pause. The caller resets what marks the operation as running:
// abortFlagged erases the flag, rebuildAbort sets the state.
void endOperation(json& drive)
{
    drive.erase("progress");
    drive.erase("paused");
}

// Off erases the key, so a drive whose flag was set and cleared again has the same entry as one
// that never had it.
uint32_t setFlag(const DcmdCall& call, json& drive, const char* name, bool on)
{
    if (on)
        drive[name] = true;
    else
        drive.erase(name);
    changed(call);
    return ZR_STATUS_OK;
}

// A flag operation that runs in the background: clear and erase.
uint32_t startFlagged(const DcmdCall& call, json& drive, const char* name)
{
    // The drive's state stays as it is: unlike a rebuild, copyback or sanitize, a clear or erase
    // shows only in its flag. That is why wipeable has to test the flags beside the state.
    drive[name] = true;
    drive.erase("paused");
    drive["progress"] = startedOperation(call.controller);
    changed(call);
    return ZR_STATUS_OK;
}

// Aborting what does not run is refused, so a second abort of the same clear or erase answers
// wrong state and logs nothing.
uint32_t abortFlagged(const DcmdCall& call, json& drive, const char* name, uint32_t aborted)
{
    if (!isSet(drive, name))
        return ZR_STATUS_WRONG_STATE;
    logDriveEvent(call.controller, aborted, drive);
    drive.erase(name);
    endOperation(drive);
    changed(call);
    return ZR_STATUS_OK;
}

// Only a member that went offline or failed rebuilds, and only while its
// virtual drive has the redundancy to rebuild it from.
uint32_t rebuildStart(const DcmdCall& call, json& drive)
{
    // Both conditions must hold. An offline member whose virtual drive cannot rebuild it is
    // refused just as an online drive is, with the same status.
    DriveState state = driveState(drive);
    // A failed drive takes no operation: only an offline member is rebuilt.
    if (state != DriveState::Offline ||
        !memberRebuildable(call.controller, numberAt(drive, "deviceId", ZR_DEVICE_ID_NONE)))
        return ZR_STATUS_WRONG_STATE;
    enterState(call, drive, DriveState::Rebuild, Interrupted::Rebuild);
    logRebuild(call.controller, drive, RebuildEvent::Started);
    return ZR_STATUS_OK;
}

// An interrupted rebuild leaves the member offline.
uint32_t rebuildAbort(const DcmdCall& call, json& drive)
{
    if (driveState(drive) != DriveState::Rebuild)
        return ZR_STATUS_WRONG_STATE;
    logDriveEvent(call.controller, ZR_EVT_CODE_PD_REBUILD_ABORTED_BY_USER, drive);
    // The abort picks the state itself, offline, so what enterState kept for an interrupted
    // rebuild is dropped, and the note of the spare with it. Left in place, they would describe a
    // rebuild that no longer exists.
    dropStateBefore(drive, Interrupted::Rebuild);
    drive.erase("spareBeforeRebuild");
    endOperation(drive);
    StateChanges changes(call.controller);
    changes.setDrive(drive, DriveState::Offline);
    changed(call);
    return ZR_STATUS_OK;
}

uint32_t clearStart(const DcmdCall& call, json& drive)
{
    // The flag is tested beside the state because a drive being cleared still reads unconfigured
    // good; by its state alone a second start would restart the progress.
    if (driveState(drive) != DriveState::UnconfiguredGood || isSet(drive, "clearing"))
        return ZR_STATUS_WRONG_STATE;
    startFlagged(call, drive, "clearing");
    logDriveEvent(call.controller, ZR_EVT_CODE_PD_CLEAR_STARTED, drive);
    return ZR_STATUS_OK;
}
uint32_t clearAbort(const DcmdCall& c, json& d)
{
    return abortFlagged(c, d, "clearing", ZR_EVT_CODE_PD_CLEAR_ABORTED);
}
// The LED changes, and is logged, only when it is not as asked already.
uint32_t locate(const DcmdCall& call, json& drive, bool on)
{
    // A repeated request succeeds without a change or an event: with the LED on, a locate start
    // returns here, while a locate stop goes on to erase the flag and log it.
    if (isSet(drive, "locate") == on)
        return ZR_STATUS_OK;
    setFlag(call, drive, "locate", on);
    logDriveEvent(call.controller, on ? ZR_EVT_CODE_PD_LOCATE_STARTED : ZR_EVT_CODE_PD_LOCATE_STOPPED, drive);
    return ZR_STATUS_OK;
}
uint32_t locateStart(const DcmdCall& c, json& d) { return locate(c, d, true); }
uint32_t locateStop(const DcmdCall& c, json& d) { return locate(c, d, false); }
// A drive in no array spins down and stays down until it is spun up.
uint32_t removalPrepare(const DcmdCall& call, json& drive)
{
    // Members, JBODs and drives that rebuild, copy or sanitize are refused; only the two
    // unconfigured states and a hot spare can be prepared. The state itself stays, and the two
    // flags below carry the preparation.
    DriveState state = driveState(drive);
    if (state != DriveState::UnconfiguredGood && state != DriveState::UnconfiguredBad &&
        state != DriveState::HotSpare)
        return ZR_STATUS_WRONG_STATE;
    drive["preparedForRemoval"] = true;
    drive["spunDown"] = true;
    changed(call);
    return ZR_STATUS_OK;
}

uint32_t removalUndo(const DcmdCall& call, json& drive)
{
    // Either flag is enough, so a drive that is only spun down, without having been prepared, is
    // spun up by the same command. Both flags go together.
    if (!isSet(drive, "preparedForRemoval") && !isSet(drive, "spunDown"))
        return ZR_STATUS_WRONG_STATE;
    drive.erase("preparedForRemoval");
    drive.erase("spunDown");
    changed(call);
    return ZR_STATUS_OK;
}

// Looks for the method's exact name in the drive's "erase" list. Entries that are not strings are
// passed over, since reading one as a string would throw.
bool hasEraseMethod(const json& drive, const char* method)
{
    for (const json& m : listAt(drive, "erase"))
        if (m.is_string() && m.get<std::string>() == method)
            return true;
    return false;
}

// Erase and sanitize take a drive in no array: unconfigured good or JBOD.
bool unconfigured(DriveState state)
{
    return state == DriveState::UnconfiguredGood || state == DriveState::Jbod;
}

// A drive that is being sanitized is turned away by its state, one being cleared or erased by its
// flag, so none of the three can be interrupted by a new erase or sanitize.
bool wipeable(const json& drive)
{
    return unconfigured(driveState(drive)) && !isSet(drive, "erasing") && !isSet(drive, "clearing");
}

// A sanitize runs the method the drive has for it, on a controller that
// sanitizes; the drive stays Sntze until it is done.
uint32_t sanitizeWith(const DcmdCall& call, json& drive, uint8_t type, json patterns)
{
    // Maps the type to the name the drive must list under "erase": type 0x42 needs "overwrite"
    // there. A type outside the three is an invalid argument, which sanitizeStart relies on, as it
    // passes byte 4 on unchecked.
    const char* method = type == 0x41   ? "crypto"
                         : type == 0x42 ? "overwrite"
                         : type == 0x44 ? "block"
                                        : nullptr;
    if (!method)
        return ZR_STATUS_INVALID_ARGUMENTS;
    // The order of the tests decides the status: an unknown type is reported first, then a
    // controller that cannot sanitize, then a drive without the method. Either controller flag is
    // enough for each of the three types.
    if (!hasFlag(call.controller, "sanitize") && !hasFlag(call.controller, "sanitizeOverwrite"))
        return ZR_STATUS_NOT_SUPPORTED;
    if (!hasEraseMethod(drive, method))
        return ZR_STATUS_WRONG_ATTRIBUTES;
    // Stored before the state changes, so that a drive in the sanitize state already holds the
    // type, flags and patterns it runs with.
    drive["sanitize"] = {{"type", type}, {"flags", call.mbox(5)}, {"patterns", std::move(patterns)}};
    enterState(call, drive, DriveState::Sanitize, Interrupted::Sanitize);
    logDriveEvent(call.controller, ZR_EVT_CODE_PD_SANITIZE_STARTED, drive);
    return ZR_STATUS_OK;
}

// Byte 4 the type: an erase (its patterns in bytes 5 and 6) or, for the
// sanitize types, a sanitize without parameters (AUSE in byte 7).
uint32_t eraseStart(const DcmdCall& call, json& drive)
{
    if (!wipeable(drive))
        return ZR_STATUS_WRONG_STATE;
    uint8_t type = call.mbox(4);
    // The sanitize types have to branch off before the list below, which does not hold them and
    // would refuse them as invalid. They pass an empty pattern list, where sanitizeStart passes
    // four bytes.
    if (type == 0x41 || type == 0x42 || type == 0x44)
        return sanitizeWith(call, drive, type, json::array());
    static constexpr uint8_t kTypes[] = {0x00, 0x01, 0x02, 0x03, 0x80, 0x81, 0x82};
    if (std::find(std::begin(kTypes), std::end(kTypes), type) == std::end(kTypes))
        return ZR_STATUS_INVALID_ARGUMENTS;
    // These two types need the drive to list "crypto"; the other types of the list are accepted
    // whatever methods the drive has.
    if ((type == 0x03 || type == 0x82) && !hasEraseMethod(drive, "crypto"))
        return ZR_STATUS_CRYPTO_ERASE_REFUSED;
    // Type and patterns are written before startFlagged raises "erasing" and reports the change,
    // so an erase is never reported without them.
    drive["eraseType"] = type;
    drive["erasePatterns"] = json::array({call.mbox(5), call.mbox(6)});
    startFlagged(call, drive, "erasing");
    logDriveEvent(call.controller, ZR_EVT_CODE_PD_ERASE_STARTED, drive);
    return ZR_STATUS_OK;
}
uint32_t eraseAbort(const DcmdCall& c, json& d)
{
    return abortFlagged(c, d, "erasing", ZR_EVT_CODE_PD_ERASE_ABORTED);
}
// Byte 4 the type, byte 5 the flags, bytes 6-9 the four patterns.
uint32_t sanitizeStart(const DcmdCall& call, json& drive)
{
    if (!wipeable(drive))
        return ZR_STATUS_WRONG_STATE;
    return sanitizeWith(call, drive, call.mbox(4),
                        json::array({call.mbox(6), call.mbox(7), call.mbox(8), call.mbox(9)}));
}
// Does nothing to the drive, but its row in kOperations names the drive by reference, so an
// unknown device or an old sequence number is still refused before this answers OK.
uint32_t accept(const DcmdCall&, json&) { return ZR_STATUS_OK; }

// An instant secure erase leaves the drive unsecured, unlocked and empty.
uint32_t unsecure(const DcmdCall& call, json& drive)
{
    // Indexing creates the "security" object when the drive has none. Only the three flags are
    // reset; other entries, such as "fde" or "keyId", stay. Erasing "sectors" is what empties the
    // drive.
    json& security = drive["security"];
    security["secured"] = false;
    security["locked"] = false;
    security["foreignLocked"] = false;
    drive.erase("sectors");
    changed(call);
    logDriveEvent(call.controller, ZR_EVT_CODE_PD_REPROVISIONED, drive);
    return ZR_STATUS_OK;
}

// A secured self-encrypting drive in no array is reprovisioned.
uint32_t reprovision(const DcmdCall& call, json& drive)
{
    // A drive without a "security" object is read as an empty one, in which both flags are false,
    // so it is refused and no entry is created in it.
    const json& security = drive.contains("security") ? drive["security"] : json::object();
    if (!unconfigured(driveState(drive)) || !security.value("fde", false) ||
        !security.value("secured", false))
        return ZR_STATUS_WRONG_STATE;
    return unsecure(call, drive);
}

// Only a drive locked by another controller's key is recovered.
uint32_t recoverLocked(const DcmdCall& call, json& drive)
{
    // The state is not tested here, unlike in reprovision: the foreign lock alone decides. Both
    // then end in unsecure and log the same event.
    if (!lockedByForeignKey(drive))
        return ZR_STATUS_WRONG_STATE;
    return unsecure(call, drive);
}

uint32_t secureJbod(const DcmdCall& call, json& drive)
{
    if (driveState(drive) != DriveState::Jbod)
        return ZR_STATUS_WRONG_STATE;
    // Indexing creates "security" where it is missing, so a JBOD without any security entry can be
    // secured as well.
    drive["security"]["enabled"] = true;
    drive["security"]["secured"] = true;
    changed(call);
    logDriveEvent(call.controller, ZR_EVT_CODE_PD_SECURITY_ACTIVATED, drive);
    return ZR_STATUS_OK;
}

// The drive a copyback copies onto: the drive named, or the one that copies
// from it.
json* copybackTarget(const DcmdCall& call, json& drive)
{
    // Lets a caller name either end of a copy. If drive 8 copies from drive 5, a request for 8
    // returns at once and one for 5 finds 8 through its "copyBackSource". The result points into
    // the controller's drive list, and is null when the drive takes part in no copyback.
    if (driveState(drive) == DriveState::Copyback)
        return &drive;
    uint64_t id = numberAt(drive, "deviceId", ZR_DEVICE_ID_NONE);
    for (json& other : call.controller["drives"])
        if (driveState(other) == DriveState::Copyback &&
            numberAt(other, "copyBackSource", ZR_DEVICE_ID_NONE) == id)
            return &other;
    return nullptr;
}

// Byte 4: 0 suspends the running rebuild or copyback, 1 resumes the paused
// one.
bool suspendResume(const DcmdCall& call, json* drive)
{
    // Refuses a request that would change nothing. With byte 4 at 0, suspend is true and a paused
    // drive is refused; with any other value it is false and a running drive is refused. A null
    // drive stands for an operation that does not run, so callers can pass their lookup on
    // untested.
    bool suspend = call.mbox(4) == 0;
    if (!drive || isSet(*drive, "paused") == suspend)
        return false;
    setFlag(call, *drive, "paused", suspend);
    return true;
}

uint32_t rebuildSuspend(const DcmdCall& c, json& d)
{
    // A drive that is not rebuilding is passed as null, which turns the wrong state and the
    // needless request into the same answer.
    if (!suspendResume(c, driveState(d) == DriveState::Rebuild ? &d : nullptr))
        return ZR_STATUS_WRONG_STATE;
    logDriveEvent(c.controller,
                  c.mbox(4) == 0 ? ZR_EVT_CODE_PD_REBUILD_SUSPENDED : ZR_EVT_CODE_PD_REBUILD_RESUMED, d);
    return ZR_STATUS_OK;
}
uint32_t copybackSuspend(const DcmdCall& c, json& d)
{
    // The target may be null here; suspendResume refuses that, so the lines after the test can
    // follow the pointer. The pause is kept on the target even when the request names the source,
    // and pdGetProgress reads it there.
    json* target = copybackTarget(c, d);
    if (!suspendResume(c, target))
        return ZR_STATUS_WRONG_STATE;
    // A suspend names the target; a resume the target and its source.
    json source = namedDrive(c.controller, numberAt(*target, "copyBackSource", ZR_DEVICE_ID_NONE));
    if (c.mbox(4) == 0)
        logDriveEvent(c.controller, ZR_EVT_CODE_PD_COPYBACK_SUSPENDED, *target);
    else
        logDrivePair(c.controller, ZR_EVT_CODE_PD_COPYBACK_RESUMED, *target, source);
    return ZR_STATUS_OK;
}

// Bytes 0-3 name the drive that receives the copy, bytes 4-7 its source:
// an online member of an array whose virtual drives are not offline,
// copied onto a free drive or a spare that fits the source's row
// (RowFit.h), which it takes at the end.
uint32_t copybackStart(const DcmdCall& call, json& target)
{
    // The target's reference was already checked by driveOperation; the source's is checked here
    // in the same way, its device id in bytes 4-5 and its sequence number in bytes 6-7. An old
    // number means the host acts on an outdated view of the source.
    json* source = findDrive(call.controller, call.mbox16(4));
    if (!source)
        return ZR_STATUS_NO_SUCH_DEVICE;
    if (seqNumOf(*source) != call.mbox16(6))
        return ZR_STATUS_CONFIG_STALE;
    uint64_t sourceId = numberAt(*source, "deviceId");
    // Finds the array that lists the source, because the target has to fit a row of it. Row
    // entries that are no number name no drive and are skipped.
    const json* array = nullptr;
    for (const json& a : listAt(call.controller, "arrays"))
        for (const json& member : listAt(a, "drives")) {
            uint64_t id = 0;
            if (toNumber(member, &id) && id == sourceId)
                array = &a;
        }
    // A free drive or a spare of this controller's.
    bool free = isFreeDrive(call.controller, target) ||
                (driveState(target) == DriveState::HotSpare && !isForeign(target));
    // Comparing addresses is enough to keep a drive from being copied onto itself, as both
    // pointers lead into the same drive list.
    if (!copyableSource(call.controller, sourceId) || !array || !free || &target == source)
        return ZR_STATUS_WRONG_STATE;
    if (uint32_t refused = rowFitRefusal(call.controller, target, *array))
        return refused;
    // This entry is the only link between the two drives: copybackTarget goes by it to find the
    // copy from its source, and copybackSuspend to name the source in its event.
    target["copyBackSource"] = sourceId;
    enterState(call, target, DriveState::Copyback, Interrupted::Copyback);
    logDrivePair(call.controller, ZR_EVT_CODE_PD_COPYBACK_STARTED, target, *source);
    return ZR_STATUS_OK;
}

uint32_t copybackAbort(const DcmdCall& call, json& drive)
{
    // The host may name the source or the target. It is the target that stopCopyback receives,
    // since that drive holds the copyback state.
    json* target = copybackTarget(call, drive);
    if (!target)
        return ZR_STATUS_WRONG_STATE;
    StateChanges changes(call.controller);
    stopCopyback(changes, *target, true);
    changed(call);
    return ZR_STATUS_OK;
}

// A drive operation without data: whether mailbox bytes 0-3 carry the
// drive's reference (else bytes 0-1 its device id), and what it does.
struct DriveOperation {
    uint32_t opcode;
    bool byReference;
    // Called with a drive that exists and, where byReference is set, whose sequence number
    // matched; the functions do not check that again. The return value is the status the command
    // answers with.
    uint32_t (*apply)(const DcmdCall& call, json& drive);
};

// An opcode needs a row here and one in kRoutes. Without the row here driveOperation answers
// invalid command; without the other, the routes of driveOperationRoutes do not lead to it. The
// locate commands alone go by device id, so they work with an outdated sequence number.
constexpr DriveOperation kOperations[] = {
    {ZR_DCMD_PD_INFO_CONTROL, true, accept},
    {ZR_DCMD_PD_REBUILD_START, true, rebuildStart},
    {ZR_DCMD_PD_REBUILD_ABORT, true, rebuildAbort},
    {ZR_DCMD_PD_CLEAR_START, true, clearStart},
    {ZR_DCMD_PD_CLEAR_ABORT, true, clearAbort},
    {ZR_DCMD_PD_LOCATE_START, false, locateStart},
    {ZR_DCMD_PD_LOCATE_STOP, false, locateStop},
    {ZR_DCMD_PD_REMOVAL_PREPARE, true, removalPrepare},
    {ZR_DCMD_PD_REMOVAL_UNDO, true, removalUndo},
    {ZR_DCMD_PD_COPYBACK_START, true, copybackStart},
    {ZR_DCMD_PD_COPYBACK_ABORT, true, copybackAbort},
    {ZR_DCMD_PD_RECOVER_LOCKED, true, recoverLocked},
    {ZR_DCMD_PD_REPROVISION, true, reprovision},
    {ZR_DCMD_PD_SECURE_JBOD, true, secureJbod},
    {ZR_DCMD_PD_REBUILD_SUSPEND_RESUME, true, rebuildSuspend},
    {ZR_DCMD_PD_COPYBACK_SUSPEND_RESUME, true, copybackSuspend},
    {ZR_DCMD_PD_SECURE_ERASE_START, true, eraseStart},
    {ZR_DCMD_PD_SECURE_ERASE_ABORT, true, eraseAbort},
    {ZR_DCMD_PD_SANITIZE_START, true, sanitizeStart},
};

uint32_t driveOperation(const DcmdCall& call)
{
    for (const DriveOperation& op : kOperations) {
        if (op.opcode != call.record.opcode)
            continue;
        uint32_t status = ZR_STATUS_OK;
        json* drive =
            op.byReference ? driveByReference(call, &status) : findDrive(call.controller, call.mbox16(0));
        // driveByReference says why it found nothing, unknown or stale. A plain findDrive leaves
        // the status at OK, which must not go back as success, so it becomes no such device.
        if (!drive)
            return status != ZR_STATUS_OK ? status : ZR_STATUS_NO_SUCH_DEVICE;
        return op.apply(call, *drive);
    }
    return ZR_STATUS_INVALID_COMMAND;
}

// The DFF summary: flash type, temperature and life-left thresholds, flags.
uint32_t pdGetSmartInfo(const DcmdCall& call)
{
    json* drive = findDrive(call.controller, call.mbox16(0));
    if (!drive)
        return ZR_STATUS_NO_SUCH_DEVICE;
    DriveFacts f = driveFacts(call.controller, *drive);
    // Each value falls back to a default when the topology does not give it: an SSD without a
    // "dff" entry reports 98 for life left, another drive 0, and both 60 and 70 as temperature
    // thresholds. Of the flags only "serviceable" is on by default.
    const json& dff = drive->value("dff", json::object());
    ZR_PD_DFF_INFO record{};
    record.nandType = numberAt<uint8_t>(dff, "nandType", f.ssd ? 2 : 0);
    record.tempWarnThreshold = numberAt<uint8_t>(dff, "tempWarn", 60);
    record.tempErrThreshold = numberAt<uint8_t>(dff, "tempError", 70);
    record.lifeCurveStatus = numberAt<uint8_t>(dff, "lifeCurve", 0);
    record.lifeLeft = numberAt<uint8_t>(dff, "lifeLeft", f.ssd ? 98 : 0);
    record.lifeLeftWarnThreshold = numberAt<uint8_t>(dff, "lifeWarn", 10);
    record.lifeLeftErrThreshold = numberAt<uint8_t>(dff, "lifeError", 5);
    record.lifeLeftFraction = numberAt<uint8_t>(dff, "lifeFraction", 0);
    if (dff.value("throttling", false))
        record.dffFlags |= ZR_PD_DFF_THERMAL_THROTTLING;
    if (dff.value("locked", false))
        record.dffFlags |= ZR_PD_DFF_FLASH_LOCKED;
    if (dff.value("serviceable", true))
        record.dffFlags |= ZR_PD_DFF_SERVICEABLE;
    return answerWith(call, &record, sizeof record);
}

// Byte 0: 0 read, 1 clear; byte 1: 1 by device id (bytes 2-3), 2 by slot
// (bytes 2-3) of an enclosure (bytes 4-5). Counters index a 256-entry table.
uint32_t pdErrorStats(const DcmdCall& call)
{
    bool clear = call.mbox(0) == 1;
    uint8_t by = call.mbox(1);
    uint16_t index = call.mbox16(2);
    json* drive = nullptr;
    const char* counter = "drive";
    if (by == 1) {
        drive = findDrive(call.controller, index);
        if (!drive)
            return ZR_STATUS_NO_SUCH_DEVICE;
    } else if (by == 2) {
        counter = "slot";
        // A slot of an enclosure, or one directly on the controller: one of
        // its PHYs.
        uint16_t enclosure = call.mbox16(4);
        const json* entry = findEnclosure(call.controller, enclosure);
        // The number of slots bounds the index, so a slot that does not exist is refused while an
        // empty one is not. An enclosure without a "slots" entry counts 8: slot 7 passes, slot 8
        // is refused. An unknown enclosure keeps 0 and refuses every index.
        uint64_t slots = 0;
        if (entry)
            slots = numberAt<uint16_t>(*entry, "slots", 8);
        else if (enclosure == ZR_DEVICE_ID_NONE)
            slots = listAt(call.controller, "phys").size();
        if (index >= slots)
            return ZR_STATUS_NO_SUCH_DEVICE;
        // An empty slot leaves the drive null, which is no error: a clear then does nothing and a
        // read returns zeros. A drive without a "slot" entry defaults to a value no 16-bit index
        // can equal, so it never matches.
        for (json& d : call.controller["drives"])
            if (numberAt(d, "enclosure", ZR_DEVICE_ID_NONE) == enclosure &&
                numberAt(d, "slot", ~0ull) == index)
                drive = &d;
    } else {
        return ZR_STATUS_INVALID_ARGUMENTS;
    }
    // Handled before the length test below, because a clear returns no record and needs no buffer.
    if (clear) {
        if (drive) {
            (*drive)["errorCounters"][counter] = 0;
            changed(call);
        }
        return ZR_STATUS_OK;
    }
    if (call.record.dataLength < kPdErrorStatsSize)
        return ZR_STATUS_INVALID_ARGUMENTS;
    ZR_PD_ERROR_STATS record{};
    // The one counter goes to the place of its device id or slot number and the rest stay zero. An
    // index past the table, such as device id 300 with 256 entries, gives a record of zeros and no
    // write outside it.
    if (drive && index < ZR_PD_ERROR_COUNTERS)
        record.counters[index] = numberAt<uint16_t>(drive->value("errorCounters", json::object()), counter);
    return answerWith(call, &record, sizeof record);
}

// Running operations and their progress: rebuild, clear, copyback, erase and
// sanitize, as the drive's state and flags show them, and the controller's
// patrol read on the drives it reads. A copyback shows on its source too.
uint32_t pdGetProgress(const DcmdCall& call)
{
    json* drive = findDrive(call.controller, call.mbox16(0));
    if (!drive)
        return ZR_STATUS_NO_SUCH_DEVICE;
    DriveState state = driveState(*drive);
    // Progress and pause of a copyback are kept on its target. When the request names the source,
    // both are therefore read from the other drive, and source and target report the same figures.
    json* copyback = copybackTarget(call, *drive);
    const json& entry = (copyback ? *copyback : *drive).value("progress", json::object());
    bool paused = (copyback ? *copyback : *drive).value("paused", false);
    ZR_PD_PROGRESS record{};
    auto pair = [](ZR_PD_PROGRESS_PAIR& to, const json& from) {
        to.progress = operationFraction(from);
        to.elapsedSeconds = operationSeconds(from);
    };
    // Rebuild and copyback share the record's rebuild pair; the bit in the active mask tells the
    // host which of the two the figures belong to.
    if (state == DriveState::Rebuild || copyback) {
        uint32_t bit = state == DriveState::Rebuild ? ZR_PD_OP_REBUILD : ZR_PD_OP_COPYBACK;
        record.active |= bit;
        record.paused |= paused ? bit : 0;
        pair(record.rebuild, entry);
    }
    const json& pr = call.controller.value("patrolRead", json::object());
    // A patrol read shows either because the drive has its own "patrolRead" flag or because the
    // controller's runs and covers this drive. Only the second has a progress to report, so with
    // the flag alone the bit is set and the pair stays zero.
    bool prOnDrive = patrolReadRunning(call.controller) && patrolReadReads(call.controller, call.mbox16(0));
    if (drive->value("patrolRead", false) || prOnDrive) {
        record.active |= ZR_PD_OP_PATROL_READ;
        record.paused |= drive->value("paused", false) || (prOnDrive && numberAt(pr, "state") == 3)
                             ? ZR_PD_OP_PATROL_READ
                             : 0;
        if (prOnDrive)
            pair(record.patrolRead, pr.value("progress", json::object()));
    }
    bool sanitizing = state == DriveState::Sanitize;
    if (drive->value("clearing", false) || drive->value("erasing", false) || sanitizing) {
        record.active |= drive->value("clearing", false) ? ZR_PD_OP_CLEAR : 0;
        record.active |= drive->value("erasing", false) ? ZR_PD_OP_ERASE : 0;
        record.active |= sanitizing ? ZR_PD_OP_SANITIZE : 0;
        // The mask keeps the pause to a clear or an erase that is active; a sanitize shows as
        // active but is not marked paused here. All three share the clear pair.
        if (paused)
            record.paused |= record.active & (ZR_PD_OP_CLEAR | ZR_PD_OP_ERASE);
        pair(record.clear, entry);
    }
    return answerWith(call, &record, sizeof record);
}

// What the drive's state allows, unless the topology's "allowedOps" (hex)
// says otherwise.
uint32_t pdGetAllowedOps(const DcmdCall& call)
{
    json* drive = findDrive(call.controller, call.mbox16(0));
    if (!drive)
        return ZR_STATUS_NO_SUCH_DEVICE;
    std::vector<uint8_t> given;
    // A value given by the topology replaces the computed one completely. It is brought to four
    // bytes, shorter ones filled up with zeros and longer ones cut, so the answer has its fixed
    // size.
    if (hexAt(*drive, "allowedOps", &given)) {
        given.resize(4, 0);
        return answerWith(call, given.data(), 4);
    }
    using enum DriveState;
    DriveState s = driveState(*drive);
    // An offline member shows how the groups work: it is lost and so also configured, which allows
    // making it online or failed, marking it missing and starting its rebuild, but neither making
    // it a spare nor clearing it. Locating is allowed in every state.
    bool lost = s == Offline || s == Failed;
    bool configured = lost || s == Online || s == Rebuild || s == Copyback;
    ZR_PD_ALLOWED_OPS ops{};
    namespace op = zr_pd_allowed_ops;
    writeZrField(&ops, op::makeOnline, lost || s == UnconfiguredBad);
    writeZrField(&ops, op::makeOffline, s == Online);
    writeZrField(&ops, op::makeFailed, configured || s == HotSpare);
    writeZrField(&ops, op::makeBad, s == UnconfiguredGood);
    writeZrField(&ops, op::makeSpare, s == UnconfiguredGood);
    writeZrField(&ops, op::replaceMissing, s == UnconfiguredGood);
    writeZrField(&ops, op::makeUnconfigured, s == UnconfiguredBad || s == Jbod);
    writeZrField(&ops, op::removeSpare, s == HotSpare);
    writeZrField(&ops, op::markMissing, lost);
    writeZrField(&ops, op::startRebuild, lost);
    writeZrField(&ops, op::stopRebuild, s == Rebuild);
    writeZrField(&ops, op::locate, 1);
    writeZrField(&ops, op::clear, s == UnconfiguredGood && !drive->value("clearing", false));
    writeZrField(&ops, op::notImportable,
                 drive->value("foreign", false) && !drive->value("foreignImportable", true));
    writeZrField(&ops, op::fwDownloadBlocked, drive->value("fwDownloadBlocked", false));
    writeZrField(&ops, op::startSecureErase, unconfigured(s) && !drive->value("erasing", false));
    writeZrField(&ops, op::stopSecureErase, drive->value("erasing", false));
    writeZrField(&ops, op::smart, driveFacts(call.controller, *drive).deviceType == kTypeDisk);
    return answerWith(call, ops.ops, sizeof ops);
}

}  // namespace

// Bytes 0-1 carry the device id and bytes 2-3 the sequence number the host last saw. A mismatch
// answers stale, so a command based on an old view does not reach a drive that has changed since.
// The status is written only on failure, so callers set it to OK first.
json* driveByReference(const DcmdCall& call, uint32_t* status)
{
    json* drive = findDrive(call.controller, call.mbox16(0));
    if (!drive) {
        *status = ZR_STATUS_NO_SUCH_DEVICE;
        return nullptr;
    }
    if (seqNumOf(*drive) != call.mbox16(2)) {
        *status = ZR_STATUS_CONFIG_STALE;
        return nullptr;
    }
    return drive;
}

uint32_t driveKeyId(const DcmdCall& call)
{
    json* drive = findDrive(call.controller, call.mbox16(0));
    if (!drive)
        return ZR_STATUS_NO_SUCH_DEVICE;
    // The buffer starts as zeros and the copy gets one byte less than its size, so the text ends
    // in a zero even when the key id fills it.
    char text[ZR_KEY_ID_SIZE] = {};
    copyText(text, sizeof text - 1, textAt(drive->value("security", json::object()), "keyId"));
    return answerWith(call, text, sizeof text);
}

namespace {

// Bytes 0-3 the drive, 4-7 the data type, byte 8 = 1: the drive's `dpm`
// summary (by column name), long commands (as many as asked) or histogram.
uint32_t dpmData(const DcmdCall& call)
{
    uint32_t status = ZR_STATUS_OK;
    json* drive = driveByReference(call, &status);
    if (!drive)
        return status;
    uint32_t type = call.mboxWord(1);
    uint32_t length = call.record.dataLength;
    // Each data type has its own rule for the length: long commands take whole entries, the
    // histogram its exact size, the rest at most a summary. A type out of range falls to the last
    // rule and is refused by the explicit test below.
    bool fits = type == ZR_DPM_DATA_LCT         ? length % kDpmLctEntrySize == 0
                : type == ZR_DPM_DATA_HISTOGRAM ? length == kDpmHistogramSize
                                                : length <= kDpmSummarySize;
    if (call.mbox(ZR_DPM_MAILBOX_MARK) != 1 || !fits || type == 0 || type > 4)
        return ZR_STATUS_INVALID_ARGUMENTS;
    const json dpm = drive->value("dpm", json::object());
    // The buffer holds at least a full summary, because the summary is copied whole even when the
    // host asked for less; the answer at the end then sends only the length asked for.
    std::vector<uint8_t> record(std::max<uint32_t>(length, kDpmSummarySize), 0);
    if (type == ZR_DPM_DATA_LCT) {
        const json& commands = listAt(dpm, "longCommands");
        // Copies only entries that fit completely: with room for three and five recorded, the
        // first three are sent. With fewer recorded than asked for, the rest stays zero.
        for (size_t i = 0; i < commands.size() && (i + 1) * kDpmLctEntrySize <= length; ++i) {
            ZR_DPM_LONG_COMMAND entry{};
            entry.time = numberAt<uint32_t>(commands[i], "time");
            entry.startTick = numberAt(commands[i], "start");
            entry.endTick = numberAt(commands[i], "end");
            fromHex(textAt(commands[i], "cdb"), entry.cdb, sizeof entry.cdb);
            std::memcpy(record.data() + i * kDpmLctEntrySize, &entry, sizeof entry);
        }
    } else if (type == ZR_DPM_DATA_HISTOGRAM) {
        const json& counts = listAt(dpm, "histogram");
        for (size_t i = 0; i < counts.size() && i < kDpmHistogramSize / 8; ++i) {
            // Each count is copied as eight bytes, which is why the loop stops at the table's size
            // divided by 8. The length was checked to equal that size, so the buffer holds them
            // all.
            uint64_t count = numberOf<uint64_t>(counts[i], "histogram");
            std::memcpy(record.data() + i * 8, &count, sizeof count);
        }
    } else {
        const json summary = dpm.value("summary", json::object());
        ZR_DPM_SUMMARY values{};
// Expanded once for each field the list macro names: the column's text is looked up in the summary
// and read in the member's own type. A column added to the list is thus answered without a change
// here.
#define ARCADM_SUMMARY_COLUMN(column, member, kind) \
    values.member = numberAt<decltype(values.member)>(summary, column);
        ZR_DPM_SUMMARY_FIELDS(ARCADM_SUMMARY_COLUMN)
#undef ARCADM_SUMMARY_COLUMN
        std::memcpy(record.data(), &values, sizeof values);
    }
    return answerWith(call, record.data(), length);
}

// Whether a drive of the array is there, for a drive to be measured against.
bool holdsPresentMember(const json& controller, const json& array)
{
    // Array rows may hold something other than a number, or the id of a drive that is no longer
    // there; neither counts as present.
    for (const json& row : listAt(array, "drives"))
        if (uint64_t id = 0; toNumber(row, &id) && findDrive(controller, id))
            return true;
    return false;
}

// The request is a ZR_SPARE: device id, sequence number, its type bits and
// its arrays' references.
uint32_t makeHotSpare(const DcmdCall& call)
{
    ZR_SPARE request{};
    if (!receive(call, &request, sizeof request))
        return ZR_STATUS_INVALID_ARGUMENTS;
    uint16_t id = request.deviceId;
    uint8_t flags = request.spareType;
    uint8_t count = request.arrayCount;
    json* drive = findDrive(call.controller, id);
    if (!drive)
        return ZR_STATUS_NO_SUCH_DEVICE;
    if (seqNumOf(*drive) != request.seqNum)
        return ZR_STATUS_CONFIG_STALE;
    // Refuses a drive that is not free, so one that is already a spare cannot be given a second
    // spare entry by another request.
    if (!isFreeDrive(call.controller, *drive))
        return ZR_STATUS_WRONG_STATE;
    // A dedicated spare names its arrays; a global one none.
    if (count > kZrMaxSpareArrays || ((flags & ZR_SPARE_DEDICATED) != 0) != (count > 0))
        return ZR_STATUS_INVALID_ARGUMENTS;
    // Every array is checked before the drive's state changes or an entry is added, so a refusal
    // at the last reference leaves the controller as it was.
    json arrays = json::array();
    for (uint8_t i = 0; i < count; ++i) {
        uint16_t ref = request.arrayRef[i];
        const json* array = findArray(call.controller, ref);
        if (!array)
            return ZR_STATUS_INVALID_ARRAY;
        // The spare serves each array once.
        if (holds(arrays, ref))
            return ZR_STATUS_INVALID_ARGUMENTS;
        // A dedicated spare must be able to take any row of its arrays, and
        // an array none of whose drives is there tells no kind to fit.
        if (!holdsPresentMember(call.controller, *array))
            return ZR_STATUS_WRONG_STATE;
        if (uint32_t refused = rowFitRefusal(call.controller, *drive, *array))
            return refused;
        arrays.push_back(ref);
    }
    StateChanges changes(call.controller);
    changes.setDrive(*drive, DriveState::HotSpare);
    json& spares = entryList(call.controller, "spares");
    // The type stored follows the count of arrays; the test above made sure it agrees with the
    // dedicated bit. The entry has to be in the list before the event below, which is logged from
    // it.
    spares.push_back({{"deviceId", id},
                      {"type", nameOf(count ? SpareType::Dedicated : SpareType::Global)},
                      {"arrays", arrays},
                      {"revertible", (flags & ZR_SPARE_REVERTIBLE) != 0},
                      {"enclAffinity", (flags & ZR_SPARE_ENCL_AFFINITY) != 0}});
    logSpareMade(call.controller, *drive, spares.back());
    changed(call);
    return ZR_STATUS_OK;
}

uint32_t removeHotSpare(const DcmdCall& call)
{
    uint32_t status = ZR_STATUS_OK;
    json* drive = driveByReference(call, &status);
    if (!drive)
        return status;
    if (driveState(*drive) != DriveState::HotSpare)
        return ZR_STATUS_WRONG_STATE;
    // Logged while the entry still exists, since dropSpare below removes what the pointer refers
    // to. A hot spare without an entry logs no removal but still returns to unconfigured good.
    if (const json* spare = spareOf(call.controller, call.mbox16(0)))
        logSpareRemoved(call.controller, *drive, *spare);
    StateChanges changes(call.controller);
    changes.setDrive(*drive, DriveState::UnconfiguredGood);
    dropSpare(call.controller, call.mbox16(0));
    changed(call);
    return ZR_STATUS_OK;
}

// The last part sends the operations without data all to driveOperation, which finds the function
// for the opcode in kOperations.
constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_PD_GET_SMART_INFO, pdGetSmartInfo},
    {ZR_DCMD_PD_ERROR_STATS, pdErrorStats},
    {ZR_DCMD_PD_GET_PROGRESS, pdGetProgress},
    {ZR_DCMD_PD_GET_ALLOWED_OPS, pdGetAllowedOps},
    {ZR_DCMD_DPM_GET_DATA, dpmData},
    {ZR_DCMD_CFG_MAKE_HOTSPARE, makeHotSpare},
    {ZR_DCMD_CFG_REMOVE_HOTSPARE, removeHotSpare},
    {ZR_DCMD_PD_INFO_CONTROL, driveOperation},
    {ZR_DCMD_PD_REBUILD_START, driveOperation},
    {ZR_DCMD_PD_REBUILD_ABORT, driveOperation},
    {ZR_DCMD_PD_CLEAR_START, driveOperation},
    {ZR_DCMD_PD_CLEAR_ABORT, driveOperation},
    {ZR_DCMD_PD_LOCATE_START, driveOperation},
    {ZR_DCMD_PD_LOCATE_STOP, driveOperation},
    {ZR_DCMD_PD_REMOVAL_PREPARE, driveOperation},
    {ZR_DCMD_PD_REMOVAL_UNDO, driveOperation},
    {ZR_DCMD_PD_COPYBACK_START, driveOperation},
    {ZR_DCMD_PD_COPYBACK_ABORT, driveOperation},
    {ZR_DCMD_PD_RECOVER_LOCKED, driveOperation},
    {ZR_DCMD_PD_REPROVISION, driveOperation},
    {ZR_DCMD_PD_SECURE_JBOD, driveOperation},
    {ZR_DCMD_PD_REBUILD_SUSPEND_RESUME, driveOperation},
    {ZR_DCMD_PD_COPYBACK_SUSPEND_RESUME, driveOperation},
    {ZR_DCMD_PD_SECURE_ERASE_START, driveOperation},
    {ZR_DCMD_PD_SECURE_ERASE_ABORT, driveOperation},
    {ZR_DCMD_PD_SANITIZE_START, driveOperation},
};

}  // namespace

DcmdRoutes driveOperationRoutes() { return kRoutes; }

}  // namespace sim

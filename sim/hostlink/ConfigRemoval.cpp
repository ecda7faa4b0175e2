// Taking configuration away: the delete of one virtual drive, with the
// arrays it leaves empty and their spares, and the clear of the whole
// configuration. Both check everything before they change anything, and
// leave no boot device naming a virtual drive that went.
#include <algorithm>
#include <set>
#include <vector>

#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrLdRequests.h"
#include "records/mfi/ZrStatus.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/hostlink/BackgroundOperations.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/FirmwareEvents.h"
#include "sim/hostlink/LdAnswers.h"
#include "sim/hostlink/LeftMembers.h"
#include "sim/hostlink/PropertyRecords.h"
#include "sim/hostlink/StateChanges.h"
#include "sim/hostlink/TopologyNames.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

std::set<uint64_t> refsOf(const json& vd)
{
    std::set<uint64_t> refs;
    for (const json& value : listAt(vd, "arrays")) {
        uint64_t ref = 0;
        if (toNumber(value, &ref))
            refs.insert(ref);
    }
    return refs;
}

// Removes every entry of the list at key for which drop says so.
template <typename Drop>
void eraseWhere(json& object, const char* key, Drop drop)
{
    auto list = object.find(key);
    if (list == object.end() || !list->is_array())
        return;
    for (auto it = list->begin(); it != list->end();)
        it = drop(*it) ? list->erase(it) : it + 1;
}

// A dedicated spare whose arrays all went, while its drive is there (one
// away is in no answer of the firmware's).
void logSpareGone(json& controller, const json& spare)
{
    if (const json* drive = findDrive(controller, numberAt(spare, "deviceId", ZR_DEVICE_ID_NONE)))
        logDriveEvent(controller, ZR_EVT_CODE_DEDICATED_SPARE_USELESS, *drive);
}

// A drive that leaves the configuration: unconfigured, good unless it
// failed, and no longer held for its group's transport; what it rebuilt or
// copied onto it stops with it.
void release(StateChanges& changes, uint64_t deviceId)
{
    json* drive = findDrive(changes.controller, deviceId);
    if (!drive)
        return;
    DriveState state = driveState(*drive);
    if (state == DriveState::Copyback)
        stopCopyback(changes, *drive, false);
    dropStateBefore(*drive, Interrupted::Rebuild);
    drive->erase("spareBeforeRebuild");
    if (state == DriveState::Rebuild) {
        drive->erase("progress");
        drive->erase("paused");
    }
    drive->erase("epd");
    drive->erase("disabledForRemoval");
    bool bad = state == DriveState::Failed || state == DriveState::UnconfiguredBad;
    changes.setDrive(*drive, bad ? DriveState::UnconfiguredBad : DriveState::UnconfiguredGood);
}

// Writes down where a virtual drive's spans lie, so that taking away a
// drive before it on the same arrays moves none of them: one place for all
// its spans, or one per span where they differ.
void pinSpans(const json& controller, json& vd)
{
    std::vector<SpanPlace> spans = vdSpans(controller, vd);
    if (spans.empty())
        return;
    bool even = std::all_of(spans.begin(), spans.end(), [&](const SpanPlace& s) {
        return s.startBlock == spans[0].startBlock && s.blocks == spans[0].blocks;
    });
    vd["startBlock"] = spans[0].startBlock;
    vd["spanBlocks"] = spans[0].blocks;
    if (even) {
        vd.erase("spans");
        return;
    }
    json places = json::array();
    for (const SpanPlace& s : spans)
        places.push_back({{"startBlock", s.startBlock}, {"blocks", s.blocks}});
    vd["spans"] = places;
}

// Takes the virtual drive away, with the arrays no other virtual drive
// uses, their drives and the spares dedicated to them alone.
void removeVd(StateChanges& changes, uint64_t targetId)
{
    json& controller = changes.controller;
    json& vds = controller["virtualDrives"];
    std::set<uint64_t> refs;
    for (const json& vd : vds)
        if (numberAt(vd, "targetId", ~uint64_t{0}) == targetId)
            refs = refsOf(vd);
    for (json& vd : vds) {
        if (numberAt(vd, "targetId", ~uint64_t{0}) == targetId)
            continue;
        std::set<uint64_t> other = refsOf(vd);
        if (std::any_of(other.begin(), other.end(), [&](uint64_t r) { return refs.count(r) != 0; }))
            pinSpans(controller, vd);
    }
    eraseWhere(controller, "virtualDrives",
               [&](const json& vd) { return numberAt(vd, "targetId", ~uint64_t{0}) == targetId; });
    for (json& vd : controller["virtualDrives"])
        eraseWhere(vd, "sscTargetIds", [&](const json& id) {
            uint64_t value = 0;
            return toNumber(id, &value) && value == targetId;
        });
    eraseWhere(controller, "pinnedTargetIds", [&](const json& id) {
        uint64_t value = 0;
        return toNumber(id, &value) && value == targetId;
    });

    std::set<uint64_t> stillUsed;
    for (const json& vd : listAt(controller, "virtualDrives"))
        for (uint64_t r : refsOf(vd))
            stillUsed.insert(r);
    std::set<uint64_t> gone;
    for (uint64_t r : refs)
        if (stillUsed.count(r) == 0)
            gone.insert(r);
    std::vector<uint64_t> freed;
    eraseWhere(controller, "arrays", [&](const json& array) {
        if (gone.count(numberAt(array, "ref", ~uint64_t{0})) == 0)
            return false;
        for (const json& member : listAt(array, "drives")) {
            uint64_t id = 0;
            if (toNumber(member, &id))
                freed.push_back(id);
        }
        return true;
    });
    forgetGoneArrays(controller);
    // Every entry of a spare drops the arrays that went, those of spares
    // that are away or rebuilding too, so that none names an array that
    // is not there (nor a later one that takes its reference).
    auto goneRef = [&](const json& ref) {
        uint64_t value = 0;
        return toNumber(ref, &value) && gone.count(value) != 0;
    };
    eraseWhere(controller, "spares", [&](json& spare) {
        if (spareType(spare) != SpareType::Dedicated)
            return false;
        eraseWhere(spare, "arrays", goneRef);
        if (!listAt(spare, "arrays").empty())
            return false;
        uint64_t id = numberAt(spare, "deviceId", ZR_DEVICE_ID_NONE);
        logSpareGone(controller, spare);
        freed.push_back(id);
        return true;
    });
    if (auto drives = controller.find("drives"); drives != controller.end() && drives->is_array())
        for (json& drive : *drives)
            if (auto before = drive.find("spareBeforeRebuild"); before != drive.end() && before->is_object())
                eraseWhere(*before, "arrays", goneRef);
    for (uint64_t id : freed)
        release(changes, id);
}

bool cacheServesVds(const json& vd)
{
    return numberAt(vd, "cacheDriveType") != 0 && !listAt(vd, "sscTargetIds").empty();
}

// Mailbox bytes 0-3 the LD reference, byte 4 force, byte 6 discard the
// preserved cache.
uint32_t ldDelete(const DcmdCall& call)
{
    uint32_t status = ZR_STATUS_OK;
    json* vd = vdByReference(call, &status);
    if (!vd)
        return status;
    uint64_t targetId = numberAt(*vd, "targetId");
    bool pinned = holds(listAt(call.controller, "pinnedTargetIds"), targetId);
    if (pinned && call.mbox(ZR_LD_DELETE_MAILBOX_DISCARD_CACHE) != 1)
        return ZR_STATUS_PRESERVED_CACHE;
    logVdEvent(call.controller, ZR_EVT_CODE_LD_DELETED, targetId);
    if (pinned)
        logVdEvent(call.controller, ZR_EVT_CODE_LD_CACHE_DISCARDED, targetId);
    if (forgetBootVd(call.controller, targetId))
        logControllerEvent(call.controller, ZR_EVT_CODE_BOOT_DEVICE_RESET);
    StateChanges changes(call.controller);
    removeVd(changes, targetId);
    call.changed();
    return ZR_STATUS_OK;
}

// Mailbox byte 0: 1 forced. Drives in JBOD state and foreign
// configurations stay.
uint32_t cfgClear(const DcmdCall& call)
{
    const json& vds = listAt(call.controller, "virtualDrives");
    if (call.mbox(0) != 1 && std::any_of(vds.begin(), vds.end(), cacheServesVds))
        return ZR_STATUS_CACHE_IN_USE;
    logControllerEvent(call.controller, ZR_EVT_CODE_CONFIG_CLEARED);
    // Each virtual drive it held, by target id.
    std::set<uint64_t> targetIds;
    for (const json& vd : vds)
        targetIds.insert(numberAt(vd, "targetId"));
    for (uint64_t targetId : targetIds)
        logVdEvent(call.controller, ZR_EVT_CODE_LD_DELETED, targetId);
    // Every spare goes: a dedicated one with its arrays.
    for (const json& spare : listAt(call.controller, "spares")) {
        if (spareType(spare) == SpareType::Dedicated)
            logSpareGone(call.controller, spare);
        else if (const json* drive =
                     findDrive(call.controller, numberAt(spare, "deviceId", ZR_DEVICE_ID_NONE)))
            logSpareRemoved(call.controller, *drive, spare);
    }
    if (forgetBootVd(call.controller, kEveryVd))
        logControllerEvent(call.controller, ZR_EVT_CODE_BOOT_DEVICE_RESET);
    std::vector<uint64_t> freed;
    for (const json& array : listAt(call.controller, "arrays"))
        for (const json& member : listAt(array, "drives")) {
            uint64_t id = 0;
            if (toNumber(member, &id))
                freed.push_back(id);
        }
    for (const json& spare : listAt(call.controller, "spares"))
        freed.push_back(numberAt(spare, "deviceId", ZR_DEVICE_ID_NONE));
    StateChanges changes(call.controller);
    call.controller["virtualDrives"] = json::array();
    call.controller["arrays"] = json::array();
    call.controller["spares"] = json::array();
    forgetGoneArrays(call.controller);
    for (uint64_t id : freed)
        release(changes, id);
    call.changed();
    return ZR_STATUS_OK;
}

constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_LD_DELETE, ldDelete},
    {ZR_DCMD_CFG_CLEAR, cfgClear},
};

}  // namespace

DcmdRoutes configRemovalRoutes() { return kRoutes; }

}  // namespace sim

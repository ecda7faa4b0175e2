// Foreign configurations: the controller's foreignConfigs list, each with
// its own arrays, virtual drives and spares over drives of the controller's
// drive list. A read builds the configuration record of one or all of them;
// an import moves them into the controller's configuration (a member the
// foreign controller lost rebuilding onto a hot spare) unless a drive of
// them is still locked by another controller's key, a clear drops them,
// and both leave their drives no longer foreign.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrStatus.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/hostlink/BackgroundOperations.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/FirmwareEvents.h"
#include "sim/hostlink/StateChanges.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

json& foreignList(const DcmdCall& call)
{
    json& list = call.controller["foreignConfigs"];
    if (!list.is_array())
        list = json::array();
    return list;
}

// The configurations mailbox byte 0 selects; empty for an index beyond the
// list.
std::vector<size_t> selected(const DcmdCall& call, const json& list)
{
    std::vector<size_t> picked;
    uint8_t index = call.mbox(0);
    if (index == ZR_FOREIGN_ALL) {
        for (size_t i = 0; i < list.size(); ++i)
            picked.push_back(i);
    } else if (index < list.size()) {
        picked.push_back(index);
    }
    return picked;
}

void appendAll(json& to, const json& from)
{
    if (from.is_array())
        for (const json& item : from)
            to.push_back(item);
}

std::vector<uint64_t> memberIds(const json& config)
{
    std::vector<uint64_t> ids;
    for (const json& array : listAt(config, "arrays"))
        for (const json& member : listAt(array, "drives")) {
            uint64_t id = 0;
            if (toNumber(member, &id))
                ids.push_back(id);
        }
    return ids;
}

std::vector<uint64_t> spareIds(const json& config)
{
    std::vector<uint64_t> ids;
    for (const json& spare : listAt(config, "spares"))
        ids.push_back(numberAt(spare, "deviceId", ZR_DEVICE_ID_NONE));
    return ids;
}

// Array references and target ids the configuration already uses get free
// ones, so the imported configuration never takes over an existing object.
void renumber(const json& controller, json& config)
{
    std::set<uint64_t> refs;
    std::set<uint64_t> targets;
    for (const json& array : listAt(controller, "arrays"))
        refs.insert(numberAt(array, "ref"));
    for (const json& vd : listAt(controller, "virtualDrives"))
        targets.insert(numberAt(vd, "targetId"));
    std::vector<std::pair<uint64_t, uint64_t>> moved;
    for (json& array : config["arrays"]) {
        uint64_t ref = numberAt(array, "ref");
        uint64_t fresh = ref;
        while (refs.count(fresh))
            ++fresh;
        refs.insert(fresh);
        if (fresh != ref)
            moved.emplace_back(ref, fresh);
        array["ref"] = fresh;
    }
    auto newRef = [&](uint64_t ref) {
        for (auto [from, to] : moved)
            if (from == ref)
                return to;
        return ref;
    };
    for (json& vd : config["virtualDrives"]) {
        uint64_t id = numberAt(vd, "targetId");
        while (targets.count(id))
            ++id;
        targets.insert(id);
        vd["targetId"] = id;
        for (json& ref : vd["arrays"])
            ref = newRef(numberOf(ref, "arrays"));
    }
    for (json& spare : config["spares"])
        for (json& ref : spare["arrays"])
            ref = newRef(numberOf(ref, "arrays"));
}

uint32_t scan(const DcmdCall& call)
{
    uint8_t answer[ZR_FOREIGN_SCAN_SIZE] = {};
    auto count = static_cast<uint32_t>(listAt(call.controller, "foreignConfigs").size());
    std::memcpy(answer, &count, sizeof count);
    return answerWith(call, answer, sizeof answer);
}

// The configuration with the lists a record needs.
json configAt(const json& list, size_t i)
{
    json config = list[i];
    for (const char* key : {"arrays", "virtualDrives", "spares"})
        if (!config[key].is_array())
            config[key] = json::array();
    return config;
}

// The record of the selected configurations, their members online and their
// spares hot spares: as the foreign controller kept them, or (after import)
// numbered as the import numbers them, after the controller's own arrays and
// virtual drives and each after the one before.
uint32_t readAs(const DcmdCall& call, bool afterImport)
{
    const json& list = listAt(call.controller, "foreignConfigs");
    std::vector<size_t> picked = selected(call, list);
    // All of none is an empty record; one beyond the list is no record.
    if (picked.empty() && call.mbox(0) != ZR_FOREIGN_ALL)
        return ZR_STATUS_INVALID_ARGUMENTS;
    json taken = {{"arrays", listAt(call.controller, "arrays")},
                  {"virtualDrives", listAt(call.controller, "virtualDrives")}};
    json view = call.controller;
    view["arrays"] = json::array();
    view["virtualDrives"] = json::array();
    view["spares"] = json::array();
    std::map<uint64_t, DriveState> shown;
    for (size_t i : picked) {
        json config = configAt(list, i);
        if (afterImport) {
            renumber(taken, config);
            appendAll(taken["arrays"], config["arrays"]);
            appendAll(taken["virtualDrives"], config["virtualDrives"]);
        }
        appendAll(view["arrays"], config["arrays"]);
        appendAll(view["virtualDrives"], config["virtualDrives"]);
        appendAll(view["spares"], config["spares"]);
        for (uint64_t id : memberIds(list[i]))
            shown[id] = DriveState::Online;
        for (uint64_t id : spareIds(list[i]))
            shown[id] = DriveState::HotSpare;
    }
    std::vector<uint8_t> record = buildConfigRecord(StateChanges::shownWith(std::move(view), shown));
    return answerWith(call, record.data(), record.size());
}

uint32_t readAsKept(const DcmdCall& call) { return readAs(call, false); }
uint32_t readAfterImport(const DcmdCall& call) { return readAs(call, true); }

// The drives of a configuration that is no longer foreign. Imported, they
// take its states: its members online (one the foreign controller had
// offline, rebuilding or failed offline or failed), its spares hot spares. Cleared, they are
// unconfigured, whatever state they came in (a failed one bad).
void leaveForeign(StateChanges& changes, const json& config, bool imported)
{
    json& controller = changes.controller;
    for (uint64_t id : memberIds(config))
        if (json* drive = findDrive(controller, id)) {
            (*drive)["foreign"] = false;
            dropDriveOperations(*drive);
            DriveState state = driveState(*drive);
            bool failed = state == DriveState::Failed || state == DriveState::UnconfiguredBad;
            // One the other controller had not rebuilt yet holds no data to run on.
            bool offline = state == DriveState::Offline || state == DriveState::Rebuild;
            if (imported)
                changes.setDrive(*drive, failed    ? DriveState::Failed
                                         : offline ? DriveState::Offline
                                                   : DriveState::Online);
            else if (state != DriveState::UnconfiguredBad && state != DriveState::Jbod)
                changes.setDrive(*drive, state == DriveState::Failed ? DriveState::UnconfiguredBad
                                                                     : DriveState::UnconfiguredGood);
        }
    for (uint64_t id : spareIds(config))
        if (json* drive = findDrive(controller, id)) {
            (*drive)["foreign"] = false;
            DriveState state = driveState(*drive);
            if (imported)
                changes.setDrive(*drive, DriveState::HotSpare);
            else if (state == DriveState::HotSpare)
                changes.setDrive(*drive, DriveState::UnconfiguredGood);
        }
}

// The controller reads a configuration only when it can read every drive
// of it, members and spares.
bool readable(const json& controller, const json& config)
{
    std::vector<uint64_t> ids = memberIds(config);
    for (uint64_t id : spareIds(config))
        ids.push_back(id);
    return std::none_of(ids.begin(), ids.end(), [&](uint64_t id) {
        const json* drive = findDrive(controller, id);
        return drive && lockedByForeignKey(*drive);
    });
}

uint32_t import(const DcmdCall& call)
{
    json& list = foreignList(call);
    std::vector<size_t> picked = selected(call, list);
    if (picked.empty() && call.mbox(0) != ZR_FOREIGN_ALL)
        return ZR_STATUS_INVALID_ARGUMENTS;
    // A configuration on a drive still locked stays foreign; when it leaves
    // nothing to import, nothing changes.
    bool someLocked = false;
    picked.erase(std::remove_if(picked.begin(), picked.end(),
                                [&](size_t i) {
                                    bool locked = !readable(call.controller, list[i]);
                                    someLocked = someLocked || locked;
                                    return locked;
                                }),
                 picked.end());
    if (picked.empty() && someLocked)
        return ZR_STATUS_FOREIGN_INCOMPLETE;
    StateChanges changes(call.controller);
    for (size_t i : picked) {
        json config = configAt(list, i);
        renumber(call.controller, config);
        // A member the foreign controller lost comes in as a missing row.
        for (json& array : config["arrays"])
            if (array.contains("drives") && array["drives"].is_array())
                for (json& member : array["drives"])
                    if (uint64_t id = 0; !toNumber(member, &id) || !findDrive(call.controller, id))
                        member = ZR_DEVICE_ID_NONE;
        for (const char* key : {"arrays", "virtualDrives", "spares"}) {
            json& own = call.controller[key];
            if (!own.is_array())
                own = json::array();
            appendAll(own, config[key]);
        }
        leaveForeign(changes, config, true);
    }
    for (auto it = picked.rbegin(); it != picked.rend(); ++it)
        list.erase(*it);
    changes.settle();
    // Logged once its drives are in, before what the firmware then starts.
    if (!picked.empty())
        logControllerEvent(call.controller, ZR_EVT_CODE_FOREIGN_IMPORTED);
    call.changed();
    return ZR_STATUS_OK;
}

uint32_t clear(const DcmdCall& call)
{
    json& list = foreignList(call);
    std::vector<size_t> picked = selected(call, list);
    if (picked.empty() && call.mbox(0) != ZR_FOREIGN_ALL)
        return ZR_STATUS_INVALID_ARGUMENTS;
    StateChanges changes(call.controller);
    for (size_t i : picked)
        leaveForeign(changes, list[i], false);
    for (auto it = picked.rbegin(); it != picked.rend(); ++it)
        list.erase(*it);
    if (!picked.empty())
        logControllerEvent(call.controller, ZR_EVT_CODE_FOREIGN_CLEARED);
    call.changed();
    return ZR_STATUS_OK;
}

constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_CFG_FOREIGN_SCAN, scan},
    {ZR_DCMD_CFG_FOREIGN_READ, readAsKept},
    {ZR_DCMD_CFG_FOREIGN_READ_AFTER_IMPORT, readAfterImport},
    {ZR_DCMD_CFG_FOREIGN_IMPORT, import},
    {ZR_DCMD_CFG_FOREIGN_CLEAR, clear},
};

}  // namespace

DcmdRoutes foreignRoutes() { return kRoutes; }

}  // namespace sim

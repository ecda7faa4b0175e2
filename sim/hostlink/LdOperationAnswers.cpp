// The operations on one virtual drive: background operations (consistency
// check, initialisation, reconstruction, secure erase) and their pauses,
// hiding, transport ready, consistency, bad blocks and blocked access,
// security, mirror break and join, protection information. Each refusal is
// decided before anything changes.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrLdRequests.h"
#include "records/mfi/ZrStatus.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/hostlink/BackgroundOperations.h"
#include "sim/hostlink/ConfigAdd.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/CtrlInfoBuilder.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/DriveRecord.h"
#include "sim/hostlink/FirmwareEvents.h"
#include "sim/hostlink/LdAnswers.h"
#include "sim/hostlink/RowFit.h"
#include "sim/hostlink/StateChanges.h"
#include "sim/hostlink/TopologyNames.h"
#include "sim/hostlink/VdSecurity.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

constexpr uint64_t kTransportReady = ZR_LD_ACCESS_TRANSPORT_READY;
constexpr uint64_t kHidden = ZR_LD_ACCESS_HIDDEN;
constexpr uint64_t kMissingMember = 0xFFFF;

// ---- Operations in progress: "progress" {name: entry, "paused": [names]}.

json& progressOf(json& vd)
{
    json& progress = vd["progress"];
    if (!progress.is_object())
        progress = json::object();
    return progress;
}

void setPaused(json& vd, const std::string& name, bool paused)
{
    json& progress = progressOf(vd);
    json& list = progress["paused"];
    if (!list.is_array())
        list = json::array();
    for (auto it = list.begin(); it != list.end();)
        it = *it == name ? list.erase(it) : it + 1;
    if (paused)
        list.push_back(name);
    if (list.empty())
        progress.erase("paused");
}

uint64_t targetOf(const json& vd) { return numberAt(vd, "targetId"); }

// A started operation runs in the background at the controller's rate.
void start(const DcmdCall& call, json& vd, const std::string& name)
{
    progressOf(vd)[name] = startedOperation(call.controller);
    setPaused(vd, name, false);
    logVdEvent(call.controller, vdOperationEvents(name)->started, targetOf(vd));
}

void finish(json& vd, const std::string& name)
{
    json& progress = progressOf(vd);
    progress.erase(name);
    setPaused(vd, name, false);
    if (progress.empty())
        vd.erase("progress");
}

// Ends a running operation; 0x32 when none runs.
uint32_t abortOperation(const DcmdCall& call, json& vd, const char* name)
{
    if (!vdOperationRuns(vd, name))
        return ZR_STATUS_WRONG_STATE;
    logVdEvent(call.controller, vdOperationEvents(name)->aborted, targetOf(vd));
    finish(vd, name);
    call.changed();
    return ZR_STATUS_OK;
}

// Word 1: 0 suspends, 1 resumes each of the names that can; 0x32 when none
// can.
uint32_t suspendOrResume(const DcmdCall& call, json& vd, std::initializer_list<const char*> names)
{
    bool suspend = call.mboxWord(1) == 0;
    bool any = false;
    for (const char* name : names) {
        if (!vdOperationRuns(vd, name) || vdOperationPaused(vd, name) != !suspend)
            continue;
        setPaused(vd, name, suspend);
        const VdOperationEvents* events = vdOperationEvents(name);
        logVdEvent(call.controller, suspend ? events->suspended : events->resumed, targetOf(vd));
        any = true;
    }
    if (!any)
        return ZR_STATUS_WRONG_STATE;
    call.changed();
    return ZR_STATUS_OK;
}

// ---- The virtual drive's place in the configuration.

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

// The virtual drives of the drive group: those on any of its arrays.
std::vector<json*> groupOf(json& controller, const json& vd)
{
    std::set<uint64_t> refs = refsOf(vd);
    std::vector<json*> group;
    for (json& other : controller["virtualDrives"]) {
        std::set<uint64_t> theirs = refsOf(other);
        if (std::any_of(theirs.begin(), theirs.end(), [&](uint64_t r) { return refs.count(r) != 0; }))
            group.push_back(&other);
    }
    return group;
}

json* arrayOf(json& controller, uint64_t ref)
{
    for (json& array : controller["arrays"])
        if (numberAt(array, "ref", ~uint64_t{0}) == ref)
            return &array;
    return nullptr;
}

// The present members of the virtual drive's arrays.
std::vector<json*> membersOf(json& controller, const json& vd)
{
    std::vector<json*> members;
    for (uint64_t ref : refsOf(vd))
        if (const json* array = findArray(controller, ref))
            for (const json& member : listAt(*array, "drives")) {
                uint64_t id = 0;
                json* drive = toNumber(member, &id) ? findDrive(controller, id) : nullptr;
                if (drive)
                    members.push_back(drive);
            }
    return members;
}

// Back to read and write.
void allowAccess(json& vd) { vd["access"] = nameOfCode(kAccessNames, ZR_LD_ACCESS_RW); }

bool controllerNumber(const json& controller, const char* name)
{
    return numberAt(controller.value("ctrlInfo", json::object()), name) != 0;
}

// ---- The requests. Each receives the virtual drive of its reference.

// What every start of a background operation is refused for: an offline
// drive and a reconstruction under way.
uint32_t startRefusal(const DcmdCall& call, const json& vd)
{
    if (vdState(call.controller, vd) == VdState::Offline)
        return ZR_STATUS_LD_OFFLINE;
    if (vdOperationRuns(vd, "recon"))
        return ZR_STATUS_RECON_IN_PROGRESS;
    return ZR_STATUS_OK;
}

uint32_t ccStart(const DcmdCall& call, json& vd)
{
    if (uint32_t refused = startRefusal(call, vd))
        return refused;
    if (numberAt(vd, "raidLevel") == 0)
        return ZR_STATUS_WRONG_RAID_LEVEL;
    if (vdState(call.controller, vd) != VdState::Optimal)
        return ZR_STATUS_LD_NOT_OPTIMAL;
    if (vdOperationRuns(vd, "init"))
        return ZR_STATUS_INIT_IN_PROGRESS;
    if (vdOperationRuns(vd, "cc") || vdOperationRuns(vd, "bgi"))
        return ZR_STATUS_CC_IN_PROGRESS;
    start(call, vd, "cc");
    call.changed();
    return ZR_STATUS_OK;
}

// The consistency check's abort also ends a background initialisation.
uint32_t ccAbort(const DcmdCall& call, json& vd)
{
    return abortOperation(call, vd, vdOperationRuns(vd, "cc") ? "cc" : "bgi");
}

// Word 1 = 1 a full initialisation, which runs; a fast one is done at once
// and leaves a redundant drive to its background initialisation, unless
// the drive has none.
uint32_t initStart(const DcmdCall& call, json& vd)
{
    if (uint32_t refused = startRefusal(call, vd))
        return refused;
    if (vdOperationRuns(vd, "cc"))
        return ZR_STATUS_CC_IN_PROGRESS;
    // The initialisation ends a background initialisation under way.
    if (vdOperationRuns(vd, "bgi"))
        logVdEvent(call.controller, ZR_EVT_CODE_LD_BGI_ABORTED, targetOf(vd));
    finish(vd, "bgi");
    if (call.mboxWord(1) == 1) {
        start(call, vd, "init");
    } else {
        vd["image"] = nameOf(SectorImage::Blank);
        logVdEvent(call.controller, ZR_EVT_CODE_LD_FAST_INIT_STARTED, targetOf(vd));
        logVdEvent(call.controller, ZR_EVT_CODE_LD_INIT_COMPLETE, targetOf(vd));
        if (numberAt(vd, "raidLevel") != 0 && !flagSet(vd, "noBgi"))
            start(call, vd, "bgi");
    }
    call.changed();
    return ZR_STATUS_OK;
}

uint32_t initAbort(const DcmdCall& call, json& vd) { return abortOperation(call, vd, "init"); }

uint32_t ccBgiSuspendResume(const DcmdCall& call, json& vd)
{
    return suspendOrResume(call, vd, {"cc", "bgi"});
}

uint32_t reconSuspendResume(const DcmdCall& call, json& vd) { return suspendOrResume(call, vd, {"recon"}); }

// Word 1 = 1 the whole drive group. The access before is kept for the
// unhide.
uint32_t hide(const DcmdCall& call, json& vd)
{
    if (!hasFlag(call.controller, "ldHiding"))
        return ZR_STATUS_NOT_SUPPORTED;
    std::vector<json*> targets =
        call.mboxWord(1) == 1 ? groupOf(call.controller, vd) : std::vector<json*>{&vd};
    for (json* target : targets) {
        if (vdAccess(*target) == kHidden)
            continue;
        (*target)["accessBefore"] = target->value("access", json(nameOfCode(kAccessNames, ZR_LD_ACCESS_RW)));
        (*target)["access"] = kHidden;
    }
    call.changed();
    return ZR_STATUS_OK;
}

uint32_t unhide(const DcmdCall& call, json& vd)
{
    if (!hasFlag(call.controller, "ldHiding"))
        return ZR_STATUS_NOT_SUPPORTED;
    if (vdAccess(vd) != kHidden)
        return ZR_STATUS_WRONG_STATE;
    std::vector<json*> targets =
        call.mboxWord(1) == 1 ? groupOf(call.controller, vd) : std::vector<json*>{&vd};
    for (json* target : targets) {
        if (vdAccess(*target) != kHidden)
            continue;
        (*target)["access"] = target->value("accessBefore", json(nameOfCode(kAccessNames, ZR_LD_ACCESS_RW)));
        target->erase("accessBefore");
    }
    call.changed();
    return ZR_STATUS_OK;
}

// The dedicated spares of the group's arrays: all of them, or only those
// dedicated to nothing else.
std::vector<json*> groupSpares(json& controller, const std::vector<json*>& group, bool exclusive)
{
    std::set<uint64_t> refs;
    for (const json* vd : group)
        for (uint64_t r : refsOf(*vd))
            refs.insert(r);
    std::vector<json*> drives;
    for (const json& spare : listAt(controller, "spares")) {
        if (spareType(spare) != SpareType::Dedicated)
            continue;
        bool mine = false;
        bool others = false;
        for (const json& value : listAt(spare, "arrays")) {
            uint64_t ref = 0;
            if (toNumber(value, &ref))
                (refs.count(ref) != 0 ? mine : others) = true;
        }
        if (!mine || (exclusive && others))
            continue;
        if (json* drive = findDrive(controller, numberAt(spare, "deviceId", ZR_DEVICE_ID_NONE)))
            drives.push_back(drive);
    }
    return drives;
}

// Word 1, the spares that go along: 0 all, 1 none, 2 those dedicated to
// this group alone. The members and those spares are disabled for removal.
uint32_t transportReadySet(const DcmdCall& call, json& vd)
{
    if (!controllerNumber(call.controller, "transportReadySupport"))
        return ZR_STATUS_NOT_SUPPORTED;
    uint32_t spares = call.mboxWord(1);
    if (spares > 2)
        return ZR_STATUS_INVALID_ARGUMENTS;
    std::vector<json*> group = groupOf(call.controller, vd);
    for (json* member : group) {
        if (vdAccess(*member) != kTransportReady)
            logVdEvent(call.controller, ZR_EVT_CODE_LD_TRANSPORT_READY, targetOf(*member));
        (*member)["access"] = kTransportReady;
        for (json* drive : membersOf(call.controller, *member))
            (*drive)["disabledForRemoval"] = true;
    }
    if (spares != 1)
        for (json* drive : groupSpares(call.controller, group, spares == 2)) {
            (*drive)["preparedForRemoval"] = true;
            (*drive)["disabledForRemoval"] = true;
        }
    call.changed();
    return ZR_STATUS_OK;
}

uint32_t transportReadyClear(const DcmdCall& call, json& vd)
{
    if (!controllerNumber(call.controller, "transportReadySupport"))
        return ZR_STATUS_NOT_SUPPORTED;
    if (vdAccess(vd) != kTransportReady)
        return ZR_STATUS_WRONG_STATE;
    std::vector<json*> group = groupOf(call.controller, vd);
    for (json* member : group) {
        if (vdAccess(*member) == kTransportReady) {
            logVdEvent(call.controller, ZR_EVT_CODE_LD_TRANSPORT_READY_CLEARED, targetOf(*member));
            allowAccess(*member);
        }
        for (json* drive : membersOf(call.controller, *member))
            drive->erase("disabledForRemoval");
    }
    for (json* drive : groupSpares(call.controller, group, false)) {
        drive->erase("preparedForRemoval");
        drive->erase("disabledForRemoval");
    }
    call.changed();
    return ZR_STATUS_OK;
}

uint32_t clearBadBlocks(const DcmdCall& call, json& vd)
{
    if (!hasFlag(call.controller, "badBlockManagement"))
        return ZR_STATUS_NOT_SUPPORTED;
    vd["badBlocks"] = {{"corrected", 0}, {"uncorrected", 0}};
    call.changed();
    return ZR_STATUS_OK;
}

ZR_LD_BBM_LOG_INFO bbmLogOf(const json& vd)
{
    ZR_LD_BBM_LOG_INFO info{};
    const json blocks = vd.value("badBlocks", json::object());
    info.corrected = numberAt(blocks, "corrected");
    info.uncorrected = numberAt(blocks, "uncorrected");
    return info;
}

uint32_t bbmLogGet(const DcmdCall& call, json& vd)
{
    if (!hasFlag(call.controller, "badBlockManagement"))
        return ZR_STATUS_NOT_SUPPORTED;
    ZR_LD_BBM_LOG_INFO info = bbmLogOf(vd);
    return answerWith(call, &info, sizeof info);
}

// One entry per target id up to the highest one in use.
uint32_t bbmLogListGet(const DcmdCall& call)
{
    if (!hasFlag(call.controller, "badBlockManagement"))
        return ZR_STATUS_NOT_SUPPORTED;
    std::vector<uint8_t> record(kZrBbmLogListSize, 0);
    uint32_t entries = 0;
    for (const json& vd : listAt(call.controller, "virtualDrives")) {
        uint64_t t = numberAt(vd, "targetId");
        if (t > 255)
            continue;
        ZR_LD_BBM_LOG_INFO info = bbmLogOf(vd);
        std::memcpy(record.data() + kZrBbmLogListHeader + t * sizeof info, &info, sizeof info);
        entries = std::max(entries, static_cast<uint32_t>(t + 1));
    }
    std::memcpy(record.data(), &entries, sizeof entries);
    return answerWith(call, record.data(), record.size());
}

uint32_t makeSecure(const DcmdCall& call, json& vd)
{
    std::vector<json*> members = membersOf(call.controller, vd);
    if (uint32_t refused = securingRefusal(call.controller, members))
        return refused;
    vd["encryption"] = 1;
    secureDrives(call.controller, members);
    logVdEvent(call.controller, ZR_EVT_CODE_LD_SECURED, targetOf(vd));
    call.changed();
    return ZR_STATUS_OK;
}

// The fewest drives a level holds, and the flag the controller offers it by.
struct LevelNeed {
    uint8_t level;
    uint32_t fewest;
    const char* flag;
};

constexpr LevelNeed kLevelNeeds[] = {
    {0, 1, "raid0"}, {1, 2, "raid1"}, {5, 3, "raid5"}, {6, 4, "raid6"}, {17, 3, "raid1e"},
};

// Another operation on the drive refuses a reconstruction: a consistency
// check or background initialisation, an initialisation or erase, or one
// under way already.
uint32_t operationRefusal(const json& vd)
{
    if (vdOperationRuns(vd, "cc") || vdOperationRuns(vd, "bgi"))
        return ZR_STATUS_CC_IN_PROGRESS;
    if (vdOperationRuns(vd, "init") || vdOperationRuns(vd, "erase"))
        return ZR_STATUS_INIT_IN_PROGRESS;
    if (vdOperationRuns(vd, "recon"))
        return ZR_STATUS_RECON_IN_PROGRESS;
    return ZR_STATUS_OK;
}

// The record names the drives to add or remove (or, expanding, the drive
// group's own). An added drive must be free (no member already, in no other
// array, no spare, no JBOD, named once), able to join (not foreign,
// unconfigured good) and fit a row of the first span's array, which it
// joins; a removed one a member.
uint32_t reconDriveRefusal(const DcmdCall& call, const ZR_LD_RECON& recon,
                           const std::set<const json*>& members, const json* firstArray)
{
    std::set<uint16_t> named;
    for (uint8_t i = 0; i < recon.driveCount; ++i) {
        const json* drive = findDrive(call.controller, recon.drives[i].deviceId);
        if (!drive)
            return ZR_STATUS_NO_SUCH_DEVICE;
        if (seqNumOf(*drive) != recon.drives[i].seqNum)
            return ZR_STATUS_CONFIG_STALE;
        bool member = members.count(drive) != 0;
        if (recon.kind != 0 && !named.insert(recon.drives[i].deviceId).second)
            return ZR_STATUS_RESOURCE_IN_USE;
        if (recon.kind == 2 && !member)
            return ZR_STATUS_WRONG_STATE;
        if (recon.kind != 1)
            continue;
        DriveState state = driveState(*drive);
        if (member || inArray(call.controller, recon.drives[i].deviceId) ||
            spareOf(call.controller, recon.drives[i].deviceId) || state == DriveState::HotSpare ||
            state == DriveState::Jbod || state == DriveState::Copyback)
            return ZR_STATUS_RESOURCE_IN_USE;
        if (isForeign(*drive) || state != DriveState::UnconfiguredGood)
            return ZR_STATUS_WRONG_ATTRIBUTES;
        if (firstArray)
            if (uint32_t refused = rowFitRefusal(call.controller, *drive, *firstArray))
                return refused;
    }
    return ZR_STATUS_OK;
}

// The drives of each span at the end (the first takes the added ones, each
// gives up its removed ones), over the same blocks of each drive: every span
// must hold the new level (its fewest drives, and a layout the configuration
// add takes: an even number for RAID 1, within the controller's drives per
// span, spans of one size), and the layout no less data than the drive
// holds now. A level change keeps the spans, so a RAID 50 of two spans of
// three drives becomes no RAID 60: it would lose half its data.
bool layoutFits(const DcmdCall& call, const json& vd, const ZR_LD_RECON& recon, const LevelNeed& need)
{
    std::vector<SpanPlace> spans = vdSpans(call.controller, vd);
    if (spans.empty())
        return true;
    ZR_CTRL_INFO info;
    buildCtrlInfo(call.controller, &info);
    std::vector<size_t> counts;
    uint64_t dataBlocks = 0;
    for (size_t s = 0; s < spans.size(); ++s) {
        size_t n = spans[s].drives;
        const json* array = findArray(call.controller, spans[s].arrayRef);
        for (uint8_t i = 0; recon.kind == 2 && array && i < recon.driveCount; ++i)
            for (const json& member : listAt(*array, "drives"))
                if (uint64_t id = 0; toNumber(member, &id) && id == recon.drives[i].deviceId && n > 0)
                    --n;
        if (recon.kind == 1 && s == 0)
            n += recon.driveCount;
        if (n < need.fewest)
            return false;
        counts.push_back(n);
        dataBlocks += spanDataBlocks(recon.raidLevel, n, spans[s].blocks);
    }
    if (layoutFault(info, recon.raidLevel, static_cast<uint8_t>(counts[0]), counts).kind != LayoutFault::None)
        return false;
    return dataBlocks >= vdSizeBlocks(call.controller, vd);
}

uint32_t reconStart(const DcmdCall& call, json& vd)
{
    ZR_LD_RECON recon;
    if (!receive(call, &recon, sizeof recon) || recon.driveCount > kZrMaxReconDrives)
        return ZR_STATUS_INVALID_ARGUMENTS;
    std::vector<json*> memberList = membersOf(call.controller, vd);
    std::set<const json*> members(memberList.begin(), memberList.end());
    const json& arrays = listAt(vd, "arrays");
    const json* array =
        arrays.empty() ? nullptr : findArray(call.controller, numberOf(arrays.front(), "arrays"));
    if (uint32_t refused = reconDriveRefusal(call, recon, members, array))
        return refused;
    json drives = json::array();
    for (uint8_t i = 0; i < recon.driveCount; ++i)
        drives.push_back(recon.drives[i].deviceId);
    if (uint32_t refused = startRefusal(call, vd))
        return refused;
    if (uint32_t refused = operationRefusal(vd))
        return refused;
    // Growing keeps the drives and the level; anything else rewrites the
    // whole array, which another virtual drive on it would not survive.
    bool growing = recon.kind == 0 && recon.raidLevel == primaryLevel(vd);
    if (!growing && groupOf(call.controller, vd).size() > 1)
        return ZR_STATUS_RESOURCE_IN_USE;
    size_t count = memberList.size();
    if (recon.kind == 1)
        count += drives.size();
    else if (recon.kind == 2)
        count -= std::min(count, drives.size());
    const LevelNeed* need = nullptr;
    for (const LevelNeed& n : kLevelNeeds)
        if (n.level == recon.raidLevel)
            need = &n;
    if (!need || !hasFlag(call.controller, need->flag) || count < need->fewest ||
        (recon.raidLevel == 1 && count % 2 != 0) || !layoutFits(call, vd, recon, *need))
        return ZR_STATUS_WRONG_RAID_LEVEL;
    if (growing && (recon.percentage == 0 || recon.percentage > 100))
        return ZR_STATUS_INVALID_ARGUMENTS;
    // A drive grows in place: into free space right after each of its spans.
    if (growing)
        for (const SpanPlace& span : vdSpans(call.controller, vd))
            if (expansionBlocks(call.controller, vd, span, recon.percentage) == 0)
                return ZR_STATUS_TOO_SMALL;
    json target = {{"kind", recon.kind},
                   {"raidLevel", recon.raidLevel},
                   {"drives", drives},
                   {"percentage", recon.percentage}};
    // Added drives are members of the first span's array at once, online,
    // after its rows; the drive's layout takes them at the end.
    json* first = array ? arrayOf(call.controller, numberAt(*array, "ref")) : nullptr;
    if (recon.kind == 1 && first) {
        StateChanges changes(call.controller);
        json& rows = (*first)["drives"];
        target["rows"] = rows.size();
        for (const json& id : drives) {
            rows.push_back(id);
            changes.rowsChanged();
            if (json* drive = findDrive(call.controller, numberOf(id, "drives")))
                changes.setDrive(*drive, DriveState::Online);
        }
    }
    start(call, vd, "recon");
    vd["reconTarget"] = target;
    call.changed();
    return ZR_STATUS_OK;
}

// The second half of each array's rows leaves: those rows read missing and
// their drives are unconfigured, kept in "brokenMirror".
uint32_t mirrorBreak(const DcmdCall& call, json& vd)
{
    if (primaryLevel(vd) != 1)
        return ZR_STATUS_WRONG_RAID_LEVEL;
    if (vd.contains("brokenMirror"))
        return ZR_STATUS_WRONG_STATE;
    json split = json::array();
    logVdEvent(call.controller, ZR_EVT_CODE_LD_MIRROR_BROKEN, targetOf(vd));
    StateChanges changes(call.controller);
    for (uint64_t ref : refsOf(vd)) {
        json* array = arrayOf(call.controller, ref);
        if (!array || !(*array)["drives"].is_array())
            continue;
        json& rows = (*array)["drives"];
        for (size_t row = rows.size() / 2; row < rows.size(); ++row) {
            uint64_t id = kMissingMember;
            if (toNumber(rows[row], &id) && id != kMissingMember) {
                split.push_back(id);
                if (json* drive = findDrive(call.controller, id))
                    changes.setDrive(*drive, DriveState::UnconfiguredGood);
            }
            rows[row] = kMissingMember;
            changes.rowsChanged();
        }
    }
    vd["brokenMirror"] = {{"drives", split}};
    call.changed();
    return ZR_STATUS_OK;
}

uint64_t freeNumber(const json& list, const char* key)
{
    std::set<uint64_t> used;
    for (const json& entry : list)
        used.insert(numberAt(entry, key, ~uint64_t{0}));
    uint64_t n = 0;
    while (used.count(n) != 0)
        ++n;
    return n;
}

// The split-off drives become a virtual drive of their own: the same
// layout on new arrays, their first halves missing, the drives its online
// members; its target id.
uint64_t joinAsNewVd(StateChanges& changes, json& vd, const json& split)
{
    json& controller = changes.controller;
    json made = vd;
    made.erase("brokenMirror");
    made.erase("progress");
    made["targetId"] = freeNumber(listAt(controller, "virtualDrives"), "targetId");
    made["seqNum"] = 1;
    json refs = json::array();
    size_t next = 0;
    std::vector<SpanPlace> spans = vdSpans(controller, vd);
    for (uint64_t ref : refsOf(vd)) {
        const json* array = findArray(controller, ref);
        size_t n = array ? listAt(*array, "drives").size() : 0;
        json rows = json::array();
        for (size_t row = 0; row < n; ++row) {
            bool member = row >= n / 2 && next < split.size();
            rows.push_back(member ? split[next++] : json(kMissingMember));
            if (json* drive = member ? findDrive(controller, numberOf(rows.back(), "drives")) : nullptr)
                changes.setDrive(*drive, DriveState::Online);
        }
        uint64_t newRef = freeNumber(listAt(controller, "arrays"), "ref");
        json entry = {{"ref", newRef}, {"drives", rows}};
        for (const char* key : {"sizeBlocks", "blockSize"})
            if (array && array->contains(key))
                entry[key] = (*array)[key];
        controller["arrays"].push_back(entry);
        refs.push_back(newRef);
    }
    made["arrays"] = refs;
    if (!spans.empty()) {
        made["startBlock"] = spans[0].startBlock;
        made["spanBlocks"] = spans[0].blocks;
    }
    uint64_t targetId = numberAt(made, "targetId");
    controller["virtualDrives"].push_back(made);
    return targetId;
}

// Word 1: 0 the split-off drives come back and rebuild, 1 they come back as
// they are, 2 they make a new virtual drive.
uint32_t mirrorJoin(const DcmdCall& call, json& vd)
{
    if (primaryLevel(vd) != 1)
        return ZR_STATUS_WRONG_RAID_LEVEL;
    if (!vd.contains("brokenMirror"))
        return ZR_STATUS_WRONG_STATE;
    uint32_t mode = call.mboxWord(1);
    if (mode > 2)
        return ZR_STATUS_INVALID_ARGUMENTS;
    json split = listAt(vd["brokenMirror"], "drives");
    uint64_t targetId = numberAt(vd, "targetId");
    for (const json& id : split) {
        uint64_t device = 0;
        const json* drive = toNumber(id, &device) ? findDrive(call.controller, device) : nullptr;
        if (!drive || driveState(*drive) != DriveState::UnconfiguredGood)
            return ZR_STATUS_RESOURCE_IN_USE;
    }
    StateChanges changes(call.controller);
    if (mode == 2) {
        logVdEvent(call.controller, ZR_EVT_CODE_LD_CREATED, joinAsNewVd(changes, vd, split));
    } else {
        size_t next = 0;
        for (uint64_t ref : refsOf(vd)) {
            json* array = arrayOf(call.controller, ref);
            if (!array || !(*array)["drives"].is_array())
                continue;
            for (json& row : (*array)["drives"]) {
                uint64_t id = 0;
                if (toNumber(row, &id) && id == kMissingMember && next < split.size()) {
                    row = split[next++];
                    changes.rowsChanged();
                }
            }
        }
        for (const json& id : split) {
            uint64_t device = 0;
            if (json* drive = toNumber(id, &device) ? findDrive(call.controller, device) : nullptr) {
                if (mode == 0) {
                    // Should the rebuild fail, the drive leaves the row again.
                    keepStateBefore(*drive, Interrupted::Rebuild, DriveState::UnconfiguredGood);
                    (*drive)["progress"] = startedOperation(call.controller);
                }
                changes.setDrive(*drive, mode == 0 ? DriveState::Rebuild : DriveState::Online);
                if (mode == 0)
                    logRebuild(call.controller, *drive, RebuildEvent::Started);
            }
        }
    }
    // A new drive may have moved the list: find the drive again.
    if (json* same = findVd(call.controller, targetId))
        same->erase("brokenMirror");
    logVdEvent(call.controller, ZR_EVT_CODE_LD_MIRROR_JOINED, targetId);
    call.changed();
    return ZR_STATUS_OK;
}

uint32_t secureEraseStart(const DcmdCall& call, json& vd)
{
    if (uint32_t refused = startRefusal(call, vd))
        return refused;
    if (vdOperationRuns(vd, "erase"))
        return ZR_STATUS_CC_IN_PROGRESS;
    start(call, vd, "erase");
    call.changed();
    return ZR_STATUS_OK;
}

uint32_t secureEraseAbort(const DcmdCall& call, json& vd) { return abortOperation(call, vd, "erase"); }

uint32_t disableProtection(const DcmdCall& call, json& vd)
{
    if (numberAt(vd, "protectionInfo") == 0)
        return ZR_STATUS_WRONG_STATE;
    vd["protectionInfo"] = 0;
    call.changed();
    return ZR_STATUS_OK;
}

using Operation = uint32_t (*)(const DcmdCall&, json&);

// An operation on the virtual drive of the request's reference.
template <Operation run>
uint32_t byReference(const DcmdCall& call)
{
    uint32_t status = ZR_STATUS_OK;
    json* vd = vdByReference(call, &status);
    return vd ? run(call, *vd) : status;
}

// Bytes 0-3 the target id, byte 4 the state.
uint32_t setConsistent(const DcmdCall& call)
{
    json* vd = findVd(call.controller, call.mboxWord(0));
    if (!vd)
        return ZR_STATUS_NO_SUCH_DEVICE;
    (*vd)["consistent"] = call.mbox(4);
    call.changed();
    return ZR_STATUS_OK;
}

// Byte 0 the target id with its reference, or 255 for every virtual drive.
uint32_t removeBlockedAccess(const DcmdCall& call)
{
    if (!hasFlag(call.controller, "badBlockManagement"))
        return ZR_STATUS_NOT_SUPPORTED;
    if (call.mbox(0) == ZR_LD_ALL) {
        for (json& vd : call.controller["virtualDrives"])
            if (vdAccess(vd) == ZR_LD_ACCESS_BLOCKED)
                allowAccess(vd);
        call.changed();
        return ZR_STATUS_OK;
    }
    uint32_t status = ZR_STATUS_OK;
    json* vd = vdByReference(call, &status);
    if (!vd)
        return status;
    if (vdAccess(*vd) != ZR_LD_ACCESS_BLOCKED)
        return ZR_STATUS_WRONG_STATE;
    allowAccess(*vd);
    call.changed();
    return ZR_STATUS_OK;
}

constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_LD_CC_START, byReference<ccStart>},
    {ZR_DCMD_LD_CC_ABORT, byReference<ccAbort>},
    {ZR_DCMD_LD_INIT_START, byReference<initStart>},
    {ZR_DCMD_LD_INIT_ABORT, byReference<initAbort>},
    {ZR_DCMD_LD_CC_BGI_SUSPEND_RESUME, byReference<ccBgiSuspendResume>},
    {ZR_DCMD_LD_RECON_SUSPEND_RESUME, byReference<reconSuspendResume>},
    {ZR_DCMD_LD_HIDE, byReference<hide>},
    {ZR_DCMD_LD_UNHIDE, byReference<unhide>},
    {ZR_DCMD_LD_SET_TRANSPORT_READY, byReference<transportReadySet>},
    {ZR_DCMD_LD_CLEAR_TRANSPORT_READY, byReference<transportReadyClear>},
    {ZR_DCMD_LD_CLEAR_BAD_BLOCKS, byReference<clearBadBlocks>},
    {ZR_DCMD_LD_BBM_LOG_GET, byReference<bbmLogGet>},
    {ZR_DCMD_LD_BBM_LOG_LIST_GET, bbmLogListGet},
    {ZR_DCMD_LD_SECURE, byReference<makeSecure>},
    {ZR_DCMD_LD_RECON_START, byReference<reconStart>},
    {ZR_DCMD_LD_MIRROR_BREAK, byReference<mirrorBreak>},
    {ZR_DCMD_LD_MIRROR_JOIN, byReference<mirrorJoin>},
    {ZR_DCMD_LD_SECURE_ERASE_START, byReference<secureEraseStart>},
    {ZR_DCMD_LD_SECURE_ERASE_ABORT, byReference<secureEraseAbort>},
    {ZR_DCMD_LD_DISABLE_PI, byReference<disableProtection>},
    {ZR_DCMD_LD_SET_CONSISTENT, setConsistent},
    {ZR_DCMD_LD_REMOVE_BLOCKED_ACCESS, removeBlockedAccess},
};

}  // namespace

DcmdRoutes ldOperationRoutes() { return kRoutes; }

}  // namespace sim

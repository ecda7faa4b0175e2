// The patrol-read case of the set command: patrolread=off, or the schedule's
// sub-options, which the case finds itself in the whole line. Each one reads
// the patrol-read properties and writes them back whole.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/ArrayList.h"
#include "base/CmdObject.h"
#include "base/ControllerTime.h"
#include "commands/raid/controller/StCtPrCp.h"
#include "commands/raid/controller/StartTime.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/ModelTypes.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"

namespace {

constexpr uint8_t kPrAuto = 0;
constexpr uint8_t kPrManual = 1;
constexpr uint8_t kPrDisabled = 2;
// Patrol read without a pause between runs.
constexpr uint32_t kContinuous = 0xFFFFFFFF;
constexpr uint8_t kIncludeSsds = 0x01;
constexpr uint8_t kIncludeEpds = 0x02;
constexpr int kStampBeyondLimit = -2;
// Beyond any start the 32-bit count of seconds from 2000 reaches.
constexpr int64_t kLastStartYear = 2200;

// The target id of a virtual drive, none when it has no id.
bool targetIdOf(VirtualDisk* vd, uint16_t* id)
{
    auto* vdId = vd ? static_cast<VdId*>(vd->getId()) : nullptr;
    if (!vdId)
        return false;
    *id = vdId->getTargetId() & 0xFF;
    return true;
}

}  // namespace

bool StCtPrCp::checkStartTime(const char* label, const char* failed, const int64_t (&start)[4],
                              struct tm* out)
{
    const int64_t year = start[0], month = start[1], day = start[2], hour = start[3];
    if (!start_time::isValid(year, month, day, hour)) {
        refuse(label, -1, "Invalid Time");
        return false;
    }
    *out = start_time::calendarTime(std::min(year, kLastStartYear), month, day, hour);
    uint32_t stamp = 0;
    int status = year > kLastStartYear ? kStampBeyondLimit : tmToControllerStamp(*out, &stamp);
    if (status == kStampBeyondLimit) {
        refuse(label, status, "StartTime exceeds the limit");
        return false;
    }
    if (status != 0) {
        refuse(label, status, failed);
        return false;
    }
    return true;
}

void StCtPrCp::checkPrStartTime(int64_t year, int64_t month, int64_t day, int64_t hour)
{
    const char* label = "PR Starttime";
    struct tm start {};
    if (!checkStartTime(label, "setPrStartTime failed", {year, month, day, hour}, &start))
        return;
    Adapter* a = adapter;
    planRequest(label, start_time::valueText(year, month, day, hour), "setPrStartTime failed",
                [a, start]() mutable { return a->setPrStartTime(&start); });
}

bool StCtPrCp::collectExcludedVds(KeyValueListHandle& options, bool none, const std::string& label,
                                  const std::string& unused, const std::string& unknown,
                                  std::vector<uint16_t>& ids)
{
    uint8_t count = 0;
    ArrayList<VirtualDisk*>* vds = nullptr;
    if (manager->getVdCount(&count) != 0 || count == 0 || manager->getVdList(&vds) != 0 || !vds ||
        vds->getCount() == 0) {
        refuse(label, -1, "Controller doesn't have any VD");
        return false;
    }
    bool named = true;
    for (int i = 0; !none && i < options.countKey(cur::TOKEN_OBJ_VD); ++i) {
        const Option vd = optionOf(options.getKeyValue(cur::TOKEN_OBJ_VD, i));
        char name[64];
        std::snprintf(name, sizeof name, "%s(%lld)", label.c_str(), static_cast<long long>(vd.integer));
        // A number past the id's byte is no virtual drive, not another one.
        if (vd.integer < 0 || vd.integer > 0xFF ||
            !manager->isTargetIdUsed(static_cast<uint8_t>(vd.integer), 0)) {
            refuse(name, -1, unused);
            named = false;
            continue;
        }
        bool found = false;
        for (uint16_t k = 0; k < vds->getCount() && !found; ++k) {
            uint16_t id = 0;
            found = targetIdOf(vds->get(k), &id) && id == vd.integer;
        }
        if (!found) {
            refuse(name, -1, unknown);
            return false;
        }
        // Each drive once, however often it is named.
        if (std::find(ids.begin(), ids.end(), vd.integer) == ids.end())
            ids.push_back(static_cast<uint16_t>(vd.integer));
    }
    return named;
}

void StCtPrCp::checkExcludedVds(KeyValueListHandle& options, const Option& option)
{
    const std::string label = "PR ExcludeVD";
    std::vector<uint16_t> ids;
    // "none" in any letter case clears the list.
    const bool none = option.upper == "NONE";
    if (!collectExcludedVds(options, none, label, "Invalid Vd Number", "Invalid VD Number", ids) ||
        (!none && ids.empty()))
        return;
    Adapter* a = adapter;
    planRequest(none ? label + "(None)" : label, "Success", "set PR ExcludeVD failed", [a, ids] {
        ArrayList<uint16_t> list(4);
        for (uint16_t id : ids)
            list.add(id);
        return a->setPRSchedExcludedLdList(&list);
    });
}

void StCtPrCp::checkPrDelay(const Option& option)
{
    const char* label = "PR delay";
    const int64_t hours = option.integer;
    if (hours > 65535)
        return refuse(label, -1, "Invalid value provided! Valid range is from 0 to 65535");
    if (hours < 0)
        return refuse(label, -1, "Invalid Delay");
    const uint32_t delay = hours == 0 ? kContinuous : static_cast<uint32_t>(hours * 3600);
    char value[64];
    std::snprintf(value, sizeof value, "%ld hours", static_cast<long>(static_cast<int32_t>(delay) / 3600));
    Adapter* a = adapter;
    planRequest(label, value, "setPrExecDelay failed", [a, delay] { return a->setPrExecDelay(delay); });
}

void StCtPrCp::checkPatrolRead(KeyValueListHandle& options, const Option& option)
{
    Adapter* a = adapter;
    if (option.upper == "OFF") {
        return planRequest("patrolread mode", "disabled", "setPrMode failed",
                           [a] { return a->setPrMode(kPrDisabled); });
    }
    int64_t start[4] = {};
    int starts = 0;
    for (uint32_t i = 0; i < options.size(); ++i) {
        const Option sub = optionOf(options.at(i));
        switch (sub.key) {
        case cur::TOKEN_MAXCONCURRENT_PD: {
            const char* label = "PR MaxConcurrentPd";
            uint16_t most = 0;
            int status = adapter->getMaxConfigurablePDs(&most);
            if (status != 0) {
                refuse(label, status, getfwerrordescription(status));
                break;
            }
            // The count is kept in a byte.
            const int64_t bound = std::min<int64_t>(most, 0xFF);
            if (sub.integer < 1 || sub.integer > bound) {
                char text[80];
                std::snprintf(text, sizeof text, "Valid range for Concurrent Physical drive is from 1 to %d",
                              static_cast<int>(bound));
                refuse(label, -1, text);
                break;
            }
            const auto count = static_cast<uint8_t>(sub.integer);
            planRequest(
                label, std::to_string(count), "", [a, count] { return a->setMaxConcurrentPD(count); },
                ctrl_setting::Failure::kDescription);
            break;
        }
        case cur::TOKEN_MODE: {
            const bool automatic = optionOf(options.getKeyValue(cur::TOKEN_MODE)).upper == "AUTO";
            planRequest("Patrol Read Mode", automatic ? "auto" : "manual", "setPrMode failed",
                        [a, automatic] { return a->setPrMode(automatic ? kPrAuto : kPrManual); });
            break;
        }
        case cur::TOKEN_STARTTIME:
            // Year, month, day and hour, in that order; more are ignored.
            if (starts < 4)
                start[starts] = sub.integer;
            if (++starts == 4)
                checkPrStartTime(start[0], start[1], start[2], start[3]);
            break;
        case cur::TOKEN_INCLUDESSDS: {
            Change change{"PR IncludeSSDs", sub.upper};
            change.failureText = "IncludeSSDs failed";
            if (sub.upper == "ON" || sub.upper == "ONLYMIXED") {
                // The controller's patrol read on SSDs goes first, with the
                // properties changed so far.
                const bool all = sub.upper == "ON";
                change.cached = false;
                change.write = [this, a, all] {
                    uint8_t include = 0;
                    a->getSSDPrStatus(&include);
                    include = all ? include | kIncludeSsds : include & ~kIncludeSsds;
                    a->setSSDPatrolReadState(1);
                    int rc = writeCachedProperties();
                    if (rc != 0)
                        return rc;
                    a->beginCtlrPropUpdate();
                    return a->setSSDPrStatus(include);
                };
            } else {
                // Left to the commit; the patrol-read change needs the
                // property still on, and so may find nothing to do.
                change.write = [a] {
                    uint8_t include = 0;
                    a->getSSDPrStatus(&include);
                    a->setSSDPrStatus(include & ~kIncludeSsds);
                    return a->setSSDPatrolReadState(0);
                };
            }
            plan(std::move(change));
            break;
        }
        case cur::TOKEN_INCLUDEEPDS: {
            Change change{"PR IncludeEPDs", sub.upper};
            change.cached = false;
            change.failureText = "IncludeEPDs failed";
            if (sub.on()) {
                change.write = [this, a] {
                    uint8_t include = 0;
                    a->getSSDPrStatus(&include);
                    a->setSSDPatrolReadState(1);
                    int rc = writeCachedProperties();
                    if (rc != 0)
                        return rc;
                    a->beginCtlrPropUpdate();
                    return a->setEPDPrStatus(include | kIncludeEpds);
                };
            } else {
                change.write = [a] {
                    uint8_t include = 0;
                    a->getSSDPrStatus(&include);
                    a->setEPDPrStatus(include & ~kIncludeEpds);
                    return 0;
                };
            }
            plan(std::move(change));
            break;
        }
        case cur::TOKEN_UNCFGAREAS: {
            uint32_t flag = sub.on() ? 1 : 0;
            Change change{"PR UnCfgAreas", sub.upper};
            change.failureText = "setPrCorrectUncfgdAreas failed";
            change.write = [a, flag]() mutable { return a->setPrCorrectUncfgdAreas(&flag); };
            plan(std::move(change));
            break;
        }
        case cur::TOKEN_EXCLUDE_VD:
            checkExcludedVds(options, sub);
            break;
        case cur::TOKEN_DELAY:
            checkPrDelay(sub);
            break;
        default:
            break;
        }
    }
}

// The consistency-check schedule case of the set command: cc=off|seq|conc
// and the schedule's sub-options, which the case finds itself in the whole
// line. Each one writes the schedule record whole; the mode the earlier
// sub-options leave decides what the later ones may do.
#include <cstdio>
#include <optional>
#include <vector>

#include "base/ArrayList.h"
#include "base/CmdObject.h"
#include "base/Resource.h"
#include "commands/raid/controller/StCtPrCp.h"
#include "commands/raid/controller/StartTime.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"

namespace {

constexpr uint8_t kCcOff = 0;
constexpr uint8_t kCcSequential = 1;
constexpr uint8_t kCcConcurrent = 2;
// The largest delay in hours whose seconds fit 32 bits.
constexpr int64_t kMostDelayHours = 1193046;
constexpr const char* kDisabled = "CC Schedule mode Disabled";

void fill(ArrayList<uint16_t>& list, const std::vector<uint16_t>& ids)
{
    for (uint16_t id : ids)
        list.add(id);
}

}  // namespace

void StCtPrCp::checkCcExcludedVds(KeyValueListHandle& options, const Option& option, uint8_t mode,
                                  std::optional<std::vector<uint16_t>>& excluded)
{
    const std::string label = "CC ExcludeVD";
    if (mode == kCcOff)
        return refuse(label, -1, kDisabled);
    char invalid[64];
    std::snprintf(invalid, sizeof invalid, "Invalid %s Number",
                  Resource::getInstance()->getWord(Resource::kVdObj));
    // "none" in any letter case clears the list.
    const bool none = option.upper == "NONE";
    std::vector<uint16_t> ids;
    if (!collectExcludedVds(options, none, label, invalid, invalid, ids))
        return;
    Adapter* a = adapter;
    // The delay the schedule holds when the write goes out, which a delay
    // before it in the line may have changed.
    auto write = [a, mode](std::vector<uint16_t> list) {
        return [a, mode, list] {
            uint32_t delay = 0;
            int rc = a->getCcSchedExecDelay(&delay);
            if (rc != 0)
                return rc;
            ArrayList<uint16_t> ids(4);
            fill(ids, list);
            return a->setCcSchedMode(mode, &ids, nullptr, static_cast<int32_t>(delay));
        };
    };
    if (none) {
        excluded.emplace();
        return planRequest(label + "(None)", "Success", "set CC SchedMode failed", write({}));
    }
    // Each drive goes out with the ones before it, one write each.
    excluded.emplace();
    for (uint16_t id : ids) {
        excluded->push_back(id);
        planRequest(label + "(" + std::to_string(id) + ")", "Success", "set CC SchedMode failed",
                    write(*excluded));
    }
}

void StCtPrCp::checkCc(KeyValueListHandle& options)
{
    uint8_t mode = kCcOff;
    int status = adapter->getCcSchedMode(&mode);
    if (status != 0) {
        endLine(status, "");
        return addRow(failureRows, status, "CC Mode", getfwerrordescription(status));
    }
    Adapter* a = adapter;
    int64_t start[4] = {};
    int starts = 0;
    std::optional<std::vector<uint16_t>> excluded;
    for (uint32_t i = 0; i < options.size(); ++i) {
        const Option sub = optionOf(options.at(i));
        switch (sub.key) {
        case cur::TOKEN_MODE: {
            const char* label = "CC Mode";
            if (mode == kCcOff && (sub.upper == "SEQ" || sub.upper == "CONC")) {
                bool timed = false;
                for (uint32_t k = i; k < options.size() && !timed; ++k)
                    timed = options.at(k)->getKey() == cur::TOKEN_STARTTIME;
                if (!timed) {
                    refuse(label, -1, "Set start time while enabling CC");
                    break;
                }
            }
            const uint8_t next = sub.upper == "OFF"   ? kCcOff
                                 : sub.upper == "SEQ" ? kCcSequential
                                                      : kCcConcurrent;
            std::optional<std::vector<uint16_t>> list = excluded;
            planRequest(label, sub.upper, "setCcSchedMode failed", [a, next, list] {
                if (!list)
                    return a->setCcSchedMode(next, nullptr, nullptr, -1);
                ArrayList<uint16_t> ids(4);
                fill(ids, *list);
                return a->setCcSchedMode(next, &ids, nullptr, -1);
            });
            mode = next;
            break;
        }
        case cur::TOKEN_STARTTIME: {
            const char* label = "CC Starttime";
            if (mode == kCcOff) {
                if (!ccStartRefused)
                    refuse(label, -1, kDisabled);
                ccStartRefused = true;
                break;
            }
            // Year, month, day and hour, in that order; more are ignored.
            if (starts < 4)
                start[starts] = sub.integer;
            if (++starts != 4)
                break;
            struct tm when {};
            if (!checkStartTime(label, "setCcScStartTime failed", start, &when))
                break;
            planRequest(label, start_time::valueText(start[0], start[1], start[2], start[3]),
                        "setCcScStartTime failed",
                        [a, when]() mutable { return a->setCcScStartTime(&when); });
            break;
        }
        case cur::TOKEN_EXCLUDE_VD:
            checkCcExcludedVds(options, sub, mode, excluded);
            break;
        case cur::TOKEN_DELAY: {
            const char* label = "CC delay";
            if (mode == kCcOff) {
                refuse(label, -1, kDisabled);
                break;
            }
            if (sub.integer < 0 || sub.integer > kMostDelayHours) {
                refuse(label, -1, "Invalid Delay");
                break;
            }
            // No delay runs the checks one after another without a pause.
            const auto delay = static_cast<uint32_t>(sub.integer * 3600);
            planRequest(label, std::to_string(sub.integer), "setCcScExecDelay failed",
                        [a, delay] { return a->setCcScExecDelay(delay); });
            break;
        }
        default:
            break;
        }
    }
}

// Automatic configuration of new drives, the span layout of an enhanced
// RAID 1E virtual drive, drive performance monitoring and the AEC capture
// facility.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "records/mfi/ZrAec.h"
#include "records/mfi/ZrAutoConfig.h"
#include "records/mfi/ZrDpm.h"
#include "records/mfi/ZrSpanList.h"
#include "records/mfi/ZrStatus.h"
#include "sim/devices/DeviceFacts.h"
#include "sim/hostlink/AutoConfig.h"
#include "sim/hostlink/ConfigAdd.h"
#include "sim/hostlink/ConfigModel.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/FieldRecords.h"
#include "sim/hostlink/ManufacturingDefaults.h"
#include "sim/hostlink/StateChanges.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

// The current parameters are the named fields of "autoConfig" ("allowed"
// naming the allowed codes, all of them by default); the supported ones
// take "supported" over them.
ZR_AUTO_CONFIG_PARAMS autoConfigOf(const json& controller, bool supported)
{
    ZR_AUTO_CONFIG_PARAMS record{};
    const json& config = controller.value("autoConfig", json::object());
    record.allowedBehaviours = numberAt<uint16_t>(config, "allowed", 0xFFFF);
    fillRecord(config, zr_auto_config::kFields, &record, sizeof record);
    if (supported)
        fillRecord(config.value("supported", json::object()), zr_auto_config::kFields, &record,
                   sizeof record);
    return record;
}

// The parameters a behaviour starts with, or its support record: the fields
// of its "behaviours" entry, or of that entry's "supported"; zeros for a
// behaviour without one.
ZR_AUTO_CONFIG_PARAMS behaviourOf(const json& controller, unsigned code, bool supported)
{
    ZR_AUTO_CONFIG_PARAMS record{};
    const json& behaviours =
        controller.value("autoConfig", json::object()).value("behaviours", json::object());
    auto it = behaviours.find(std::to_string(code));
    if (it == behaviours.end() || !it->is_object())
        return record;
    const json& entry = supported ? it->value("supported", json::object()) : *it;
    fillRecord(entry, zr_auto_config::kFields, &record, sizeof record);
    return record;
}

// Behaviour codes that configure drives.
constexpr uint16_t kBehaviourRaid0 = 2;
constexpr uint16_t kBehaviourJbod = 6;

// The drives a behaviour takes, in device-id order: those of the list that
// are free and supported.
std::vector<json*> driveTakers(const json& controller, const std::vector<json*>& drives)
{
    std::vector<json*> taken;
    for (json* drive : drives) {
        if (isFreeDrive(controller, *drive) && !flagSet(*drive, "unsupported"))
            taken.push_back(drive);
    }
    std::sort(taken.begin(), taken.end(), [](const json* a, const json* b) {
        return numberAt(*a, "deviceId") < numberAt(*b, "deviceId");
    });
    return taken;
}

uint64_t lowestFree(const std::set<uint64_t>& used)
{
    uint64_t n = 0;
    while (used.count(n) != 0)
        ++n;
    return n;
}

// The cache keys of a new virtual drive from the manufacturing defaults:
// write 0 through, 1 back, 2 always back; read 1 and 2 ahead; IO 1 cached.
json defaultCache(const json& controller)
{
    ZR_MFC_DATA mfc = manufacturingDefaults(controller);
    static const char* const kWrites[] = {"WT", "WB", "AWB"};
    uint64_t write = mfc.defaultWritePolicy;
    uint64_t read = mfc.defaultReadPolicy;
    return {{"write", kWrites[write < std::size(kWrites) ? write : 0]},
            {"read", read == 1 || read == 2 ? "RA" : "NR"},
            {"io", mfc.defaultIoPolicy == 1 ? "cached" : "direct"},
            {"disk", "default"}};
}

// One RAID 0 virtual drive over the whole of each drive, with the lowest
// free array references and target ids and the controller's defaults, sent
// through the configuration add as the host would send it.
uint32_t configureRaid0(json& controller, const std::vector<json*>& drives)
{
    std::set<uint64_t> refs;
    std::set<uint64_t> targetIds;
    for (const json& array : listAt(controller, "arrays"))
        refs.insert(numberAt(array, "ref", ~uint64_t{0}));
    for (const json& vd : listAt(controller, "virtualDrives"))
        targetIds.insert(numberAt(vd, "targetId", ~uint64_t{0}));
    json view = controller;
    view["arrays"] = json::array();
    view["virtualDrives"] = json::array();
    view["spares"] = json::array();
    uint64_t strip = manufacturingDefaults(controller).defaultStripSize;
    for (const json* drive : drives) {
        uint64_t ref = lowestFree(refs);
        uint64_t targetId = lowestFree(targetIds);
        refs.insert(ref);
        targetIds.insert(targetId);
        uint64_t blocks = coercedBlocks(*drive);
        view["arrays"].push_back(
            {{"ref", ref}, {"drives", json::array({numberAt(*drive, "deviceId")})}, {"sizeBlocks", blocks}});
        view["virtualDrives"].push_back({{"targetId", targetId},
                                         {"seqNum", 0},
                                         {"raidLevel", 0},
                                         {"arrays", json::array({ref})},
                                         {"startBlock", 0},
                                         {"spanBlocks", blocks},
                                         {"stripSizeKB", (uint64_t{1} << strip) / 2},
                                         {"cache", defaultCache(controller)},
                                         {"consistent", false}});
    }
    std::vector<uint8_t> record = buildConfigRecord(view);
    return addConfigRecord(controller, record.data(), static_cast<uint32_t>(record.size()));
}

// What a behaviour does with the drives it takes, at once; a behaviour that
// configures nothing changes nothing.
uint32_t applyBehaviour(json& controller, uint16_t behaviour, const std::vector<json*>& candidates)
{
    std::vector<json*> drives = driveTakers(controller, candidates);
    if (drives.empty())
        return ZR_STATUS_OK;
    if (behaviour == kBehaviourRaid0)
        return configureRaid0(controller, drives);
    if (behaviour == kBehaviourJbod) {
        StateChanges changes(controller);
        for (json* drive : drives)
            changes.setDrive(*drive, DriveState::Jbod);
    }
    return ZR_STATUS_OK;
}

// Mailbox bytes 0-3: 0 reads the current parameters, 3 the supported ones,
// 1 writes, 2 writes and applies; byte 4 names a behaviour to read the
// parameters or the support of instead. A behaviour the controller does not
// allow is refused.
uint32_t autoConfig(const DcmdCall& call)
{
    uint32_t access = call.mboxWord(0);
    if (access == ZR_AUTO_CONFIG_READ_CURRENT || access == ZR_AUTO_CONFIG_READ_SUPPORT) {
        const bool supported = access == ZR_AUTO_CONFIG_READ_SUPPORT;
        const unsigned target = call.mbox(ZR_AUTO_CONFIG_MAILBOX_TARGET);
        if (target == 0) {
            ZR_AUTO_CONFIG_PARAMS record = autoConfigOf(call.controller, supported);
            return answerWith(call, &record, sizeof record);
        }
        uint16_t allowed = autoConfigOf(call.controller, true).allowedBehaviours;
        if (target >= 16 || !(allowed >> target & 1))
            return ZR_STATUS_INVALID_ARGUMENTS;
        ZR_AUTO_CONFIG_PARAMS record = behaviourOf(call.controller, target, supported);
        return answerWith(call, &record, sizeof record);
    }
    if (access != ZR_AUTO_CONFIG_WRITE && access != ZR_AUTO_CONFIG_WRITE_APPLY)
        return ZR_STATUS_INVALID_ARGUMENTS;
    ZR_AUTO_CONFIG_PARAMS record{};
    if (!receive(call, &record, sizeof record))
        return ZR_STATUS_INVALID_ARGUMENTS;
    uint16_t allowed = autoConfigOf(call.controller, true).allowedBehaviours;
    if (record.behaviour >= 16 || !(allowed >> record.behaviour & 1))
        return ZR_STATUS_INVALID_ARGUMENTS;
    // Applied at once, the behaviour configures its drives first: a refusal
    // leaves the parameters as they were too.
    if (access == ZR_AUTO_CONFIG_WRITE_APPLY) {
        std::vector<json*> drives;
        for (json& drive : entryList(call.controller, "drives"))
            drives.push_back(&drive);
        if (uint32_t refused = applyBehaviour(call.controller, record.behaviour, drives))
            return refused;
    }
    // The allowed codes are the controller's own.
    record.allowedBehaviours = autoConfigOf(call.controller, false).allowedBehaviours;
    json& config = entryAt(call.controller, "autoConfig");
    storeRecord(config, zr_auto_config::kFields, &record, sizeof record);
    if (access == ZR_AUTO_CONFIG_WRITE_APPLY)
        config["applied"] = numberAt(config, "applied") + 1;
    call.changed();
    return ZR_STATUS_OK;
}

// The firmware splits the drives into as few spans as the drives per span
// allow (the information's maxDrivesPerSpan, 32 without one), the first
// spans taking one drive more, and lists them in device-id order.
uint32_t spanList(const DcmdCall& call)
{
    if (!call.buffer || call.record.dataLength < kZrSpanListHeaderSize)
        return ZR_STATUS_INVALID_ARGUMENTS;
    uint8_t* record = call.buffer;
    uint32_t count = 0;
    std::memcpy(&count, record + offsetof(ZR_LD_SPAN_LIST, pdDeviceList.count), sizeof count);
    if (count == 0 || count > (call.record.dataLength - kZrSpanListHeaderSize) / 2)
        return ZR_STATUS_INVALID_ARGUMENTS;
    uint64_t perSpan = numberAt(call.controller.value("ctrlInfo", json::object()), "maxDrivesPerSpan", 32);
    if (perSpan == 0)
        perSpan = 32;
    uint64_t spans = (count + perSpan - 1) / perSpan;
    if (spans > ZR_SPAN_LIST_MAX_SPANS)
        return ZR_STATUS_INVALID_ARGUMENTS;
    std::vector<uint16_t> ids(count);
    std::memcpy(ids.data(), record + kZrSpanListHeaderSize, 2 * count);
    std::sort(ids.begin(), ids.end());
    std::memcpy(record + kZrSpanListHeaderSize, ids.data(), 2 * count);
    auto spanCount = static_cast<uint32_t>(spans);
    std::memcpy(record + offsetof(ZR_LD_SPAN_LIST, spanCount), &spanCount, sizeof spanCount);
    uint8_t* perSpanCounts = record + offsetof(ZR_LD_SPAN_LIST, drivesPerSpan);
    std::memset(perSpanCounts, 0, ZR_SPAN_LIST_MAX_SPANS);
    for (uint32_t i = 0; i < spanCount; ++i)
        perSpanCounts[i] = static_cast<uint8_t>(count / spanCount + (i < count % spanCount ? 1 : 0));
    return ZR_STATUS_OK;
}

// Mailbox byte 8 = 1 in both DPM requests.
bool dpmMarked(const DcmdCall& call) { return call.mbox(ZR_DPM_MAILBOX_MARK) == 1; }

// The configuration record over `record`: the state, the long commands
// kept a drive, the ticks a second and the histogram's bins.
uint32_t dpmConfig(const DcmdCall& call)
{
    if (!dpmMarked(call))
        return ZR_STATUS_INVALID_ARGUMENTS;
    const json& dpm = call.controller.value("dpm", json::object());
    ZR_DPM_CONFIG record{};
    fromHex(textAt(dpm, "record"), reinterpret_cast<uint8_t*>(&record), sizeof record);
    record.state = numberAt<uint8_t>(dpm, "state");
    if (dpm.contains("longCommandCount"))
        record.longCommandCount = numberAt<uint16_t>(dpm, "longCommandCount");
    if (dpm.contains("ticksPerSecond"))
        record.ticksPerSecond = numberAt<uint32_t>(dpm, "ticksPerSecond");
    const json& bins = listAt(dpm, "bins");
    for (size_t i = 0; i < bins.size() && i < std::size(record.bins); ++i)
        if (bins[i].is_array() && bins[i].size() == 2) {
            record.bins[i].value = numberOf<int32_t>(bins[i][0], "bins");
            record.bins[i].unit = numberOf<int32_t>(bins[i][1], "bins");
        }
    return answerWith(call, &record, sizeof record);
}

// A clear empties the named statistics of every drive.
void clearDpmStatistics(json& controller, uint32_t statistics)
{
    for (json& drive : entryList(controller, "drives")) {
        auto dpm = drive.find("dpm");
        if (dpm == drive.end() || !dpm->is_object())
            continue;
        if (statistics & ZR_DPM_STATS_LONG_RUNNING)
            dpm->erase("longCommands");
        if (statistics & ZR_DPM_STATS_HISTOGRAM)
            dpm->erase("histogram");
        auto summary = dpm->find("summary");
        if (summary == dpm->end() || !summary->is_object())
            continue;
#define ARCADM_CLEAR_COLUMN(column, member, kind) \
    if (statistics & (kind))                      \
        summary->erase(column);
        ZR_DPM_SUMMARY_FIELDS(ARCADM_CLEAR_COLUMN)
#undef ARCADM_CLEAR_COLUMN
    }
}

// State 0 stops, 1 starts, 2 clears the statistics of the bit map.
uint32_t dpmState(const DcmdCall& call)
{
    uint32_t state = call.mboxWord(0);
    uint32_t statistics = call.mboxWord(1);
    if (!dpmMarked(call) || state > ZR_DPM_CLEAR)
        return ZR_STATUS_INVALID_ARGUMENTS;
    json& dpm = entryAt(call.controller, "dpm");
    if (state == ZR_DPM_CLEAR) {
        if (statistics == 0 || (statistics & ~uint32_t{ZR_DPM_STATS_ALL}) != 0)
            return ZR_STATUS_INVALID_ARGUMENTS;
        dpm["cleared"] = numberAt(dpm, "cleared") | statistics;
        clearDpmStatistics(call.controller, statistics);
    } else {
        dpm["state"] = state;
    }
    call.changed();
    return ZR_STATUS_OK;
}

// Masks are kept per data type, 0 to 6.
constexpr uint32_t kAecTypes = 7;

uint32_t aecControl(const DcmdCall& call)
{
    json& aec = entryAt(call.controller, "aec");
    uint32_t value = call.mboxWord(1);
    uint32_t mask = call.mboxWord(2);
    switch (call.mboxWord(0)) {
    case ZR_AEC_DISABLE:
        aec["state"] = 0;
        break;
    case ZR_AEC_STOP:
        aec["state"] = 1;
        break;
    case ZR_AEC_START:
        aec["state"] = 2;
        aec["value"] = value;
        break;
    case ZR_AEC_CAPTURE_MODE:
        aec["captureMode"] = value;
        break;
    case ZR_AEC_FILTER_MASK:
    case ZR_AEC_CLEAR_MASK: {
        if (value >= kAecTypes)
            return ZR_STATUS_INVALID_ARGUMENTS;
        json& masks = entryAt(aec, "masks");
        std::string type = std::to_string(value);
        uint64_t current = numberAt(masks, type.c_str());
        masks[type] = call.mboxWord(0) == ZR_AEC_FILTER_MASK ? current | mask : current & ~uint64_t{mask};
        break;
    }
    default:
        return ZR_STATUS_INVALID_ARGUMENTS;
    }
    call.changed();
    return ZR_STATUS_OK;
}

uint32_t aecData(const DcmdCall& call)
{
    const json& data = call.controller.value("aec", json::object()).value("data", json::object());
    std::vector<uint8_t> record(ZR_AEC_DATA_SIZE, 0);
    fromHex(textAt(data, std::to_string(call.mboxWord(0)).c_str()), record.data(), record.size());
    return answerWith(call, record.data(), record.size());
}

// Byte 0 the state, then the value, the capture mode and the seven masks.
uint32_t aecSettings(const DcmdCall& call)
{
    const json& aec = call.controller.value("aec", json::object());
    uint32_t words[ZR_AEC_SETTINGS_SIZE / 4] = {};
    words[0] = numberAt<uint32_t>(aec, "state");
    words[1] = numberAt<uint32_t>(aec, "value");
    words[2] = numberAt<uint32_t>(aec, "captureMode");
    const json& masks = aec.value("masks", json::object());
    for (uint32_t i = 0; i < kAecTypes; ++i)
        words[3 + i] = numberAt<uint32_t>(masks, std::to_string(i).c_str());
    return answerWith(call, words, sizeof words);
}

constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_CFG_AUTO_CONFIG, autoConfig},        {ZR_DCMD_LD_GET_SPAN_LIST, spanList},
    {ZR_DCMD_DPM_CONFIG_GET, dpmConfig},          {ZR_DCMD_DPM_STATE_SET, dpmState},
    {ZR_DCMD_CTRL_AEC_CONTROL, aecControl},       {ZR_DCMD_CTRL_AEC_DATA_GET, aecData},
    {ZR_DCMD_CTRL_AEC_SETTINGS_GET, aecSettings},
};

}  // namespace

DcmdRoutes autoConfigRoutes() { return kRoutes; }

void configureInserted(json& controller, const std::vector<json*>& drives)
{
    if (!drives.empty())
        applyBehaviour(controller, autoConfigOf(controller, false).behaviour, drives);
}

}  // namespace sim

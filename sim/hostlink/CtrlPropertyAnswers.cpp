// The controller's power draw, its PCIe link configuration and the SBR
// device page.
#include <cstring>
#include <vector>

#include "records/mfi/ZrCtrlPower.h"
#include "records/mfi/ZrLinkConfig.h"
#include "records/mfi/ZrStatus.h"
#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/FieldRecords.h"
#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

// A topology that gives no power figure makes the command itself unknown, rather than reporting 0.
uint32_t getPower(const DcmdCall& call)
{
    if (!call.controller.contains("powerMilliwatts"))
        return ZR_STATUS_INVALID_COMMAND;
    ZR_CTRL_POWER record{};
    record.milliwatts = numberAt<uint16_t>(call.controller, "powerMilliwatts");
    return answerWith(call, &record, sizeof record);
}

// Eight lane-group indexes; a missing one is none.
void laneGroups(const json& config, const char* key, uint8_t* out)
{
    // Filling with "none" first covers a list that is short or absent; a null inside the list
    // holds its place, so [null, 3] sets only group 1.
    std::memset(out, ZR_LINK_CONFIG_NONE, ZR_LINK_LANE_GROUPS);
    const json& list = listAt(config, key);
    for (size_t g = 0; g < list.size() && g < ZR_LINK_LANE_GROUPS; ++g) {
        out[g] = list[g].is_null() ? ZR_LINK_CONFIG_NONE : static_cast<uint8_t>(fieldValue(list[g], key, 8));
    }
}

// The header, then as many entries as the caller's buffer holds.
uint32_t getLinkConfig(const DcmdCall& call)
{
    if (!call.controller.contains("linkConfig"))
        return ZR_STATUS_INVALID_COMMAND;
    const json& config = call.controller["linkConfig"];
    const json& entries = listAt(config, "entries");
    // The entry count is a single byte in the header, so at most 255 entries are built.
    const unsigned count = entries.size() > 255 ? 255 : static_cast<unsigned>(entries.size());
    // Sized for the entries really built, whatever "count" claims.
    std::vector<uint8_t> bytes(zrLinkConfigLength(count), 0);
    ZR_PCIE_LINK_CONFIG header{};
    header.kind = numberAt<uint8_t>(config, "kind");
    laneGroups(config, "current", header.currentCSWConfig);
    laneGroups(config, "pending", header.pendingCSWConfig);
    // `count` may claim more entries than the list gives.
    header.entryCount = numberAt<uint8_t>(config, "count", count);
    std::memcpy(bytes.data(), &header, sizeof header);
    for (unsigned i = 0; i < count; ++i) {
        const json& e = entries[i];
        ZR_PCIE_LINK_CFG_INFO entry{};
        // An entry without an index goes by its position, the same rule setLinkConfig uses to find
        // it.
        entry.linkConfigIndex = numberAt<uint8_t>(e, "index", i);
        entry.firstLane = numberAt<uint8_t>(e, "firstLane");
        const json& widths = listAt(e, "widths");
        const size_t links = widths.size() > ZR_LINK_MAX_LINKS ? ZR_LINK_MAX_LINKS : widths.size();
        entry.linkCount = static_cast<uint8_t>(links);
        for (size_t l = 0; l < links; ++l) {
            entry.linkWidth[l] = static_cast<uint8_t>(fieldValue(widths[l], "widths", 8));
        }
        // The length of a configuration with i entries is also the offset of entry i.
        std::memcpy(bytes.data() + zrLinkConfigLength(i), &entry, sizeof entry);
    }
    return answerWith(call, bytes.data(), bytes.size());
}

// The lane groups the controller's lanes fill, eight lanes each; one at
// least.
unsigned laneGroupCount(const json& controller)
{
    const size_t lanes = listAt(controller, "lanes").size();
    // Rounds up: 9 lanes make 2 groups, and no lanes make 0, which is raised to 1 below.
    const size_t groups = (lanes + 7) / 8;
    return groups == 0                    ? 1
           : groups > ZR_LINK_LANE_GROUPS ? ZR_LINK_LANE_GROUPS
                                          : static_cast<unsigned>(groups);
}

// Mailbox byte 0 the lane group (all for ZR_LINK_ALL_GROUPS), byte 1 the
// configuration: it waits for the next restart (116), unless every group
// named runs it already, which drops what they had pending.
uint32_t setLinkConfig(const DcmdCall& call)
{
    // Checked before operator[], which on a mutable object would add a null member for a missing
    // key.
    if (!call.controller.contains("linkConfig"))
        return ZR_STATUS_INVALID_COMMAND;
    json& config = call.controller["linkConfig"];
    if ((numberAt(config, "kind") & 7) == 0)
        return ZR_STATUS_NOT_SUPPORTED;
    const uint8_t group = call.mbox(0);
    const uint8_t id = call.mbox(1);
    bool offered = false;
    const json& entries = listAt(config, "entries");
    for (size_t i = 0; i < entries.size() && !offered; ++i)
        offered = numberAt(entries[i], "index", i) == id;
    // The group bound also protects the array indexes below, as a single named group is used
    // unchanged.
    if (!offered || (group != ZR_LINK_ALL_GROUPS && group >= ZR_LINK_LANE_GROUPS))
        return ZR_STATUS_INVALID_ARGUMENTS;
    uint8_t current[ZR_LINK_LANE_GROUPS], pending[ZR_LINK_LANE_GROUPS];
    laneGroups(config, "current", current);
    laneGroups(config, "pending", pending);
    const unsigned first = group == ZR_LINK_ALL_GROUPS ? 0 : group;
    // "All" covers only the groups the lanes fill; pending values of later groups are kept.
    const unsigned last = group == ZR_LINK_ALL_GROUPS ? laneGroupCount(call.controller) : group + 1u;
    // One group running something else makes the whole request pending. With current 2 and 3 and
    // id 2, both groups get pending 2 and the answer is the restart status; with current 2 and 2,
    // both pending values are cleared and the answer is OK.
    bool running = true;
    for (unsigned g = first; g < last; ++g)
        running = running && current[g] == id;
    for (unsigned g = first; g < last; ++g)
        pending[g] = running ? ZR_LINK_CONFIG_NONE : id;
    // The full list is written back, with "none" stored as its number, which laneGroups reads back
    // as the same value. The current list is left alone until applyPendingLinkConfig.
    config["pending"] = json(std::vector<uint8_t>(pending, pending + ZR_LINK_LANE_GROUPS));
    call.changed();
    return running ? ZR_STATUS_OK : ZR_STATUS_REBOOT_REQUIRED;
}

constexpr DcmdRoute kRoutes[] = {
    {ZR_DCMD_CTRL_POWER_GET, getPower},
    {ZR_DCMD_PCIE_LINK_CONFIG_GET, getLinkConfig},
    {ZR_DCMD_PCIE_LINK_CONFIG_SET, setLinkConfig},
};

}  // namespace

// Answers with a header and a data block taken from the topology's hex text, or else with a
// counting pattern of each byte's own offset.
uint32_t readSbrPage(const DcmdCall& call)
{
    // Mailbox word 2 is the data length the caller asks for; a length below the full block is
    // refused, not answered in part.
    if (call.mboxWord(2) < ZR_SBR_DATA_SIZE)
        return ZR_STATUS_INVALID_COMMAND;
    ZR_SBR_PAGE page{};
    page.header.deviceType = ZR_HW_DEVICE_SBR;
    page.header.dataLength = ZR_SBR_DATA_SIZE;
    if (call.controller.contains("sbr"))
        fromHex(textAt(call.controller, "sbr"), page.data, sizeof page.data);
    else
        for (unsigned i = 0; i < sizeof page.data; ++i)
            page.data[i] = static_cast<uint8_t>(i);
    return answerWith(call, &page, sizeof page);
}

DcmdRoutes ctrlPropertyRoutes() { return kRoutes; }

// Makes the waiting configuration of setLinkConfig current, and returns whether the JSON was
// changed. A second call in a row finds nothing pending and returns false.
bool applyPendingLinkConfig(json& controller)
{
    if (!controller.contains("linkConfig") || !controller["linkConfig"].is_object())
        return false;
    json& config = controller["linkConfig"];
    uint8_t current[ZR_LINK_LANE_GROUPS], pending[ZR_LINK_LANE_GROUPS];
    laneGroups(config, "current", current);
    laneGroups(config, "pending", pending);
    bool changed = false;
    for (unsigned g = 0; g < ZR_LINK_LANE_GROUPS; ++g) {
        // A group with nothing pending keeps what it runs: current 1 and 1 with pending none and 2
        // becomes 1 and 2.
        if (pending[g] == ZR_LINK_CONFIG_NONE)
            continue;
        current[g] = pending[g];
        pending[g] = ZR_LINK_CONFIG_NONE;
        changed = true;
    }
    // Without a change the lists are not written, so a short or absent list is not expanded to its
    // full length.
    if (changed) {
        config["current"] = json(std::vector<uint8_t>(current, current + ZR_LINK_LANE_GROUPS));
        config["pending"] = json(std::vector<uint8_t>(pending, pending + ZR_LINK_LANE_GROUPS));
    }
    return changed;
}

}  // namespace sim

#include "commands/raid/controller/LinkConfigRows.h"

#include <algorithm>
#include <cstdio>

#include "base/DebugLog.h"
#include "json/Json.h"

namespace link_config {

namespace {

constexpr uint8_t kNone = 0xFF;
constexpr unsigned kLanesPerGroup = 8;
constexpr size_t kConnTextLimit = 49;

Row makeRow(const ZR_PCIE_LINK_CFG_INFO& entry, unsigned laneBase, const ZR_PCIE_LANE_CONNECTIONS& lanes,
            const std::function<bool(uint8_t, std::string&)>& nameOf)
{
    const unsigned start = laneBase + entry.firstLane;
    Connectors connectors = connectorsOf(lanes, laneBase);
    debugLog(4, "SwCtPrCp::generateLinkConfig LinkIndx:%d ,StartLaneId:%d,ConnIdx0:%d,",
             entry.linkConfigIndex, start, connectors.first);
    if (connectors.second != kNone)
        debugLog(4, "SwCtPrCp::generateLinkConfig ConnIndx1:%d ", connectors.second);
    Row row;
    row.hasConn = true;
    row.conn = connectorText(connectors, nameOf);
    row.configId = entry.linkConfigIndex;
    row.linkConfig = linkText(entry, start);
    debugLog(4, "SwCtPrCp::generateLinkConfig connName=%s idx=%d lnkCfg=%s", row.conn.c_str(),
             entry.linkConfigIndex, row.linkConfig.c_str());
    return row;
}

}  // namespace

std::string linkText(const ZR_PCIE_LINK_CFG_INFO& entry, unsigned start)
{
    std::string text;
    const unsigned links = std::min<unsigned>(entry.linkCount, ZR_LINK_MAX_LINKS);
    char part[32];
    for (unsigned l = 0; l < links; ++l) {
        const unsigned width = entry.linkWidth[l];
        if (!text.empty())
            text += ",";
        std::snprintf(part, sizeof part, "%u-%u:x%u", start, start + width - 1, width);
        text += part;
        start += width;
    }
    return text;
}

Connectors connectorsOf(const ZR_PCIE_LANE_CONNECTIONS& lanes, unsigned laneBase)
{
    Connectors found;
    const unsigned count = std::min<unsigned>(lanes.count, ZR_MAX_LANES);
    if (laneBase >= count)
        return found;
    found.first = lanes.lanes[laneBase].connectorIndex;
    for (unsigned lane = laneBase + 1; lane < count; ++lane) {
        if (lanes.lanes[lane].connectorIndex != found.first) {
            found.second = lanes.lanes[lane].connectorIndex;
            break;
        }
    }
    return found;
}

std::string connectorText(Connectors connectors, const std::function<bool(uint8_t, std::string&)>& nameOf)
{
    std::string text;
    std::string name;
    if (connectors.first != kNone && nameOf(connectors.first, name))
        text = name;
    if (connectors.second != kNone && nameOf(connectors.second, name)) {
        if (!text.empty())
            text += ", ";
        text += name;
    }
    if (text.size() > kConnTextLimit)
        text.resize(kConnTextLimit);
    return text;
}

Sections buildSections(const ZR_PCIE_LINK_CONFIG& header, const std::vector<ZR_PCIE_LINK_CFG_INFO>& entries,
                       const ZR_PCIE_LANE_CONNECTIONS& lanes,
                       const std::function<bool(uint8_t, std::string&)>& nameOf)
{
    Sections sections;
    // One mark per entry the record holds.
    std::vector<bool> used(entries.size(), false);
    for (unsigned g = 0; g < ZR_LINK_LANE_GROUPS; ++g) {
        const unsigned laneBase = kLanesPerGroup * g;
        for (size_t i = 0; i < entries.size(); ++i) {
            const ZR_PCIE_LINK_CFG_INFO& entry = entries[i];
            debugLog(4,
                     "SwCtPrCp::processShowLinkInfo linkConfig->currentCSWConfig[%d]=%d, "
                     "linkCfgInfo[%d].linkConfigIndex=%d",
                     g, header.currentCSWConfig[g], static_cast<int>(i), entry.linkConfigIndex);
            debugLog(4,
                     "SwCtPrCp::processShowLinkInfo linkConfig->pendingCSWConfig[%d]=%d, "
                     "linkCfgInfo[%d].linkConfigIndex=%d",
                     g, header.pendingCSWConfig[g], static_cast<int>(i), entry.linkConfigIndex);
            if (header.currentCSWConfig[g] != kNone && header.currentCSWConfig[g] == entry.linkConfigIndex) {
                sections.current.push_back(makeRow(entry, laneBase, lanes, nameOf));
                used[i] = true;
            } else if (header.pendingCSWConfig[g] != kNone &&
                       header.pendingCSWConfig[g] == entry.linkConfigIndex) {
                sections.pending.push_back(makeRow(entry, laneBase, lanes, nameOf));
            }
        }
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (used[i])
            continue;
        Row row;
        row.configId = entries[i].linkConfigIndex;
        row.linkConfig = linkText(entries[i], entries[i].firstLane);
        sections.available.push_back(row);
    }
    return sections;
}

std::string kindText(uint8_t kind)
{
    static const char* const kKinds[] = {"Not Supported", "Homogeneous", "Heterogeneous"};
    const uint8_t code = kind & 7;
    return code < 3 ? kKinds[code] : "Unknown";
}

std::optional<uint8_t> connectorNumber(const std::string& name)
{
    if (name.size() < 2 || name.size() > 3)
        return std::nullopt;
    unsigned number = 0;
    for (size_t i = 1; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return std::nullopt;
        number = number * 10 + static_cast<unsigned>(name[i] - '0');
    }
    return static_cast<uint8_t>(number);
}

int laneGroupOf(const ZR_PCIE_LANE_CONNECTIONS& lanes, std::optional<uint8_t> first,
                std::optional<uint8_t> second, uint8_t* group)
{
    *group = kNone;
    const unsigned count = std::min<unsigned>(lanes.count, ZR_MAX_LANES);
    if (lanes.count > ZR_MAX_LANES)
        debugLog(2, "StCtPrCp::processLinkConfig lane count %u cut to %u", lanes.count, ZR_MAX_LANES);
    for (unsigned lane = 0; lane < count; ++lane) {
        const uint8_t connector = lanes.lanes[lane].connectorIndex;
        if (connector != first && connector != second)
            continue;
        const auto csw = static_cast<uint8_t>(lane / kLanesPerGroup);
        if (*group == kNone)
            *group = csw;
        else if (*group != csw)
            return -1;
    }
    return 0;
}

}  // namespace link_config

void addCtrlLinkCfgRow(uint8_t controller, int32_t status, unsigned configId, const std::string& connectors,
                       const std::string& text, json::Object& row)
{
    row.Clear();
    row["Ctrl"] = json::Signed(controller);
    row["Status"] = json::String(status != 0 ? "Failed" : "Success");
    if (!connectors.empty())
        row["ConnName"] = json::String(connectors);
    row["LinkCfgId"] = json::Signed(configId);
    if (status != 0) {
        row["ErrMsg"] = json::String(text);
        row["ErrCd"] = json::Signed(status);
    } else {
        row["Description"] = json::String(text.empty() ? "-" : text);
    }
}

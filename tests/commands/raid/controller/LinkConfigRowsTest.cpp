// Link texts, connectors of a lane group, and the bounds of the records.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "commands/raid/controller/LinkConfigRows.h"

using namespace link_config;

namespace {

ZR_PCIE_LINK_CFG_INFO entry(uint8_t index, uint8_t firstLane, std::initializer_list<uint8_t> widths)
{
    ZR_PCIE_LINK_CFG_INFO e{};
    e.linkConfigIndex = index;
    e.firstLane = firstLane;
    e.linkCount = static_cast<uint8_t>(widths.size());
    uint8_t i = 0;
    for (uint8_t w : widths)
        e.linkWidth[i++] = w;
    return e;
}

ZR_PCIE_LANE_CONNECTIONS lanes(unsigned count, unsigned split)
{
    ZR_PCIE_LANE_CONNECTIONS table{};
    table.count = count;
    for (unsigned i = 0; i < ZR_MAX_LANES; ++i)
        table.lanes[i].connectorIndex = i < split ? 0 : 1;
    return table;
}

bool names(uint8_t index, std::string& name)
{
    static const std::map<uint8_t, std::string> known = {{0, "C0"}, {1, "C1"}};
    auto it = known.find(index);
    if (it == known.end())
        return false;
    name = it->second;
    return true;
}

}  // namespace

TEST(LinkConfigRows, LinkText)
{
    EXPECT_EQ(linkText(entry(0, 0, {4, 4, 8}), 0), "0-3:x4,4-7:x4,8-15:x8");
    EXPECT_EQ(linkText(entry(0, 2, {2}), 10), "10-11:x2");
    EXPECT_EQ(linkText(entry(0, 0, {}), 0), "");
}

TEST(LinkConfigRows, AtMostSixteenLinks)
{
    ZR_PCIE_LINK_CFG_INFO e = entry(0, 0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    e.linkCount = 200;
    const std::string text = linkText(e, 0);
    EXPECT_EQ(text.substr(text.rfind(',') + 1), "15-15:x1");
}

TEST(LinkConfigRows, ConnectorsOfALaneGroup)
{
    const ZR_PCIE_LANE_CONNECTIONS split = lanes(16, 8);
    EXPECT_EQ(connectorText(connectorsOf(split, 0), names), "C0, C1");
    EXPECT_EQ(connectorText(connectorsOf(split, 8), names), "C1");
    EXPECT_EQ(connectorText(connectorsOf(lanes(16, 24), 0), names), "C0");
    // A lane base past the table, or past the 24 lanes it can hold.
    EXPECT_EQ(connectorsOf(split, 16).first, 0xFF);
    EXPECT_EQ(connectorsOf(lanes(200, 8), 24).first, 0xFF);
    // A connector whose name cannot be had adds nothing: the second
    // connector is the first other one after the base lane.
    ZR_PCIE_LANE_CONNECTIONS odd = lanes(16, 8);
    odd.lanes[0].connectorIndex = 5;
    EXPECT_EQ(connectorText(connectorsOf(odd, 0), names), "C0");
}

TEST(LinkConfigRows, SectionsOfCurrentPendingAndAvailable)
{
    ZR_PCIE_LINK_CONFIG header{};
    std::memset(header.currentCSWConfig, 0xFF, sizeof header.currentCSWConfig);
    std::memset(header.pendingCSWConfig, 0xFF, sizeof header.pendingCSWConfig);
    header.currentCSWConfig[0] = 0;
    header.currentCSWConfig[1] = 1;
    header.pendingCSWConfig[1] = 2;
    // More entries than the sixteen marks a fixed table would keep.
    std::vector<ZR_PCIE_LINK_CFG_INFO> entries = {entry(0, 0, {4, 4}), entry(1, 0, {8}),
                                                  entry(2, 0, {2, 2, 4})};
    for (uint8_t i = 3; i < 20; ++i)
        entries.push_back(entry(i, 0, {8}));
    Sections s = buildSections(header, entries, lanes(16, 8), names);
    ASSERT_EQ(s.current.size(), 2u);
    EXPECT_EQ(s.current[0].conn, "C0, C1");
    EXPECT_EQ(s.current[0].linkConfig, "0-3:x4,4-7:x4");
    EXPECT_EQ(s.current[1].linkConfig, "8-15:x8");
    ASSERT_EQ(s.pending.size(), 1u);
    EXPECT_EQ(s.pending[0].linkConfig, "8-9:x2,10-11:x2,12-15:x4");
    // Pending but current nowhere: also available, from its first lane.
    ASSERT_EQ(s.available.size(), 18u);
    EXPECT_EQ(s.available[0].configId, 2u);
    EXPECT_EQ(s.available[0].linkConfig, "0-1:x2,2-3:x2,4-7:x4");
    EXPECT_FALSE(s.available[0].hasConn);
    EXPECT_EQ(s.available.back().configId, 19u);

    EXPECT_EQ(kindText(2), "Heterogeneous");
    EXPECT_EQ(kindText(0x0A), "Heterogeneous");
    EXPECT_EQ(kindText(5), "Unknown");
}

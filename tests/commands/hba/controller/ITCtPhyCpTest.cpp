// The HBA PHY and lane rows: link-rate and event names, the event orders of
// a page, the PHY state change kept inside the page, and the lane row with
// and without extended lane data.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "commands/hba/common/ItRequest.h"
#include "commands/hba/controller/ITCtLaneCp.h"
#include "commands/hba/controller/ITCtPhyCp.h"
#include "tests/JsonCells.h"

namespace {

TEST(ITCtPhyCp, LinkRateTexts)
{
    const std::pair<uint8_t, const char*> rates[] = {{0, "Unknown"},    {1, "Phy disabled"}, {2, "Link Down"},
                                                     {8, "1.5 Gbps"},   {9, "3.0 Gbps"},     {10, "6.0 Gbps"},
                                                     {11, "12.0 Gbps"}, {12, "N/A"},         {3, "N/A"}};
    for (const auto& [rate, text] : rates)
        EXPECT_EQ(ITCtPhyCp::GetSASPhyLinkSpeed(rate), text) << int{rate};
}

TEST(ITCtPhyCp, EventNamesFromTheTablesOrTheCode)
{
    EXPECT_EQ(ITCtPhyCp::getEventName(ITCtPhyCp::sasPhyEventNames, 0xd2, "Event"), "Rx AIP");
    EXPECT_EQ(ITCtPhyCp::getEventName(ITCtPhyCp::sasPhyEventNames, 0x2f, "Event"), "Event #2f");
    EXPECT_EQ(ITCtPhyCp::getEventName(ITCtPhyCp::pcieLinkEventNames, 0x12, "Event"), "Disparity error");
    EXPECT_EQ(ITCtPhyCp::getEventName(ITCtPhyCp::pcieLinkEventNames, 0x13, "Event"), "Event #13");
}

// A page 2 of the given codes, each with value code + 0x100.
std::vector<uint8_t> eventPage(std::initializer_list<uint8_t> codes, uint8_t count)
{
    std::vector<uint8_t> page(16 + 8 * codes.size(), 0);
    page[12] = count;
    size_t at = 16;
    for (uint8_t code : codes) {
        page[at] = code;
        uint32_t value = code + 0x100u;
        std::memcpy(&page[at + 4], &value, 4);
        at += 8;
    }
    return page;
}

TEST(ITCtPhyCp, TheLastEventEntryDecides)
{
    struct Case {
        std::initializer_list<uint8_t> codes;
        uint8_t count;
        int result;
        size_t events;
        size_t statusRows;
    };
    const Case cases[] = {
        {{0x01, 0x00}, 2, -1, 1, 1},
        {{0x00, 0x01}, 2, 0, 1, 0},
        {{}, 0, -1, 0, 1},
        // A count past the page reads only the entries inside it.
        {{0x01}, 9, 0, 1, 0},
    };
    for (const Case& c : cases) {
        ITCtPhyCp cp;
        std::vector<uint8_t> page = eventPage(c.codes, c.count);
        EXPECT_EQ(cp.addPhyEvents(3, page.data(), page.size()), c.result);
        EXPECT_EQ(cp.sasEventRowList().Size(), c.events);
        EXPECT_EQ(cp.statusRowList().Size(), c.statusRows);
    }
}

TEST(ITCtPhyCp, LinkEventsPassOverEmptyEntries)
{
    ITCtPhyCp cp;
    std::vector<uint8_t> page = eventPage({0x00, 0x12}, 2);
    EXPECT_EQ(cp.addLinkEvents(4, page.data(), page.size()), 0);
    ASSERT_EQ(cp.pcieEventRowList().Size(), 1u);
    EXPECT_EQ(cellOf(static_cast<const json::Object&>(cp.pcieEventRowList()[0]), "Event Data"),
              "Disparity error");
    EXPECT_EQ(cellOf(static_cast<const json::Object&>(cp.pcieEventRowList()[0]), "Event Info"), "0x00000112");
}

TEST(ITCtPhyCp, PhyStateChangesOnlyTheFlagBitInsideThePage)
{
    // Two PHY entries of 12 bytes after the 20-byte head.
    std::vector<uint8_t> page(44, 0x01);
    ITCtPhyCp::applyPhyState(page.data(), page.size(), false, 8, true, 0);
    EXPECT_EQ(page[22], 0x09);
    EXPECT_EQ(page[34], 0x09);
    EXPECT_EQ(page[23], 0x01);
    ITCtPhyCp::applyPhyState(page.data(), page.size(), true, 8, false, 1);
    EXPECT_EQ(page[22], 0x09);
    EXPECT_EQ(page[34], 0x01);
    // A PHY past the page writes nothing.
    ITCtPhyCp::applyPhyState(page.data(), page.size(), false, 8, false, 5);
    EXPECT_EQ(std::vector<uint8_t>(page.begin() + 35, page.end()), std::vector<uint8_t>(9, 0x01));
}

TEST(ITCtLaneCp, SpeedSets)
{
    EXPECT_EQ(ITCtLaneCp::mapSpeed(0), "");
    EXPECT_EQ(ITCtLaneCp::mapSpeed(0x03), "2.5,5");
    EXPECT_EQ(ITCtLaneCp::mapSpeed(0xFF), "2.5,5,8,16");
}

TEST(ITCtLaneCp, LaneRowsWithAndWithoutExtendedData)
{
    uint8_t entry[16] = {};
    const uint64_t wwid = 0x5000c50000000003ull;
    std::memcpy(entry, &wwid, 8);
    entry[10] = 3 << 2 | 2;  // NVMe end device, SRIS
    entry[12] = 0x07;
    entry[13] = 0x80 | 4 << 1;
    entry[14] = 0x08;
    entry[15] = 0x04;
    ITCtLaneCp cp;
    cp.addLaneRow(4, it_request::get<ZR_PCIE_LANE_CONNECTION>(entry), {});
    EXPECT_EQ(cellOf(cp.lastLaneRow(), "CurrSpeed"), "16GT/s");
    EXPECT_EQ(cellOf(cp.lastLaneRow(), "MaxSpeed"), "<absent>");
    EXPECT_EQ(cellOf(cp.lastLaneRow(), "Wwid"), "0x5000c50000000003");
    cp.setExtendedLaneData(true);
    entry[13] |= 0x01;
    cp.addLaneRow(4, it_request::get<ZR_PCIE_LANE_CONNECTION>(entry), {});
    EXPECT_EQ(cellOf(cp.lastLaneRow(), "CurrSpeed"), "8GT/s");
    EXPECT_EQ(cellOf(cp.lastLaneRow(), "MaxSpeed"), "16GT/s");
    EXPECT_EQ(cellOf(cp.lastLaneRow(), "ClockMode"), "SRIS");
    EXPECT_EQ(cellOf(cp.lastLaneRow(), "Enbl"), "No");
    EXPECT_EQ(cellOf(cp.lastLaneRow(), "Wwid"), "");
}

TEST(ITCtLaneCp, DeviceColumnsOnlyForSwitchesAndNvmeWithAWholePage)
{
    std::vector<uint8_t> page(32, 0);
    page[22] = 4;
    page[23] = 7;
    page[26] = 2;
    page[28] = 0x13;
    ITCtLaneCp::DeviceTexts nvme = ITCtLaneCp::deviceTexts(3, 0x0c, page.data(), 32);
    EXPECT_EQ(nvme.devHandle, "000c");
    EXPECT_EQ(nvme.abs, "Y");
    EXPECT_EQ(nvme.dirad, "1");
    EXPECT_EQ(nvme.dtype, "3");
    EXPECT_EQ(ITCtLaneCp::deviceTexts(4, 0x0c, page.data(), 32).port, "-");
    EXPECT_EQ(ITCtLaneCp::deviceTexts(1, 0x0c, page.data(), 31).port, "-");
}

}  // namespace

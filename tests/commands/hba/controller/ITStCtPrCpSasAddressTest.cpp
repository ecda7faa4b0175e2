// The SAS address text read as two halves, and the addresses the PHYs get
// from it: one after the other with the carry into the high half's low
// digit, the DeviceName of every PHY, or the base plus each PHY's port.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "commands/hba/controller/ITStCtPrCp.h"

namespace {

TEST(ITStCtPrCp, ConvertHex)
{
    struct Case {
        const char* text;
        int result;
        uint32_t high;
        uint32_t low;
    };
    const Case cases[] = {
        {"500605B0000000F8", 1, 0x500605B0, 0x000000F8},
        {"500605b0000000f8", 1, 0x500605B0, 0x000000F8},
        // Up to 8 characters form the low half; high stays as it was.
        {"0000ABCD", 1, 0x77, 0xABCD},
        {"0x1234", 1, 0x77, 0x1234},
        // The prefix counts toward the length: the first 8 digits are high.
        {"0x12345678", 1, 0x12345678, 0},
        {"0x12345678ABCDEF", 1, 0x12345678, 0xABCDEF},
        // 12 digits: the last four read as a number of their own.
        {"500605B000F8", 1, 0x500605B0, 0x00F8},
        {"500605B0000000F81", 0, 0x77, 0x77},
        {"0x500605B0000000F8", 0, 0x77, 0x77},
        {"500605B00000G0F8", 0, 0x77, 0x77},
        // A blank ends the text.
        {"1234 zz", 1, 0x77, 0x1234},
    };
    for (const Case& c : cases) {
        uint32_t low = 0x77;
        uint32_t high = 0x77;
        EXPECT_EQ(ITStCtPrCp::ConvertHex(c.text, &low, &high), c.result) << c.text;
        EXPECT_EQ(high, c.high) << c.text;
        EXPECT_EQ(low, c.low) << c.text;
    }
    uint32_t low = 0;
    uint32_t high = 0;
    EXPECT_EQ(ITStCtPrCp::ConvertHex(nullptr, &low, &high), 0);
}

struct Phy {
    uint64_t wwid;
    uint64_t deviceName;
};

std::vector<uint8_t> page5(uint32_t phys)
{
    std::vector<uint8_t> page(16 + 16 * phys, 0);
    page[4] = static_cast<uint8_t>(phys);
    for (uint32_t j = 0; j < phys; ++j) {
        const uint64_t old = 0x1111111100000000ull + j;
        std::memcpy(&page[16 + 16 * j], &old, 8);
        std::memcpy(&page[24 + 16 * j], &old, 8);
    }
    return page;
}

Phy phyOf(const std::vector<uint8_t>& page, uint32_t j)
{
    Phy phy;
    std::memcpy(&phy.wwid, &page[16 + 16 * j], 8);
    std::memcpy(&phy.deviceName, &page[24 + 16 * j], 8);
    return phy;
}

TEST(ITStCtPrCp, PhyAddressesCarryIntoTheHighHalfsLowDigit)
{
    struct Case {
        uint32_t high;
        uint32_t low;
        uint64_t expected[4];
    };
    const Case cases[] = {
        {0x500605B0, 0xF8, {0x500605B0000000F8, 0x500605B0000000F9, 0x500605B0000000FA, 0x500605B0000000FB}},
        {0x500605B0,
         0xFFFFFFFE,
         {0x500605B0FFFFFFFE, 0x500605B0FFFFFFFF, 0x500605B100000000, 0x500605B100000001}},
        // A high half ending in F wraps that digit alone.
        {0x500605BF,
         0xFFFFFFFE,
         {0x500605BFFFFFFFFE, 0x500605BFFFFFFFFF, 0x500605B000000000, 0x500605B000000001}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> page = page5(4);
        ITStCtPrCp::programPhyAddresses(page.data(), page.size(), 4, c.high, c.low, {}, nullptr);
        for (uint32_t j = 0; j < 4; ++j) {
            EXPECT_EQ(phyOf(page, j).wwid, c.expected[j]) << j;
            // DeviceNames stay as read.
            EXPECT_EQ(phyOf(page, j).deviceName, 0x1111111100000000ull + j) << j;
        }
    }
}

TEST(ITStCtPrCp, DeviceNameIsTheBaseOnEveryPhy)
{
    std::vector<uint8_t> page = page5(4);
    ITStCtPrCp::programPhyAddresses(page.data(), page.size(), 4, 0x500605B0, 0xF8, {true, false}, nullptr);
    for (uint32_t j = 0; j < 4; ++j) {
        EXPECT_EQ(phyOf(page, j).deviceName, 0x500605B0000000F8ull) << j;
        EXPECT_EQ(phyOf(page, j).wwid, 0x500605B0000000F8ull + j) << j;
    }
}

TEST(ITStCtPrCp, MethodPortGivesPhysOfOnePortOneAddress)
{
    std::vector<uint8_t> page = page5(4);
    const uint8_t ports[4] = {0, 0, 1, 1};
    ITStCtPrCp::programPhyAddresses(page.data(), page.size(), 4, 0x500605B0, 0xFFFFFFFF, {false, true},
                                    ports);
    // The port is added to the low half alone, without a carry.
    EXPECT_EQ(phyOf(page, 0).wwid, 0x500605B0FFFFFFFFull);
    EXPECT_EQ(phyOf(page, 1).wwid, 0x500605B0FFFFFFFFull);
    EXPECT_EQ(phyOf(page, 2).wwid, 0x500605B000000000ull);
    EXPECT_EQ(phyOf(page, 3).wwid, 0x500605B000000000ull);
    EXPECT_EQ(phyOf(page, 3).deviceName, 0x1111111100000003ull);
}

TEST(ITStCtPrCp, PhysPastThePageAreLeftAlone)
{
    std::vector<uint8_t> page = page5(2);
    ITStCtPrCp::programPhyAddresses(page.data(), page.size(), 8, 0x500605B0, 0, {}, nullptr);
    EXPECT_EQ(page.size(), 48u);
    EXPECT_EQ(phyOf(page, 1).wwid, 0x500605B000000001ull);
}

}  // namespace

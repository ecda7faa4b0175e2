#include <gtest/gtest.h>

#include "commands/raid/controller/CtPhyCp.h"

namespace {

TEST(CtPhyCpTest, NormalisesTypedSpeeds)
{
    struct Case {
        const char* typed;
        const char* normalised;
        int code;
    } cases[] = {
        {"0", "0.0", 0},           {"3", "3.0", 2},         {"1.5", "1.5", 1},
        {"1.50", "1.5", 1},        {"12", "12.0", 8},       {"12.00", "12.0", 8},
        {"12.009", "12.0", 8},     {"22.5", "22.5", 16},    {"12.01", "Not_Valid", -1},
        {"1.55", "Not_Valid", -1}, {"3.", "Not_Valid", -1}, {"22", "22.0", -1},
        {"2.5", "2.5", -1},
    };
    for (const Case& c : cases) {
        std::string normalised = CtPhyCp::normaliseLinkSpeed(c.typed);
        EXPECT_EQ(normalised, c.normalised) << c.typed;
        EXPECT_EQ(CtPhyCp::linkSpeedCode(normalised), c.code) << c.typed;
    }
}

TEST(CtPhyCpTest, RateTexts)
{
    EXPECT_EQ(CtPhyCp::linkRateText(0, false), "No limit ");
    EXPECT_EQ(CtPhyCp::linkRateText(2, true), "3.0Gb/s ");
    EXPECT_EQ(CtPhyCp::linkRateText(16, false), "22.5Gb/s ");
    EXPECT_EQ(CtPhyCp::linkRateText(0xFF, true), "N/A");
    EXPECT_EQ(CtPhyCp::linkRateText(0xFF, false), "Not In Range ");
    for (uint32_t code : {3u, 5u, 7u, 9u, 15u, 17u, 63u})
        EXPECT_EQ(CtPhyCp::linkRateText(code, false), "Not In Range ") << code;
}

TEST(CtPhyCpTest, DeviceTexts)
{
    EXPECT_EQ(CtPhyCp::deviceTypeText(0), "-");
    EXPECT_EQ(CtPhyCp::deviceTypeText(1), "End Device");
    EXPECT_EQ(CtPhyCp::deviceTypeText(2 | 1u << 8), "Edge Expander");
    EXPECT_EQ(CtPhyCp::deviceTypeText(3), "Fanout Expander");
    // Types 4-7 are no device type: the protocol bits decide.
    EXPECT_EQ(CtPhyCp::deviceTypeText(4 | 1u << 3), "SATA Device");
    EXPECT_EQ(CtPhyCp::deviceTypeText(1u << 6 | 1u << 9), "SSP Initiator");
    EXPECT_EQ(CtPhyCp::deviceTypeText(1u << 9), "SSP Target");
    EXPECT_EQ(CtPhyCp::deviceTypeText(1u << 10 | 1u << 17), "-");
}

}  // namespace

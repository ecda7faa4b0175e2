// The system summary row's texts, the legend and the overview's drive order.
#include <gtest/gtest.h>

#include <string>

#include "base/CommandSettings.h"
#include "commands/raid/system/ShowSystemCp.h"

namespace {

TEST(ShowSystemRows, PowerSavingAreas)
{
    // Unconfigured drives on, hot-spare spin-down off (so hot spares save
    // power), virtual drives supported.
    struct Case {
        bool a, hotSparesSave, c;
        const char* text;
    };
    const Case cases[] = {
        {false, false, false, "-"}, {true, false, false, "1"},  {false, true, false, "2"},
        {false, false, true, "3"},  {true, true, false, "1&2"}, {true, false, true, "1&3"},
        {false, true, true, "2&3"}, {true, true, true, "All"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(ShowSystemCp::spinDownText(c.a, c.hotSparesSave, c.c), c.text);
}

TEST(ShowSystemRows, HealthAndBatteryTexts)
{
    EXPECT_STREQ(ShowSystemCp::healthText(0), "Opt");
    EXPECT_STREQ(ShowSystemCp::healthText(1), "NdAtn");
    EXPECT_STREQ(ShowSystemCp::healthText(2), "Safe");
    EXPECT_STREQ(ShowSystemCp::healthText(3), "CertProv");
    EXPECT_STREQ(ShowSystemCp::healthText(15), "Fld");
    // A failed read is no health, not "Opt".
    EXPECT_EQ(ShowSystemCp::healthText(0x0C), nullptr);
    EXPECT_EQ(ShowSystemCp::healthText(-1), nullptr);

    const std::pair<uint32_t, const char*> states[] = {{0, "Msng"}, {1, "Opt"},   {2, "Fld"},
                                                       {3, "Dgd"},  {4, "NdAtn"}, {5, "Dgd"},
                                                       {6, "Dgd"},  {7, "Dgd"},   {255, "Unkwn"}};
    for (const auto& [state, text] : states)
        EXPECT_STREQ(ShowSystemCp::batteryStateText(state), text) << state;
    EXPECT_EQ(ShowSystemCp::batteryStateText(8), nullptr);

    uint8_t record[64] = {};
    EXPECT_STREQ(ShowSystemCp::batteryBitsText(record), "Opt");
    record[10] = 1u << 3;
    EXPECT_STREQ(ShowSystemCp::batteryBitsText(record), "MsngCbl");
    record[9] = 1u << 2;
    EXPECT_STREQ(ShowSystemCp::batteryBitsText(record), "Fld");
    // Pack missing and charging: the first test wins.
    record[8] = 1u << 0 | 1u << 3;
    EXPECT_STREQ(ShowSystemCp::batteryBitsText(record), "Msng");
}

TEST(ShowSystemRows, LegendBySet)
{
    commandSettings().ctrlMode3 = false;
    std::string legend = ShowSystemCp::getSystemLegend();
    EXPECT_EQ(legend.substr(0, legend.find('\n')),
              "Ctl=Controller Index|DGs=Drive groups|VDs=Virtual drives|Fld=Failed");
    EXPECT_NE(legend.find("CertProv-Certificate Provision mode\nChrg=Charging | MsngCbl=Cable Failure"),
              std::string::npos);
    EXPECT_NE(legend.back(), '\n');
    commandSettings().ctrlMode3 = true;
    legend = ShowSystemCp::getSystemLegend();
    EXPECT_NE(legend.find("BBU=Energy Pack"), std::string::npos);
    EXPECT_NE(legend.find("VNOpt=LD NotOptimal"), std::string::npos);
    commandSettings().ctrlMode3 = false;
}

}  // namespace

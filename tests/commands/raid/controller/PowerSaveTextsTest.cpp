// The power-save texts: the default policy by its code and the limits of
// the manufacturing record's byte 55, first match first.
#include <gtest/gtest.h>

#include "base/Resource.h"
#include "commands/raid/controller/SwCtPrCp.h"

// Checks the two static text functions of SwCtPrCp against fixed codes. The policy test walks a
// table of codes, while the limit test feeds bit masks and also switches the terminology mode held
// by the Resource singleton.
TEST(PowerSaveTexts, PolicyByCode)
{
    struct {
        uint8_t code;
        bool withoutCache;
        // The flag changes the text for code 6 but not for code 7.
        const char* text;
    } cases[] = {{0, false, "Controller Defined"},
                 {1, false, "Automatic"},
                 {5, false, "Automatic"},
                 {2, false, "Maximum"},
                 {6, false, "Maximum"},
                 {6, true, "Maximum without caching"},
                 {254, false, "None"},
                 {3, false, "Enabled"},
                 {7, true, "Enabled"}};
    for (const auto& c : cases)
        EXPECT_EQ(SwCtPrCp::powerSavePolicyText(c.code, c.withoutCache), c.text) << int(c.code);
}

TEST(PowerSaveTexts, LimitsFirstMatchWins)
{
    Resource::getInstance()->setMode(0);
    EXPECT_EQ(SwCtPrCp::powerSaveLimitText(0xFF), "All power saving options are disabled!!");
    // 0x07 has the three lowest bits set, yet one text comes back: bit 2 wins over bit 1, and bit
    // 1 over bit 0.
    EXPECT_EQ(SwCtPrCp::powerSaveLimitText(0x07), "Don't auto spin down configured drives is set");
    EXPECT_EQ(SwCtPrCp::powerSaveLimitText(0x03), "Don't auto spin down Hot Spare drives is set");
    EXPECT_EQ(SwCtPrCp::powerSaveLimitText(0x01), "Don't auto spin down unconfigured drives is set");
    EXPECT_EQ(SwCtPrCp::powerSaveLimitText(0x00), "-");
    Resource::getInstance()->setMode(Resource::kAltMode);
    EXPECT_EQ(SwCtPrCp::powerSaveLimitText(0x03), "Don't auto spin down Spare drives is set");
    // The singleton outlives this test, so the mode goes back to 0 for whatever runs next.
    Resource::getInstance()->setMode(0);
}

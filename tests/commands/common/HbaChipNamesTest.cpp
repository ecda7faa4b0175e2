// The chip-name table: one name per device id with its leading-blank flag,
// the PHY count choosing between the two names of 0xE5 and 0xE6.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "commands/common/HbaChipNames.h"

namespace {

TEST(HbaChipNames, EveryIdOfTheTableHasItsNameAndFlag)
{
    struct Group {
        std::set<uint16_t> ids;
        bool blank;
    };
    const Group groups[] = {
        {{0x90, 0x91, 0x94, 0x95, 0x96, 0x97}, false},
        {{0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF}, true},
        {{0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7}, false},
        {{0xC8}, true},
        {{0xC9}, false},
        {{0xD0, 0xD1, 0xD2}, true},
        {{0xE1, 0xE2}, true},
        {{0xE5, 0xE6}, true},
    };
    std::set<std::string> names;
    for (const Group& g : groups)
        for (uint16_t id : g.ids) {
            HbaChipName chip = hbaChipName(id, 8);
            EXPECT_NE(std::string(chip.name), "UNKNOWN") << id;
            EXPECT_EQ(chip.leadingBlank, g.blank) << id;
            names.insert(chip.name);
        }
    names.insert(hbaChipName(0xE5, 16).name);
    // 29 ids, 28 names: 0xE1 and 0xE2 share one, 0xE5 and 0xE6 share two.
    EXPECT_EQ(names.size(), 28u);
    EXPECT_STREQ(hbaChipName(0xE1, 0).name, hbaChipName(0xE2, 0).name);
}

TEST(HbaChipNames, ThePhyCountChoosesTheNameOfE5AndE6)
{
    EXPECT_STREQ(hbaChipName(0xE5, 16).name, hbaChipName(0xE6, 16).name);
    EXPECT_STRNE(hbaChipName(0xE5, 16).name, hbaChipName(0xE5, 8).name);
    EXPECT_STREQ(hbaChipName(0xE6, 8).name, hbaChipName(0xE6, 0).name);
}

TEST(HbaChipNames, AnIdOutsideTheTableIsUnknown)
{
    for (uint16_t id : {0x00, 0x92, 0xCA, 0xE3, 0xE7, 0x1000}) {
        HbaChipName chip = hbaChipName(id, 16);
        EXPECT_STREQ(chip.name, "UNKNOWN");
        EXPECT_FALSE(chip.leadingBlank);
    }
}

}  // namespace

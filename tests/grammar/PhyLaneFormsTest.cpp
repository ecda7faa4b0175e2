// PHY and lane forms: every show and reset names its variant in an option.
#include <gtest/gtest.h>

#include "FormCases.h"

namespace {

class PhyLaneForms : public testing::TestWithParam<LineCase> {};

TEST_P(PhyLaneForms, ParseInto) { EXPECT_EQ(dumpParse(GetParam().line), GetParam().expected); }

const LineCase kPhyLane[] = {
    {"/ c 0/ p 0 show", "cmd=131 cpid=110 kind=1 | 541=0 886=0 887=\"\""},
    {"/ c 0/ p 4 show all", "cmd=131 cpid=110 kind=1 | 541=0 886=4 299=\"\""},
    {"/ c 0/ p 4 show phyerrorcounters", "cmd=131 cpid=110 kind=1 | 541=0 886=4 808=\"\""},
    {"/ c 0/ p 4 show phyevents", "cmd=131 cpid=110 kind=1 | 541=0 886=4 1008=\"\""},
    {"/ c 0/ pall reset", "cmd=162 cpid=110 kind=1 | 541=0 886=706 162=\"\""},
    {"/ c 0/ pall reset hard", "cmd=162 cpid=110 kind=1 | 541=0 886=706 869=\"\""},
    {"/ c 0/ p 1 reset errorlog", "cmd=162 cpid=110 kind=1 | 541=0 886=1 1006=\"\""},
    {"/ c 0/ p 2 compare linkspeed=6", "cmd=153 cpid=110 kind=1 | 541=0 886=2 153=\"\" 889=6"},
    {"/ c 0/ p 2 set state=off", "cmd=147 cpid=110 kind=1 | 541=0 886=2 702=off"},
    {"/ c 0/ p 2 set state=ON", "cmd=147 cpid=110 kind=1 | 541=0 886=2 702=ON"},
    {"/ c 0/ p 1-3 set linkspeed=12", "cmd=147 cpid=110 kind=1 | 541=0 886=1 886=2 886=3 889=12"},
    {"/ c 0/ p 1 set linkspeed=22.5", "cmd=147 cpid=110 kind=1 | 541=0 886=1 889=22.5"},
    {"/ c 0/ lnall show", "cmd=131 cpid=111 kind=1 | 541=0 890=706 891=\"\""},
    {"/ c 0/ ln 1 set lanespeed=16", "cmd=147 cpid=111 kind=1 | 541=0 890=1 893=16"},
    {"/ c 0/ ln2 set lanespeed=2.5", "cmd=147 cpid=111 kind=1 | 541=0 890=2 893=2.5"},
    {"/ c 0/ p 300 show", "refused \"Invalid object range or count \""},
};
INSTANTIATE_TEST_SUITE_P(PhyLane, PhyLaneForms, testing::ValuesIn(kPhyLane));

TEST(PhyLaneFormsRefused, AtTheirFirstWrongToken)
{
    EXPECT_EQ(unexpectedToken("/ c 0/ p 4 show all phyevents"), "TOKEN_PHY_EVENTS");
    EXPECT_EQ(unexpectedToken("/ c 0/ p 4 set"), "$end");
    EXPECT_EQ(unexpectedToken("/ c 0/ p 4 set state=enable"), "TOKEN_NXENABLE");
    // The compare form takes whole numbers only.
    EXPECT_EQ(unexpectedToken("/ c 0/ p 2 compare linkspeed=1.5"), "TOKEN_DEC_NUMBER");
    EXPECT_EQ(unexpectedToken("/ c 0/ ln 1 show all"), "TOKEN_ALL");
    EXPECT_EQ(unexpectedToken("/ c 0/ ln 1 reset"), "TOKEN_RESET");
}

}  // namespace

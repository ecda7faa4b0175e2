// Drive power saving among the controller properties: the on, off and
// properties-only forms, told apart by the value of 695.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GrammarDump.h"

namespace {

class PowerSavingForms : public testing::TestWithParam<LineCase> {};
class PowerSavingRefusals : public testing::TestWithParam<LineCase> {};

TEST_P(PowerSavingForms, ParsesInto) { EXPECT_EQ(dumpParse(GetParam().line), GetParam().expected); }
TEST_P(PowerSavingRefusals, RefusedWith)
{
    EXPECT_THAT(dumpParse(GetParam().line), testing::StartsWith(GetParam().expected));
}

const LineCase kForms[] = {
    {"/ c 0 set ds=on type=1", "cmd=147 cpid=27 kind=1 | 541=0 695=on 555=1"},
    {"/ c 0 set ds=on type=2 defaultldpspolicy=max spindowntime=30",
     "cmd=147 cpid=27 kind=1 | 541=0 695=on 555=2 422=max 231=30"},
    {"/ c 0 set DS=ON type=1 defaultldtype=MaxNoCache",
     "cmd=147 cpid=27 kind=1 | 541=0 695=ON 555=1 422=MaxNoCache"},
    {"/ c 0 set ds=off type=1", "cmd=147 cpid=27 kind=1 | 541=0 695=off 555=1"},
    // Properties only: 695 carries the keyword as typed.
    {"/ c 0 set ds spinupencdrvcnt=4 spinupencdelay=10",
     "cmd=147 cpid=27 kind=1 | 541=0 695=ds 425=4 426=10"},
    {"/ c 0 set Ds disableldps=22:6 interval=8", "cmd=147 cpid=27 kind=1 | 541=0 695=Ds 423=22 423=6 414=8"},
    // One property among others of the same command.
    {"/ c 0 set rebuildrate=30 ds=off type=1 ccrate=5",
     "cmd=147 cpid=27 kind=1 | 541=0 480=30 695=off 555=1 519=5"},
};
INSTANTIATE_TEST_SUITE_P(PowerSaving, PowerSavingForms, testing::ValuesIn(kForms));

const LineCase kRefusals[] = {
    {"/ c 0 set ds=on", "refused \"syntax error, unexpected $end"},
    {"/ c 0 set ds=on spindowntime=30", "refused \"syntax error, unexpected TOKEN_SPINDOWNTIME"},
    {"/ c 0 set ds", "refused \"syntax error, unexpected $end"},
    {"/ c 0 set ds=off type=1 spindowntime=30", "refused \"syntax error, unexpected TOKEN_SPINDOWNTIME"},
    {"/ c 0 set ds=off type=1 defaultldpspolicy=auto",
     "refused \"syntax error, unexpected TOKEN_DEFAULTLDPSPOLICY"},
    {"/ c 0 set ds=on type=1 spindowntime=30 defaultldpspolicy=auto",
     "refused \"syntax error, unexpected TOKEN_DEFAULTLDPSPOLICY"},
    {"/ c 0 set ds defaultldpspolicy=auto", "refused \"syntax error, unexpected TOKEN_DEFAULTLDPSPOLICY"},
    {"/ c 0 set ds disableldps=22 interval=8", "refused \"syntax error, unexpected TOKEN_INTERVAL"},
};
INSTANTIATE_TEST_SUITE_P(PowerSaving, PowerSavingRefusals, testing::ValuesIn(kRefusals));

}  // namespace

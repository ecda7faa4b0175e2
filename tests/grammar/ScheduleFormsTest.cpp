// The patrol-read and consistency-check schedules of /cN set: properties in
// typed order, the schedule's marker last.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GrammarDump.h"

namespace {

class ScheduleForms : public testing::TestWithParam<LineCase> {};
class ScheduleRefusals : public testing::TestWithParam<LineCase> {};

TEST_P(ScheduleForms, ParsesInto) { EXPECT_EQ(dumpParse(GetParam().line), GetParam().expected); }
TEST_P(ScheduleRefusals, RefusedWith)
{
    EXPECT_THAT(dumpParse(GetParam().line), testing::StartsWith(GetParam().expected));
}

const LineCase kForms[] = {
    // No option records the word on.
    {"/ c 0 set pr=on mode=auto", "cmd=147 cpid=27 kind=1 | 541=0 411=auto 676=\"\""},
    {"/ c 0 set pr mode=manual", "cmd=147 cpid=27 kind=1 | 541=0 411=manual 676=\"\""},
    {"/ c 0 set pr=off", "cmd=147 cpid=27 kind=1 | 541=0 676=off"},
    {"/ c 0 set patrolread=on mode=auto delay=168 includessds=onlymixed uncfgareas=off",
     "cmd=147 cpid=27 kind=1 | 541=0 411=auto 688=168 665=onlymixed 669=off 676=\"\""},
    {"/ c 0 set pr starttime=2024/01/31 02 maxconcurrentpd=4",
     "cmd=147 cpid=27 kind=1 | 541=0 476=2024 476=01 476=31 476=02 261=4 676=\"\""},
    {"/ c 0 set pr includessds=on", "cmd=147 cpid=27 kind=1 | 541=0 665=on 676=\"\""},
    {"/ c 0 set pr excludevd=1,3", "cmd=147 cpid=27 kind=1 | 541=0 664=1 664=3 682=excludevd 676=\"\""},
    {"/ c 0 set pr ExcludeVD=none", "cmd=147 cpid=27 kind=1 | 541=0 682=none 676=\"\""},
    {"/ c 0 set cc=conc delay=24", "cmd=147 cpid=27 kind=1 | 541=0 411=conc 688=24 685=\"\""},
    {"/ c 0 set cc=off", "cmd=147 cpid=27 kind=1 | 541=0 411=off 685=\"\""},
    {"/ c 0 set consistencycheck=seq delay=24 starttime=2024/01/31 02",
     "cmd=147 cpid=27 kind=1 | 541=0 411=seq 688=24 476=2024 476=01 476=31 476=02 685=\"\""},
    {"/ c 0 set cc excludevd=0,2", "cmd=147 cpid=27 kind=1 | 541=0 664=0 664=2 682=excludevd 685=\"\""},
};
INSTANTIATE_TEST_SUITE_P(Schedules, ScheduleForms, testing::ValuesIn(kForms));

const LineCase kRefusals[] = {
    {"/ c 0 set pr=on", "refused \"syntax error, unexpected $end"},
    {"/ c 0 set pr", "refused \"syntax error, unexpected $end"},
    {"/ c 0 set pr mode=seq", "refused \"syntax error, unexpected TOKEN_SEQ"},
    {"/ c 0 set cc=auto", "refused \"syntax error, unexpected TOKEN_MUXAUTO"},
    {"/ c 0 set cc maxconcurrentpd=4", "refused \"syntax error, unexpected TOKEN_MAXCONCURRENT_PD"},
    {"/ c 0 set cc includessds=on", "refused \"syntax error, unexpected TOKEN_INCLUDESSDS"},
    {"/ c 0 set pr starttime=2024/01/31", "refused \"syntax error, unexpected $end"},
    {"/ c 0 set pr=off delay=3", "refused \"syntax error, unexpected TOKEN_DELAY"},
};
INSTANTIATE_TEST_SUITE_P(Schedules, ScheduleRefusals, testing::ValuesIn(kRefusals));

}  // namespace

// The battery and cache-protection module forms (/cx/bbu, /cx/dk) and the
// energy pack of a controller.
#include <gtest/gtest.h>

#include "FormCases.h"

namespace {

// Checks what command lines about the battery modules turn into: each accepted line is parsed and
// its dump compared as one string, with command, processor id and kind before the bar and the
// key=value objects after it in list order. Refused lines are checked apart, by the first token
// the parser would not take.
class BatteryForms : public testing::TestWithParam<LineCase> {};

TEST_P(BatteryForms, ParseInto) { EXPECT_EQ(dumpParse(GetParam().line), GetParam().expected); }

const LineCase kShow[] = {
    // A plain show names its view; typed views append their own keys in order.
    {"/ c 0/ bbu show", "cmd=131 cpid=29 kind=1 | 541=0 543=\"\" 630=\"\""},
    {"/ c 0/ dk show status", "cmd=131 cpid=29 kind=1 | 541=0 544=\"\" 548=\"\""},
    {"/ c 0/ bbu show all status learn properties modes",
     "cmd=131 cpid=29 kind=1 | 541=0 543=\"\" 299=\"\" 548=\"\" 647=\"\" 631=\"\" 897=\"\""},
    {"/ c 0/ bbu show gasgauge offset=0x10 numbytes=16",
     "cmd=131 cpid=29 kind=1 | 541=0 543=\"\" 632=\"\" 179=0x10 180=16"},
    {"/ c 0 show energypack", "cmd=131 cpid=98 kind=1 | 541=0 828=\"\""},
    {"/ c 0 show ep J", "cmd=131 cpid=98 kind=1 json | 541=0 828=\"\""},
};
// In the table above bbu adds key 543 and dk key 544, while energypack and ep give the same 828.
INSTANTIATE_TEST_SUITE_P(Show, BatteryForms, testing::ValuesIn(kShow));

const LineCase kSetAndStart[] = {
    {"/ c 0/ bbu set learndelayinterval=24 bbumode=3",
     "cmd=147 cpid=30 kind=1 | 541=0 543=\"\" 626=24 627=3"},
    {"/ c 0/ dk set powermode=sleep writeaccess=sealed learnstarttime=off autolearnmode=1",
     "cmd=147 cpid=30 kind=1 | 541=0 544=\"\" 645=sleep 646=sealed 633=off 628=1"},
    // The day word and the hour under the same key.
    {"/ c 0/ bbu set learnstarttime=Mon 5", "cmd=147 cpid=30 kind=1 | 541=0 543=\"\" 633=Mon 633=5"},
    {"/ c 0/ bbu start learn", "cmd=145 cpid=30 kind=1 | 541=0 543=\"\" 647=\"\""},
    {"/ c 0/ bbu start retentiontest", "cmd=145 cpid=65 kind=1 | 541=0 543=\"\" 648=\"\""},
    {"/ c 0/ bbu set mfg file=m.bin", "cmd=147 cpid=22 kind=1 | 541=0 543=\"\" 687=m.bin 572=\"\""},
};
// Learn shares processor 30 with the settings, but retentiontest goes to 65 and mfg to 22. For mfg
// the file's object comes before the word's own, though typed after it.
INSTANTIATE_TEST_SUITE_P(SetAndStart, BatteryForms, testing::ValuesIn(kSetAndStart));

// "$end" means the line stopped while the grammar still wanted a token: learnstarttime=mon lacks
// its hour. The other two name a word that came in the wrong place.
TEST(BatteryFormsRefused, AtTheirFirstWrongToken)
{
    EXPECT_EQ(unexpectedToken("/ c 0/ bbu set"), "$end");
    EXPECT_EQ(unexpectedToken("/ c 0/ bbu start"), "$end");
    EXPECT_EQ(unexpectedToken("/ c 0/ bbu set learnstarttime=mon"), "$end");
    EXPECT_EQ(unexpectedToken("/ c 0/ bbu set mfg"), "$end");
    EXPECT_EQ(unexpectedToken("/ c 0/ bbu set powermode=on"), "TOKEN_ON");
    EXPECT_EQ(unexpectedToken("/ c 0/ bbu show gasgauge numbytes=16"), "TOKEN_NUMBYTES");
}

}  // namespace

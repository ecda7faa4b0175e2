// System show and get with their help forms, and the controller operations
// that have no object below the controller.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GrammarDump.h"

namespace {

// Each table row becomes one test: its line goes through dumpParse and the returned text is
// compared with the row's expected text. That text gives the command and processor ids, then a
// bar, then the options as code=value, with "" for an option that has no value.
class ControllerOperationForms : public testing::TestWithParam<LineCase> {};
// Kept apart from the accepted forms because a refusal is compared only by its beginning, whereas
// an accepted line must match as a whole.
class ControllerOperationRefusals : public testing::TestWithParam<LineCase> {};

// The comparison is exact, so the order of the options, their letter case and repeated entries all
// count.
TEST_P(ControllerOperationForms, ParsesInto) { EXPECT_EQ(dumpParse(GetParam().line), GetParam().expected); }
TEST_P(ControllerOperationRefusals, RefusedWith)
{
    // A prefix match lets a row stop at the unexpected token, whatever the parser adds after it.
    // Rows that end in an escaped quote fix the message up to its end.
    EXPECT_THAT(dumpParse(GetParam().line), testing::StartsWith(GetParam().expected));
}

// These lines name no controller, so their dumps have neither a kind nor a 541 entry. J appears as
// json before the bar and adds no option. In the help rows ? gives the same tag as help (755), and
// verbose the same as detailed (754). Tag 754 comes last for show but before the item for get, as
// in 761, 754, 939.
const LineCase kSystemForms[] = {
    {"show", "cmd=131 cpid=14"},
    {"show file=sys.txt", "cmd=131 cpid=14 | 687=sys.txt"},
    {"show all", "cmd=131 cpid=14 | 299=\"\""},
    {"show ctrlcount J", "cmd=131 cpid=14 json | 652=\"\""},
    {"get rttdump", "cmd=148 cpid=95 | 939=\"\""},
    {"get otc", "cmd=148 cpid=95 | 981=\"\""},
    {"get otc folder=logs", "cmd=148 cpid=95 | 982=logs 981=\"\""},
    // Help forms: three tags in the order the help table matches them.
    {"show file help", "cmd=135 cpid=1 | 753=687 753=759 753=755"},
    {"show file detailed help", "cmd=135 cpid=1 | 753=759 753=687 753=754"},
    {"show all help", "cmd=135 cpid=1 | 753=299 753=759 753=755"},
    {"show all detailed help", "cmd=135 cpid=1 | 753=299 753=759 753=754"},
    {"show ctrlcount ?", "cmd=135 cpid=1 | 753=652 753=759 753=755"},
    {"show ctrlcount verbose h", "cmd=135 cpid=1 | 753=652 753=759 753=754"},
    {"get rttdump help", "cmd=135 cpid=1 | 753=761 753=939 753=755"},
    {"get rttdump detailed help", "cmd=135 cpid=1 | 753=761 753=754 753=939"},
    {"get otc help", "cmd=135 cpid=1 | 753=761 753=981 753=755"},
    {"get otc detailed ?", "cmd=135 cpid=1 | 753=761 753=754 753=981"},
};
INSTANTIATE_TEST_SUITE_P(System, ControllerOperationForms, testing::ValuesIn(kSystemForms));

// Options come out in the order the grammar adds them, which need not be the order typed: spdm=on
// ends its oob line yet is dumped before 147=pcie. For start diag, a type selects processor 101,
// while a duration alone stays with 56. mode=i2c is split into 601=2 and 147=i, while pcie stays
// whole in the letter case typed.
const LineCase kControllerForms[] = {
    {"/ c 0 start patrolread", "cmd=145 cpid=10 kind=1 | 541=0 676=\"\""},
    {"/ c 0 stop pr", "cmd=146 cpid=8 kind=1 | 541=0 676=\"\""},
    {"/ c 0 abort pr", "cmd=146 cpid=8 kind=1 | 541=0 676=\"\""},
    {"/ c 0 pause pr", "cmd=151 cpid=9 kind=1 | 541=0 676=\"\""},
    {"/ c 0 resume patrolread", "cmd=150 cpid=6 kind=1 | 541=0 676=\"\""},
    {"/ c 0 start diag", "cmd=145 cpid=56 kind=1 | 541=0 902=\"\""},
    {"/ c 0 start diag duration=10", "cmd=145 cpid=56 kind=1 | 541=0 748=10 902=\"\""},
    {"/ c 0 start diag duration=10 type=1", "cmd=145 cpid=101 kind=1 | 541=0 748=10 555=1 902=\"\""},
    {"/ c 0 start diag type=2", "cmd=145 cpid=101 kind=1 | 541=0 555=2 902=\"\""},
    {"/ c 0 set sasaddress=500605b0", "cmd=147 cpid=54 kind=1 | 541=0 583=500605b0"},
    {"/ c 0 set memscrubpattern=3 force", "cmd=147 cpid=71 kind=1 | 541=0 389=\"\" 814=3"},
    {"/ c 0 set memscrubpattern=3", "cmd=147 cpid=71 kind=1 | 541=0 814=3"},
    {"/ c 0 show memscrubpatterns", "cmd=131 cpid=71 kind=1 | 541=0 815=\"\""},
    {"/ c 0 show alilog", "cmd=131 cpid=91 kind=1 | 541=0 925=\"\""},
    {"/ c 0 set factory defaults", "cmd=147 cpid=60 kind=1 | 541=0 845=\"\" 846=\"\""},
    {"/ c 0 set factory pcidata file=f.bin", "cmd=147 cpid=61 kind=1 | 541=0 845=\"\" 233=\"\" 687=f.bin"},
    {"/ c 0 set factory sasaddress file=f.bin", "cmd=147 cpid=61 kind=1 | 541=0 845=\"\" 583=\"\" 687=f.bin"},
    {"/ c 0 set factory file=f.bin", "cmd=147 cpid=61 kind=1 | 541=0 845=\"\" 687=f.bin"},
    // compare carries the set command id.
    {"/ c 0 compare factory file=fac.bin", "cmd=147 cpid=61 kind=1 | 541=0 687=fac.bin 153=\"\""},
    {"/ c 0 set sasaddhi=5000 sasaddlow=0001", "cmd=147 cpid=27 kind=1 | 541=0 591=5000 592=0001"},
    {"/ c 0 set sasaddhi=5000 sasaddlow=0001 devicename",
     "cmd=147 cpid=27 kind=1 | 541=0 591=5000 592=0001 597=\"\""},
    {"/ c 0 set sasadd=500605b0 methodport", "cmd=147 cpid=27 kind=1 | 541=0 590=500605b0 596=\"\""},
    {"/ c 0 set sbr", "cmd=147 cpid=27 kind=1 | 541=0 532=\"\""},
    // The command's own processor id replaces that of the firmware type.
    {"/ c 0 set sbr file=sbr.bin fwtype=2", "cmd=147 cpid=27 kind=1 | 541=0 687=sbr.bin 478=2 532=\"\""},
    {"/ c 0 set oob mode=pcie maxpayloadsize=256 maxpacketsize=64 spdm=on",
     "cmd=147 cpid=94 kind=1 | 541=0 958=on 147=pcie 603=256 604=64"},
    {"/ c 0 set oob mode=PCIe maxpayloadsize=256 maxpacketsize=64 spdm=on pldm=off",
     "cmd=147 cpid=94 kind=1 | 541=0 958=on 969=off 147=PCIe 603=256 604=64"},
    {"/ c 0 set oob mode=pcie maxpayloadsize=256 maxpacketsize=64",
     "cmd=147 cpid=94 kind=1 | 541=0 147=pcie 603=256 604=64"},
    {"/ c 0 set oob mode=i2c maxpayloadsize=32 maxpacketsize=32",
     "cmd=147 cpid=94 kind=1 | 541=0 601=2 147=i 603=32 604=32"},
    // The mode check reads the number's value.
    {"/ c 0 set oob mode=i02c maxpayloadsize=32 maxpacketsize=32",
     "cmd=147 cpid=94 kind=1 | 541=0 601=02 147=i 603=32 604=32"},
    {"/ c 0 show oob", "cmd=131 cpid=94 kind=1 | 541=0 131=\"\""},
};
INSTANTIATE_TEST_SUITE_P(Controller, ControllerOperationForms, testing::ValuesIn(kControllerForms));

// i3c has the right shape but the wrong number, so it gets the range message instead of a syntax
// error. Most other rows fix an order: duration before type, sasaddhi before sasaddlow, spdm
// before pldm. $end means the line stopped where another word was needed. A drive accepts start
// rebuild, a controller does not.
const LineCase kRefusals[] = {
    {"/ c 0 set oob mode=i3c maxpayloadsize=32 maxpacketsize=32",
     "refused \"Invalid object range or count \""},
    {"/ c 0 set oob mode=i2c maxpayloadsize=32 maxpacketsize=32 spdm=on",
     "refused \"syntax error, unexpected TOKEN_SPDM"},
    {"/ c 0 set oob mode=pcie maxpayloadsize=256 maxpacketsize=64 pldm=off spdm=on",
     "refused \"syntax error, unexpected TOKEN_SPDM"},
    {"/ c 0 start diag type=1 duration=10", "refused \"syntax error, unexpected TOKEN_DURATION"},
    {"/ c 0 set sasaddlow=0001 sasaddhi=5000", "refused \"syntax error, unexpected TOKEN_SASADDLOW"},
    {"/ c 0 set factory", "refused \"syntax error, unexpected $end"},
    {"/ c 0 compare factory", "refused \"syntax error, unexpected $end"},
    {"/ c 0 start rebuild", "refused \"syntax error, unexpected TOKEN_REBUILD"},
};
INSTANTIATE_TEST_SUITE_P(Controller, ControllerOperationRefusals, testing::ValuesIn(kRefusals));

}  // namespace

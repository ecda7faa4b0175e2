// Factory configuration and hardware-device pages, the configuration file
// and the personality forms.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GrammarDump.h"

namespace {

class FactoryPageForms : public testing::TestWithParam<LineCase> {};
// Refusals need a suite of their own because they are matched by their beginning, while accepted
// lines are matched in full.
class FactoryPageRefusals : public testing::TestWithParam<LineCase> {};

TEST_P(FactoryPageForms, ParsesInto) { EXPECT_EQ(dumpParse(GetParam().line), GetParam().expected); }
TEST_P(FactoryPageRefusals, RefusedWith)
{
    // Only the start of the message is pinned, so the list of expected tokens may change as forms
    // are added. An entry therefore stops right after the token name, without the closing quote:
    // with it, a message that goes on with ", expecting" would no longer match.
    EXPECT_THAT(dumpParse(GetParam().line), testing::StartsWith(GetParam().expected));
}

// The order of the dump is not that of the line: devicetype is typed first, yet its 461=1 comes
// last, and 852 follows the options of a behavior. Numbers keep their typed text, so 0x50 stays
// 0x50. Each of fileone and filetwo is followed by a 478 of its own, 0 where no fwtype was given.
const LineCase kForms[] = {
    {"/ c 0 get CONFIGPAGE PAGETYPE=mfg PAGENUMBER=1 PAGEADDRESS=2 file=p.bin",
     "cmd=148 cpid=57 kind=1 | 541=0 341=mfg 841=1 842=2 687=p.bin"},
    {"/ c 0 set configpage persistent pagetype=t pagenumber=1 pageaddress=2 file=p.bin",
     "cmd=147 cpid=57 kind=1 | 541=0 840=\"\" 341=t 841=1 842=2 687=p.bin"},
    {"/ c 0 set HWDEVICE DEVICETYPE=1 file=h.bin", "cmd=147 cpid=58 kind=1 | 541=0 687=h.bin 461=1"},
    {"/ c 0 get hwdevice devicetype=1 bus=2 slaveaddress=0x50 offset=0x10 size=16 file=h.bin",
     "cmd=148 cpid=58 kind=1 | 541=0 462=2 843=0x50 179=0x10 404=16 687=h.bin 461=1"},
    {"/ c 0 get hwdevice devicetype=1 offset=0x10 file=h.bin",
     "cmd=148 cpid=58 kind=1 | 541=0 179=0x10 687=h.bin 461=1"},
    {"/ c 0 set HWDEVICE DEVICETYPE=1 FILEONE=a.bin FILETWO=b.bin",
     "cmd=147 cpid=58 kind=1 | 541=0 920=a.bin 478=0 921=b.bin 478=0 461=1"},
    // The page's processor id replaces that of the firmware type.
    {"/ c 0 set hwdevice devicetype=1 fileone=a.bin fwtype=2 filetwo=b.bin",
     "cmd=147 cpid=58 kind=1 | 541=0 920=a.bin 478=2 921=b.bin 478=0 461=1"},
    {"/ c 0 set config file=cfg.bin", "cmd=147 cpid=92 kind=1 | 541=0 687=cfg.bin"},
    {"/ c 0 get config file=cfg.bin", "cmd=148 cpid=92 kind=1 | 541=0 687=cfg.bin"},
    {"/ c 0 set personality=eHBA", "cmd=147 cpid=27 kind=1 | 541=0 776=eHBA"},
    {"/ c 0 set personality=raid", "cmd=147 cpid=27 kind=1 | 541=0 776=raid"},
    {"/ c 0 set personality behavior MULTIPATH=on LOWLATENCY=low immediate",
     "cmd=147 cpid=77 kind=1 | 541=0 867=on 853=low 262=\"\""},
    {"/ c 0 set personality behavior discardpinnedcache=3 failpdonreadme=off securesed=on",
     "cmd=147 cpid=77 kind=1 | 541=0 947=3 949=off 857=on"},
    {"/ c 0 set personality behavior=none sesmgmt=off", "cmd=147 cpid=77 kind=1 | 541=0 856=off 852=none"},
    {"/ c 0 set personality behavior=JBOD", "cmd=147 cpid=77 kind=1 | 541=0 852=JBOD"},
    {"/ c 0 set personality behavior=jbod multipath=on immediate",
     "cmd=147 cpid=77 kind=1 | 541=0 867=on 262=\"\" 852=jbod"},
};
// The same prefix can serve both tables because the suite name is part of the full test name.
INSTANTIATE_TEST_SUITE_P(FactoryPages, FactoryPageForms, testing::ValuesIn(kForms));

// Several entries are one step away from an accepted line above. A bus needs its slaveaddress, and
// size needs an offset before it, though offset may stand alone. With behavior, immediate is taken
// only after another option: behavior=jbod multipath=on immediate parses, behavior=jbod immediate
// does not.
const LineCase kRefusals[] = {
    {"/ c 0 get configpage pagetype=t pagenumber=1 file=p.bin",
     "refused \"syntax error, unexpected TOKEN_FILEPATH"},
    {"/ c 0 get configpage pagetype=t pagenumber=1 pageaddress=2", "refused \"syntax error, unexpected $end"},
    {"/ c 0 get configpage pagenumber=1 pageaddress=2 file=p.bin",
     "refused \"syntax error, unexpected TOKEN_PAGENUM"},
    {"/ c 0 get configpage pagetype=t persistent pagenumber=1 pageaddress=2 file=p.bin",
     "refused \"syntax error, unexpected TOKEN_PERSISTENT"},
    {"/ c 0 get hwdevice devicetype=1 bus=2 file=h.bin", "refused \"syntax error, unexpected TOKEN_FILEPATH"},
    {"/ c 0 get hwdevice devicetype=1 size=16 file=h.bin", "refused \"syntax error, unexpected TOKEN_SIZE"},
    {"/ c 0 get config", "refused \"syntax error, unexpected $end"},
    {"/ c 0 set personality behavior=jbod immediate", "refused \"syntax error, unexpected TOKEN_IMMEDIATE"},
    {"/ c 0 set personality behavior immediate", "refused \"syntax error, unexpected TOKEN_IMMEDIATE"},
    {"/ c 0 set personality=ctrl", "refused \"syntax error, unexpected TOKEN_CTRL"},
    {"/ c 0 set personality behavior lowlatency=on", "refused \"syntax error, unexpected TOKEN_ON"},
};
// Cases are named by their index, so RefusedWith/3 is the fourth entry, the one with persistent
// after pagetype.
INSTANTIATE_TEST_SUITE_P(FactoryPages, FactoryPageRefusals, testing::ValuesIn(kRefusals));

}  // namespace

// Properties of virtual drives and drive groups: code-valued options in the
// order typed, and the options that change the processor id.
#include <gtest/gtest.h>

#include "GrammarDump.h"

namespace {

// Parses lines that set properties of virtual drives and drive groups, and compares the full dump
// or refusal text. The tables show two shapes of line: a virtual-drive line takes a run of
// options, repeats included, while a drive-group line takes a single property, with hot-spare
// settings accepted beside transport=on. Which processor a line goes to shows in the cpid of the
// header, ahead of the options.
class VdDgSetForms : public testing::TestWithParam<LineCase> {};

// Refusals pass through the same equality, so their rows must spell out the complete message with
// its list of expected tokens.
TEST_P(VdDgSetForms, ParseInto) { EXPECT_EQ(dumpParse(GetParam().line), GetParam().expected); }

// Creation stores the bare word wb as 368=wb; here the option has the number and the word's code
// is the value, so wrcache=wb is 557=368. Repeats stay in order: wt, wb, fwb give 557=369 557=368
// 557=733. Within vfmap the access code comes first, so vf=3 access=ro gives 365=381 176=3.
const LineCase kVdSet[] = {
    {"/ c 0/ v 0 set wrcache=awb", "cmd=147 cpid=35 kind=1 | 541=0 664=0 557=734"},
    {"/ c 0/ v 2 set wrcache=wb rdcache=nora", "cmd=147 cpid=35 kind=1 | 541=0 664=2 557=368 729=374"},
    {"/ c 0/ vall set pdcache=off", "cmd=147 cpid=35 kind=1 | 541=0 664=706 700=642"},
    {"/ c 0/ v 0 set name=a,b", "cmd=147 cpid=35 kind=1 | 541=0 664=0 367=a 367=b"},
    {"/ c 0/ v 0 set wrcache=wt wrcache=wb wrcache=fwb rdcache=ra iopolicy=cached iopolicy=direct",
     "cmd=147 cpid=35 kind=1 | 541=0 664=0 557=369 557=368 557=733 729=372 730=370 730=371"},
    {"/ c 0/ v 0 set accesspolicy=rw accesspolicy=ro accesspolicy=blocked accesspolicy=rmvblkd",
     "cmd=147 cpid=35 kind=1 | 541=0 664=0 731=380 731=381 731=382 731=735"},
    {"/ c 0/ v 0 set pdcache=on pdcache=default ds=default ds=auto ds=none ds=max ds=maxnocache",
     "cmd=147 cpid=35 kind=1 | 541=0 664=0 700=641 700=421 695=421 695=327 695=429 695=418 695=705"},
    {"/ c 0/ v 0 set autobgi=on ssdcaching=off security=on hidden=off unmap=on bootdrive=off emulationtype=2",
     "cmd=147 cpid=35 kind=1 | 541=0 664=0 736=641 743=642 745=641 383=642 674=641 678=642 898=2"},
    {"/ c 0/ v 0 set hostaccess=sharedaccess hostaccess=exclusiveaccess pi=off",
     "cmd=147 cpid=35 kind=1 | 541=0 664=0 899=502 899=501 701=642"},
    {"/ c 0/ v 0 set cbsize=1 cbmode=4", "cmd=147 cpid=35 kind=1 | 541=0 664=0 698=1 699=4"},
    // vfmap and consistent have processors of their own; the last one typed decides.
    {"/ c 0/ v 0 set vfmap vf=3 access=ro", "cmd=147 cpid=109 kind=1 | 541=0 664=0 365=381 176=3"},
    {"/ c 0/ v 0 set vfmap pf access=hidden", "cmd=147 cpid=109 kind=1 | 541=0 664=0 365=383 175=pf"},
    {"/ c 0/ v 0 set vfmap vf=3 access=rw vfmap PF access=blocked",
     "cmd=147 cpid=109 kind=1 | 541=0 664=0 365=380 176=3 365=382 175=PF"},
    {"/ c 0/ v 0 set wrcache=wt consistent=on force",
     "cmd=147 cpid=80 kind=1 | 541=0 664=0 557=369 190=641 389=\"\""},
    {"/ c 0/ v 0 set consistent=on wrcache=wt", "cmd=147 cpid=80 kind=1 | 541=0 664=0 190=641 557=369"},
    {"/ c 0/ v 0 set consistent=on vfmap vf=1 access=rw",
     "cmd=147 cpid=109 kind=1 | 541=0 664=0 190=641 365=380 176=1"},
};
// An ordinary option does not restore the processor id: wrcache=wt after consistent=on still
// leaves 80, whereas vfmap after it gives 109.
INSTANTIATE_TEST_SUITE_P(VdSet, VdDgSetForms, testing::ValuesIn(kVdSet));

// The pairs do not follow the typing here. Hot-spare settings come before the transport=on they
// were typed after, and for dall the 690=706 comes last, while numbered groups put their 690
// entries first.
const LineCase kDgSet[] = {
    {"/ c 0/ dall set transport=on sdhsp=on edhsp=off",
     "cmd=147 cpid=36 kind=1 | 541=0 719=641 723=642 718=641 690=706"},
    {"/ c 0/ d 0 set transport=on edhsp=on", "cmd=147 cpid=36 kind=1 | 541=0 690=0 723=641 718=641"},
    {"/ c 0/ d 0 set transport=on", "cmd=147 cpid=36 kind=1 | 541=0 690=0 718=641"},
    {"/ c 0/ d 0 set transport=off", "cmd=147 cpid=36 kind=1 | 541=0 690=0 718=642"},
    {"/ c 0/ d 0 set security=on", "cmd=147 cpid=36 kind=1 | 541=0 690=0 745=641"},
    {"/ c 0/ d 0,1 set hidden=on", "cmd=147 cpid=36 kind=1 | 541=0 690=0 690=1 383=641"},
    {"/ c 0/ dall set hidden=off", "cmd=147 cpid=36 kind=1 | 541=0 383=642 690=706"},
};
// A list repeats the number for each group, so d 0,1 gives 690=0 690=1 ahead of the one property.
INSTANTIATE_TEST_SUITE_P(DgSet, VdDgSetForms, testing::ValuesIn(kDgSet));

// pi=on, cbsize alone, set without an option, a second drive-group option,
// hot-spare options after transport=off.
const LineCase kRefused[] = {
    {"/ c 0/ v 0 set pi=on", "refused \"syntax error, unexpected TOKEN_ON, expecting TOKEN_OFF\""},
    {"/ c 0/ v 0 set cbsize=1", "refused \"syntax error, unexpected $end, expecting TOKEN_CACHEBYPASSMODE\""},
    {"/ c 0/ v 0 set wrcache=ra",
     "refused \"syntax error, unexpected TOKEN_RA, expecting TOKEN_WB or TOKEN_WT or TOKEN_FWB or "
     "TOKEN_AWB\""},
    {"/ c 0/ v 0 set", "refused \"syntax error, unexpected $end\""},
    {"/ c 0/ d 0 set security=on hidden=on",
     "refused \"syntax error, unexpected TOKEN_HIDE, expecting $end\""},
    {"/ c 0/ d 0 set transport=off edhsp=on",
     "refused \"syntax error, unexpected TOKEN_EXCLUSIVE_DHSP, expecting $end\""},
};
// The wrcache row names all four words the option takes, so adding a choice to it changes this
// message too.
INSTANTIATE_TEST_SUITE_P(Refused, VdDgSetForms, testing::ValuesIn(kRefused));

}  // namespace

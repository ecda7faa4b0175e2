// Creation of virtual drives: the ordinary, each and SSD cache forms, their
// drive groups closed by their counts, the spares, and the creation options in
// the order typed.
#include <gtest/gtest.h>

#include "GrammarDump.h"

namespace {

// Feeds single command lines that create virtual drives through dumpParse and compares the whole
// text it returns, so a lost, added or reordered option fails its case. An accepted line gives a
// header of command id, processor id and kind, then number=value pairs after the bar. Three tables
// supply the cases: the forms with their drive lists, the creation options, and the lines that
// must be refused. All of them go through one test body, so accepted and refused lines differ only
// in the text expected.
class VdCreationForms : public testing::TestWithParam<LineCase> {};

// The comparison is exact, down to the blank before the closing quote in the range refusal.
TEST_P(VdCreationForms, ParseInto) { EXPECT_EQ(dumpParse(GetParam().line), GetParam().expected); }

// In the first row 100GB becomes 209715200, which is 100 * 1024^3 / 512, while `remaining` stays a
// word under the same number 404. Drive 252:0 becomes 654=0 655=252; a drive typed without an
// enclosure gets 655=65535. Each list is closed by a 658 with its own count, so two lists of two
// drives give 658=2 twice, not 4. Bare words such as EACH or WT keep the case they were typed in.
const LineCase kForms[] = {
    {"/ c 0 add vd r5 size=100GB,remaining name=db,logs drives=252:0-3 drives=252:4-7 wb ra strip=256",
     "cmd=132 cpid=2 kind=1 | 541=0 555=5 404=209715200 404=REMAINING 367=db 367=logs "
     "654=0 655=252 654=1 655=252 654=2 655=252 654=3 655=252 658=4 "
     "654=4 655=252 654=5 655=252 654=6 655=252 654=7 655=252 658=4 368=wb 372=ra 408=256"},
    {"/ c 0 add vd each r0", "cmd=132 cpid=2 kind=1 | 541=0 692=each 555=0"},
    {"/ c 0 add vd EACH r0 name=x drives=252:0-1 pdcache=off",
     "cmd=132 cpid=2 kind=1 | 541=0 692=EACH 555=0 367=x 654=0 655=252 654=1 655=252 658=2 700=642"},
    // drives=all leaves the drive counter as it was.
    {"/ c 0 add vd r1 drives=4,5 drives=all",
     "cmd=132 cpid=2 kind=1 | 541=0 555=1 654=4 655=65535 654=5 655=65535 658=2 654=706 658=2"},
    {"/ c 0 add vd r1 drives=all drives=4,5",
     "cmd=132 cpid=2 kind=1 | 541=0 555=1 654=706 658=0 654=4 655=65535 654=5 655=65535 658=2"},
    {"/ c 0 add vd r10 drives=252:0-1 drives=252:2-3",
     "cmd=132 cpid=2 kind=1 | 541=0 555=10 654=0 655=252 654=1 655=252 658=2 654=2 655=252 654=3 655=252 "
     "658=2"},
    {"/ c 0 add vd cc r1 drives=8,9",
     "cmd=132 cpid=2 kind=1 | 541=0 126=cc 555=1 654=8 655=65535 654=9 655=65535 658=2"},
    {"/ c 0 add vd tierlyn r1 drives=8,9 assignvds=0,1",
     "cmd=132 cpid=2 kind=1 | 541=0 126=tierlyn 555=1 654=8 655=65535 654=9 655=65535 658=2 664=0 664=1 "
     "704=assignvds"},
    {"/ c 0 add vd tierlyn r1 name=c drives=252:8,9 WT assignvd=2",
     "cmd=132 cpid=2 kind=1 | 541=0 126=tierlyn 555=1 367=c 654=8 655=252 654=9 655=252 658=2 369=WT 664=2 "
     "704=assignvd"},
};
// With drives=all typed second, its 658=2 is left over from the list 4,5 before it; typed first,
// it gives 658=0, and the list after it still counts to 2.
INSTANTIATE_TEST_SUITE_P(Forms, VdCreationForms, testing::ValuesIn(kForms));

// Repeated options are not merged: pdcache=on pdcache=off leaves both 700=641 and 700=642.
// Synonyms do meet in one code, as maximum and max both give 418. Spares use the same 654/655
// pairs as drives, and only the closing 402 in place of 658 tells the two groups apart.
const LineCase kOptions[] = {
    {"/ c 0 add vd r10 drives=252:0-1 drives=252:2-3 spares=252:10,11",
     "cmd=132 cpid=2 kind=1 | 541=0 555=10 654=0 655=252 654=1 655=252 658=2 654=2 655=252 654=3 655=252 "
     "658=2 "
     "654=10 655=252 654=11 655=252 402=2"},
    {"/ c 0 add vd r5 drives=1 pdcache=default ds=auto",
     "cmd=132 cpid=2 kind=1 | 541=0 555=5 654=1 655=65535 658=1 700=421 695=327"},
    {"/ c 0 add vd r5 drives=1 pdcache=on pdcache=off",
     "cmd=132 cpid=2 kind=1 | 541=0 555=5 654=1 655=65535 658=1 700=641 700=642"},
    {"/ c 0 add vd r5 drives=1 ds=maximum ds=max ds=none ds=maxnocache ds=default",
     "cmd=132 cpid=2 kind=1 | 541=0 555=5 654=1 655=65535 658=1 695=418 695=418 695=429 695=705 695=421"},
    {"/ c 0 add vd r5 drives=1 ra nora",
     "cmd=132 cpid=2 kind=1 | 541=0 555=5 654=1 655=65535 658=1 372=ra 374=nora"},
    {"/ c 0 add vd r5 drives=1 cbsize=1 cbmode=4",
     "cmd=132 cpid=2 kind=1 | 541=0 555=5 654=1 655=65535 658=1 698=1 699=4"},
    {"/ c 0 add vd r5 drives=1 wb wt fwb awb pi sed direct cached secure cachevd unmap reusetargetid",
     "cmd=132 cpid=2 kind=1 | 541=0 555=5 654=1 655=65535 658=1 368=wb 369=wt 733=fwb 734=awb 701=pi 693=sed "
     "371=direct 370=cached 192=secure 691=cachevd 674=unmap 1005=reusetargetid"},
    {"/ c 0 add vd r5 drives=1 force pdperarray=2 emulationtype=2 exclusiveaccess strip=64 aftervd=3 WB",
     "cmd=132 cpid=2 kind=1 | 541=0 555=5 654=1 655=65535 658=1 389=force 703=2 898=2 501=exclusiveaccess "
     "408=64 379=3 368=WB"},
    {"/ c 0 add vd each r0 drives=1 force pdcache=on emulationtype=1 cbsize=0 cbmode=1 ds=auto WT PI "
     "strip=128 "
     "exclusiveaccess",
     "cmd=132 cpid=2 kind=1 | 541=0 692=each 555=0 654=1 655=65535 658=1 389=force 700=641 898=1 698=0 699=1 "
     "695=327 369=WT 701=PI 408=128 501=exclusiveaccess"},
};
// Cases are numbered by their index in the table, so a row put in the middle renumbers those after
// it.
INSTANTIATE_TEST_SUITE_P(Options, VdCreationForms, testing::ValuesIn(kOptions));

// Options the form does not take, a size outside the ordinary form, no drive
// group, a choice word outside its list, cbmode without cbsize before it.
const LineCase kRefused[] = {
    {"/ c 0 add vd each r0 aftervd=1", "refused \"syntax error, unexpected TOKEN_AFTERLD, expecting $end\""},
    {"/ c 0 add vd each r0 drives=1 spares=2",
     "refused \"syntax error, unexpected TOKEN_HOTSPARE, expecting $end\""},
    {"/ c 0 add vd each r0 drives=1 pdperarray=2",
     "refused \"syntax error, unexpected TOKEN_PD_PER_ARRAY, expecting $end\""},
    {"/ c 0 add vd each r0 size=10 drives=1",
     "refused \"syntax error, unexpected TOKEN_SIZE, expecting $end\""},
    {"/ c 0 add vd tierlyn r1 drives=8,9 size=10",
     "refused \"syntax error, unexpected TOKEN_SIZE, expecting $end\""},
    {"/ c 0 add vd r1", "refused \"syntax error, unexpected $end, expecting TOKEN_DRIVES\""},
    {"/ c 0 add vd r5 drives=1 pdcache=maybe",
     "refused \"syntax error, unexpected TOKEN_UNKNOWN, expecting TOKEN_DEFAULT or TOKEN_ON or TOKEN_OFF\""},
    {"/ c 0 add vd r5 drives=1 cbmode=4",
     "refused \"syntax error, unexpected TOKEN_CACHEBYPASSMODE, expecting $end\""},
    {"/ c 0 add vd r5 drives=1 cbmode=4 cbsize=1",
     "refused \"syntax error, unexpected TOKEN_CACHEBYPASSMODE, expecting $end\""},
    {"/ c 0 add vd r5 drives=1 spares=3 drives=4",
     "refused \"syntax error, unexpected TOKEN_DRIVES, expecting $end\""},
    {"/ c 0 add vd r5 drives=252:0-255", "refused \"Invalid object range or count \""},
};
// A syntax refusal names the token that stopped the parser: cbmode=4 cbsize=1 stops at cbmode,
// before cbsize is reached. The row 252:0-255 is well formed and fails on its values, hence the
// other message.
INSTANTIATE_TEST_SUITE_P(Refused, VdCreationForms, testing::ValuesIn(kRefused));

}  // namespace

// The shared value forms, through the command forms that use them: sizes in
// blocks, names, RAID levels, enclosure:slot drive lists with the shared
// counters, and the number lists with their bounds.
#include <gtest/gtest.h>

#include <string>

#include "GrammarDump.h"

namespace {

class SizeListForms : public testing::TestWithParam<LineCase> {};

TEST_P(SizeListForms, ParseInto) { EXPECT_EQ(dumpParse(GetParam().line), GetParam().expected); }

// Sizes in 512-byte blocks; a number without a unit is in MB.
const LineCase kSizes[] = {
    {"/ c 0 add vd r1 size=all drives=4", "cmd=132 cpid=2 kind=1 | 541=0 555=1 654=4 655=65535 658=1"},
    {"/ c 0 add vd r1 size=remaining drives=4",
     "cmd=132 cpid=2 kind=1 | 541=0 555=1 404=REMAINING 654=4 655=65535 658=1"},
    {"/ c 0 add vd r1 size=Remaining drives=4",
     "cmd=132 cpid=2 kind=1 | 541=0 555=1 404=REMAINING 654=4 655=65535 658=1"},
    {"/ c 0 add vd r1 size=100,2GB drives=4",
     "cmd=132 cpid=2 kind=1 | 541=0 555=1 404=204800 404=4194304 654=4 655=65535 658=1"},
    {"/ c 0 add vd r1 size=100MB drives=4",
     "cmd=132 cpid=2 kind=1 | 541=0 555=1 404=204800 654=4 655=65535 658=1"},
    {"/ c 0 add vd r1 size=2KB,1TB drives=4",
     "cmd=132 cpid=2 kind=1 | 541=0 555=1 404=4 404=2147483648 654=4 655=65535 658=1"},
    {"/ c 0 add vd r1 size=1.10GB drives=4",
     "cmd=132 cpid=2 kind=1 | 541=0 555=1 404=2306867 654=4 655=65535 658=1"},
    {"/ c 0 add vd r1 size=1.1GB drives=4",
     "cmd=132 cpid=2 kind=1 | 541=0 555=1 404=2306867 654=4 655=65535 658=1"},
    {"/ c 0 add vd r1 size=1.5GB,0.5GB drives=4",
     "cmd=132 cpid=2 kind=1 | 541=0 555=1 404=3145728 404=1048576 654=4 655=65535 658=1"},
    {"/ c 0 add vd r1 size=0.125GB drives=4",
     "cmd=132 cpid=2 kind=1 | 541=0 555=1 404=262144 654=4 655=65535 658=1"},
    // A fourth fraction digit is not read as thousandths.
    {"/ c 0 add vd r1 size=1.2345GB drives=4",
     "refused \"syntax error, unexpected TOKEN_NUMBER, expecting TOKEN_DRIVES\""},
    // A size whose block count does not fit is refused, not cut.
    {"/ c 0 add vd r1 size=9000000000.5TB drives=4", "refused \"Invalid size\""},
    {"/ c 0/ v 1 expand size=99999999999999999999.5", "refused \"Invalid size\""},
};
INSTANTIATE_TEST_SUITE_P(Sizes, SizeListForms, testing::ValuesIn(kSizes));

// RAID levels keep their digits, names are split at the commas.
const LineCase kLevelsAndNames[] = {
    {"/ c 0 add vd r00 drives=1", "cmd=132 cpid=2 kind=1 | 541=0 555=00 654=1 655=65535 658=1"},
    {"/ c 0 add vd r0 drives=1", "cmd=132 cpid=2 kind=1 | 541=0 555=0 654=1 655=65535 658=1"},
    {"/ c 0 add vd raid10 drives=1", "cmd=132 cpid=2 kind=1 | 541=0 555=10 654=1 655=65535 658=1"},
    {"/ c 0 add vd type=raid10 drives=1", "cmd=132 cpid=2 kind=1 | 541=0 555=10 654=1 655=65535 658=1"},
    {"/ c 0 add vd type=r5 drives=1", "cmd=132 cpid=2 kind=1 | 541=0 555=5 654=1 655=65535 658=1"},
    {"/ c 0 add vd r5 name=a,,b drives=1",
     "cmd=132 cpid=2 kind=1 | 541=0 555=5 367=a 367=b 654=1 655=65535 658=1"},
    {"/ c 0 add vd r5 names=,a, drives=1", "cmd=132 cpid=2 kind=1 | 541=0 555=5 367=a 654=1 655=65535 658=1"},
};
INSTANTIATE_TEST_SUITE_P(LevelsAndNames, SizeListForms, testing::ValuesIn(kLevelsAndNames));

// A slot without an enclosure takes that of the drive before it in the list.
const LineCase kDriveLists[] = {
    {"/ c 0 add vd r5 drives=5-3",
     "cmd=132 cpid=2 kind=1 | 541=0 555=5 654=3 655=65535 654=4 655=65535 654=5 655=65535 658=3"},
    {"/ c 0 add vd r5 drives=08:1,2", "cmd=132 cpid=2 kind=1 | 541=0 555=5 654=1 655=08 654=2 655=8 658=2"},
    {"/ c 0 add vd r5 drives=252:1-3,5,D:7,8",
     "cmd=132 cpid=2 kind=1 | 541=0 555=5 654=1 655=252 654=2 655=252 654=3 655=252 654=5 655=252 "
     "654=7 655=65535 654=8 655=65535 658=6"},
    // Each list starts again without an enclosure.
    {"/ c 0 add vd r1 drives=252:1 drives=2",
     "cmd=132 cpid=2 kind=1 | 541=0 555=1 654=1 655=252 658=1 654=2 655=65535 658=1"},
    {"/ c 0 add vd r5 drives=0-255", "refused \"Invalid object range or count \""},
    {"/ c 0 add vd r5 drives=252:0-255", "refused \"Invalid object range or count \""},
    // Drives of all groups and the spares count together.
    {"/ c 0 add vd r5 drives=252:0-200 spares=252:0-60", "refused \"Invalid object range or count \""},
    // Slots and enclosures are bounded like those of an object path.
    {"/ c 0 add vd r5 drives=300", "refused \"Invalid object range or count \""},
    {"/ c 0 add vd r5 drives=252:300", "refused \"Invalid object range or count \""},
    {"/ c 0 add vd r5 drives=250-300", "refused \"Invalid object range or count \""},
    {"/ c 0 add vd r5 drives=70000:1", "refused \"Invalid object range or count \""},
    {"/ c 0 add vd r5 drives=70000:1-2", "refused \"Invalid object range or count \""},
    {"/ c 0 add vd r5 drives=1-99999999999", "refused \"Invalid object range or count \""},
};
INSTANTIATE_TEST_SUITE_P(DriveLists, SizeListForms, testing::ValuesIn(kDriveLists));

// Every number of every list and range is checked against its bound.
const LineCase kNumberLists[] = {
    {"/ c 0/ v 255 del", "refused \"Invalid object range or count \""},
    {"/ c 0/ v 1,255 del", "cmd=133 cpid=4 kind=1 | 541=0 664=1 664=255"},
    {"/ c 0/ v 1,256 del", "refused \"Invalid object range or count \""},
    {"/ c 0/ v 0-254 del", "refused \"Invalid object range or count \""},
    {"/ c 0/ v 254-255 del", "cmd=133 cpid=4 kind=1 | 541=0 664=254 664=255"},
    {"/ c 0/ v 300-301 del", "refused \"Invalid object range or count \""},
    {"/ c 0/ v 3-1,7 del", "cmd=133 cpid=4 kind=1 | 541=0 664=1 664=2 664=3 664=7"},
    {"/ c 0/ f 0 1,2-3 show", "cmd=131 cpid=32 kind=1 | 541=0 726=0 726=1 726=2 726=3 131=show"},
    {"/ c 0/ f 0,1 200 show", "cmd=131 cpid=32 kind=1 | 541=0 726=0 726=1 726=200 131=show"},
    {"/ c 0/ f 0,1 300 show", "refused \"Invalid object range or count \""},
    {"/ c 0/ f 256 show", "refused \"Invalid object range or count \""},
    {"/ c 0/ f 300-301 show", "refused \"Invalid object range or count \""},
    {"/ c 0/ d 0-2,5 show", "cmd=131 cpid=3 kind=1 | 541=0 690=0 690=1 690=2 690=5"},
    {"/ c 0/ d 300 show", "refused \"Invalid object range or count \""},
    {"/ c 0/ d 0-300 show", "refused \"Invalid object range or count \""},
    {"/ c 0/ m 0-2,5 show", "cmd=131 cpid=23 kind=1 | 541=0 542=0 542=1 542=2 542=5"},
    {"/ c 0/ m 0,300 show", "refused \"Invalid object range or count \""},
    {"/ c 0/ m 250-256 show", "refused \"Invalid object range or count \""},
    {"/ c 0 show events type=ccincon vd=0-2,300", "refused \"Invalid object range or count \""},
    {"/ c 0 add vd tierlyn r1 drives=1 assignvds=256", "refused \"Invalid object range or count \""},
};
INSTANTIATE_TEST_SUITE_P(NumberLists, SizeListForms, testing::ValuesIn(kNumberLists));

std::string pairs(int first, int last, const char* enclosure)
{
    std::string out;
    for (int n = first; n <= last; ++n)
        out += " 654=" + std::to_string(n) + " 655=" + enclosure;
    return out;
}

TEST(SizeListForms, DriveListReachesItsLimit)
{
    EXPECT_EQ(dumpParse("/ c 0 add vd r5 drives=0-254"),
              "cmd=132 cpid=2 kind=1 | 541=0 555=5" + pairs(0, 254, "65535") + " 658=255");
}

TEST(SizeListForms, VirtualDriveRangeReachesItsLimit)
{
    std::string expected = "cmd=133 cpid=4 kind=1 | 541=0";
    for (int n = 0; n <= 253; ++n)
        expected += " 664=" + std::to_string(n);
    EXPECT_EQ(dumpParse("/ c 0/ v 0-253 del"), expected);
}

}  // namespace

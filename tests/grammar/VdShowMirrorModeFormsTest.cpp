// Drive-group mirrors, the connector mode, the views of virtual drives and
// their bad-block table.
#include <gtest/gtest.h>

#include "FormCases.h"

namespace {

// Parses lines that show virtual drives, handle their bad-block table, mirror drive groups and set
// the connector mode. Accepted lines and range refusals are table rows compared in full, while
// syntax refusals are checked apart, by the name of the token that stopped the parser. The view
// asked for can change the processor id, and for expansion the command id as well, so the header
// matters as much as the options.
class VdShowMirrorModeForms : public testing::TestWithParam<LineCase> {};

// Expected texts include the refusals for drive numbers out of range, which are well formed and so
// have no unexpected token to name.
TEST_P(VdShowMirrorModeForms, ParseInto) { EXPECT_EQ(dumpParse(GetParam().line), GetParam().expected); }

// A view adds its number with an empty value, so `show init` ends in 400="". A range is written
// out, 1-2 giving 664=1 664=2, and `del` and `delete` give the same dump.
const LineCase kVdShow[] = {
    {"/ c 0/ v 4 show", "cmd=131 cpid=26 kind=1 | 541=0 664=4"},
    {"/ c 0/ vall show all", "cmd=131 cpid=26 kind=1 | 541=0 664=706 299=\"\""},
    {"/ c 0/ v 1-2 show init", "cmd=131 cpid=26 kind=1 | 541=0 664=1 664=2 400=\"\""},
    {"/ c 0/ v 1 show consistencycheck", "cmd=131 cpid=26 kind=1 | 541=0 664=1 685=\"\""},
    {"/ c 0/ v 1 show bgi", "cmd=131 cpid=26 kind=1 | 541=0 664=1 737=\"\""},
    {"/ c 0/ v 1 show autobgi", "cmd=131 cpid=26 kind=1 | 541=0 664=1 736=\"\""},
    {"/ c 0/ v 1 show unmap", "cmd=131 cpid=26 kind=1 | 541=0 664=1 674=\"\""},
    {"/ c 0/ v 1 show migrate", "cmd=131 cpid=26 kind=1 | 541=0 664=1 738=\"\""},
    {"/ c 0/ v 1 show erase", "cmd=131 cpid=26 kind=1 | 541=0 664=1 174=\"\""},
    // vfmap replaces the processor id.
    {"/ c 0/ vall show vfmap", "cmd=131 cpid=109 kind=1 | 541=0 664=706 919=\"\""},
    // The expansion view goes under the add command id to the expansion processor.
    {"/ c 0/ v 4 show expansion", "cmd=132 cpid=44 kind=1 | 541=0 664=4 131=131"},
    {"/ c 0/ vall show expansion", "cmd=132 cpid=44 kind=1 | 541=0 664=706 131=131"},
    {"/ c 0/ v 4 show bbmt", "cmd=131 cpid=69 kind=1 | 541=0 664=4 906=\"\""},
    {"/ c 0/ vall show bbmt", "cmd=131 cpid=69 kind=1 | 541=0 664=706 906=\"\""},
    {"/ c 0/ v 4 del bbmt", "cmd=152 cpid=69 kind=1 | 541=0 664=4 906=\"\""},
    {"/ c 0/ v 4 delete bbmt", "cmd=152 cpid=69 kind=1 | 541=0 664=4 906=\"\""},
    {"/ c 0/ vall del bbmt", "cmd=152 cpid=69 kind=1 | 541=0 664=706 906=\"\""},
    // The virtual-drive numbers keep their bounds.
    {"/ c 0/ v 255 show", "refused \"Invalid object range or count \""},
    {"/ c 0/ v 1,256 show bbmt", "refused \"Invalid object range or count \""},
};
// One number out of range refuses the whole line, as 256 does in 1,256.
INSTANTIATE_TEST_SUITE_P(VdShow, VdShowMirrorModeForms, testing::ValuesIn(kVdShow));

// Adding and splitting a mirror share processor 72 and differ in the command id, 132 against 171.
// The mode is matched without regard to case, so External gives 326, and `m0` reads like `m 0`.
const LineCase kMirrorAndMode[] = {
    {"/ c 0/ d 3 add mirror src=5 force", "cmd=132 cpid=72 kind=1 | 541=0 690=3 878=5 389=\"\""},
    {"/ c 0/ d 3 add mirror src=5", "cmd=132 cpid=72 kind=1 | 541=0 690=3 878=5"},
    {"/ c 0/ dall add mirror src=2 force", "cmd=132 cpid=72 kind=1 | 541=0 690=706 878=2 389=\"\""},
    {"/ c 0/ d 1,2 split mirror", "cmd=171 cpid=72 kind=1 | 541=0 690=1 690=2"},
    {"/ c 0/ dall split mirror", "cmd=171 cpid=72 kind=1 | 541=0 690=706"},
    {"/ c 0/ m 0 show", "cmd=131 cpid=23 kind=1 | 541=0 542=0"},
    {"/ c 0/ mall show", "cmd=131 cpid=23 kind=1 | 541=0 542=706"},
    // The mode as the code of its keyword; for mall the connector option follows it.
    {"/ c 0/ m 0,1 set mode=internal", "cmd=147 cpid=23 kind=1 | 541=0 542=0 542=1 411=325"},
    {"/ c 0/ m0 set mode=External", "cmd=147 cpid=23 kind=1 | 541=0 542=0 411=326"},
    {"/ c 0/ mall set mode=auto", "cmd=147 cpid=23 kind=1 | 541=0 411=327 542=706"},
};
// For m 0,1 the connectors precede 411=325, the reverse of the mall row.
INSTANTIATE_TEST_SUITE_P(MirrorAndMode, VdShowMirrorModeForms, testing::ValuesIn(kMirrorAndMode));

// EXPECT rather than ASSERT lets the remaining lines be checked after one fails.
TEST(VdShowMirrorModeFormsRefused, AtTheirFirstWrongToken)
{
    // `all` already fills the single place for a view.
    EXPECT_EQ(unexpectedToken("/ c 0/ v 1 show all init"), "TOKEN_INIT");
    // `on` is a known keyword, but not a mode.
    EXPECT_EQ(unexpectedToken("/ c 0/ mall set mode=on"), "TOKEN_ON");
    // The source is required, so the line ends too early.
    EXPECT_EQ(unexpectedToken("/ c 0/ d 3 add mirror"), "$end");
    // A word where the number belongs reaches the parser as an unknown token.
    EXPECT_EQ(unexpectedToken("/ c 0/ d 3 add mirror src=first"), "TOKEN_UNKNOWN");
}

}  // namespace

// Start, stop, pause and resume of virtual-drive operations on a list of
// virtual drives or on all of them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GrammarDump.h"

namespace {

// Checks which operations can be started, stopped, paused and resumed on virtual drives, and what
// each line parses into. Accepted lines are compared in full, refused ones only by the start of
// their message, and each kind has its own fixture and table. The verb picks the command id and
// processor id, as in 145 and 37 for start, and the operation follows as a number with an empty
// value.
class VdOperationForms : public testing::TestWithParam<LineCase> {};
// A fixture of its own is needed because every TEST_P of a suite runs on all of that suite's rows;
// sharing one would put accepted lines through the prefix check and refusals through the equality.
class VdOperationRefusals : public testing::TestWithParam<LineCase> {};

// Full equality also pins where force falls among the pairs.
TEST_P(VdOperationForms, ParsesInto) { EXPECT_EQ(dumpParse(GetParam().line), GetParam().expected); }
TEST_P(VdOperationRefusals, RefusedWith)
{
    // The prefix leaves out the tokens the parser would have expected, so a new operation in the
    // grammar does not disturb these rows.
    EXPECT_THAT(dumpParse(GetParam().line), testing::StartsWith(GetParam().expected));
}

// Migrate puts its own 738 last, even after force, and its drives ahead of the option typed before
// them: option=remove drives=32:1 gives 654=1 655=32 658=1 809=remove 466="" 738="".
const LineCase kForms[] = {
    {"/ c 0/ v 2 start init", "cmd=145 cpid=37 kind=1 | 541=0 664=2 400=\"\""},
    {"/ c 0/ v 2 start init full force", "cmd=145 cpid=37 kind=1 | 541=0 664=2 400=\"\" 388=\"\" 389=\"\""},
    {"/ c 0/ v 2 start init force", "cmd=145 cpid=37 kind=1 | 541=0 664=2 400=\"\" 389=\"\""},
    {"/ c 0/ vall start cc", "cmd=145 cpid=37 kind=1 | 541=0 664=706 685=\"\""},
    {"/ c 0/ v 1,3 start cc force", "cmd=145 cpid=37 kind=1 | 541=0 664=1 664=3 685=\"\" 389=\"\""},
    {"/ c 0/ v 2 start migrate type=raid1 option=remove drives=32:1",
     "cmd=145 cpid=37 kind=1 | 541=0 664=2 555=1 654=1 655=32 658=1 809=remove 466=\"\" 738=\"\""},
    {"/ c 0/ v 2 start migrate r5 option=ADD drives=32:4 force",
     "cmd=145 cpid=37 kind=1 | 541=0 664=2 555=5 654=4 655=32 658=1 809=ADD 132=\"\" 389=\"\" 738=\"\""},
    {"/ c 0/ v 2 start migrate raid6", "cmd=145 cpid=37 kind=1 | 541=0 664=2 555=6 738=\"\""},
    // The empty erase mode is a simple erase; force follows the operation.
    {"/ c 0/ v 2 start erase force", "cmd=145 cpid=37 kind=1 | 541=0 664=2 441=\"\" 174=\"\" 389=\"\""},
    {"/ c 0/ v 2 start erase normal patterna=3",
     "cmd=145 cpid=37 kind=1 | 541=0 664=2 439=\"\" 746=3 174=\"\""},
    {"/ c 0/ v 2 stop cc", "cmd=146 cpid=38 kind=1 | 541=0 664=2 685=\"\""},
    {"/ c 0/ v 2 abort cc", "cmd=146 cpid=38 kind=1 | 541=0 664=2 685=\"\""},
    {"/ c 0/ vall stop bgi", "cmd=146 cpid=38 kind=1 | 541=0 664=706 737=\"\""},
    {"/ c 0/ v 2 stop erase", "cmd=146 cpid=38 kind=1 | 541=0 664=2 174=\"\""},
    {"/ c 0/ v 2 pause bgi", "cmd=151 cpid=39 kind=1 | 541=0 664=2 737=\"\""},
    {"/ c 0/ vall pause cc", "cmd=151 cpid=39 kind=1 | 541=0 664=706 685=\"\""},
    {"/ c 0/ v 2 resume cc", "cmd=150 cpid=40 kind=1 | 541=0 664=2 685=\"\""},
    {"/ c 0/ vall resume bgi", "cmd=150 cpid=40 kind=1 | 541=0 664=706 737=\"\""},
};
// `abort` is a second spelling of `stop` and yields the same ids.
INSTANTIATE_TEST_SUITE_P(VdOperations, VdOperationForms, testing::ValuesIn(kForms));

// The order of modifiers is fixed: full follows init and comes before force. One line takes one
// operation, so `cc bgi` stops at the second.
const LineCase kRefusals[] = {
    {"/ c 0/ v 2 start", "refused \"syntax error, unexpected $end"},
    {"/ c 0/ v 2 pause init", "refused \"syntax error, unexpected TOKEN_INIT"},
    {"/ c 0/ v 2 stop migrate", "refused \"syntax error, unexpected TOKEN_MIGRATE"},
    {"/ c 0/ v 2 resume erase", "refused \"syntax error, unexpected TOKEN_ERASE"},
    {"/ c 0/ v 2 start bgi", "refused \"syntax error, unexpected TOKEN_BGI"},
    {"/ c 0/ v 2 start full init", "refused \"syntax error, unexpected TOKEN_FULL"},
    {"/ c 0/ v 2 start init force full", "refused \"syntax error, unexpected TOKEN_FULL"},
    {"/ c 0/ v 2 start migrate", "refused \"syntax error, unexpected $end"},
    {"/ c 0/ v 2 start cc bgi", "refused \"syntax error, unexpected TOKEN_BGI"},
};
// The prefix can repeat the one used above, since it belongs to a different suite.
INSTANTIATE_TEST_SUITE_P(VdOperations, VdOperationRefusals, testing::ValuesIn(kRefusals));

}  // namespace

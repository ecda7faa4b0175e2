// JBOD object forms: the number list with its range, count and duplicate
// checks, and the forms that reuse the virtual-drive processors.
#include <gtest/gtest.h>

#include "FormCases.h"

namespace {

class JbodForms : public testing::TestWithParam<LineCase> {};

TEST_P(JbodForms, ParseInto) { EXPECT_EQ(dumpParse(GetParam().line), GetParam().expected); }

const LineCase kNumbers[] = {
    {"/ c 0/ jbod 254 show", "cmd=131 cpid=78 kind=1 | 541=0 850=254 863=1"},
    {"/ c 0/ jbod 255 show", "refused \"Invalid object range or count \""},
    // A single number checks the first JBOD; the list allows 255.
    {"/ c 0/ jbod 1,255 show", "cmd=131 cpid=78 kind=1 | 541=0 850=1 850=255 863=1"},
    {"/ c 0/ jbod 255,1 show", "refused \"Invalid object range or count \""},
    {"/ c 0/ jbod 1,256 show", "refused \"Invalid object range or count \""},
    {"/ c 0/ jbod 5-3 show", "cmd=131 cpid=78 kind=1 | 541=0 850=3 850=4 850=5 863=1"},
    // No number of a range passes the bound either, alone or in a list.
    {"/ c 0/ jbod 300-301 show", "refused \"Invalid object range or count \""},
    {"/ c 0/ jbod 1,300-301 show", "refused \"Invalid object range or count \""},
    {"/ c 0/ jbod 1-99999999999 show", "refused \"Invalid object range or count \""},
    {"/ c 0/ jbod 0-254 show", "refused \"Invalid object range or count \""},
    {"/ c 0/ jbod 1,2,1 show", "refused \"Duplicate objects not accepted \""},
    {"/ c 0/ jbod 1-3,2 show", "refused \"Duplicate objects not accepted \""},
    // Numbers are compared by value.
    {"/ c 0/ jbod 7,07 show", "refused \"Duplicate objects not accepted \""},
};
INSTANTIATE_TEST_SUITE_P(Numbers, JbodForms, testing::ValuesIn(kNumbers));

TEST(JbodFormsLimits, AtMost254JbodsInARange)
{
    std::string expected = "cmd=131 cpid=78 kind=1 | 541=0";
    for (int n = 0; n <= 253; ++n)
        expected += " 850=" + std::to_string(n);
    EXPECT_EQ(dumpParse("/ c 0/ jbod 0-253 show"), expected + " 863=1");
}

// The marker comes at the point after the verb: after the numbers, or with
// the number "all", before the options.
const LineCase kForms[] = {
    {"/ c 0/ jbodall show", "cmd=131 cpid=78 kind=1 | 541=0 863=1 850=706"},
    {"/ c 0/ jbodall show unmap", "cmd=131 cpid=78 kind=1 | 541=0 863=1 850=706 674=\"\""},
    {"/ c 0/ jbod 1 show all", "cmd=131 cpid=78 kind=1 | 541=0 850=1 863=1 299=\"\""},
    // init and erase select the virtual-drive view.
    {"/ c 0/ jbod 1 show init", "cmd=131 cpid=26 kind=1 | 541=0 850=1 863=1 400=\"\""},
    {"/ c 0/ jbodall show erase", "cmd=131 cpid=26 kind=1 | 541=0 863=1 850=706 174=\"\""},
    {"/ c 0/ jbod 2 set unmap=off bootdrive=on",
     "cmd=147 cpid=35 kind=1 | 541=0 850=2 863=1 674=642 678=641"},
    {"/ c 0/ jbodall set bootdrive=off", "cmd=147 cpid=35 kind=1 | 541=0 863=1 850=706 678=642"},
    {"/ c 0/ jbod 2 start init", "cmd=145 cpid=37 kind=1 | 541=0 850=2 863=1 400=\"\""},
    {"/ c 0/ jbod 2 start init full force",
     "cmd=145 cpid=37 kind=1 | 541=0 850=2 863=1 400=\"\" 388=\"\" 389=\"\""},
    {"/ c 0/ jbod 2 start init force", "cmd=145 cpid=37 kind=1 | 541=0 850=2 863=1 400=\"\" 389=\"\""},
    {"/ c 0/ jbod 2 start erase", "cmd=145 cpid=37 kind=1 | 541=0 850=2 863=1 441=\"\" 174=\"\""},
    {"/ c 0/ jbod 2 start erase thorough patterna=1 patternb=2 force",
     "cmd=145 cpid=37 kind=1 | 541=0 850=2 863=1 440=\"\" 746=1 747=2 174=\"\" 389=\"\""},
    {"/ c 0/ jbodall start erase normal force",
     "cmd=145 cpid=37 kind=1 | 541=0 863=1 850=706 439=\"\" 174=\"\" 389=\"\""},
    {"/ c 0/ jbod 2 stop init", "cmd=146 cpid=38 kind=1 | 541=0 850=2 863=1 400=\"\""},
    {"/ c 0/ jbodall abort erase", "cmd=146 cpid=38 kind=1 | 541=0 863=1 850=706 174=\"\""},
    // Deletion goes under the del command id whichever word was typed.
    {"/ c 0/ jbod 1 delete force", "cmd=133 cpid=4 kind=1 | 541=0 850=1 389=force 863=1"},
    {"/ c 0/ jbod 1 del", "cmd=133 cpid=4 kind=1 | 541=0 850=1 863=1"},
    {"/ c 0/ jbodall delete Force", "cmd=133 cpid=4 kind=1 | 541=0 863=1 850=706 389=Force"},
    {"/ c 0 add jbod", "cmd=132 cpid=2 kind=1 | 541=0 863=1 850=jbod"},
    {"/ c 0 add JBOD drives=252:1 drives=3",
     "cmd=132 cpid=2 kind=1 | 541=0 863=1 850=JBOD 654=1 655=252 658=1 654=3 655=65535 658=1"},
};
INSTANTIATE_TEST_SUITE_P(Forms, JbodForms, testing::ValuesIn(kForms));

TEST(JbodFormsRefused, AtTheirFirstWrongToken)
{
    EXPECT_EQ(unexpectedToken("/ c 0/ jbod 1 show all unmap"), "TOKEN_UNMAP");
    EXPECT_EQ(unexpectedToken("/ c 0/ jbod 2 set"), "$end");
    EXPECT_EQ(unexpectedToken("/ c 0/ jbod 2 stop init force"), "TOKEN_FORCE");
    EXPECT_EQ(unexpectedToken("/ c 0/ jbod 99999999999 show"), "TOKEN_UNKNOWN");
}

}  // namespace

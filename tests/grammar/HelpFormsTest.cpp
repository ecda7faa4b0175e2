// Help lines: the tag code of every help word in the order typed, the closing
// tag, the one-word help lines, and the shapes that are no help line.
#include <gtest/gtest.h>

#include "GrammarDump.h"

namespace {

class HelpForms : public testing::TestWithParam<LineCase> {};

TEST_P(HelpForms, ParseInto) { EXPECT_EQ(dumpParse(GetParam().line), GetParam().expected); }

// The help word on either side of the words, detailed after the last word.
const LineCase kShapes[] = {
    {"help", "cmd=135 cpid=1 | 753=755"},
    {"? detailed", "cmd=135 cpid=1 | 753=754"},
    {"detailed h", "cmd=135 cpid=1 | 753=754"},
    {"help / cx add vd", "cmd=135 cpid=1 | 753=791 753=132 753=554 753=755"},
    {"/ cx add vd help", "cmd=135 cpid=1 | 753=791 753=132 753=554 753=755"},
    {"/ cx/ ex/ sx show all detailed help", "cmd=135 cpid=1 | 753=793 753=759 753=299 753=754"},
    {"/ cx/ vx set wrcache detailed ?", "cmd=135 cpid=1 | 753=794 753=760 753=557 753=754"},
    {"help page=30", "cmd=135 cpid=1 page=30 | 753=755"},
    {"help page", "cmd=135 cpid=1 page=20 | 753=755"},
    // The page option belongs to the help line; the printer options follow it.
    {"h / cx/ fall import preview detailed page=5 J",
     "cmd=135 cpid=1 json page=5 | 753=727 753=770 753=771 753=754"},
    {"help zronly", "cmd=135 cpid=1 | 753=755 930=\"\""},
    {"pleh ? ", "cmd=135 cpid=1 | 756=756 753=755"},
};
INSTANTIATE_TEST_SUITE_P(Shapes, HelpForms, testing::ValuesIn(kShapes));

// Own codes, verb tags, object-path tags, and the longer form where a word
// also begins a pair or a path.
const LineCase kWords[] = {
    {"help show ssnvram", "cmd=135 cpid=1 | 753=131 753=831 753=755"},
    {"help show all", "cmd=135 cpid=1 | 753=759 753=299 753=755"},
    {"help clear ssnvram", "cmd=135 cpid=1 | 753=240 753=831 753=755"},
    {"help stop", "cmd=135 cpid=1 | 753=764 753=755"},
    {"help abort", "cmd=135 cpid=1 | 753=764 753=755"},
    {"help del", "cmd=135 cpid=1 | 753=758 753=755"},
    {"help delete", "cmd=135 cpid=1 | 753=758 753=755"},
    {"help / vd", "cmd=135 cpid=1 | 753=794 753=755"},
    {"help vd", "cmd=135 cpid=1 | 753=554 753=755"},
    {"help set mode", "cmd=135 cpid=1 | 753=411 753=755"},
    {"help set", "cmd=135 cpid=1 | 753=760 753=755"},
    {"help securitykey keyid", "cmd=135 cpid=1 | 753=396 753=755"},
    {"help securitykey", "cmd=135 cpid=1 | 753=399 753=755"},
    {"help transform iZR", "cmd=135 cpid=1 | 753=142 753=755"},
    {"help / cx", "cmd=135 cpid=1 | 753=791 753=755"},
    {"help / cx / ex", "cmd=135 cpid=1 | 753=792 753=755"},
    {"help / cx/ mx", "cmd=135 cpid=1 | 753=796 753=755"},
    {"help / cx/ mx show", "cmd=135 cpid=1 | 753=131 753=755"},
    {"help / cx/ dall", "cmd=135 cpid=1 | 753=707 753=755"},
    {"help / dk / cx/ dk / bbu / cx/ bbu", "cmd=135 cpid=1 | 753=544 753=544 753=813 753=813 753=755"},
    {"help / cx/ jbod / jbodx / phy / cx/ phy / lane",
     "cmd=135 cpid=1 | 753=865 753=865 753=281 753=281 753=282 753=755"},
    {"help it cx vx sesmonitoring SESMONITORING rebuild offline wrcache",
     "cmd=135 cpid=1 | 753=752 753=791 753=794 753=781 753=781 753=660 753=409 753=557 753=755"},
    {"help freespace apply get compare start resume reset suspend flushcache pause spinup spindown insert "
     "expansion",
     "cmd=135 cpid=1 | 753=798 753=901 753=761 753=762 753=763 753=766 753=767 753=768 753=769 753=772 "
     "753=801 753=800 753=802 753=803 753=755"},
};
INSTANTIATE_TEST_SUITE_P(Words, HelpForms, testing::ValuesIn(kWords));

// One-word lines: the banner, or the general help; printer options may follow.
const LineCase kOneWordLines[] = {
    {"version", "cmd=135 cpid=1 | 120=120"}, {"J", "cmd=135 cpid=1 | 756=756"},
    {"zronly", "cmd=135 cpid=1 | 756=756"},  {"nolog", "cmd=135 cpid=1 | 756=756"},
    {"logfile", "cmd=135 cpid=1 | 756=756"}, {"J nolog", "cmd=135 cpid=1 | 756=756 348=\"\""},
};
INSTANTIATE_TEST_SUITE_P(OneWordLines, HelpForms, testing::ValuesIn(kOneWordLines));

// Words on both sides of the help word, detailed elsewhere than after the last
// word, numbered objects, words that are no help word.
const LineCase kNoHelpLines[] = {
    {"help show help", "refused \"syntax error, unexpected TOKEN_HELP, expecting $end\""},
    {"show help all", "refused \"syntax error, unexpected TOKEN_ALL, expecting $end\""},
    {"help help", "refused \"syntax error, unexpected TOKEN_HELP, expecting $end\""},
    {"help detailed show", "refused \"syntax error, unexpected TOKEN_SHOW, expecting $end\""},
    {"detailed help show", "refused \"syntax error, unexpected TOKEN_SHOW, expecting $end\""},
    {"? detailed / cx/ vx set wrcache", "refused \"syntax error, unexpected TOKEN_SLASH, expecting $end\""},
    {"help show detailed help", "refused \"syntax error, unexpected TOKEN_HELP, expecting $end\""},
    {"help / c 0 show", "refused \"syntax error, unexpected TOKEN_OBJ_CONTROLLER\""},
    {"help 5", "refused \"syntax error, unexpected TOKEN_NUMBER, expecting $end\""},
    // The scanner reads "*" as an unknown word.
    {"help *", "refused \"syntax error, unexpected TOKEN_UNKNOWN, expecting $end\""},
};
INSTANTIATE_TEST_SUITE_P(NoHelpLines, HelpForms, testing::ValuesIn(kNoHelpLines));

// A numbered object path before the help word is no help line either; the
// message depends on the command forms after a controller, so only the refusal
// is checked.
TEST(HelpForms, NumberedObjectBeforeHelpIsRefused)
{
    EXPECT_EQ(dumpParse("/ c 0 show help").rfind("refused", 0), 0u);
}

// A line that fails falls back to "pleh ? ", the general help.
TEST(HelpForms, FailedLineFallsBackToGeneralHelp)
{
    EXPECT_EQ(dumpTokenize("help / c 0 show"),
              "help: cmd=135 cpid=1 | 756=756 753=755 // \"syntax error, unexpected TOKEN_OBJ_CONTROLLER\"");
}

}  // namespace

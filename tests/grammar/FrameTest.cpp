// The frame of the current grammar: start rules, printer options, object
// prefixes with their bounds, shared symbols and the syntax-error messages,
// through the test forms of ProbeForms.y.
#include <gtest/gtest.h>

#include "GrammarDump.h"

namespace {

// Cases here run on the probe grammar, so the cpid values and the expected tokens in messages
// follow from the test forms.
class Frame : public testing::TestWithParam<LineCase> {};

// Passing Grammar::Probe makes parserOf choose nxprobeparse. Frame tests go through this helper so
// that none of them runs on the default grammar by mistake.
std::string probe(const std::string& line) { return dumpParse(line, Grammar::Probe); }

TEST_P(Frame, ParsesInto) { EXPECT_EQ(probe(GetParam().line), GetParam().expected); }

// Some printer options become options of the command and some become fields of it: nolog is
// appended as 348, while J shows up as json and page as page=N before the bar. Without a number
// page means 20, and logfile without a name gets a default one. A line with no command keeps
// cmd=-1 cpid=0, yet is accepted.
const LineCase kStartAndPrinterOptions[] = {
    {"", "cmd=-1 cpid=0"},
    {"J", "cmd=-1 cpid=0 json"},
    {"nolog", "cmd=-1 cpid=0 | 348=\"\""},
    {"zronly", "cmd=-1 cpid=0 | 930=\"\""},
    {"page", "cmd=135 cpid=1 | 756=756"},
    // The first word runs to a blank: page=10 is one unknown word there.
    {"page=10", "refused \"syntax error, unexpected TOKEN_UNKNOWN, expecting $end\""},
    {"page =10", "refused \"syntax error, unexpected TOKEN_EQUAL, expecting $end\""},
    {"/ call show J nolog", "cmd=131 cpid=12 kind=1 json | 541=706 348=\"\""},
    {"/ c 0 show nolog J", "cmd=131 cpid=12 kind=1 json | 541=0 348=\"\""},
    {"/ c 0 show J page", "refused \"syntax error, unexpected TOKEN_PAGE, expecting $end\""},
    {"/ c 0 show zronly page=15", "cmd=131 cpid=12 kind=1 page=15 | 541=0 930=\"\""},
    {"/ c 0 show page", "cmd=131 cpid=12 kind=1 page=20 | 541=0"},
    {"/ c 0 show logfile", "cmd=131 cpid=12 kind=1 | 541=0 924=ArcSAS.log"},
    {"/ c 0 show logfile=my.log", "cmd=131 cpid=12 kind=1 | 541=0 924=my.log"},
    {"/ c 0 show logfile=my.log nolog", "cmd=131 cpid=12 kind=1 | 541=0 924=my.log 348=\"\""},
};
INSTANTIATE_TEST_SUITE_P(StartAndPrinterOptions, Frame, testing::ValuesIn(kStartAndPrinterOptions));

// Ranges are expanded into one entry per number, in rising order even when typed backwards: 3-1
// gives 1, 2, 3. A single number keeps its text, so 00 stays 00, and all is stored as 706. A slot
// without an enclosure gets 655=65535, placed after a single slot number but before sall. The last
// object of the path decides the cpid: 12 for a controller, 25 for an enclosure, 15 for a slot.
const LineCase kObjectPaths[] = {
    {"/ c 0 show", "cmd=131 cpid=12 kind=1 | 541=0"},
    {"/ c 0,2 show", "cmd=131 cpid=12 kind=1 | 541=0 541=2"},
    {"/ c 0-3,5 show", "cmd=131 cpid=12 kind=1 | 541=0 541=1 541=2 541=3 541=5"},
    {"/ c 3-1 show", "cmd=131 cpid=12 kind=1 | 541=1 541=2 541=3"},
    {"/ c 00 show", "cmd=131 cpid=12 kind=1 | 541=00"},
    {"/ c 0/ s 3 show", "cmd=131 cpid=15 kind=1 | 541=0 656=3 655=65535"},
    {"/ c 0/ sall show", "cmd=131 cpid=15 kind=1 | 541=0 655=65535 656=706"},
    {"/ c 0/ e 252/ s 3 show", "cmd=131 cpid=15 kind=1 | 541=0 655=252 656=3"},
    {"/ c 0/ e 252/ sall show", "cmd=131 cpid=15 kind=1 | 541=0 655=252 656=706"},
    {"/ c 0/ e 252/ s 1-3,7 show", "cmd=131 cpid=15 kind=1 | 541=0 655=252 656=1 656=2 656=3 656=7"},
    {"/ c 0/ eall show", "cmd=131 cpid=25 kind=1 | 541=0 655=706"},
    {"/ c 0/ e 8,9-10 show", "cmd=131 cpid=25 kind=1 | 541=0 655=8 655=9 655=10"},
    {"/ c 0/ e 65535 show", "cmd=131 cpid=25 kind=1 | 541=0 655=65535"},
    {"/ c 0/ p 0-2,5 show", "cmd=131 cpid=110 kind=1 | 541=0 886=0 886=1 886=2 886=5"},
    {"/ c 0/ pall show", "cmd=131 cpid=110 kind=1 | 541=0 886=706"},
    {"/ c 1/ ln 3,4 show", "cmd=131 cpid=111 kind=1 | 541=1 890=3 890=4"},
    {"/ c 1/ lnall show", "cmd=131 cpid=111 kind=1 | 541=1 890=706"},
    {"/ c 0/ bbu show", "cmd=131 cpid=29 kind=1 | 541=0 543=\"\""},
    {"/ c 0/ dk show", "cmd=131 cpid=29 kind=1 | 541=0 544=\"\""},
    {"/ c 0 set dedicatedarrays=0,2-3", "cmd=147 cpid=16 kind=1 | 541=0 659=0 659=2 659=3"},
};
INSTANTIATE_TEST_SUITE_P(ObjectPaths, Frame, testing::ValuesIn(kObjectPaths));

// Every number of every list and range is checked against its bound.
const LineCase kObjectBounds[] = {
    {"/ c 300 show", "refused \"Invalid object range or count \""},
    {"/ c 256 show", "refused \"Invalid object range or count \""},
    {"/ c 255 show", "cmd=131 cpid=12 kind=1 | 541=255"},
    {"/ c 0,256 show", "refused \"Invalid object range or count \""},
    {"/ c 0-300 show", "refused \"Invalid object range or count\""},
    {"/ c 0-99999999999 show", "refused \"Invalid object range or count\""},
    {"/ c 300-301 show", "refused \"Invalid object range or count \""},
    {"/ c 0/ e 70000/ s 1 show", "refused \"Invalid object range or count \""},
    {"/ c 0/ e 1,70000 show", "refused \"Invalid object range or count \""},
    {"/ c 0/ e 65530-65540 show", "refused \"Invalid object range or count\""},
    {"/ c 0/ s 1,300 show", "refused \"Invalid object range or count \""},
    {"/ c 0/ s 300 show", "refused \"Invalid object range or count \""},
    {"/ c 0/ s 250-260 show", "refused \"Invalid object range or count\""},
    {"/ c 0/ p 300 show", "refused \"Invalid object range or count \""},
    {"/ c 0/ ln 1,256 show", "refused \"Invalid object range or count \""},
    {"/ c 0/ p 250-256 show", "refused \"Invalid object range or count\""},
    {"/ c 0 set dedicatedarrays=300", "refused \"Invalid object range or count \""},
    {"/ c 0 set dedicatedarrays=0-256", "refused \"Invalid object range or count\""},
};
// The blank at the end of the message is significant. A number that is itself out of bounds, or a
// range whose first number is, gives the text with the blank, as for 300-301; a range whose end
// alone is too large gives it without, as for 0-300. Enclosures go up to 65535, controllers up to
// 255. The end 99999999999 does not fit in 32 bits and must still be refused, not wrapped into a
// legal number.
INSTANTIATE_TEST_SUITE_P(ObjectBounds, Frame, testing::ValuesIn(kObjectBounds));

// A legal range longer than nine characters is taken whole.
TEST(FrameRanges, LongEnclosureRange)
{
    // The text 10000-10010 is eleven characters long and, with both ends included, expands to
    // eleven 655 entries.
    std::string expected = "cmd=131 cpid=25 kind=1 | 541=0";
    for (int n = 10000; n <= 10010; ++n)
        expected += " 655=" + std::to_string(n);
    EXPECT_EQ(probe("/ c 0/ e 10000-10010 show"), expected);
}

// A count bound: at most 255 controllers.
TEST(FrameRanges, ControllerCount)
{
    // The list grows to 0 through 254, which is 255 numbers and still legal.
    std::string list = "/ c 0";
    for (int n = 1; n < 255; ++n)
        list += "," + std::to_string(n);
    // The first 30 characters run exactly to the end of 541=0; the other 254 entries are not
    // compared.
    EXPECT_EQ(probe(list + " show").substr(0, 30), "cmd=131 cpid=12 kind=1 | 541=0");
    // 255 is a legal controller number, as the bounds table shows, so this refusal comes from the
    // count: it would be the 256th entry.
    EXPECT_EQ(probe(list + ",255 show"), "refused \"Invalid object range or count \"");
}

// Switch words are stored as typed, On and Dsbl included, and a name may be a number. For
// autoconfig the chosen word picks the key and the value stays empty: R0 gives 914, off gives 642,
// and 0 is accepted without adding an option. R1 and 5 are refused with a message that is not a
// syntax error, so they fail on their value and not on their place in the line.
const LineCase kSharedSymbols[] = {
    {"/ c 0 set jbod=On", "cmd=147 cpid=27 kind=1 | 541=0 613=On"},
    {"/ c 0 set state=Dsbl", "cmd=147 cpid=27 kind=1 | 541=0 702=Dsbl"},
    {"/ c 0 set state=enable", "cmd=147 cpid=27 kind=1 | 541=0 702=enable"},
    {"/ c 0 set name=disk-1", "cmd=147 cpid=27 kind=1 | 541=0 367=disk-1"},
    {"/ c 0 set name=7", "cmd=147 cpid=27 kind=1 | 541=0 367=7"},
    {"/ c 0 start init", "cmd=145 cpid=37 kind=1 | 541=0"},
    {"/ c 0 start init force immediate usecurrent",
     "cmd=145 cpid=37 kind=1 | 541=0 389=\"\" 262=\"\" 964=\"\""},
    {"/ c 0 set autoconfig=0", "cmd=147 cpid=27 kind=1 | 541=0"},
    {"/ c 0 set autoconfig=R0", "cmd=147 cpid=27 kind=1 | 541=0 914=\"\""},
    {"/ c 0 set autoconfig=wbr0 immediate", "cmd=147 cpid=27 kind=1 | 541=0 916=\"\" 262=\"\""},
    {"/ c 0 set autoconfig=off", "cmd=147 cpid=27 kind=1 | 541=0 642=\"\""},
    {"/ c 0 set autoconfig=none", "cmd=147 cpid=27 kind=1 | 541=0 429=\"\""},
    {"/ c 0 set autoconfig=jbod", "cmd=147 cpid=27 kind=1 | 541=0 865=\"\""},
    {"/ c 0 set autoconfig=R1", "refused \"Invalid type\""},
    {"/ c 0 set autoconfig=5", "refused \"Invalid type\""},
};
INSTANTIATE_TEST_SUITE_P(SharedSymbols, Frame, testing::ValuesIn(kSharedSymbols));

// One message per failed parse: the unexpected token and at most four
// expected ones, named as the grammar names them. The parser takes every
// default reduction before it reports, so a token that cannot follow a
// complete command expects $end.
const LineCase kSyntaxErrors[] = {
    {"/ c 0 shwo", "refused \"syntax error, unexpected TOKEN_UNKNOWN\""},
    {"/ c 0 show xyz", "refused \"syntax error, unexpected TOKEN_UNKNOWN, expecting $end\""},
    {"/ c 0 show show", "refused \"syntax error, unexpected TOKEN_SHOW, expecting $end\""},
    {"/ c", "refused \"syntax error, unexpected $end, expecting TOKEN_NUMBER or TOKEN_RANGE_OF_NUMBERS\""},
    {"/ c 0/ e 1 s 3 show",
     "refused \"syntax error, unexpected TOKEN_OBJ_SLOT, expecting TOKEN_SHOW or TOKEN_SLASH\""},
    {"/ c 0 show a", "refused \"syntax error, unexpected $undefined, expecting $end\""},
    // The legacy pass left its keyword context: no first-word row matches now.
    {"ADPALLINFO", "refused \"syntax error, unexpected TOKEN_UNKNOWN, expecting $end\""},
    // A legacy command word of the current table only: its code is a processor id.
    {"LANEINFO", "refused \"syntax error, unexpected TOKEN_CPID_SUBOEMID, expecting $end\""},
    {"/ c 0 show .", "refused \"syntax error, unexpected TOKEN_UNKNOWN, expecting $end\""},
};
// Two kinds of unknown word appear in this table. TOKEN_UNKNOWN is a token the grammar declares,
// whereas $undefined is Bison's name for a code that the grammar does not declare at all.
INSTANTIATE_TEST_SUITE_P(SyntaxErrors, Frame, testing::ValuesIn(kSyntaxErrors));

// The stack holds 2000 entries and never grows.
TEST(FrameLimits, StackRunsOut)
{
    // Each further "on" keeps an entry on the parser stack until the line ends, so the length of
    // the line sets the depth.
    std::string deep = "/ c 0 set mirror";
    for (int i = 0; i < 1990; ++i)
        deep += " on";
    // 1990 words and the entries for the start of the line still fit into 2000. The command stays
    // at -1 although the line is accepted, and only the controller is appended.
    EXPECT_EQ(probe(deep), "cmd=-1 cpid=0 kind=1 | 541=0");
    for (int i = 0; i < 20; ++i)
        deep += " on";
    // The same string now holds 2010 words, more than the stack has entries. The message is the
    // one Bison gives when its stack cannot be extended.
    EXPECT_EQ(probe(deep), "refused \"memory exhausted\"");
}

}  // namespace

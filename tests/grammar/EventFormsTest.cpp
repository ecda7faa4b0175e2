// The controller's event log: type, filter and file options in their fixed
// order, each enclosing rule's option after those of its parts.
#include <gtest/gtest.h>

#include "GrammarDump.h"

namespace {

// The fixture holds no state of its own. Its parameter pairs a typed line with the dump expected
// of it, and both tables below run through the one test body.
class EventForms : public testing::TestWithParam<LineCase> {};

// The whole dump is compared, so a case pins the command id, the cpid, the options with their
// values, and their order. A refused line goes through the same comparison, since its dump is the
// word refused followed by the printed message.
TEST_P(EventForms, ParseInto) { EXPECT_EQ(dumpParse(GetParam().line), GetParam().expected); }

// Options stand in the order in which they are appended, inner parts first: type=latest=5 gives
// 666=5 before 555=latest, and vd=0-2 gives three 664 entries, then 554=vd, then 555=ccincon. The
// form's own key, such as 689 or 784, closes the list. Type words keep the case typed, as in
// SinceShutdown, but a bus type is stored as a number: type=sas becomes 555=980.
const LineCase kEventLines[] = {
    {"/ c 0 show events", "cmd=131 cpid=7 kind=1 | 541=0 689=\"\""},
    {"/ c 0 show eventloginfo", "cmd=131 cpid=7 kind=1 | 541=0 683=\"\""},
    {"/ c 0 show pdfailevents", "cmd=131 cpid=7 kind=1 | 541=0 784=\"\""},
    {"/ c 0 show events type=sincereboot filter=info,warning file=ev.txt",
     "cmd=131 cpid=7 kind=1 | 541=0 555=sincereboot 259=\"\" 252=\"\" 433=info 687=ev.txt 689=\"\""},
    {"/ c 0 show events type=latest=5", "cmd=131 cpid=7 kind=1 | 541=0 666=5 555=latest 689=\"\""},
    {"/ c 0 show events type=latest=5 filter=warning,fatal file=e.txt",
     "cmd=131 cpid=7 kind=1 | 541=0 666=5 555=latest 252=\"\" 254=\"\" 433=warning 687=e.txt 689=\"\""},
    {"/ c 0 show events type=ccincon vd=0-2",
     "cmd=131 cpid=7 kind=1 | 541=0 664=0 664=1 664=2 554=vd 555=ccincon 689=\"\""},
    {"/ c 0 show events type=SinceShutdown file=x",
     "cmd=131 cpid=7 kind=1 | 541=0 555=SinceShutdown 687=x 689=\"\""},
    {"/ c 0 show events type=includedeleted", "cmd=131 cpid=7 kind=1 | 541=0 555=includedeleted 689=\"\""},
    // The filter's own value is the first class word only.
    {"/ c 0 show events filter=fatal,info",
     "cmd=131 cpid=7 kind=1 | 541=0 254=\"\" 259=\"\" 433=fatal 689=\"\""},
    {"/ c 0 show events filter=critical file=x",
     "cmd=131 cpid=7 kind=1 | 541=0 253=\"\" 433=critical 687=x 689=\"\""},
    {"/ c 0 show pdfailevents lastoneday lastseqnum=5 file=f.csv",
     "cmd=131 cpid=7 kind=1 | 541=0 687=f.csv 786=5 785=\"\" 784=\"\""},
    {"/ c 0 show pdfailevents lastseqnum=5", "cmd=131 cpid=7 kind=1 | 541=0 786=5 784=\"\""},
    {"/ c 0 show pdfailevents lastoneday file=f.csv",
     "cmd=131 cpid=7 kind=1 | 541=0 687=f.csv 785=\"\" 784=\"\""},
    {"/ c 0 show eventcounters", "cmd=131 cpid=7 kind=1 | 541=0 979=\"\""},
    {"/ c 0 show eventcounters type=sas", "cmd=131 cpid=7 kind=1 | 541=0 555=980 979=\"\""},
    {"/ c 0 delete eventcounters type=pcie", "cmd=152 cpid=7 kind=1 | 541=0 555=602 979=\"\""},
    {"/ c 0 del eventcounters", "cmd=152 cpid=7 kind=1 | 541=0 979=\"\""},
    {"/ c 0 delete events", "cmd=152 cpid=7 kind=1 | 541=0 689=\"\""},
    {"/ c 0 del events", "cmd=152 cpid=7 kind=1 | 541=0 689=\"\""},
};
INSTANTIATE_TEST_SUITE_P(Lines, EventForms, testing::ValuesIn(kEventLines));

// filter before type, a second type, ccincon without vd=, latest without "=",
// a type after delete events, a bus type outside eventcounters.
const LineCase kRefused[] = {
    {"/ c 0 show events filter=info type=sincereboot",
     "refused \"syntax error, unexpected TOKEN_RAID_TYPE, expecting $end\""},
    {"/ c 0 show events type=sincereboot type=sincereboot",
     "refused \"syntax error, unexpected TOKEN_RAID_TYPE, expecting $end\""},
    {"/ c 0 show events type=ccincon", "refused \"syntax error, unexpected $end, expecting TOKEN_VD\""},
    {"/ c 0 show events type=latest 5",
     "refused \"syntax error, unexpected TOKEN_NUMBER, expecting TOKEN_EQUAL\""},
    {"/ c 0 delete events type=sas", "refused \"syntax error, unexpected TOKEN_RAID_TYPE, expecting $end\""},
    {"/ c 0 show events type=sas", "refused \"syntax error, unexpected TOKEN_SAS\""},
};
// The prefix must differ from Lines, because both tables feed one suite and the cases of each are
// numbered from 0. The type=sas line lists no expected tokens, since Bison leaves them out when
// more than four would fit.
INSTANTIATE_TEST_SUITE_P(Refused, EventForms, testing::ValuesIn(kRefused));

}  // namespace

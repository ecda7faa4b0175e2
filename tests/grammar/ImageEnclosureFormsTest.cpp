// Controller image, VPD and SBR forms, and the enclosure show, clock and
// firmware download forms with their download options.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GrammarDump.h"

namespace {

// Feeds typed lines for controller images and enclosures to the program's grammar through
// dumpParse and compares the description it returns. Accepted and refused lines have a fixture
// each, because they are compared differently: the first by the whole description, the second by
// its beginning. An INSTANTIATE line binds each table to its fixture, and each row runs as a test
// of its own with a fresh parse context.
class ImageEnclosureForms : public testing::TestWithParam<LineCase> {};
class ImageEnclosureRefusals : public testing::TestWithParam<LineCase> {};

// Equality also covers the order of the options and anything printed, so a line that parses but
// prints a message fails.
TEST_P(ImageEnclosureForms, ParsesInto) { EXPECT_EQ(dumpParse(GetParam().line), GetParam().expected); }
TEST_P(ImageEnclosureRefusals, RefusedWith)
{
    // Rows for syntax errors stop after the token name, so they match whether the message ends
    // there or goes on with ", expecting $end".
    EXPECT_THAT(dumpParse(GetParam().line), testing::StartsWith(GetParam().expected));
}

// Options are expected in the order the grammar appends them, not as typed: "region=2 file=v.bin"
// gives 687=v.bin first and 935=2 last. The flash form with two files differs from the one with a
// single file: it has command id 148 and processor 96, and a 478 entry follows each file name, 0
// and then 2.
const LineCase kImageForms[] = {
    // Image reads typed with get carry the set command id.
    {"/ c 0 get bios file=b.rom", "cmd=147 cpid=74 kind=1 | 541=0 687=b.rom 684=\"\""},
    {"/ c 0 get firmware file=f.rom", "cmd=147 cpid=74 kind=1 | 541=0 687=f.rom 584=\"\""},
    {"/ c 0 get fwbackup file=f.rom", "cmd=147 cpid=74 kind=1 | 541=0 687=f.rom 549=\"\""},
    {"/ c 0 get nvdata file=n.bin", "cmd=147 cpid=74 kind=1 | 541=0 687=n.bin 550=\"\""},
    {"/ c 0 get flash file=f.bin", "cmd=147 cpid=74 kind=1 | 541=0 687=f.bin 551=\"\""},
    {"/ c 0 get mpb file=m.bin", "cmd=147 cpid=74 kind=1 | 541=0 687=m.bin 552=\"\""},
    {"/ c 0 get flash fileone=a.bin filetwo=b.bin fwtype=2",
     "cmd=148 cpid=96 kind=1 | 541=0 920=a.bin 478=0 921=b.bin 478=2 551=\"\""},
    {"/ c 0 set vpd file=v.bin", "cmd=147 cpid=83 kind=1 | 541=0 687=v.bin 903=\"\""},
    {"/ c 0 set vpd region=2 file=v.bin", "cmd=147 cpid=83 kind=1 | 541=0 687=v.bin 903=\"\" 935=2"},
    {"/ c 0 get vpd region=2 file=v.bin", "cmd=148 cpid=84 kind=1 | 541=0 687=v.bin 903=\"\" 935=2"},
    {"/ c 0 get vpd file=v.bin", "cmd=148 cpid=84 kind=1 | 541=0 687=v.bin 903=\"\""},
    // show vpd carries the get command id.
    {"/ c 0 show vpd", "cmd=148 cpid=86 kind=1 | 541=0 903=\"\""},
    {"/ c 0 get sbr primary file=s.bin", "cmd=148 cpid=85 kind=1 | 541=0 687=s.bin 532=\"\" 927=\"\""},
    {"/ c 0 get sbr secondary file=s.bin", "cmd=148 cpid=85 kind=1 | 541=0 687=s.bin 532=\"\" 928=\"\""},
    {"/ c 0 set persistentpage file=p.bin", "cmd=147 cpid=87 kind=1 | 541=0 687=p.bin"},
    {"/ c 0 set smartpolldainterval=60", "cmd=147 cpid=113 kind=1 | 541=0 147=smartpolldainterval 966=60"},
    {"/ c 0 show SmartPollDAInterval",
     "cmd=131 cpid=113 kind=1 | 541=0 131=SmartPollDAInterval 966=SmartPollDAInterval"},
    {"/ c 0/ ln 2 set clockmode=1", "cmd=147 cpid=113 kind=1 | 541=0 890=2 953=1"},
};
// The prefix keeps these tests apart from the second instantiation of the same fixture. Tests are
// numbered by row, so a row inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Images, ImageEnclosureForms, testing::ValuesIn(kImageForms));

// A letter mode gives an empty 411 and a marker, 546 for e or 547 for f, while a number is kept as
// the value, as in 411=7. The mode comes after offline, delay and forceactivate even when typed
// before them, but ahead of bufferid and chunksize. The list "252,8-9" is expanded to one 655
// entry per enclosure: 252, 8, 9.
const LineCase kEnclosureForms[] = {
    {"/ c 0/ e 252 show", "cmd=131 cpid=25 kind=1 | 541=0 655=252"},
    {"/ c 0/ e 252 show status extended", "cmd=131 cpid=25 kind=1 | 541=0 655=252 548=\"\" 722=\"\""},
    {"/ c 0/ e 252 show status", "cmd=131 cpid=25 kind=1 | 541=0 655=252 548=\"\""},
    {"/ c 0/ e 252 show all", "cmd=131 cpid=25 kind=1 | 541=0 655=252 299=\"\""},
    {"/ c 0/ e 252 show phyerrorcounters", "cmd=131 cpid=25 kind=1 | 541=0 655=252 808=\"\""},
    {"/ c 0/ eall show", "cmd=131 cpid=25 kind=1 | 541=0 655=706"},
    // 279 holds the slash that begins the object path.
    {"/ c 0/ e 252 set time=systemtime", "cmd=147 cpid=104 kind=1 | 541=0 655=252 279=/"},
    {"/ c 0/ e 252 download src=fw.bin mode=e offline forceactivate delay=5",
     "cmd=154 cpid=45 kind=1 | 541=0 655=252 878=fw.bin 409=\"\" 688=5 456=\"\" 411=\"\" 546=\"\""},
    {"/ c 0/ e 252 download src=fw.bin mode=e",
     "cmd=154 cpid=45 kind=1 | 541=0 655=252 878=fw.bin 411=\"\" 546=\"\""},
    {"/ c 0/ e 252 download mode=f", "cmd=154 cpid=45 kind=1 | 541=0 655=252 411=\"\" 547=\"\""},
    {"/ c 0/ e 252 download mode=f offline delay=3 bufferid=1",
     "cmd=154 cpid=45 kind=1 | 541=0 655=252 409=\"\" 688=3 411=\"\" 547=\"\" 952=1"},
    {"/ c 0/ e 252 download src=fw.bin forceactivate mode=7 bufferid=2 chunksize=4096",
     "cmd=154 cpid=45 kind=1 | 541=0 655=252 878=fw.bin 456=\"\" 411=7 952=2 976=4096"},
    {"/ c 0/ e 252,8-9 download src=fw.bin", "cmd=154 cpid=45 kind=1 | 541=0 655=252 655=8 655=9 878=fw.bin"},
};
INSTANTIATE_TEST_SUITE_P(Enclosures, ImageEnclosureForms, testing::ValuesIn(kEnclosureForms));

// Most rows are a small step from an accepted line: chunksize before bufferid instead of after it,
// extended without status, an sbr read without primary or secondary. The message names the first
// token that does not fit, and $end means that the line stopped too early.
const LineCase kRefusals[] = {
    // activatenow belongs to the drive firmware download.
    {"/ c 0/ e 252 download src=fw.bin mode=e activatenow",
     "refused \"syntax error, unexpected TOKEN_ACTIVATENOW"},
    {"/ c 0/ eall download src=fw.bin", "refused \"syntax error, unexpected TOKEN_DOWNLOAD"},
    {"/ c 0/ e 70000 download src=fw.bin", "refused \"Invalid object range or count \""},
    {"/ c 0/ e 1,70000 download src=fw.bin", "refused \"Invalid object range or count \""},
    {"/ c 0/ e 252 download src=fw.bin chunksize=1 bufferid=2",
     "refused \"syntax error, unexpected TOKEN_BUFFERID"},
    {"/ c 0/ e 252 show extended", "refused \"syntax error, unexpected TOKEN_EXTENDED"},
    {"/ c 0/ e 252 set time=20240101", "refused \"syntax error, unexpected TOKEN_NUMBER"},
    {"/ c 0 get bios", "refused \"syntax error, unexpected $end"},
    {"/ c 0 get sbr file=s.bin", "refused \"syntax error, unexpected TOKEN_FILEPATH"},
};
INSTANTIATE_TEST_SUITE_P(ImagesAndEnclosures, ImageEnclosureRefusals, testing::ValuesIn(kRefusals));

}  // namespace

// Commands on physical drives: show views, hot spares, drive operations and
// erase patterns, drive states, insertion, spin and firmware download.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GrammarDump.h"

namespace {

// Five tables feed this fixture, split by command group. Their dumps carry the controller under
// 541, the enclosure under 655 and the drive under 656, followed by the options of the command.
class DriveForms : public testing::TestWithParam<LineCase> {};
// Covers both ways a drive line can fail: a value out of range, and a word the grammar does not
// take at that place.
class DriveRefusals : public testing::TestWithParam<LineCase> {};

// Ids and options are checked together, which matters here because similar commands often differ
// only in the processor id, such as pause (21) and resume (24).
TEST_P(DriveForms, ParsesInto) { EXPECT_EQ(dumpParse(GetParam().line), GetParam().expected); }
TEST_P(DriveRefusals, RefusedWith)
{
    // The range rows give the complete message with its closing quote, while the syntax rows end
    // at the token name and leave the rest open.
    EXPECT_THAT(dumpParse(GetParam().line), testing::StartsWith(GetParam().expected));
}

// Without an enclosure in the line, 655 is filled with 65535, and sall gives 706 as the drive.
// Here all adds a 299 entry, unlike show all on a controller. show jbod carries a value that tells
// the two views apart: 613=0 alone and 613=1 with all. The ssnvram rows repeat the command code as
// an option, 131 for show and 240 for clear.
const LineCase kShowForms[] = {
    {"/ c 0/ e 252/ s 3 show", "cmd=131 cpid=15 kind=1 | 541=0 655=252 656=3"},
    {"/ c 0/ sall show all", "cmd=131 cpid=15 kind=1 | 541=0 655=65535 656=706 299=\"\""},
    // Progress views go to the operation-status processor.
    {"/ c 0/ e 252/ s 3 show rebuild", "cmd=131 cpid=18 kind=1 | 541=0 655=252 656=3 660=\"\""},
    {"/ c 0/ e 252/ s 3 show init", "cmd=131 cpid=18 kind=1 | 541=0 655=252 656=3 713=\"\""},
    {"/ c 0/ e 252/ s 3 show erase", "cmd=131 cpid=18 kind=1 | 541=0 655=252 656=3 174=\"\""},
    {"/ c 0/ e 252/ s 3 show errorcounters", "cmd=131 cpid=18 kind=1 | 541=0 655=252 656=3 940=\"\""},
    {"/ c 0/ e 252/ s 3 show securitykey keyid", "cmd=131 cpid=15 kind=1 | 541=0 655=252 656=3 396=\"\""},
    {"/ c 0/ e 252/ s 3 show poh ignoreselftest",
     "cmd=131 cpid=15 kind=1 | 541=0 655=252 656=3 933=\"\" 934=\"\""},
    {"/ c 0/ e 252/ s 3 show ssnvram", "cmd=131 cpid=97 kind=1 | 541=0 655=252 656=3 131=\"\" 831=\"\""},
    {"/ c 0/ e 252/ s 3 show jbod", "cmd=131 cpid=15 kind=1 | 541=0 655=252 656=3 613=0"},
    {"/ c 0/ e 252/ s 3 show jbod all", "cmd=131 cpid=15 kind=1 | 541=0 655=252 656=3 613=1"},
    {"/ c 0/ e 252/ s 3 clear ssnvram", "cmd=240 cpid=97 kind=1 | 541=0 655=252 656=3 240=\"\" 831=\"\""},
};
INSTANTIATE_TEST_SUITE_P(Show, DriveForms, testing::ValuesIn(kShowForms));

// Adding has kind=6, while deleting has kind=1 like the other drive commands. dgs=0,1 gives one
// 659 entry per group and then an empty 658. In the row without an enclosure the filler 655=65535
// comes after the drive, the reverse of the show rows, so the order must not be evened out.
const LineCase kSpareForms[] = {
    {"/ c 0/ s 1 add hotsparedrive dgs=0,1 enclaffinity nonrevertible",
     "cmd=132 cpid=16 kind=6 | 541=0 656=1 655=65535 659=0 659=1 658=\"\" 237=\"\" 238=\"\""},
    {"/ c 0/ e 252/ s 3 add hotsparedrive", "cmd=132 cpid=16 kind=6 | 541=0 655=252 656=3"},
    {"/ c 0/ e 252/ s 3 add hotsparedrive nonrevertible",
     "cmd=132 cpid=16 kind=6 | 541=0 655=252 656=3 238=\"\""},
    {"/ c 0/ e 252/ s 3 delete hotsparedrive", "cmd=152 cpid=17 kind=1 | 541=0 655=252 656=3"},
    {"/ c 0/ e 252/ s 3 del hotsparedrive", "cmd=152 cpid=17 kind=1 | 541=0 655=252 656=3"},
};
INSTANTIATE_TEST_SUITE_P(HotSpares, DriveForms, testing::ValuesIn(kSpareForms));

// A copyback target is split at the colon into 410 and 449; with nothing before the colon, 410
// becomes 65535. An erase puts its mode first, then the patterns, then 174, so a bare erase and
// simple both give 441. For sanitize the options come before 820 and the method code after it, and
// ause and invert keep the word as typed. stop and abort give the same ids, and init and
// initialization the same option.
const LineCase kOperationForms[] = {
    {"/ c 0/ e 252/ s 3 start rebuild", "cmd=145 cpid=19 kind=1 | 541=0 655=252 656=3 660=\"\""},
    {"/ c 0/ e 252/ s 3 start init", "cmd=145 cpid=19 kind=1 | 541=0 655=252 656=3 713=\"\""},
    {"/ c 0/ e 252/ s 3 start locate", "cmd=145 cpid=19 kind=1 | 541=0 655=252 656=3 714=\"\""},
    {"/ c 0/ e 252/ s 3 start copyback target=252:5",
     "cmd=145 cpid=19 kind=1 | 541=0 655=252 656=3 612=\"\" 410=252 449=5"},
    {"/ c 0/ e 252/ s 3 start copyback target=:5",
     "cmd=145 cpid=19 kind=1 | 541=0 655=252 656=3 612=\"\" 410=65535 449=5"},
    // No mode is a simple erase.
    {"/ c 0/ e 252/ s 3 start erase", "cmd=145 cpid=19 kind=1 | 541=0 655=252 656=3 441=\"\" 174=\"\""},
    {"/ c 0/ e 252/ s 3 start erase thorough patterna=1 patternb=2",
     "cmd=145 cpid=19 kind=1 | 541=0 655=252 656=3 440=\"\" 746=1 747=2 174=\"\""},
    {"/ c 0/ e 252/ s 3 start erase simple patternb=9",
     "cmd=145 cpid=19 kind=1 | 541=0 655=252 656=3 441=\"\" 747=9 174=\"\""},
    {"/ c 0/ e 252/ s 3 start erase normal",
     "cmd=145 cpid=19 kind=1 | 541=0 655=252 656=3 439=\"\" 174=\"\""},
    {"/ c 0/ e 252/ s 3 start erase crypto patterna=7",
     "cmd=145 cpid=19 kind=1 | 541=0 655=252 656=3 929=\"\" 746=7 174=\"\""},
    {"/ c 0/ e 252/ s 3 start erase standard",
     "cmd=145 cpid=19 kind=1 | 541=0 655=252 656=3 442=\"\" 174=\"\""},
    {"/ c 0/ e 252/ s 3 start erase threepass",
     "cmd=145 cpid=19 kind=1 | 541=0 655=252 656=3 910=\"\" 174=\"\""},
    {"/ c 0/ e 252/ s 3 start sanitize overwrite ause invert overwritecount=2 patterna=1 patternb=2 "
     "patternc=3 patternd=4",
     "cmd=145 cpid=19 kind=1 | 541=0 655=252 656=3 822=ause 972=invert 973=2 746=1 747=2 974=3 975=4 "
     "820=\"\" 818=\"\""},
    {"/ c 0/ e 252/ s 3 start sanitize overwrite",
     "cmd=145 cpid=19 kind=1 | 541=0 655=252 656=3 820=\"\" 818=\"\""},
    {"/ c 0/ e 252/ s 3 start sanitize cryptoerase",
     "cmd=145 cpid=19 kind=1 | 541=0 655=252 656=3 820=\"\" 821=\"\""},
    {"/ c 0/ e 252/ s 3 start sanitize blockerase AUSE",
     "cmd=145 cpid=19 kind=1 | 541=0 655=252 656=3 822=AUSE 820=\"\" 819=\"\""},
    {"/ c 0/ e 252/ s 3 stop erase", "cmd=146 cpid=20 kind=1 | 541=0 655=252 656=3 174=\"\""},
    {"/ c 0/ e 252/ s 3 abort initialization", "cmd=146 cpid=20 kind=1 | 541=0 655=252 656=3 713=\"\""},
    {"/ c 0/ e 252/ s 3 pause copyback", "cmd=151 cpid=21 kind=1 | 541=0 655=252 656=3 612=\"\""},
    {"/ c 0/ e 252/ s 3 resume rebuild", "cmd=150 cpid=24 kind=1 | 541=0 655=252 656=3 660=\"\""},
    {"/ c 0/ e 252/ s 3 reset phyerrorcounters", "cmd=162 cpid=51 kind=1 | 541=0 655=252 656=3 808=\"\""},
    {"/ c 0/ e 252/ s 3 reset errorcounters type=1",
     "cmd=162 cpid=51 kind=1 | 541=0 655=252 656=3 940=\"\" 555=1"},
    {"/ c 0/ e 252/ s 3 secureerase force", "cmd=145 cpid=19 kind=1 | 541=0 655=252 656=3 389=\"\" 118=\"\""},
    // Spin up and down carry the set command id.
    {"/ c 0/ e 252/ s 3 spinup", "cmd=147 cpid=19 kind=1 | 541=0 655=252 656=3 715=\"\""},
    {"/ c 0/ e 252/ s 3 spindown", "cmd=147 cpid=19 kind=1 | 541=0 655=252 656=3 716=\"\""},
};
// A failing row is reported by its index in the table, counted from 0, so the position of a row is
// part of its test name.
INSTANTIATE_TEST_SUITE_P(Operations, DriveForms, testing::ValuesIn(kOperationForms));

// The place of force depends on the state: good gives 712 and then 389, while jbod gives 389 and
// then 613. security=on stores the code 641 as its value, whereas bootdrive=off adds 642 as an
// option of its own before 678. insert is the one row with another command and processor, and its
// dg, array and row become 658, 239 and 267.
const LineCase kStateForms[] = {
    {"/ c 0/ e 252/ s 3 set good force", "cmd=147 cpid=33 kind=1 | 541=0 655=252 656=3 712=\"\" 389=\"\""},
    {"/ c 0/ e 252/ s 3 set offline", "cmd=147 cpid=33 kind=1 | 541=0 655=252 656=3 409=\"\""},
    {"/ c 0/ e 252/ s 3 set online", "cmd=147 cpid=33 kind=1 | 541=0 655=252 656=3 710=\"\""},
    {"/ c 0/ e 252/ s 3 set missing", "cmd=147 cpid=33 kind=1 | 541=0 655=252 656=3 711=\"\""},
    {"/ c 0/ e 252/ s 3 set jbod force", "cmd=147 cpid=33 kind=1 | 541=0 655=252 656=3 389=\"\" 613=\"\""},
    {"/ c 0/ e 252/ s 3 set security=on", "cmd=147 cpid=33 kind=1 | 541=0 655=252 656=3 745=641"},
    {"/ c 0/ e 252/ s 3 set bootdrive=off", "cmd=147 cpid=33 kind=1 | 541=0 655=252 656=3 642=\"\" 678=\"\""},
    {"/ c 0/ e 252/ s 3 set taskmgmt lunreset",
     "cmd=147 cpid=33 kind=1 | 541=0 655=252 656=3 536=\"\" 537=\"\""},
    // delete jbod carries the set command id.
    {"/ c 0/ e 252/ s 3 delete jbod force", "cmd=147 cpid=33 kind=1 | 541=0 655=252 656=3 389=\"\" 152=\"\""},
    {"/ c 0/ e 252/ s 3 insert dg=0 array=1 row=2",
     "cmd=159 cpid=34 kind=1 | 541=0 655=252 656=3 658=0 239=1 267=2"},
};
INSTANTIATE_TEST_SUITE_P(States, DriveForms, testing::ValuesIn(kStateForms));

// A numeric mode is kept as the value of 411, but the letters e and f leave 411 empty and add 546
// or 547 after it. With a letter mode, delay, activatenow and offline are dumped before 411, and
// delay comes before activatenow although it is typed after it. chunksize comes last in both
// styles. mode=f and status also parse without a source file.
const LineCase kDownloadForms[] = {
    {"/ c 0/ e 252/ s 3 download src=fw.bin satabridge mode=5 parallel force chunksize=1024",
     "cmd=154 cpid=45 kind=1 | 541=0 655=252 656=3 878=fw.bin 340=\"\" 411=5 389=\"\" 931=\"\" 976=1024"},
    {"/ c 0/ e 252/ s 3 download src=fw.bin", "cmd=154 cpid=45 kind=1 | 541=0 655=252 656=3 878=fw.bin"},
    {"/ c 0/ e 252/ s 3 download src=fw.bin mode=e activatenow delay=5",
     "cmd=154 cpid=45 kind=1 | 541=0 655=252 656=3 878=fw.bin 688=5 545=\"\" 411=\"\" 546=\"\""},
    {"/ c 0/ e 252/ s 3 download src=fw.bin mode=e offline chunksize=8",
     "cmd=154 cpid=45 kind=1 | 541=0 655=252 656=3 878=fw.bin 409=\"\" 411=\"\" 546=\"\" 976=8"},
    {"/ c 0/ e 252/ s 3 download mode=f delay=2",
     "cmd=154 cpid=45 kind=1 | 541=0 655=252 656=3 688=2 411=\"\" 547=\"\""},
    {"/ c 0/ e 252/ s 3 download status", "cmd=154 cpid=45 kind=1 | 541=0 655=252 656=3 548=\"\""},
};
INSTANTIATE_TEST_SUITE_P(Download, DriveForms, testing::ValuesIn(kDownloadForms));

// Cut to eight bits, drive 300 would become 44 and 256 would become 0; cut to sixteen, enclosure
// 70000 would become 4464. The 256 rows sit just past the largest eight-bit value, 255. In s 1,300
// the first drive is valid, so the check must reach later list entries too. Among the syntax rows,
// simple takes a single pattern, a pattern needs a mode before it, and security can be set on but
// not off. satabridge goes with a numeric mode but is refused after activatenow.
const LineCase kRefusals[] = {
    // A target drive out of range would name another drive once narrowed.
    {"/ c 0/ e 252/ s 3 start copyback target=252:300", "refused \"Invalid object range or count \""},
    {"/ c 0/ e 252/ s 3 start copyback target=70000:5", "refused \"Invalid object range or count \""},
    {"/ c 0/ e 252/ s 3 start copyback target=:256", "refused \"Invalid object range or count \""},
    {"/ c 0/ e 252/ s 3 insert dg=300 array=1 row=2", "refused \"Invalid object range or count \""},
    {"/ c 0/ e 252/ s 3 insert dg=0 array=256 row=2", "refused \"Invalid object range or count \""},
    {"/ c 0/ e 252/ s 3 insert dg=0 array=1 row=256", "refused \"Invalid object range or count \""},
    {"/ c 0/ e 252/ s 1,300 start rebuild", "refused \"Invalid object range or count \""},
    {"/ c 0/ e 252/ s 3 start erase simple patterna=1 patternb=2",
     "refused \"syntax error, unexpected TOKEN_ERASEPATTERN_B"},
    {"/ c 0/ e 252/ s 3 start erase patterna=1", "refused \"syntax error, unexpected TOKEN_ERASEPATTERN_A"},
    {"/ c 0/ e 252/ s 3 start sanitize overwrite patterna=1", "refused \"syntax error, unexpected $end"},
    {"/ c 0/ e 252/ s 3 pause locate", "refused \"syntax error, unexpected TOKEN_LOCATE"},
    {"/ c 0/ e 252/ s 3 stop sanitize", "refused \"syntax error, unexpected TOKEN_SANITIZE"},
    {"/ c 0/ e 252/ s 3 set security=off", "refused \"syntax error, unexpected TOKEN_OFF"},
    {"/ c 0/ e 252/ s 3 download src=fw.bin mode=e forceactivate",
     "refused \"syntax error, unexpected TOKEN_FORCEACTIVATE"},
    {"/ c 0/ e 252/ s 3 download src=fw.bin mode=e activatenow satabridge",
     "refused \"syntax error, unexpected TOKEN_SATA_BRIDGE"},
};
// This suite has a single table, so range and syntax refusals share one numbering.
INSTANTIATE_TEST_SUITE_P(Drives, DriveRefusals, testing::ValuesIn(kRefusals));

}  // namespace

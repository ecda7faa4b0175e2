// Deleting virtual drives and the configuration, expansion, drive groups and
// free space, foreign configurations, the controller's files and versions, and
// the small controller forms.
#include <gtest/gtest.h>

#include "GrammarDump.h"

namespace {

// Checks the parse of configuration, drive group, foreign and controller file lines. The tables
// feed one parameterised test, which compares the whole dump as a string, so the order of the
// objects counts as much as their values. Refused lines run through the same test, with the
// parser's full message as the expected text.
class ConfigForms : public testing::TestWithParam<LineCase> {};

TEST_P(ConfigForms, ParseInto) { EXPECT_EQ(dumpParse(GetParam().line), GetParam().expected); }

// The all forms with a mid-rule point append their object before the
// switches typed after the verb; /cx/vall expand appends it at the end.
const LineCase kDeleteAndExpand[] = {
    {"/ c 0/ v 0 del", "cmd=133 cpid=4 kind=1 | 541=0 664=0"},
    {"/ c 0/ v 0 delete", "cmd=133 cpid=4 kind=1 | 541=0 664=0"},
    {"/ c 0/ v 1,3 del force", "cmd=133 cpid=4 kind=1 | 541=0 664=1 664=3 389=force"},
    {"/ c 0/ v 0 del cc", "cmd=133 cpid=4 kind=1 | 541=0 664=0 126=cc"},
    {"/ c 0/ vall delete discardcache force",
     "cmd=133 cpid=4 kind=1 | 541=0 664=706 709=discardcache 389=force"},
    {"/ c 0/ vall del force discardcache",
     "cmd=133 cpid=4 kind=1 | 541=0 664=706 389=force 709=discardcache"},
    {"/ c 0 del config", "cmd=152 cpid=4 kind=1 | 541=0 570=\"\""},
    {"/ c 0 delete config force", "cmd=152 cpid=4 kind=1 | 541=0 389=force 570=\"\""},
    {"/ c 0/ v 2 expand size=200GB expandarray",
     "cmd=132 cpid=44 kind=1 | 541=0 664=2 750=750 404=419430400"},
    {"/ c 0/ v 1 expand size=remaining", "cmd=132 cpid=44 kind=1 | 541=0 664=1 404=REMAINING"},
    {"/ c 0/ vall expand size=10GB expandarray",
     "cmd=132 cpid=44 kind=1 | 541=0 750=750 664=706 404=20971520"},
    {"/ c 0/ vall expand size=10", "cmd=132 cpid=44 kind=1 | 541=0 664=706 404=20480"},
};
// Sizes in the table above come out in 512-byte sectors: 10GB is 10 * 2097152 = 20971520, and a
// bare 10 counts as megabytes, 10 * 2048 = 20480. The word remaining is stored in capitals instead
// of a number.
INSTANTIATE_TEST_SUITE_P(DeleteAndExpand, ConfigForms, testing::ValuesIn(kDeleteAndExpand));

// 706 is the value that stands for "all" in dall and fall, where a range such as 0-2 becomes one
// object per number. Foreign forms also store the verb as typed, so del and delete differ in the
// value of key 133 though their command is the same. A show puts its verb before all, but import
// and delete put theirs after the options.
const LineCase kDriveGroupsAndForeign[] = {
    {"/ c 0/ d 0-2 show all", "cmd=131 cpid=3 kind=1 | 541=0 690=0 690=1 690=2 299=299"},
    {"/ c 0/ dall show tierlyn", "cmd=131 cpid=3 kind=1 | 541=0 690=706 126=tierlyn"},
    {"/ c 0/ dall show mirror all", "cmd=131 cpid=3 kind=1 | 541=0 690=706 538=538 299=299"},
    {"/ c 0/ d 1 show", "cmd=131 cpid=3 kind=1 | 541=0 690=1"},
    {"/ c 0 show freespace", "cmd=131 cpid=5 kind=1 | 541=0"},
    {"/ c 0/ fall show", "cmd=131 cpid=32 kind=1 | 541=0 726=706 131=show"},
    {"/ c 0/ fall show all", "cmd=131 cpid=32 kind=1 | 541=0 726=706 131=show 299=all"},
    {"/ c 0/ f 0,1 del", "cmd=133 cpid=32 kind=1 | 541=0 726=0 726=1 133=del"},
    {"/ c 0/ f 0 delete securitykey=k1", "cmd=133 cpid=32 kind=1 | 541=0 726=0 311=k1 133=delete"},
    {"/ c 0/ fall import", "cmd=164 cpid=32 kind=1 | 541=0 726=706 164=import"},
    // The key is kept as typed for the processor.
    {"/ c 0/ fall import preview securitykey=Abc,12!x",
     "cmd=164 cpid=32 kind=1 | 541=0 726=706 265=preview 311=Abc,12!x 164=import"},
};
// Key 299 holds its own number in the drive group forms and the typed word in the foreign ones, so
// the two expectations are not interchangeable.
INSTANTIATE_TEST_SUITE_P(DriveGroupsAndForeign, ConfigForms, testing::ValuesIn(kDriveGroupsAndForeign));

// Several verbs can share a processor, which then has the command number to tell them apart: set
// and verify challengeval both give 99, with commands 147 and 166. The factorysettings verbs
// instead have one each, 62 to 64. The four version compares share 81 and differ by the key before
// 681. Values keep the case they were typed in, as PRIMARY shows, and raw is listed after the file
// though typed before it.
const LineCase kControllerFiles[] = {
    {"/ c 0 get factorysettings file=fs.bin", "cmd=148 cpid=62 kind=1 | 541=0 687=fs.bin"},
    {"/ c 0 set factorysettings file=fs.bin", "cmd=147 cpid=63 kind=1 | 541=0 687=fs.bin"},
    {"/ c 0 compare factorysettings file=fs.bin", "cmd=153 cpid=64 kind=1 | 541=0 687=fs.bin"},
    {"/ c 0 compare factorysettings raw file=fs.bin", "cmd=153 cpid=64 kind=1 | 541=0 687=fs.bin 566=raw"},
    {"/ c 0 compare firmware ver=1.2.3", "cmd=153 cpid=81 kind=1 | 541=0 584=\"\" 681=1.2.3"},
    {"/ c 0 compare fwprodid ver=0x1234", "cmd=153 cpid=81 kind=1 | 541=0 585=\"\" 681=0x1234"},
    {"/ c 0 compare ssid ver=5", "cmd=153 cpid=81 kind=1 | 541=0 586=\"\" 681=5"},
    {"/ c 0 compare bios ver=1.2.3", "cmd=153 cpid=81 kind=1 | 541=0 684=\"\" 681=1.2.3"},
    {"/ c 0 set mfg file=m.bin", "cmd=147 cpid=66 kind=1 | 541=0 687=m.bin"},
    {"/ c 0 show mfg", "cmd=131 cpid=82 kind=1 | 541=0 131=\"\" 572=\"\""},
    {"/ c 0 set pnpid file=p.bin", "cmd=147 cpid=67 kind=1 | 541=0 687=p.bin"},
    // The form's own processor id replaces the one of fwtype=2.
    {"/ c 0 set updatevpd file=v.bin fwtype=2",
     "cmd=147 cpid=89 kind=1 | 541=0 687=v.bin 478=2 589=\"\" 147=\"\""},
    {"/ c 0 set challengeval", "cmd=147 cpid=99 kind=1 | 541=0 147=\"\" 829=\"\""},
    {"/ c 0 verify challengeval", "cmd=166 cpid=99 kind=1 | 541=0 166=\"\" 829=\"\""},
    {"/ c 0 show suboemid", "cmd=131 cpid=59 kind=1 | 541=0 131=\"\" 905=\"\""},
    {"/ c 0 set suboemid=5", "cmd=147 cpid=59 kind=1 | 541=0 147=\"\" 905=5"},
    {"/ c 0 show fwbootregion", "cmd=131 cpid=100 kind=1 | 541=0 131=\"\" 830=\"\""},
    {"/ c 0 set fwbootregion=secondary", "cmd=147 cpid=100 kind=1 | 541=0 147=\"\" 830=secondary"},
    {"/ c 0 set fwbootregion=PRIMARY", "cmd=147 cpid=100 kind=1 | 541=0 147=\"\" 830=PRIMARY"},
    {"/ c 0 show colinfo", "cmd=131 cpid=79 kind=1 | 541=0 131=\"\""},
    {"/ c 0 del colinfo", "cmd=152 cpid=79 kind=1 | 541=0 152=\"\""},
    {"/ c 0 delete colinfo", "cmd=152 cpid=79 kind=1 | 541=0 152=\"\""},
};
// Deleting colinfo gives command 152, as deleting the configuration does, while deleting virtual
// drives or foreign configurations gives 133. Here del and delete leave identical dumps, because
// the verb's object is empty.
INSTANTIATE_TEST_SUITE_P(ControllerFiles, ConfigForms, testing::ValuesIn(kControllerFiles));

// A foreign verb outside show, del, delete and import, a key before the verb,
// raw after the file name.
const LineCase kRefused[] = {
    {"/ c 0/ fall export",
     "refused \"syntax error, unexpected TOKEN_EXPORT, expecting TOKEN_SHOW or TOKEN_DEL or TOKEN_DELETE or "
     "TOKEN_IMPORT\""},
    {"/ c 0/ fall securitykey=k1 show",
     "refused \"syntax error, unexpected TOKEN_SECURITYKEY, expecting TOKEN_SHOW or TOKEN_DEL or "
     "TOKEN_DELETE or "
     "TOKEN_IMPORT\""},
    {"/ c 0/ fall import preview securitykey",
     "refused \"syntax error, unexpected $end, expecting TOKEN_EQUAL\""},
    {"/ c 0 compare factorysettings file=fs.bin raw",
     "refused \"syntax error, unexpected TOKEN_RAW, expecting $end\""},
    {"/ c 0/ vall expand size=all",
     "refused \"syntax error, unexpected TOKEN_ALL, expecting TOKEN_NUMBER or TOKEN_DEC_NUMBER or "
     "TOKEN_REMAINING\""},
};
// The messages are compared in full, including the expected tokens and their order, so a new
// alternative at one of these points in the grammar changes the text here. Neighbouring string
// literals join into one, so where a message is split has no meaning.
INSTANTIATE_TEST_SUITE_P(Refused, ConfigForms, testing::ValuesIn(kRefused));

}  // namespace

// Controller firmware and component downloads with their flag combinations,
// the erase, restart, shutdown, link-speed and transform forms, the preserved
// cache and the cache flush.
#include <gtest/gtest.h>

#include "FormCases.h"

namespace {

// Accepted lines only: the refused ones are checked in a plain test at the end, which looks at a
// single token of the message.
class FirmwareFlashForms : public testing::TestWithParam<LineCase> {};

TEST_P(FirmwareFlashForms, ParseInto) { EXPECT_EQ(dumpParse(GetParam().line), GetParam().expected); }

// The cpid depends on more than the verb: 105 for a plain image, 73 once fwtype=2 is given, with
// or without an image word, and 107 for Package, which also has no 478 entry. A locale appends two
// entries with the same word, one under a key of its own and one under 826, so locale=backup gives
// 825=backup 826=backup. The key of an image word comes after the file and its 478.
const LineCase kDownload[] = {
    {"/ c 0 download file=fw.rom", "cmd=154 cpid=105 kind=1 | 541=0 687=fw.rom 478=0"},
    // The gas-gauge image has a processor of its own.
    {"/ c 0 download file=gg.bin fwtype=2", "cmd=154 cpid=73 kind=1 | 541=0 687=gg.bin 478=2"},
    {"/ c 0 download file=fw.rom locale=backup fwtype=1 noverchk force",
     "cmd=154 cpid=105 kind=1 | 541=0 687=fw.rom 825=backup 826=backup 478=1 268=noverchk 389=force"},
    // After an image word, noreset carries the file keyword as typed.
    {"/ c 0 download bios file=b.rom noreset",
     "cmd=154 cpid=105 kind=1 | 541=0 687=b.rom 478=0 684=\"\" 598=file"},
    {"/ c 0 download efibios FILE=e.rom fwtype=2 noreset forcehcb",
     "cmd=154 cpid=73 kind=1 | 541=0 687=e.rom 478=2 588=\"\" 598=FILE 937=forcehcb"},
    {"/ c 0 download cpld file=c.rom", "cmd=154 cpid=105 kind=1 | 541=0 687=c.rom 478=0 932=\"\""},
    {"/ c 0 download psoc file=p.rom", "cmd=154 cpid=105 kind=1 | 541=0 687=p.rom 478=0 950=\"\""},
    {"/ c 0 download fcode file=f.rom noreset",
     "cmd=154 cpid=105 kind=1 | 541=0 687=f.rom 478=0 587=\"\" 598=file"},
    {"/ c 0 download file=p.bin Package", "cmd=154 cpid=107 kind=1 | 541=0 687=p.bin 918=Package"},
};
// Four tables feed this suite, so each needs a prefix of its own; the prefix also tells which
// table a failing index belongs to.
INSTANTIATE_TEST_SUITE_P(Download, FirmwareFlashForms, testing::ValuesIn(kDownload));

// The flags append in a fixed order, which is not always the order typed; a
// lone noreset is a flag without its word.
const LineCase kDownloadFlags[] = {
    {"/ c 0 download file=f noreset", "cmd=154 cpid=105 kind=1 | 541=0 687=f 478=0 598=\"\""},
    {"/ c 0 download file=f nosigchk", "cmd=154 cpid=105 kind=1 | 541=0 687=f 478=0 269=nosigchk"},
    {"/ c 0 download file=f resetnow", "cmd=154 cpid=105 kind=1 | 541=0 687=f 478=0 503=resetnow"},
    {"/ c 0 download file=f masterbb", "cmd=154 cpid=105 kind=1 | 541=0 687=f 478=0 827=masterbb"},
    {"/ c 0 download file=f nosigchk noverchk",
     "cmd=154 cpid=105 kind=1 | 541=0 687=f 478=0 269=nosigchk 268=noverchk"},
    {"/ c 0 download file=f noverchk nosigchk",
     "cmd=154 cpid=105 kind=1 | 541=0 687=f 478=0 269=nosigchk 268=noverchk"},
    {"/ c 0 download file=f noverchk noreset",
     "cmd=154 cpid=105 kind=1 | 541=0 687=f 478=0 268=noverchk 598=noreset"},
    {"/ c 0 download file=f noreset noverchk",
     "cmd=154 cpid=105 kind=1 | 541=0 687=f 478=0 598=noreset 268=noverchk"},
    {"/ c 0 download file=f resetnow noverchk",
     "cmd=154 cpid=105 kind=1 | 541=0 687=f 478=0 503=resetnow 268=noverchk"},
    {"/ c 0 download file=f resetnow nosigchk",
     "cmd=154 cpid=105 kind=1 | 541=0 687=f 478=0 269=nosigchk 503=resetnow"},
    {"/ c 0 download file=f resetnow noverchk nosigchk",
     "cmd=154 cpid=105 kind=1 | 541=0 687=f 478=0 503=resetnow 268=noverchk 269=nosigchk"},
    {"/ c 0 download file=f resetnow nosigchk noverchk forceclose",
     "cmd=154 cpid=105 kind=1 | 541=0 687=f 478=0 269=nosigchk 503=resetnow 268=noverchk 955=forceclose"},
};
// Traced through the table: nosigchk noverchk and noverchk nosigchk both give 269 before 268. With
// resetnow in front the typed order does show: resetnow noverchk nosigchk gives 503, 268, 269,
// while resetnow nosigchk noverchk gives 269, 503, 268. Since the dump is compared in full, a rule
// that appends its flags in another order fails here even if the same flags are set.
INSTANTIATE_TEST_SUITE_P(DownloadFlags, FirmwareFlashForms, testing::ValuesIn(kDownloadFlags));

// A fwtype belongs to the file just before it: in the component case fileone gets 478=0 and
// filetwo gets 478=2. The key of the form, 599 or 942, follows both files, and forcehcb comes
// after that with an empty value, where a plain download stores the word itself.
const LineCase kCompleteFlash[] = {
    {"/ c 0 download completeflash fileone=a.bin filetwo=b.bin forcehcb",
     "cmd=154 cpid=106 kind=1 | 541=0 920=a.bin 478=0 921=b.bin 478=0 599=\"\" 937=\"\""},
    // The form's own processor id wins over the one of fwtype=2.
    {"/ c 0 download completeflash fileone=a.bin fwtype=2 filetwo=b.bin",
     "cmd=154 cpid=106 kind=1 | 541=0 920=a.bin 478=2 921=b.bin 478=0 599=\"\""},
    {"/ c 0 download completeflash file=a.bin locale=dual",
     "cmd=154 cpid=106 kind=1 | 541=0 687=a.bin 823=dual 826=dual 478=0 599=\"\""},
    {"/ c 0 download component fileone=a.bin filetwo=b.bin fwtype=2",
     "cmd=154 cpid=88 kind=1 | 541=0 920=a.bin 478=0 921=b.bin 478=2 942=\"\""},
};
INSTANTIATE_TEST_SUITE_P(CompleteFlash, FirmwareFlashForms, testing::ValuesIn(kCompleteFlash));

// With excludemfg, erase all appends 836 in place of 299, not next to it, and a file moves either
// form from cpid 76 to 93. For the preserved cache, vall is stored as 664=706 while a list gives
// one 664 per volume, and force comes before the volumes although it is typed last.
const LineCase kMaintenance[] = {
    {"/ c 0 erase nvsram", "cmd=174 cpid=76 kind=1 | 541=0 832=\"\""},
    {"/ c 0 erase fwbackup", "cmd=174 cpid=76 kind=1 | 541=0 549=\"\""},
    {"/ c 0 erase perconfpage", "cmd=174 cpid=76 kind=1 | 541=0 833=\"\""},
    {"/ c 0 erase mpb", "cmd=174 cpid=76 kind=1 | 541=0 552=\"\""},
    {"/ c 0 erase bootservices", "cmd=174 cpid=76 kind=1 | 541=0 834=\"\""},
    {"/ c 0 erase zrfw", "cmd=174 cpid=76 kind=1 | 541=0 835=\"\""},
    {"/ c 0 erase all", "cmd=174 cpid=76 kind=1 | 541=0 299=\"\""},
    {"/ c 0 erase all excludemfg", "cmd=174 cpid=76 kind=1 | 541=0 836=\"\""},
    {"/ c 0 erase all file=x.bin", "cmd=174 cpid=93 kind=1 | 541=0 687=x.bin 299=\"\""},
    {"/ c 0 erase all excludemfg file=x.bin", "cmd=174 cpid=93 kind=1 | 541=0 687=x.bin 836=\"\""},
    {"/ c 0 flasherase", "cmd=140 cpid=49 kind=1 | 541=0"},
    {"/ c 0 restart", "cmd=161 cpid=50 kind=1 | 541=0"},
    {"/ c 0 shutdown", "cmd=163 cpid=55 kind=1 | 541=0"},
    {"/ c 0 set pcilinkspeed=3", "cmd=147 cpid=68 kind=1 | 541=0 144=3"},
    {"/ c 0 transform iZR", "cmd=142 cpid=53 kind=1 | 541=0"},
    {"/ c 0 flushcache", "cmd=137 cpid=48 kind=1 | 541=0"},
    {"/ c 0 show preservedcache", "cmd=131 cpid=46 kind=1 | 541=0 874=\"\""},
    {"/ c 0/ vall del preservedcache force", "cmd=152 cpid=46 kind=1 | 541=0 389=\"\" 664=706 874=\"\""},
    {"/ c 0/ v 1,2 delete preservedcache", "cmd=152 cpid=46 kind=1 | 541=0 664=1 664=2 874=\"\""},
};
INSTANTIATE_TEST_SUITE_P(Maintenance, FirmwareFlashForms, testing::ValuesIn(kMaintenance));

// If a line is accepted after all, unexpectedToken returns its whole dump, so the failure shows
// what the line was parsed into. EXPECT rather than ASSERT lets the remaining lines run after a
// mismatch.
TEST(FirmwareFlashFormsRefused, AtTheirFirstWrongToken)
{
    // $end is Bison's name for the end of the input: the line stopped where a further word was
    // required.
    EXPECT_EQ(unexpectedToken("/ c 0 download"), "$end");
    // Flags only in the combinations and orders that are forms.
    EXPECT_EQ(unexpectedToken("/ c 0 download file=f nosigchk resetnow"), "TOKEN_RESETNOW");
    // After noreset, noverchk is a form but nosigchk is not.
    EXPECT_EQ(unexpectedToken("/ c 0 download file=f noreset nosigchk"), "TOKEN_NOSIGCHK");
    // Of the image words, bios, efibios and fcode are shown above with noreset; psoc ends after
    // its file.
    EXPECT_EQ(unexpectedToken("/ c 0 download psoc file=p.rom noreset"), "TOKEN_NORESET");
    EXPECT_EQ(unexpectedToken("/ c 0 download bios file=b.rom nosigchk"), "TOKEN_NOSIGCHK");
    // Package is taken straight after the file; a fwtype in between already commits the line to
    // the other download form.
    EXPECT_EQ(unexpectedToken("/ c 0 download file=p.bin fwtype=2 Package"), "TOKEN_PACKAGE");
    // fileone cannot stand alone. A single image is given with file=, which completeflash takes
    // and component, in the next line, refuses.
    EXPECT_EQ(unexpectedToken("/ c 0 download completeflash fileone=a.bin"), "$end");
    EXPECT_EQ(unexpectedToken("/ c 0 download component file=a.bin"), "TOKEN_FILEPATH");
    EXPECT_EQ(unexpectedToken("/ c 0 erase"), "$end");
    EXPECT_EQ(unexpectedToken("/ c 0 transform"), "$end");
    // Volumes may be named only for deleting; show takes the controller alone, as in the
    // Maintenance table.
    EXPECT_EQ(unexpectedToken("/ c 0/ vall show preservedcache"), "TOKEN_PRESERVED_CACHE");
}

}  // namespace

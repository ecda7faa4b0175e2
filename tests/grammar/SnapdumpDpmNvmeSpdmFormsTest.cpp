// Snapdumps, drive performance monitoring, NVMe repair and SPDM certificates.
#include <gtest/gtest.h>

#include "FormCases.h"

namespace {

class SnapdumpDpmNvmeSpdmForms : public testing::TestWithParam<LineCase> {};

TEST_P(SnapdumpDpmNvmeSpdmForms, ParseInto) { EXPECT_EQ(dumpParse(GetParam().line), GetParam().expected); }

const LineCase kSnapdump[] = {
    {"/ c 0 show snapdump", "cmd=131 cpid=112 kind=1 | 541=0"},
    {"/ c 0 set snapdump state=on", "cmd=147 cpid=112 kind=1 | 541=0 702=on"},
    {"/ c 0 set snapdump savecount=3 delayocr=20 preboottrace=off",
     "cmd=147 cpid=112 kind=1 | 541=0 871=3 872=20 967=off"},
    {"/ c 0 get snapdump", "cmd=148 cpid=112 kind=1 | 541=0"},
    // The id follows the options inside the rule.
    {"/ c 0 get snapdump id=2 file=s.zip norttdump",
     "cmd=148 cpid=112 kind=1 | 541=0 687=s.zip 938=norttdump 873=2"},
    {"/ c 0 get snapdump id=all norttdump", "cmd=148 cpid=112 kind=1 | 541=0 938=norttdump 299=\"\""},
    {"/ c 0 delete snapdump force", "cmd=152 cpid=112 kind=1 | 541=0 389=\"\""},
    {"/ c 0 del snapdump", "cmd=152 cpid=112 kind=1 | 541=0"},
};
INSTANTIATE_TEST_SUITE_P(Snapdump, SnapdumpDpmNvmeSpdmForms, testing::ValuesIn(kSnapdump));

// Statistics types as the codes of their keywords.
const LineCase kDpmAndNvme[] = {
    {"/ c 0 start dpm", "cmd=145 cpid=102 kind=1 | 541=0"},
    {"/ c 0 abort dpm", "cmd=146 cpid=102 kind=1 | 541=0"},
    {"/ c 0/ e 2/ s 3 show dpmstat type=hist", "cmd=131 cpid=102 kind=1 | 541=0 655=2 656=3 555=431"},
    {"/ c 0/ s 3 show dpmstat type=lct", "cmd=131 cpid=102 kind=1 | 541=0 656=3 655=65535 555=430"},
    {"/ c 0/ e 2/ s 3 show dpmstat type=ext", "cmd=131 cpid=102 kind=1 | 541=0 655=2 656=3 555=437"},
    {"/ c 0/ e 2/ s 3 show dpmstat type=ra", "cmd=131 cpid=102 kind=1 | 541=0 655=2 656=3 555=372"},
    {"/ c 0 delete dpmstat type=all", "cmd=152 cpid=102 kind=1 | 541=0 555=299"},
    {"/ c 0 del dpmstat type=hist", "cmd=152 cpid=102 kind=1 | 541=0 555=431"},
    {"/ c 0 show failedNvmeDevices", "cmd=131 cpid=103 kind=1 | 541=0 956=\"\""},
    {"/ c 0/ e 2/ s 3 show repair", "cmd=131 cpid=103 kind=1 | 541=0 655=2 656=3 131=\"\" 957=\"\""},
    // Accepted without force; the handler refuses it.
    {"/ c 0/ e 2/ s 3 start repair", "cmd=145 cpid=103 kind=1 | 541=0 655=2 656=3 145=\"\" 957=\"\""},
    {"/ c 0/ e 2/ s 3 start repair force",
     "cmd=145 cpid=103 kind=1 | 541=0 655=2 656=3 145=\"\" 957=\"\" 389=\"\""},
    {"/ c 0/ e 2/ s 3 stop repair", "cmd=146 cpid=103 kind=1 | 541=0 655=2 656=3 146=\"\" 957=\"\""},
};
INSTANTIATE_TEST_SUITE_P(DpmAndNvme, SnapdumpDpmNvmeSpdmForms, testing::ValuesIn(kDpmAndNvme));

// The slot group and slot follow the options inside the rule.
const LineCase kSpdm[] = {
    {"/ c 0 show security spdm slotgroup=0 slot=1", "cmd=131 cpid=114 kind=1 | 541=0 959=0 515=1"},
    {"/ c 0 export security spdm slotgroup=0 slot=1 subject=CN=host file=c.pem",
     "cmd=960 cpid=114 kind=1 | 541=0 687=c.pem 959=0 515=1 961=CN=host"},
    {"/ c 0 import security spdm slotgroup=1 slot=2 file=c.pem seal",
     "cmd=164 cpid=114 kind=1 | 541=0 687=c.pem 963=seal 959=1 515=2"},
    {"/ c 0 import security spdm slotgroup=1 slot=2 file=c.pem",
     "cmd=164 cpid=114 kind=1 | 541=0 687=c.pem 959=1 515=2"},
    {"/ c 0 set security spdm slotgroup=1 slot=2 invalidate force",
     "cmd=147 cpid=114 kind=1 | 541=0 389=\"\" 959=1 515=2 962=\"\""},
    {"/ c 0 get security spdm slotgroup=1 slot=2 file=c.pem",
     "cmd=148 cpid=114 kind=1 | 541=0 687=c.pem 959=1 515=2"},
};
INSTANTIATE_TEST_SUITE_P(Spdm, SnapdumpDpmNvmeSpdmForms, testing::ValuesIn(kSpdm));

TEST(SnapdumpDpmNvmeSpdmFormsRefused, AtTheirFirstWrongToken)
{
    EXPECT_EQ(unexpectedToken("/ c 0 get snapdump id=2"), "$end");
    EXPECT_EQ(unexpectedToken("/ c 0 set snapdump"), "$end");
    // Statistics are shown per drive and deleted per controller.
    EXPECT_EQ(unexpectedToken("/ c 0 show dpmstat type=hist"), "TOKEN_DPMSTAT");
    EXPECT_EQ(unexpectedToken("/ c 0/ e 2/ s 3 delete dpmstat type=hist"), "TOKEN_DPMSTAT");
    // Export needs both the subject and the file.
    EXPECT_EQ(unexpectedToken("/ c 0 export security spdm slotgroup=0 slot=1 file=c.pem"), "TOKEN_FILEPATH");
    EXPECT_EQ(unexpectedToken("/ c 0 export security spdm slotgroup=0 slot=1 subject=x"), "$end");
    EXPECT_EQ(unexpectedToken("/ c 0 show security spdm slot=1 slotgroup=0"), "TOKEN_SLOT");
}

}  // namespace

// Diagnostic buffer forms: buffer type, size and masks in their fixed order,
// and the trigger selections; the action word follows the options of its parts.
#include <gtest/gtest.h>

#include "FormCases.h"

namespace {

// Buffer rows and trigger rows share this fixture, since both kinds go to the same processor and
// differ only in their options.
class DiagBufferForms : public testing::TestWithParam<LineCase> {};

TEST_P(DiagBufferForms, ParseInto) { EXPECT_EQ(dumpParse(GetParam().line), GetParam().expected); }

// The masks may be left out, but those given follow the order prod, iop, pl, ir; the codes do not
// ascend, as 993 for pl comes before 992 for ir. sz and size both give 404, and mask values keep
// their 0x text.
const LineCase kBuffers[] = {
    {"/ c 0 db register type=trace", "cmd=149 cpid=115 kind=1 | 541=0 988=\"\" 983=\"\""},
    {"/ c 0 db register type=snapshot size=1024 prodmask=0x1 iopmask=0x2 plmask=0x3 irmask=0x4",
     "cmd=149 cpid=115 kind=1 | 541=0 535=\"\" 404=1024 990=0x1 991=0x2 993=0x3 992=0x4 983=\"\""},
    {"/ c 0 db register type=trace sz=64 plmask=0xff",
     "cmd=149 cpid=115 kind=1 | 541=0 988=\"\" 404=64 993=0xff 983=\"\""},
    {"/ c 0 db query type=trace", "cmd=149 cpid=115 kind=1 | 541=0 988=\"\" 987=\"\""},
    {"/ c 0 db release type=snapshot", "cmd=149 cpid=115 kind=1 | 541=0 535=\"\" 985=\"\""},
    {"/ c 0 db unregister type=trace", "cmd=149 cpid=115 kind=1 | 541=0 988=\"\" 984=\"\""},
    {"/ c 0 db read type=snapshot file=b.bin", "cmd=149 cpid=115 kind=1 | 541=0 535=\"\" 687=b.bin 986=\"\""},
};
INSTANTIATE_TEST_SUITE_P(Buffers, DiagBufferForms, testing::ValuesIn(kBuffers));

// The action code closes the list (147 for set, 148 for get, 152 for delete), except with
// type=all, where 299 follows it. A set takes values for its triggers, while get and delete only
// name them.
const LineCase kTriggers[] = {
    {"/ c 0 db set master=0x1", "cmd=149 cpid=115 kind=1 | 541=0 994=0x1 147=\"\""},
    // Event, MPI and SCSI triggers may repeat, each in a row.
    {"/ c 0 db set event eventlogqualifier=1 eventvalue=2 event eventlogqualifier=3 eventvalue=4",
     "cmd=149 cpid=115 kind=1 | 541=0 995=\"\" 996=1 997=2 995=\"\" 996=3 997=4 147=\"\""},
    {"/ c 0 db set master=0x1 mpi loginfo=0x31 iocstatus=0x4 scsi sensekey=5 asc=0x24 ascq=0",
     "cmd=149 cpid=115 kind=1 | 541=0 994=0x1 998=\"\" 999=0x31 1000=0x4 1001=\"\" 1002=5 1003=0x24 1004=0 "
     "147=\"\""},
    {"/ c 0 db set scsi sensekey=1 asc=2 ascq=3 scsi sensekey=4 asc=5 ascq=6",
     "cmd=149 cpid=115 kind=1 | 541=0 1001=\"\" 1002=1 1003=2 1004=3 1001=\"\" 1002=4 1003=5 1004=6 "
     "147=\"\""},
    {"/ c 0 db get type=master,event,scsi",
     "cmd=149 cpid=115 kind=1 | 541=0 994=\"\" 995=\"\" 1001=\"\" 148=\"\""},
    {"/ c 0 db get type=mpi", "cmd=149 cpid=115 kind=1 | 541=0 998=\"\" 148=\"\""},
    {"/ c 0 db delete type=event,mpi,scsi",
     "cmd=149 cpid=115 kind=1 | 541=0 995=\"\" 998=\"\" 1001=\"\" 152=\"\""},
    {"/ c 0 db get type=all", "cmd=149 cpid=115 kind=1 | 541=0 148=\"\" 299=\"\""},
    {"/ c 0 db delete type=all", "cmd=149 cpid=115 kind=1 | 541=0 152=\"\" 299=\"\""},
};
INSTANTIATE_TEST_SUITE_P(Triggers, DiagBufferForms, testing::ValuesIn(kTriggers));

// Every non-empty selection of the four trigger types, in their order.
TEST(DiagBufferFormsTriggers, EverySelectionInOrder)
{
    // Shares its index with codes, so both arrays must keep the same order, which is also the
    // order the grammar asks for.
    const char* const words[] = {"master", "event", "mpi", "scsi"};
    const char* const codes[] = {"994", "995", "998", "1001"};
    // Each of the four low bits selects one trigger. For example, 5 has bits 0 and 2 set, so the
    // types are master,mpi and the expected options 994 and 998, followed by 152. Starting at 1
    // skips the empty selection.
    for (int set = 1; set < 16; ++set) {
        std::string types, expected = "cmd=149 cpid=115 kind=1 | 541=0";
        for (int i = 0; i < 4; ++i)
            if (set & (1 << i)) {
                // The comma goes in front of a word only when another one precedes it, so the list
                // never starts or ends with one.
                types += (types.empty() ? "" : ",") + std::string(words[i]);
                expected += " " + std::string(codes[i]) + "=\"\"";
            }
        EXPECT_EQ(dumpParse("/ c 0 db delete type=" + types), expected + " 152=\"\"") << types;
    }
}

// Compares only the token name, which shows how far the line was accepted.
TEST(DiagBufferFormsRefused, AtTheirFirstWrongToken)
{
    EXPECT_EQ(unexpectedToken("/ c 0 db register type=trace irmask=0x4 prodmask=0x1"), "TOKEN_PROD_MASK");
    EXPECT_EQ(unexpectedToken("/ c 0 db register size=4"), "TOKEN_SIZE");
    EXPECT_EQ(unexpectedToken("/ c 0 db set mpi loginfo=1 iocstatus=2 master=0x1"), "TOKEN_MASTER");
    EXPECT_EQ(unexpectedToken("/ c 0 db set"), "$end");
    // scsi is last in the order, so no list may continue after it and the comma itself is refused.
    // After master a comma is fine, so the next line fails at the repeated word instead.
    EXPECT_EQ(unexpectedToken("/ c 0 db get type=scsi,master"), "TOKEN_COMMA");
    EXPECT_EQ(unexpectedToken("/ c 0 db get type=master,master"), "TOKEN_MASTER");
    EXPECT_EQ(unexpectedToken("/ c 0 db read type=snapshot"), "$end");
}

}  // namespace

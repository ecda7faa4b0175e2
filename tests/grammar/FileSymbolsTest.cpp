// The shared file, firmware-file and verb symbols, through the forms that use
// them: file names as typed, locale and firmware type, del or delete.
#include <gtest/gtest.h>

#include "GrammarDump.h"

namespace {

class FileSymbols : public testing::TestWithParam<LineCase> {};

TEST_P(FileSymbols, ParseInto) { EXPECT_EQ(dumpParse(GetParam().line), GetParam().expected); }

const LineCase kLines[] = {
    // After "=" a keyword is a file name like any other word.
    {"/ c 0 get factorysettings file=show", "cmd=148 cpid=62 kind=1 | 541=0 687=show"},
    {"/ c 0 get factorysettings file=/tmp/fs.bin", "cmd=148 cpid=62 kind=1 | 541=0 687=/tmp/fs.bin"},
    {"/ c 0 get factorysettings FILE=fs.bin", "cmd=148 cpid=62 kind=1 | 541=0 687=fs.bin"},
    // No fwtype appends type 0.
    {"/ c 0 set updatevpd file=v.bin", "cmd=147 cpid=89 kind=1 | 541=0 687=v.bin 478=0 589=\"\" 147=\"\""},
    {"/ c 0 set updatevpd file=v.bin locale=dual fwtype=1",
     "cmd=147 cpid=89 kind=1 | 541=0 687=v.bin 823=dual 826=dual 478=1 589=\"\" 147=\"\""},
    {"/ c 0 set updatevpd file=v.bin locale=Active",
     "cmd=147 cpid=89 kind=1 | 541=0 687=v.bin 824=Active 826=Active 478=0 589=\"\" 147=\"\""},
    {"/ c 0 set updatevpd file=v.bin locale=backup fwtype=2",
     "cmd=147 cpid=89 kind=1 | 541=0 687=v.bin 825=backup 826=backup 478=2 589=\"\" 147=\"\""},
    {"/ c 0 delete config FORCE", "cmd=152 cpid=4 kind=1 | 541=0 389=FORCE 570=\"\""},
    // del and delete give the same command wherever either may stand.
    {"/ c 0 del config", "cmd=152 cpid=4 kind=1 | 541=0 570=\"\""},
    {"/ c 0 delete config", "cmd=152 cpid=4 kind=1 | 541=0 570=\"\""},
    {"/ c 0 del events", "cmd=152 cpid=7 kind=1 | 541=0 689=\"\""},
    {"/ c 0 delete events", "cmd=152 cpid=7 kind=1 | 541=0 689=\"\""},
    {"/ c 0 set updatevpd file=v.bin fwtype=x",
     "refused \"syntax error, unexpected TOKEN_UNKNOWN, expecting TOKEN_NUMBER\""},
    {"/ c 0 set updatevpd locale=dual file=v.bin",
     "refused \"syntax error, unexpected TOKEN_LOCALE, expecting TOKEN_FILEPATH\""},
    {"/ c 0 set fwbootregion=tertiary",
     "refused \"syntax error, unexpected TOKEN_UNKNOWN, expecting TOKEN_PRIMARY or TOKEN_SECONDARY\""},
};
INSTANTIATE_TEST_SUITE_P(Lines, FileSymbols, testing::ValuesIn(kLines));

}  // namespace

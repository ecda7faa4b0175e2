// The scanner: patterns, their priorities, the three start states and the
// legacy and current handling of words, commas and slashes.
#include <gtest/gtest.h>

#include "GrammarDump.h"
#include "grammar/Scanner.h"
#include "grammar/Tokens.h"

namespace {

struct ScanCase {
    bool current;
    const char* line;
    const char* expected;
};
std::ostream& operator<<(std::ostream& os, const ScanCase& c) { return os << '"' << c.line << '"'; }

class Scan : public testing::TestWithParam<ScanCase> {};

TEST_P(Scan, Tokens)
{
    ParseContext ctx;
    ctx.currentSyntax = GetParam().current;
    EXPECT_EQ(dumpScan(ctx, GetParam().line), GetParam().expected);
}

const ScanCase kCurrentPass[] = {
    {true, "/ c 0/ v 1 show all J",
     "SLASH:/ OBJ_CONTROLLER:c NUMBER#0 SLASH:/ OBJ_VD:v NUMBER#1 SHOW:show ALL:all JSON:J"},
    // The first word runs to the first blank or dash.
    {true, "/c0 show", "UNKNOWN SHOW:show"},
    {true, "Show SHOW show", "SHOW:Show SHOW:SHOW SHOW:show"},
    {true, "show 1-30-5", "SHOW:show RANGE_OF_NUMBERS:1-30-5"},
    {true, "show 1-3-5", "SHOW:show RANGE_OF_NUMBERS:1-3 NEGATIVE_NUMBER:-5"},
    {true, "show 1.2345", "SHOW:show DEC_NUMBER:1.234 NUMBER#5"},
    {true, "show 1.", "SHOW:show NUMBER#1 UNKNOWN"},
    {true, "show 2147483646", "SHOW:show NUMBER#2147483646"},
    {true, "show 2147483647 99999999999999999999", "SHOW:show UNKNOWN UNKNOWN"},
    {true, "show [1, 2:3]", "SHOW:show UNKNOWN NUMBER#1 COMMA:, NUMBER#2 COLON:: NUMBER#3 UNKNOWN"},
    {true, "show \"my disk\" \"\"", "SHOW:show ALPHANUM_CONSTANT:my disk UNKNOWN"},
    {true, "show * ! %", "SHOW:show UNKNOWN UNKNOWN UNKNOWN"},
    {true, "show raid0", "SHOW:show RAID_STR:raid NUMBER#0"},
    {true, "show -show", "SHOW:show UNKNOWN"},
    {true, "show \\ ?", "SHOW:show SLASH:\\ Q_MARK:?"},
    {true, "show logfile=my.log", "SHOW:show SET_LOG_FILE_NAME:logfile EQUAL:= ALPHANUM_CONSTANT:my.log"},
    {true, "show logfile = my.log", "SHOW:show SET_LOG_FILE_NAME:logfile EQUAL:= ALPHANUM_CONSTANT:my.log"},
    // Without "=" the value keyword takes no value in the current syntax.
    {true, "show logfile my", "SHOW:show SET_LOG_FILE_NAME:logfile UNKNOWN"},
    // V: a first word (context 0), then an object after it; a new line starts over.
    {true, "V", "CLIVERSION:V"},
    {true, "show V", "SHOW:show OBJ_VD:V"},
    {true, "show\nV", "SHOW:show CLIVERSION:V"},
    // A first word that opens the value state, and one after which a value may be a keyword.
    {true, "logfile=j", "UNKNOWN"},
    {true, "passphrase j", "PASSPHRASE:passphrase JSON:j"},
    {true, "passphrase = j", "PASSPHRASE:passphrase EQUAL:= JSON:j"},
    {true, "passphrase securitykey=J",
     "PASSPHRASE:passphrase SECURITYKEY:securitykey EQUAL:= ALPHANUM_CONSTANT:J"},
    {true, "passphrase securitykey=help", "PASSPHRASE:passphrase SECURITYKEY:securitykey EQUAL:= HELP:help"},
    {true, "securitykey=abc|def", "UNKNOWN"},
    {true, "show securitykey=ab=c", "SHOW:show SECURITYKEY:securitykey EQUAL:= ALPHANUM_CONSTANT:ab=c"},
};
INSTANTIATE_TEST_SUITE_P(CurrentPass, Scan, testing::ValuesIn(kCurrentPass));

const ScanCase kLegacyPass[] = {
    {false, "-AdpAllInfo -aALL", "ADPALLINFO:-AdpAllInfo ALL_ADAPTER:-aALL"},
    {false, "-AdpAllInfo -a0,1 -NoLog", "ADPALLINFO:-AdpAllInfo ADAPTER:-a NUMBER#0 NUMBER#1 NOLOG:-NoLog"},
    {false, "-PdInfo -PhysDrv [252:1, 252:2] -a0",
     "PDINFO:-PdInfo PHYSDRV:-PhysDrv CHANNEL_TARGET_LIST:[252:1, 252:2 ADAPTER:-a NUMBER#0"},
    {false, "-EncInfo -EncDevId [1,2] -a0",
     "ENCINFO:-EncInfo ENCDEVID:-EncDevId ENCDEVID_LIST:[1,2 ADAPTER:-a NUMBER#0"},
    {false, "-AdpAllInfo [:4] [?:3]",
     "ADPALLINFO:-AdpAllInfo CHANNEL_TARGET_LIST:[:4 CHANNEL_TARGET_LIST:[?:3"},
    {false, "-LDInfo -L0 -a0 / x", "LDINFO:-LDInfo LOGICAL_DRIVE:-L NUMBER#0 ADAPTER:-a NUMBER#0 UNKNOWN"},
    {false, "-AdpAllInfo 1. * ! %", "ADPALLINFO:-AdpAllInfo NUMBER#1"},
    // A value keyword opens the value state by itself in the legacy syntax.
    {false, "-PdInfo -LogFile my.log", "PDINFO:-PdInfo SET_LOG_FILE_NAME:-LogFile ALPHANUM_CONSTANT:my.log"},
    {false, "V", "APPVERSION:V"},
    {false, "-v", "APPVERSION:-v"},
    {false, "-AdpAllInfo V", "ADPALLINFO:-AdpAllInfo UNKNOWN"},
    {false, "-AdpAllInfo -page 20", "ADPALLINFO:-AdpAllInfo PAGEBRK:-page NUMBER#20"},
};
INSTANTIATE_TEST_SUITE_P(LegacyPass, Scan, testing::ValuesIn(kLegacyPass));

// What the token list records: values without the legacy dash, numbers as
// numbers, lists without their brackets; unknown words not at all.
TEST(ScannerTokens, RecordedValues)
{
    ParseContext ctx;
    TokenList* list = setScannerInput(ctx, "-PdInfo -PhysDrv [252:1, 252:2] -a0 nosuchword \"a b\"");
    yyscan_t scanner = nullptr;
    ASSERT_EQ(createScanner(ctx, &scanner), 0);
    const char* value = nullptr;
    while (scanToken(&value, scanner) != 0) {
    }
    destroyScanner(scanner);
    ASSERT_EQ(list->getCount(), 6);
    std::vector<std::string> texts;
    for (uint16_t i = 0; i < list->getCount(); ++i)
        texts.push_back(list->get(i)->getValue()->toString());
    EXPECT_EQ(texts, (std::vector<std::string>{"PdInfo", "PhysDrv", "252:1, 252:2", "a", "0", "a b"}));
    EXPECT_NE(dynamic_cast<TokenValueInt*>(list->get(4)->getValue()), nullptr);
    EXPECT_EQ(list->get(2)->getType(), leg::TOKEN_CHANNEL_TARGET_LIST);
    deleteTokenList(list);
}

// Nothing typed ever reaches standard output: unmatched characters are dropped.
TEST(ScannerTokens, NeverEchoes)
{
    for (bool current : {false, true}) {
        ParseContext ctx;
        ctx.currentSyntax = current;
        testing::internal::CaptureStdout();
        std::string scanned = dumpScan(ctx, "show |secret\x01\x7f - | x\nV |key");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(scanned.find("secret"), std::string::npos);
    }
}

TEST(ScannerTokens, CreateRefusesNull)
{
    ParseContext ctx;
    errno = 0;
    EXPECT_EQ(createScanner(ctx, nullptr), 1);
    EXPECT_EQ(errno, EINVAL);
}

}  // namespace

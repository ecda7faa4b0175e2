// The parse driver and the legacy grammar: which grammar takes a line, what
// the tokenizer returns, and the state that one line leaves for the next.
#include <gtest/gtest.h>

#include "GrammarDump.h"
#include "grammar/ParseDriver.h"
#include "grammar/Scanner.h"
#include "grammar/Tokenizer.h"
#include "grammar/Tokens.h"

namespace {

class Driver : public testing::TestWithParam<LineCase> {};

TEST_P(Driver, ParsesInto) { EXPECT_EQ(dumpParse(GetParam().line, Grammar::Probe), GetParam().expected); }

// Well-formed lines of the older syntax are taken by the legacy grammar;
// anything else goes on, silently, to the current grammar.
const LineCase kLegacyLines[] = {
    {"-AdpAllInfo -aALL", "legacy 2"},
    {"-AdpAllInfo -a0,1 -NoLog", "legacy 2"},
    {"-LDInfo -L0 -a0", "legacy 23"},
    {"-PDInfo -PhysDrv [252:1] -a0", "legacy 33"},
    {"-CfgLdDel -L1 -Force -a0", "legacy 53"},
    {"-AdpCount", "legacy 3"},
    {"-v -a0", "refused"},
    {"help -legacy", "legacy 134"},
    {"-AdpAllInfo -aALL -Silent -NoLog -page 20", "legacy 2"},
    {"-PdInfo -PhysDrv [252:1] -a0 -AppLogFile a.log -LogFile b.log", "legacy 33"},
    {"-AdpAllInfo", "refused \"syntax error, unexpected TOKEN_UNKNOWN, expecting $end\""},
    {"-AdpAllInfo -aALL -NoLog -Silent",
     "refused \"syntax error, unexpected TOKEN_UNKNOWN, expecting $end\""},
    {"help", "refused \"syntax error, unexpected TOKEN_HELP, expecting $end\""},
    // The legacy version word is answered with the general help, without a message.
    {"v", "refused"},
    {"-v", "refused"},
    // The current grammar accepts an empty line as a command without object or verb.
    {"", "cmd=-1 cpid=0"},
    {"/ c 0 show", "cmd=131 cpid=12 kind=1 | 541=0"},
};
INSTANTIATE_TEST_SUITE_P(LegacyLines, Driver, testing::ValuesIn(kLegacyLines));

class ProgramGrammar : public testing::TestWithParam<LineCase> {};

TEST_P(ProgramGrammar, ParsesInto) { EXPECT_EQ(dumpParse(GetParam().line), GetParam().expected); }

// The program's own grammar: what its frame takes whatever forms it has.
const LineCase kProgramLines[] = {
    {"", "cmd=-1 cpid=0"},
    {"page", "cmd=135 cpid=1 | 756=756"},
    // zronly alone is a help line, which takes the printer options after it.
    {"zronly nolog", "cmd=135 cpid=1 | 756=756 348=\"\""},
    {"-AdpAllInfo -aALL", "legacy 2"},
};
INSTANTIATE_TEST_SUITE_P(Lines, ProgramGrammar, testing::ValuesIn(kProgramLines));

// The legacy grammar alone: -1 for a line that begins with no legacy command word.
int legacyResult(const char* line)
{
    ParseContext ctx;
    setScannerInput(ctx, line);
    yyscan_t scanner = nullptr;
    EXPECT_EQ(createScanner(ctx, &scanner), 0);
    int result = parseLegacySyntax(&ctx, scanner);
    destroyScanner(scanner);
    deleteTokenList(ctx.tokens);
    return result;
}

TEST(LegacyGrammar, Results)
{
    EXPECT_EQ(legacyResult(""), -1);
    EXPECT_EQ(legacyResult("nosuchword -a0"), -1);
    EXPECT_EQ(legacyResult("/ c 0 show"), -1);
    EXPECT_EQ(legacyResult("-Silent"), -1);
    EXPECT_EQ(legacyResult("-AdpAllInfo"), 1);
    EXPECT_EQ(legacyResult("-AdpAllInfo -aALL"), 0);
    EXPECT_EQ(legacyResult("-v"), 0);
}

// A legacy line leaves the command object alone.
TEST(ParseDriver, LegacyLineLeavesTheCommand)
{
    ParseContext ctx;
    CmdObject cmd;
    TokenList* tokens = parseCommandLine(ctx, "-AdpAllInfo -aALL", &cmd);
    ASSERT_NE(tokens, nullptr);
    EXPECT_EQ(tokens->get(0)->getType(), leg::TOKEN_ADPALLINFO);
    EXPECT_FALSE(cmd.isNewSyntax());
    EXPECT_EQ(cmd.getKeyValueList()->size(), 0u);
    EXPECT_FALSE(ctx.currentSyntax);
    deleteTokenList(tokens);
}

TEST(ParseDriver, CurrentLineTokens)
{
    ParseContext ctx;
    ctx.currentParser = nxprobeparse;
    CmdObject cmd;
    TokenList* tokens = parseCommandLine(ctx, "/ c 0 show", &cmd);
    ASSERT_NE(tokens, nullptr);
    ASSERT_EQ(tokens->getCount(), 4);
    int codes[] = {cur::TOKEN_SLASH, cur::TOKEN_OBJ_CONTROLLER, cur::TOKEN_NUMBER, cur::TOKEN_SHOW};
    const char* texts[] = {"/", "c", "0", "show"};
    for (uint16_t i = 0; i < 4; ++i) {
        EXPECT_EQ(tokens->get(i)->getType(), codes[i]);
        EXPECT_EQ(tokens->get(i)->getValue()->toString(), texts[i]);
        EXPECT_EQ(tokens->get(i)->isConsumed(), 0);
    }
    auto* number = dynamic_cast<TokenValueInt*>(tokens->get(2)->getValue());
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getValue(), 0);
    EXPECT_TRUE(cmd.isNewSyntax());
    EXPECT_TRUE(ctx.currentSyntax);
    deleteTokenList(tokens);
}

class Tokenize : public testing::TestWithParam<LineCase> {};

TEST_P(Tokenize, Into) { EXPECT_EQ(dumpTokenize(GetParam().line, Grammar::Probe), GetParam().expected); }

// A line that does not parse is followed by the general help, parsed into the
// same command object (so what the failed parse appended stays).
const LineCase kTokenizeLines[] = {
    {"/ c 0 show", "cmd=131 cpid=12 kind=1 | 541=0"},
    {"/ c 0 shwo",
     "help: cmd=135 cpid=1 kind=1 | 541=0 756=756 753=755 // \"syntax error, unexpected TOKEN_UNKNOWN\""},
    {"/ c 300 show",
     "help: cmd=135 cpid=1 kind=1 | 541=300 756=756 753=755 // \"Invalid object range or count \""},
    {"v", "help: cmd=135 cpid=1 | 756=756 753=755"},
    {"-AdpAllInfo -aALL", "legacy 2"},
};
INSTANTIATE_TEST_SUITE_P(Lines, Tokenize, testing::ValuesIn(kTokenizeLines));

// The mode switch is never set back: the next line's legacy attempt uses the
// current table and so refuses a legacy line, which the current grammar then
// refuses too.
TEST(Tokenizer, SecondLineUsesTheCurrentTable)
{
    ParseContext ctx;
    ctx.currentParser = nxprobeparse;
    CmdObject first, second;
    Tokenizer a(ctx);
    testing::internal::CaptureStdout();
    ASSERT_NE(a.tokenize("/ c 0 show", &first), nullptr);
    EXPECT_EQ(a.hasFallenBackToHelp(), 0);
    Tokenizer b(ctx);
    TokenList* tokens = b.tokenize("-AdpAllInfo -aALL", &second);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(b.hasFallenBackToHelp(), 1);
    EXPECT_EQ(
        describe(second, tokens, printed),
        "cmd=135 cpid=1 | 756=756 753=755 // \"syntax error, unexpected TOKEN_UNKNOWN, expecting $end\"");
}

// The keyword context a legacy pass leaves carries into the current pass: the
// first word v is then the object word, not the version word.
TEST(Tokenizer, KeywordContextCarriesIntoTheCurrentPass)
{
    EXPECT_EQ(dumpParse("v 1", Grammar::Probe),
              "refused \"syntax error, unexpected TOKEN_OBJ_VD, expecting $end\"");
}

}  // namespace

// The command manager's global words, applied from a token list as the
// parser leaves it, and a line for which no token list comes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/FileLogger.h"
#include "cli/DazArurManager.h"
#include "cli/OsCtPrint.h"
#include "grammar/ParseContext.h"
#include "grammar/Tokens.h"

namespace {

struct Typed {
    int code;
    std::string text;  // a number for TOKEN_NUMBER
};

struct Applied {
    int result;
    uint8_t linesPerPage;
    uint8_t mode;
    std::string fileName;
    std::vector<int> consumed;
};

// Applies the words to a print sink set as at the start of a run.
Applied apply(const std::vector<Typed>& words)
{
    OsCtPrint* print = OsCtPrint::getInstance();
    print->setMode(CtPrint::kScreen | CtPrint::kFile);
    print->setLinesPerPage(0);
    print->setFileName("before.txt");
    auto* tokens = new TokenList(4);
    for (const Typed& w : words) {
        TokenValue* value = w.code == cur::TOKEN_NUMBER
                                ? static_cast<TokenValue*>(new TokenValueInt(std::stoi(w.text)))
                                : new TokenValueStr(w.text);
        tokens->add(new Token(w.code, value));
    }
    Applied a{DazArurManager::getInstance()->applyGlobalOptions(tokens),
              print->getLinesPerPage(),
              print->getMode(),
              print->getFileName(),
              {}};
    for (uint16_t i = 0; i < tokens->getCount(); ++i)
        a.consumed.push_back(tokens->get(i)->isConsumed());
    deleteTokenList(tokens);
    return a;
}

constexpr uint8_t kBoth = CtPrint::kScreen | CtPrint::kFile;

TEST(GlobalWords, PageTakesANumberAnEqualsAndNumberOrNothing)
{
    struct Case {
        std::vector<Typed> words;
        int result;
        uint8_t lines;
        std::vector<int> consumed;
    } cases[] = {
        {{{cur::TOKEN_PAGE, "page"}}, 0, 24, {1}},
        {{{cur::TOKEN_PAGE, "page"}, {cur::TOKEN_NUMBER, "7"}}, 0, 7, {1, 1}},
        {{{cur::TOKEN_PAGE, "page"}, {cur::TOKEN_EQUAL, "="}, {cur::TOKEN_NUMBER, "9"}}, 0, 9, {1, 1, 1}},
        {{{leg::TOKEN_PAGEBRK, "pagebrk"}, {cur::TOKEN_NUMBER, "5"}}, 0, 5, {1, 1}},
        // One byte of lines per page.
        {{{cur::TOKEN_PAGE, "page"}, {cur::TOKEN_NUMBER, "300"}}, 0, 44, {1, 1}},
        {{{cur::TOKEN_PAGE, "page"}, {cur::TOKEN_ALPHANUM_CONSTANT, "x"}}, -1, 0, {1, 0}},
        {{{cur::TOKEN_PAGE, "page"}, {cur::TOKEN_EQUAL, "="}}, -1, 0, {1, 0}},
    };
    for (const Case& c : cases) {
        Applied a = apply(c.words);
        EXPECT_EQ(a.result, c.result) << c.words.size() << " words";
        EXPECT_EQ(a.linesPerPage, c.lines) << c.words.size() << " words";
        EXPECT_EQ(a.consumed, c.consumed);
        EXPECT_EQ(a.mode, kBoth);
    }
}

TEST(GlobalWords, LogFileAndSilentLeaveTheScreen)
{
    Applied named =
        apply({{leg::TOKEN_SET_LOG_FILE_NAME, "logfile"}, {cur::TOKEN_ALPHANUM_CONSTANT, "out.txt"}});
    EXPECT_EQ(named.result, 0);
    EXPECT_EQ(named.fileName, "out.txt");
    EXPECT_EQ(named.mode, CtPrint::kFile);
    EXPECT_EQ(named.consumed, (std::vector<int>{1, 1}));

    Applied app =
        apply({{leg::TOKEN_APP_LOG_FILE_NAME, "applogfile"}, {cur::TOKEN_ALPHANUM_CONSTANT, "a.log"}});
    EXPECT_EQ(app.fileName, "a.log");
    EXPECT_EQ(app.mode, CtPrint::kFile);

    Applied bare = apply({{leg::TOKEN_SET_LOG_FILE_NAME, "logfile"}});
    EXPECT_EQ(bare.result, 0);
    EXPECT_EQ(bare.fileName, "before.txt");
    EXPECT_EQ(bare.mode, CtPrint::kFile);

    // A value of another kind changes nothing.
    Applied number = apply({{leg::TOKEN_SET_LOG_FILE_NAME, "logfile"}, {cur::TOKEN_NUMBER, "3"}});
    EXPECT_EQ(number.result, -1);
    EXPECT_EQ(number.fileName, "before.txt");
    EXPECT_EQ(number.mode, kBoth);

    Applied silent = apply({{leg::TOKEN_SILENT, "silent"}});
    EXPECT_EQ(silent.result, 0);
    EXPECT_EQ(silent.mode, CtPrint::kFile);
}

TEST(GlobalWords, NologNewFileAndTheDebugLevelSetTheLegacyLoggers)
{
    Applied nolog = apply({{cur::TOKEN_NOLOG, "nolog"}});
    EXPECT_EQ(nolog.result, 0);
    EXPECT_EQ(nolog.mode, CtPrint::kScreen);
    EXPECT_EQ(dazArurLogMode(), kLegacyLogOff);
    EXPECT_EQ(ctDbgLogMode(), kLegacyLogOff);

    apply({{leg::TOKEN_NEWLOGFILE, "newfile"}});
    EXPECT_EQ(dazArurLogMode(), kLegacyLogReplace);
    EXPECT_EQ(ctDbgLogMode(), kLegacyLogReplace);

    Applied level = apply({{leg::TOKEN_SET_LOG_LEVEL, "setdbglevel"}, {cur::TOKEN_NUMBER, "3"}});
    EXPECT_EQ(level.result, 0);
    EXPECT_EQ(level.consumed, (std::vector<int>{1, 1}));
    EXPECT_EQ(ctDbgLog().getMinLevel(), 3);
    EXPECT_EQ(dazArurLog().getMinLevel(), 3);

    Applied missing = apply({{leg::TOKEN_SET_LOG_LEVEL, "setdbglevel"}});
    EXPECT_EQ(missing.result, -1);
    EXPECT_EQ(ctDbgLog().getMinLevel(), 3);
}

TEST(CommandManager, LineWithoutATokenListGivesMinusOne)
{
    ParseContext& ctx = ParseContext::program();
    ParseContext::Parser kept = ctx.currentParser;
    // Neither the line nor the help line that replaces it parses.
    ctx.currentParser = [](ParseContext*, void*) { return 1; };
    testing::internal::CaptureStdout();
    int result = DazArurManager::getInstance()->process("/ c 0 show ", nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    ctx.currentParser = kept;
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(DazArurManager::getInstance()->isNewSyntax());
    EXPECT_EQ(out, "");
}

}  // namespace

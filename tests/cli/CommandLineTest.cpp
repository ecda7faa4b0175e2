#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CommandSettings.h"
#include "base/DebugLog.h"
#include "cli/CtMain.h"
#include "cli/DazArurManager.h"

namespace {

std::string normalized(const std::string& line, bool help = false)
{
    commandSettings().helpMode = help;
    std::string out;
    DazArurManager::getInstance()->normalizeCommand(line.c_str(), out);
    commandSettings().helpMode = false;
    return out;
}

TEST(Normalizer, SplitsTheObjectPathOnly)
{
    struct Case {
        const char* line;
        bool help;
        const char* expected;
    } cases[] = {
        {"/c0/v1 show all J ", false, "/ c 0/ v 1 show all J "},
        {"/c0/e252/s3 start rebuild ", false, "/ c 0/ e 252/ s 3 start rebuild "},
        {"/c0 download file=/tmp/fw.rom ", false, "/ c 0 download file=/tmp/fw.rom "},
        {"/c0/v1 show help ", true, "/ cx/ vx show help "},
        {"/c10 show help ", true, "/ cx show help "},
        {"/c0 download -f /tmp/a/b ", false, "/c0 download -f /tmp/a/b "},
        {"show ", false, "show "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalized(c.line, c.help), c.expected) << c.line;
}

TEST(Normalizer, ManySlashesBeforeAnyEquals)
{
    std::string line(200, '/');
    std::string out = normalized(line + " show ");
    EXPECT_EQ(out.size(), 400u + 6u);
}

std::string joined(std::vector<std::string> args, bool* help = nullptr)
{
    commandSettings().helpMode = false;
    std::vector<char*> argv;
    std::string program = "arcadm64";
    argv.push_back(program.data());
    for (auto& a : args)
        argv.push_back(a.data());
    std::string line = CtMain::joinArguments(static_cast<int>(argv.size()), argv.data());
    if (help)
        *help = commandSettings().helpMode;
    return line;
}

TEST(JoinArguments, VersionWordsHelpModeAndTrailingBlank)
{
    bool help = false;
    EXPECT_EQ(joined({}), "pleh ? ");
    EXPECT_EQ(joined({"-v"}), "version ");
    EXPECT_EQ(joined({"V"}), "version ");
    EXPECT_EQ(joined({"/c0", "v"}), "/c0 v ");
    EXPECT_EQ(joined({"/c0/v1", "show", "all", "J"}, &help), "/c0/v1 show all J ");
    EXPECT_FALSE(help);
    joined({"/c0", "show", "help"}, &help);
    EXPECT_TRUE(help);
    joined({"/c0", "show", "?"}, &help);
    EXPECT_TRUE(help);
    joined({"/c0", "show", "help", "legacy"}, &help);
    EXPECT_FALSE(help);
    joined({"help", "show"}, &help);
    EXPECT_FALSE(help);
}

// The entry's pre-scan over the arguments as typed, argv[0] included.
struct PreScanned {
    std::vector<std::string> args;
    bool nolog;
    int32_t level;
    bool json;
};

PreScanned preScanned(std::vector<std::string> args)
{
    commandSettings().jsonRequested = false;
    debugLogSettings().level = 4;
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    bool nolog = CtMain::preScan(static_cast<int>(argv.size()), argv.data());
    std::vector<std::string> after;
    for (char* a : argv)
        after.emplace_back(a);
    PreScanned result{after, nolog, debugLogSettings().level, commandSettings().jsonRequested};
    commandSettings().jsonRequested = false;
    debugLogSettings().level = 4;
    return result;
}

TEST(PreScan, HelpWordsBecomeHInAnyCaseAndPosition)
{
    using Args = std::vector<std::string>;
    struct Case {
        Args typed;
        Args scanned;
    } cases[] = {
        {{"arcadm64", "-HELP"}, {"arcadm64", "h"}},
        {{"arcadm64", "-help"}, {"arcadm64", "h"}},
        {{"arcadm64", "-Help", "/c0"}, {"arcadm64", "h", "/c0"}},
        {{"arcadm64", "/c0", "show", "-H"}, {"arcadm64", "/c0", "show", "h"}},
        {{"arcadm64", "/c0", "-?", "show"}, {"arcadm64", "/c0", "h", "show"}},
        {{"-h"}, {"h"}},
        // Only the whole word counts.
        {{"arcadm64", "-helps", "-hh", "help"}, {"arcadm64", "-helps", "-hh", "help"}},
    };
    for (const Case& c : cases) {
        PreScanned p = preScanned(c.typed);
        EXPECT_EQ(p.args, c.scanned) << c.typed.back();
        EXPECT_FALSE(p.nolog);
        EXPECT_FALSE(p.json);
    }
}

TEST(PreScan, NologInAnyCaseAndPositionSilencesTheLog)
{
    for (const char* word : {"nolog", "NOLOG", "NoLog"}) {
        PreScanned first = preScanned({"arcadm64", word, "/c0", "show"});
        PreScanned last = preScanned({"arcadm64", "/c0", "show", word});
        EXPECT_TRUE(first.nolog && last.nolog) << word;
        EXPECT_EQ(first.level, 0) << word;
        EXPECT_EQ(last.level, 0) << word;
    }
    PreScanned other = preScanned({"arcadm64", "/c0", "show", "nologs"});
    EXPECT_FALSE(other.nolog);
    EXPECT_EQ(other.level, 4);
}

TEST(PreScan, NotesAJWordBeforeTheLineIsParsed)
{
    struct Case {
        std::vector<std::string> args;
        bool json;
    } cases[] = {
        {{"arcadm64", "/c0", "show", "J"}, true},
        {{"arcadm64", "/c0", "show", "j"}, true},
        {{"arcadm64", "/c0", "set", "j=", "oldsecuritykey=x"}, true},
        {{"arcadm64", "/c0", "show", "J=1"}, true},
        {{"arcadm64", "/c0/v0", "set", "name=J"}, false},
        {{"arcadm64", "/c0", "show", "JJ"}, false},
        {{"j", "/c0", "show"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(preScanned(c.args).json, c.json) << c.args.back();
}

}  // namespace

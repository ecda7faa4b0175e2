#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CommandSettings.h"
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
    struct Case { const char* line; bool help; const char* expected; } cases[] = {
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

}  // namespace

#include "grammar/Tokenizer.h"

#include "grammar/ParseDriver.h"

namespace {
// The word pleh is the keyword of the general help.
constexpr const char* kGeneralHelpLine = "pleh ? ";
}  // namespace

TokenList* Tokenizer::tokenize(const std::string& line, CmdObject* cmd)
{
    deleteTokenList(tokens);
    tokens = parseCommandLine(ctx, line.c_str(), cmd);
    if (!tokens) {
        fellBackToHelp = 1;
        tokens = parseCommandLine(ctx, kGeneralHelpLine, cmd);
    }
    return tokens;
}

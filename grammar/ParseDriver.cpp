/*
 * Tries a line with the legacy grammar and, if that does not accept it, with the current one. Each
 * pass gets a fresh scanner and token list over the same text, and the list of an accepted pass
 * goes to the caller.
 */
#include "grammar/ParseDriver.h"

#include "grammar/Scanner.h"
#include "grammar/Tokens.h"

int lgparse(ParseContext* ctx, void* scanner);
int nxparse(ParseContext* ctx, void* scanner);

namespace {

// One pass of a grammar over the line, with a scanner of its own.
int runPass(ParseContext& ctx, const char* line, ParseContext::Parser parser)
{
    setScannerInput(ctx, line);
    yyscan_t scanner = nullptr;
    // Starts as a failure, so a scanner that cannot be created counts as a rejected line.
    int result = 1;
    if (createScanner(ctx, &scanner) == 0) {
        result = parser(&ctx, scanner);
        destroyScanner(scanner);
    }
    // Semantic values point into these texts, so they may go only once the parser has returned.
    ctx.releaseTexts();
    // Leaves tokens null after a failure, which is what handOver then returns for a line that both
    // grammars reject.
    if (result != 0) {
        deleteTokenList(ctx.tokens);
        ctx.tokens = nullptr;
    }
    return result;
}

TokenList* handOver(ParseContext& ctx)
{
    TokenList* tokens = ctx.tokens;
    ctx.tokens = nullptr;
    return tokens;
}

}  // namespace

int parseLegacySyntax(ParseContext* ctx, void* scanner)
{
    ctx->legacyNoCommand = false;
    int result = lgparse(ctx, scanner);
    // The flag overrides even a result of 0, forcing the second pass.
    return ctx->legacyNoCommand ? -1 : result;
}

int parseNewSyntax(ParseContext* ctx, void* scanner) { return nxparse(ctx, scanner); }

TokenList* parseCommandLine(ParseContext& ctx, const char* line, CmdObject* cmd)
{
    ctx.command = cmd;
    if (runPass(ctx, line, parseLegacySyntax) != 0) {
        // Must precede the pass, and it stays set: the legacy pass of the next line already finds
        // it true.
        ctx.currentSyntax = true;
        runPass(ctx, line, ctx.currentParser);
        return handOver(ctx);
    }
    // The legacy version word is answered with the general help.
    TokenList* tokens = handOver(ctx);
    // The count is tested first, so get(0) is not called on an empty list.
    if (tokens->getCount() == 0 || tokens->get(0)->getType() == leg::TOKEN_APPVERSION) {
        deleteTokenList(tokens);
        return nullptr;
    }
    return tokens;
}

TokenList* parseCommandLine(const char* line, CmdObject* cmd)
{
    return parseCommandLine(ParseContext::program(), line, cmd);
}

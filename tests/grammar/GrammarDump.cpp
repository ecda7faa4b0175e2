/*
 * Turns the outcome of a command line into one line of text that tests can compare. The parse and
 * tokenize dumps choose a parser in a fresh context, run the line with standard output captured,
 * and pass the command, the token list and the printed text on to be described; a null list stands
 * for a refusal. The scan dump works below the parser and prints the codes and texts the scanner
 * returns, in a context owned by the caller. GoogleTest allows one capture of standard output at a
 * time, so these calls must not be made inside another capture.
 */
#include "GrammarDump.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "grammar/ParseDriver.h"
#include "grammar/Scanner.h"
#include "grammar/Tokenizer.h"

namespace {

// Each table is built once, by including a token list with ARCADM_TOKEN defined to yield a code
// and name pair. The two syntaxes stay in separate maps, so a code is looked up only among the
// tokens of its own.
const std::map<int, std::string>& names(bool current)
{
    static const std::map<int, std::string> currentNames = {
#define ARCADM_TOKEN(name, code) {code, #name},
#include "grammar/CurrentTokens.def"
#undef ARCADM_TOKEN
    };
    static const std::map<int, std::string> legacyNames = {
#define ARCADM_TOKEN(name, code) {code, #name},
#include "grammar/LegacyTokens.def"
#undef ARCADM_TOKEN
    };
    return current ? currentNames : legacyNames;
}

// A code without a name is printed as its number. TOKEN_ is cut only from the front, so TOKEN_SHOW
// becomes SHOW.
std::string nameOf(bool current, int code)
{
    auto it = names(current).find(code);
    std::string name = it == names(current).end() ? std::to_string(code) : it->second;
    return name.rfind("TOKEN_", 0) == 0 ? name.substr(6) : name;
}

std::string quoted(const std::string& text) { return '"' + text + '"'; }

// Quotes make an empty value visible and keep a value with blanks from looking like two entries.
std::string valueText(const std::string& value)
{
    return value.empty() || value.find(' ') != std::string::npos ? quoted(value) : value;
}

// The printed messages: each is "\n", the text and "\n\n".
std::string messageList(const std::string& printed)
{
    // For "\nA\n\n\nB\n\n" the result is "A" "B". Only a double newline ends a message, so a
    // single one inside it is kept.
    std::string out;
    std::size_t pos = 0;
    while (pos < printed.size()) {
        std::size_t start = printed.find_first_not_of('\n', pos);
        if (start == std::string::npos)
            break;
        std::size_t end = printed.find("\n\n", start);
        if (end == std::string::npos)
            end = printed.size();
        out += (out.empty() ? "" : " ") + quoted(printed.substr(start, end - start));
        pos = end;
    }
    return out;
}

ParseContext::Parser parserOf(Grammar grammar)
{
    return grammar == Grammar::Probe ? nxprobeparse : parseNewSyntax;
}

}  // namespace

// A null list is reported before the command is looked at, so options set ahead of a refusal do
// not show.
std::string describe(const CmdObject& cmd, const TokenList* tokens, const std::string& printed)
{
    std::string messages = messageList(printed);
    if (!tokens)
        return "refused" + (messages.empty() ? "" : " " + messages);
    std::ostringstream os;
    if (!cmd.isNewSyntax()) {
        os << "legacy " << (tokens->getCount() ? const_cast<TokenList*>(tokens)->get(0)->getType() : 0);
    } else {
        os << "cmd=" << cmd.getCommandId() << " cpid=" << cmd.getSubTokenId();
        if (cmd.getKind())
            os << " kind=" << cmd.getKind();
        if (cmd.getOutputFormat() == 1)
            os << " json";
        if (cmd.getPageLength())
            os << " page=" << cmd.getPageLength();
        if (cmd.getControllerNumber() != 255)
            os << " ctrl=" << cmd.getControllerNumber();
        // Options are printed by index and not sorted, which is what lets the tests pin the order
        // of appending.
        KeyValueListHandle options(&cmd);
        for (uint32_t i = 0; i < options.size(); ++i)
            os << (i ? " " : " | ") << options.at(i)->getKey() << '=' << valueText(options.at(i)->getValue());
    }
    if (!messages.empty())
        os << " // " << messages;
    return os.str();
}

std::string dumpParse(const std::string& line, Grammar grammar)
{
    ParseContext ctx;
    ctx.currentParser = parserOf(grammar);
    CmdObject cmd;
    testing::internal::CaptureStdout();
    TokenList* tokens = parseCommandLine(ctx, line.c_str(), &cmd);
    std::string printed = testing::internal::GetCapturedStdout();
    // The text is built before the list is deleted, because a legacy line is described by its
    // first token.
    std::string out = describe(cmd, tokens, printed);
    deleteTokenList(tokens);
    return out;
}

std::string dumpTokenize(const std::string& line, Grammar grammar)
{
    ParseContext ctx;
    ctx.currentParser = parserOf(grammar);
    CmdObject cmd;
    std::string out;
    {
        // The inner block keeps the tokenizer alive until its tokens have been described; unlike
        // in dumpParse, the list is not deleted here.
        Tokenizer tokenizer(ctx);
        testing::internal::CaptureStdout();
        TokenList* tokens = tokenizer.tokenize(line, &cmd);
        std::string printed = testing::internal::GetCapturedStdout();
        out = (tokenizer.hasFallenBackToHelp() ? "help: " : "") + describe(cmd, tokens, printed);
    }
    return out;
}

std::string dumpScan(ParseContext& ctx, const std::string& line)
{
    TokenList* list = setScannerInput(ctx, line.c_str());
    yyscan_t scanner = nullptr;
    std::string out;
    if (createScanner(ctx, &scanner) != 0)
        return "no scanner";
    const char* value = nullptr;
    // Code 0 ends the scan. The syntax is read anew for each token, so if it changes within a
    // line, later codes are named from the other table.
    for (int code; (code = scanToken(&value, scanner)) != 0;) {
        out += out.empty() ? "" : " ";
        if (code == 534)
            out += "UNKNOWN";
        else if (code == 353)
            out += "NUMBER#" + std::string(value);
        else
            out += nameOf(ctx.currentSyntax, code) + ":" + value;
    }
    // The output already holds copies, so the texts can go once the scanner is destroyed. The
    // context outlives this call, hence its token pointer is cleared after the list is deleted.
    destroyScanner(scanner);
    ctx.releaseTexts();
    deleteTokenList(list);
    ctx.tokens = nullptr;
    return out;
}

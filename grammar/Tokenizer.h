// Turns one command line into a filled command object and its token list;
// a line that does not parse is replaced by the general help line.
#pragma once

#include <string>

#include "base/CmdObject.h"
#include "grammar/ParseContext.h"
#include "grammar/Token.h"

class Tokenizer {
public:
    Tokenizer() : Tokenizer(ParseContext::program()) {}
    explicit Tokenizer(ParseContext& context) : ctx(context) {}
    virtual ~Tokenizer() { deleteTokenList(tokens); }

    Tokenizer(const Tokenizer&) = delete;
    Tokenizer& operator=(const Tokenizer&) = delete;

    // The tokens of the line, or of the help line when the line did not parse
    // (null only when that fails too). The tokenizer keeps them.
    TokenList* tokenize(const std::string& line, CmdObject* cmd);
    int hasFallenBackToHelp() const { return fellBackToHelp; }
    TokenList* getTokens() const { return tokens; }

private:
    ParseContext& ctx;
    int32_t fellBackToHelp = 0;
    TokenList* tokens = nullptr;
};

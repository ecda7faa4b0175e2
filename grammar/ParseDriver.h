// The parse driver: the legacy grammar first, then the current one, over the
// same line.
#pragma once

#include "base/CmdObject.h"
#include "grammar/ParseContext.h"
#include "grammar/Token.h"

// The tokens of the accepted line (the caller owns them), or null when neither
// grammar accepted it or it was the legacy version word. The current grammar
// fills cmd; a legacy line leaves it untouched (its new-syntax flag false).
TokenList* parseCommandLine(ParseContext& ctx, const char* line, CmdObject* cmd);
TokenList* parseCommandLine(const char* line, CmdObject* cmd);

// 0 accepted; 1 syntax error; 2 stack exhausted; -1 no legacy command word.
int parseLegacySyntax(ParseContext* ctx, void* scanner);
// 0 accepted; 1 syntax error or a refusing action; 2 "memory exhausted".
int parseNewSyntax(ParseContext* ctx, void* scanner);

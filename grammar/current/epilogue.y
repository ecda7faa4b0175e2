
%%

/* Appended after the last fragment: the report of a syntax error. */

static const char* symbolName(yysymbol_kind_t symbol)
{
    if (symbol == YYSYMBOL_YYEOF)
        return "$end";
    if (symbol == YYSYMBOL_YYUNDEF)
        return "$undefined";
    return yysymbol_name(symbol);
}

// "syntax error, unexpected X", then ", expecting A" and " or B" for up to
// four terminals the state would have accepted (none when there are more), in
// the order the terminals are declared.
static int yyreport_syntax_error(const yypcontext_t* context, ParseContext*, void* scanner)
{
    std::string message = "syntax error";
    yysymbol_kind_t lookahead = yypcontext_token(context);
    if (lookahead != YYSYMBOL_YYEMPTY) {
        message += ", unexpected ";
        message += symbolName(lookahead);
        yysymbol_kind_t expected[4];
        int count = yypcontext_expected_tokens(context, expected, 4);
        for (int i = 0; i < count; ++i) {
            message += i == 0 ? ", expecting " : " or ";
            message += symbolName(expected[i]);
        }
    }
    reportParseError(scanner, message.c_str());
    return 0;
}

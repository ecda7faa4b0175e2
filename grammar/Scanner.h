// The scanner's entry points. A scanner (the per-pass scan object) reads the
// input that setScannerInput gave the context it was created with.
#pragma once

#include "grammar/ParseContext.h"

#ifndef YY_TYPEDEF_YY_SCANNER_T
#define YY_TYPEDEF_YY_SCANNER_T
typedef void* yyscan_t;
#endif

// 0 on success; 1 with errno set (ENOMEM, or EINVAL for a null argument).
int createScanner(ParseContext& ctx, yyscan_t* scanner);
// Frees the scanner's buffers and the scanner itself; returns 0.
int destroyScanner(yyscan_t scanner);
// The code of the next token, 0 at the end of the input; *lval gets a copy of
// the token's text, valid until the pass ends.
int scanToken(const char** lval, yyscan_t scanner);
// The text of the last match.
const char* scannerText(yyscan_t scanner);

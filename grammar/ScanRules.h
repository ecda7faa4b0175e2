// What the scanner does with each kind of match: it classifies the text,
// records the token, hands the parser a copy of the text and picks the next
// start state. The flex rules only dispatch here.
#pragma once

#include "grammar/ParseContext.h"

enum class ScanState { FirstWord, Keyword, Value };

// The code to return to the parser, or kNoToken to go on scanning.
inline constexpr int kNoToken = -1;

struct ScanStep {
    int code;
    ScanState state;
};

ScanStep scanFirstWord(ParseContext& ctx, const char* text, const char** value);
ScanStep scanWord(ParseContext& ctx, const char* text, const char** value);
ScanStep scanKeywordNewLine(ParseContext& ctx);
ScanStep scanPunctuation(ParseContext& ctx);
ScanStep scanRange(ParseContext& ctx, const char* text, const char** value);
ScanStep scanNegativeNumber(ParseContext& ctx, const char* text, const char** value);
ScanStep scanDecimalNumber(ParseContext& ctx, const char* text, const char** value);
ScanStep scanNumber(ParseContext& ctx, const char* text, const char** value);
ScanStep scanQuestionMark(ParseContext& ctx, const char* text, const char** value);
// ":" and "=": open the value state when a value keyword came before.
ScanStep scanAssign(ParseContext& ctx, int code, const char* text, ScanState state, const char** value);
// "[252:1, 252:2]" and "[1,2,3]": the code says which of the two lists.
ScanStep scanBracketList(ParseContext& ctx, int code, const char* text, const char** value);
ScanStep scanQuotedText(ParseContext& ctx, const char* text, const char** value);
// "," and "/": tokens of the current syntax only.
ScanStep scanSeparator(ParseContext& ctx, int code, const char* text, const char** value);
ScanStep scanValue(ParseContext& ctx, const char* text, const char** value);

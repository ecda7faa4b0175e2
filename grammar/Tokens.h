// The token codes of both grammars as named constants, for the code around the
// parsers (scanner, keyword tables, parse driver). The grammars declare the same
// two tables as their terminals.
#pragma once

// The current grammar's codes: option keys, command ids and processor ids.
namespace cur {
enum : int {
#define ARCADM_TOKEN(name, code) name = code,
#include "grammar/CurrentTokens.def"
#undef ARCADM_TOKEN
};
// Help tags that no typed word gives: only rows of the help table carry them.
enum : int {
    TOKEN_TAG_SUMMARY = 773,
    TOKEN_TAG_TL = 797,
};
}  // namespace cur

// The legacy grammar's codes; 1 to 178 are its command words.
namespace leg {
enum : int {
#define ARCADM_TOKEN(name, code) name = code,
#include "grammar/LegacyTokens.def"
#undef ARCADM_TOKEN
};
}  // namespace leg

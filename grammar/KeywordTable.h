// The two keyword tables that turn words into token codes, and their lookup.
#pragma once

#include <cstddef>
#include <cstdint>

struct KeywordRow {
    uint16_t context;  // 0: first word of a line only; 0xFFFF: any position
    const char* word;  // compared ignoring case
    uint16_t code;
    uint16_t nextContext;  // first words: any non-zero value; others 0xFFFF or 2 (value state)
};

constexpr uint16_t kAnyKeywordContext = 0xFFFF;
constexpr uint16_t kValueStateContext = 2;

extern const KeywordRow currentKeywords[];
extern const std::size_t currentKeywordsSize;
extern const KeywordRow legacyKeywords[];
extern const std::size_t legacyKeywordsSize;

// The code of the first row whose context is the given one or any and whose
// word matches; 534 (unknown) when none does, and then nextContext is left alone.
int lookupKeyword(bool currentSyntax, uint16_t context, const char* word, uint16_t* nextContext);

/*
 * Finds a word's token code by scanning the keyword table of the chosen syntax from the top, so
 * row order decides when several rows match.
 */
#include <strings.h>

#include "grammar/KeywordTable.h"
#include "grammar/Tokens.h"

int lookupKeyword(bool currentSyntax, uint16_t context, const char* word, uint16_t* nextContext)
{
    const KeywordRow* rows = currentSyntax ? currentKeywords : legacyKeywords;
    std::size_t count = currentSyntax ? currentKeywordsSize : legacyKeywordsSize;
    for (std::size_t i = 0; i < count; ++i) {
        const KeywordRow& row = rows[i];
        if ((row.context == context || row.context == kAnyKeywordContext) &&
            strcasecmp(row.word, word) == 0) {
            // Null is accepted here, for callers that need only the code.
            if (nextContext)
                *nextContext = row.nextContext;
            return row.code;
        }
    }
    return cur::TOKEN_UNKNOWN;
}

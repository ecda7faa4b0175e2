// The two keyword tables and the two token tables.
#include <gtest/gtest.h>
#include <strings.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "grammar/KeywordTable.h"
#include "grammar/Tokens.h"

namespace {

// Guards the token and keyword tables that the scanner and both grammars depend on. The token
// definitions are expanded into arrays and checked for unique names and codes, and some codes are
// pinned to their numbers. The keyword rows are then checked for repeats and counted, and
// lookupKeyword is run on chosen words to see which row wins in which table and context.
struct TokenRow {
    const char* name;
    int code;
};
// The macro turns each entry of the included list into a name string and its code, so a token
// added to the list is checked without a change here.
const TokenRow kCurrentTokens[] = {
#define ARCADM_TOKEN(name, code) {#name, code},
#include "grammar/CurrentTokens.def"
#undef ARCADM_TOKEN
};
// Kept apart from the current tokens because the two number ranges overlap: code 1 is
// TOKEN_APPVERSION here and TOKEN_CPID_HELP there.
const TokenRow kLegacyTokens[] = {
#define ARCADM_TOKEN(name, code) {#name, code},
#include "grammar/LegacyTokens.def"
#undef ARCADM_TOKEN
};

// Within one grammar every name and every code is unique, and codes stay in
// the grammar's range (above it a code is no terminal).
template <std::size_t N>
void expectUniqueCodes(const TokenRow (&rows)[N], int highest)
{
    std::set<int> codes;
    std::set<std::string> names;
    for (const TokenRow& row : rows) {
        // insert() reports false in second when the value is already in the set. EXPECT lets the
        // loop go on, so one run lists every clash.
        EXPECT_TRUE(codes.insert(row.code).second) << "duplicate code " << row.code << " of " << row.name;
        EXPECT_TRUE(names.insert(row.name).second) << "duplicate name " << row.name;
        // Code 0 is excluded because a yacc-style parser reads it as the end of input.
        EXPECT_GT(row.code, 0) << row.name;
        EXPECT_LE(row.code, highest) << row.name;
    }
}

TEST(TokenTables, CodesAreUniqueWithinEachGrammar)
{
    // The bounds are inclusive. A token numbered above its bound fails here until the bound is
    // raised along with the grammar.
    expectUniqueCodes(kCurrentTokens, 1011);
    expectUniqueCodes(kLegacyTokens, 535);
}

TEST(TokenTables, FixedCodes)
{
    // Expected descriptions in the grammar tests spell these codes as plain numbers, such as
    // "cmd=131" and "541=0", so renumbering a token would break those tables too.
    EXPECT_EQ(cur::TOKEN_SHOW, 131);
    EXPECT_EQ(cur::TOKEN_OBJ_CONTROLLER, 541);
    EXPECT_EQ(cur::TOKEN_OBJ_ALL, 706);
    EXPECT_EQ(cur::TOKEN_LOG_FILE, 924);
    EXPECT_EQ(cur::TOKEN_ZRONLY, 930);
    EXPECT_EQ(cur::TOKEN_NOLOG, 348);
    EXPECT_EQ(cur::TOKEN_JSON, 571);
    EXPECT_EQ(cur::TOKEN_CPID_HELP, 1);
    EXPECT_EQ(cur::TOKEN_CPID_DIAG_BUFF, 115);
    EXPECT_EQ(leg::TOKEN_APPVERSION, 1);
    EXPECT_EQ(leg::TOKEN_ADPALLINFO, 2);
    EXPECT_EQ(leg::TOKEN_UNKNOWN, 534);
}

// Rows that repeat a word of the same kind could never match: a table with
// one is a transcription slip.
void expectNoRepeatedWord(const KeywordRow* rows, std::size_t count, std::size_t first, std::size_t any)
{
    std::size_t firstRows = 0, anyRows = 0;
    // The context is part of the key because a word may have both a first-word row and a later
    // one: V is 120 as the first word and TOKEN_OBJ_VD after it.
    std::set<std::pair<uint16_t, std::string>> seen;
    for (std::size_t i = 0; i < count; ++i) {
        // Lookup ignores case, so words are compared in upper case; "Show" and "SHOW" in the same
        // context would count as a repeat.
        std::string upper = rows[i].word;
        for (char& c : upper)
            c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        EXPECT_TRUE(seen.insert({rows[i].context, upper}).second) << rows[i].word;
        (rows[i].context == 0 ? firstRows : anyRows)++;
        // Context 0 stands for the first word of a line, so a first-word row has to lead to some
        // other context.
        if (rows[i].context == 0)
            EXPECT_NE(rows[i].nextContext, 0) << rows[i].word;
        else
            EXPECT_TRUE(rows[i].nextContext == 0xFFFF || rows[i].nextContext == 2) << rows[i].word;
    }
    // The counts catch a row that was lost or added, which the check for repeats cannot see.
    EXPECT_EQ(firstRows, first);
    EXPECT_EQ(anyRows, any);
}

TEST(KeywordTables, EveryRowCanMatch)
{
    expectNoRepeatedWord(currentKeywords, currentKeywordsSize, 144, 767);
    expectNoRepeatedWord(legacyKeywords, legacyKeywordsSize, 158, 350);
}

// The current table's rows with legacy codes carry codes the current grammar
// does not name, so no current rule can accept them.
TEST(KeywordTables, LegacyCodesOfTheCurrentTableAreNoCurrentTerminals)
{
    std::set<int> named;
    for (const TokenRow& row : kCurrentTokens)
        named.insert(row.code);
    for (const char* word : {"A", "AALL", "L", "PAGEBRK", "SILENT", "APPLOGFILE", "LEGACY", "ENDOFFSET"}) {
        // A context other than 0 keeps the word from being looked up as a first word. The next
        // context is of no interest here, hence the null pointer.
        int code = lookupKeyword(true, 0xFFFF, word, nullptr);
        // Shows that the word has a row at all; without this, the check on its code would say
        // nothing about the table.
        EXPECT_NE(code, cur::TOKEN_UNKNOWN) << word;
        EXPECT_EQ(named.count(code), 0u) << word;
    }
}

struct LookupCase {
    bool current;
    uint16_t context;
    const char* word;
    int code;
    // An int, not uint16_t, so that the negative markers stay distinct from real contexts: -1
    // stored in 16 bits would equal 0xFFFF.
    int nextContext;  // -1: not written; -2: a first-word row's own value
};
// gtest prints the parameter of a failing test with this, for example V@65296 for kLater, instead
// of raw bytes.
std::ostream& operator<<(std::ostream& os, const LookupCase& c) { return os << c.word << '@' << c.context; }

class Lookup : public testing::TestWithParam<LookupCase> {};

TEST_P(Lookup, FindsTheFirstMatchingRow)
{
    const LookupCase& c = GetParam();
    // A value that no row in these cases gives, so finding it unchanged proves that a failed
    // lookup wrote nothing.
    uint16_t next = 0x1234;
    EXPECT_EQ(lookupKeyword(c.current, c.context, c.word, &next), c.code);
    // First-word rows have differing next contexts, so only the range is checked; kLater lies
    // inside it.
    if (c.nextContext == -2)
        EXPECT_TRUE(next >= 0xFF01 && next <= 0xFFEF) << next;
    else
        EXPECT_EQ(next, c.nextContext == -1 ? 0x1234 : c.nextContext);
}

constexpr uint16_t kLater = 0xFF10;  // the context after any first word

// Several words appear twice to show what decides the result. PAGE changes its code with the
// table, and V with the context as well. ADPALLINFO is known to the current table only as a first
// word, while SHOW has a row that also matches at context 0 and gives 0xFFFF rather than a
// first-word value.
const LookupCase kLookups[] = {
    {true, 0, "V", 120, -2},
    {true, kLater, "V", cur::TOKEN_OBJ_VD, 0xFFFF},
    {false, 0, "V", leg::TOKEN_APPVERSION, -2},
    {false, kLater, "V", cur::TOKEN_UNKNOWN, -1},
    {true, kLater, "PAGE", cur::TOKEN_PAGE, 0xFFFF},
    {false, kLater, "PAGE", leg::TOKEN_PAGEBRK, 0xFFFF},
    {true, kLater, "DISABLE", cur::TOKEN_DISABLE, 0xFFFF},
    {false, kLater, "DISABLE", leg::TOKEN_DISABLE, 0xFFFF},
    {true, kLater, "KEYID", cur::TOKEN_KEYID, 0xFFFF},
    {false, kLater, "KEYID", leg::TOKEN_KEYID, 2},
    {true, kLater, "show", cur::TOKEN_SHOW, 0xFFFF},
    {true, kLater, "Show", cur::TOKEN_SHOW, 0xFFFF},
    {true, kLater, "cachedbadbbu", cur::TOKEN_CACHE_BADBBU, 0xFFFF},
    {true, kLater, "RAID0", cur::TOKEN_UNKNOWN, -1},
    {true, kLater, "ADPALLINFO", cur::TOKEN_UNKNOWN, -1},
    {true, 0, "adpallinfo", cur::TOKEN_CPID_ADD_VD, -2},
    {true, kLater, "LOGFILE", cur::TOKEN_SET_LOG_FILE_NAME, 2},
    {true, kLater, "PAGETYPE", cur::TOKEN_PAGETYPE, 2},
    {false, kLater, "F", leg::TOKEN_FILE, 2},
    {true, kLater, "F", cur::TOKEN_FOREIGN, 0xFFFF},
    {true, kLater, "\\", cur::TOKEN_SLASH, 0xFFFF},
    {true, 0, "SHOW", cur::TOKEN_SHOW, 0xFFFF},
};
INSTANTIATE_TEST_SUITE_P(BothTables, Lookup, testing::ValuesIn(kLookups));

}  // namespace

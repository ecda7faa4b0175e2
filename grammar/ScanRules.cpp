/*
 * Decides what each piece of matched text means on a command line and which scanner state follows,
 * keeping its memory between calls in ParseContext. A line starts in scanFirstWord, which sets the
 * keyword context for later lookups. scanWord then marks keywords that expect a value, scanAssign
 * turns that mark into the value state, and scanValue decides whether the value is still a
 * keyword. The order in which these calls set and clear the flags therefore matters. The legacy
 * syntax also passes through here: it drops a leading dash in lookups, skips stray punctuation and
 * opens many values without waiting for ":" or "=".
 */
#include "grammar/ScanRules.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "base/SecretText.h"
#include "grammar/KeywordTable.h"
#include "grammar/ScannerText.h"
#include "grammar/Tokens.h"

namespace {

// First words after which a value may itself be a keyword (help, J, page...).
constexpr int kFirstWordValueCodes[] = {
    leg::TOKEN_LDSETPROP,
    leg::TOKEN_CFGFOREIGN,
    leg::TOKEN_CHANGESECURITYKEY,
    leg::TOKEN_CREATESECURITYKEY,
    leg::TOKEN_SETKEYID,
    leg::TOKEN_VERIFYSECURITYKEY,
    leg::TOKEN_CFGTIERLYNADD,
    cur::TOKEN_OFFSET,
    cur::TOKEN_SET_LOG_FILE_NAME,
    cur::TOKEN_OLDSECURITYKEY,
    cur::TOKEN_PASSPHRASE,
    cur::TOKEN_LEVEL,
    cur::TOKEN_SASADDRESS,
    cur::TOKEN_FIRMWARE,
    cur::TOKEN_FWPRODID,
    cur::TOKEN_SSID,
    cur::TOKEN_SASADD,
    cur::TOKEN_SASADDHI,
    cur::TOKEN_SASADDLOW,
    cur::TOKEN_TRACERNUMBER,
    cur::TOKEN_BOARDNAME,
    cur::TOKEN_ASSEMBLYNUMBER,
    cur::TOKEN_VER,
    cur::TOKEN_SLAVEADDRESS,
    cur::TOKEN_CONNECTOR_NAME,
    cur::TOKEN_FILEPATHONE,
    cur::TOKEN_FILEPATHTWO,
    cur::TOKEN_LOG_FILE,
    cur::TOKEN_SUBJECT,
    cur::TOKEN_FOLDER,
    cur::TOKEN_PROD_MASK,
    cur::TOKEN_IOP_MASK,
    cur::TOKEN_IR_MASK,
    cur::TOKEN_PL_MASK,
    cur::TOKEN_MASTER,
    cur::TOKEN_EVENTLOGQUALIFIER,
    cur::TOKEN_EVENTVALUE,
    cur::TOKEN_LOGINFO,
    cur::TOKEN_IOCSTATUS,
    cur::TOKEN_SENSEKEY,
    cur::TOKEN_ASC,
    cur::TOKEN_ASCQ,
};
// First words whose next word is a value.
constexpr int kFirstWordOpensValue[] = {leg::TOKEN_ADPSETSASA, leg::TOKEN_ADPSETSUBOEMID};

// Keywords that take a value after ":" or "=" (or at once, in the legacy pass).
constexpr int kValueKeywordCodes[] = {
    cur::TOKEN_OFFSET,
    cur::TOKEN_SET_LOG_FILE_NAME,
    cur::TOKEN_KEYID,
    cur::TOKEN_OLDSECURITYKEY,
    cur::TOKEN_PASSPHRASE,
    cur::TOKEN_SECURITYKEY,
    cur::TOKEN_LEVEL,
    cur::TOKEN_SASADDRESS,
    cur::TOKEN_FIRMWARE,
    cur::TOKEN_FWPRODID,
    cur::TOKEN_SSID,
    cur::TOKEN_SASADD,
    cur::TOKEN_SASADDHI,
    cur::TOKEN_SASADDLOW,
    cur::TOKEN_TRACERNUMBER,
    cur::TOKEN_ASSEMBLYNUMBER,
    cur::TOKEN_VER,
    cur::TOKEN_SLAVEADDRESS,
    cur::TOKEN_CONNECTOR_NAME,
    cur::TOKEN_FILEPATHONE,
    cur::TOKEN_FILEPATHTWO,
    cur::TOKEN_LOG_FILE,
    cur::TOKEN_SUBJECT,
    cur::TOKEN_FOLDER,
    cur::TOKEN_PROD_MASK,
    cur::TOKEN_IOP_MASK,
    cur::TOKEN_IR_MASK,
    cur::TOKEN_PL_MASK,
    cur::TOKEN_MASTER,
    cur::TOKEN_EVENTLOGQUALIFIER,
    cur::TOKEN_EVENTVALUE,
    cur::TOKEN_LOGINFO,
    cur::TOKEN_IOCSTATUS,
    cur::TOKEN_SENSEKEY,
    cur::TOKEN_ASC,
    cur::TOKEN_ASCQ,
};
// Keywords whose value follows at once.
constexpr int kOpensValueCodes[] = {leg::TOKEN_STARTOFFSET, leg::TOKEN_ENDOFFSET, leg::TOKEN_SNAPSHOT_NAME,
                                    leg::TOKEN_VIEW_NAME};
// Keywords that take a value at once only after a first word that allows it.
constexpr int kMaybeValueCodes[] = {cur::TOKEN_KEY, cur::TOKEN_NAME, cur::TOKEN_FILEPATH};

template <std::size_t N>
bool among(const int (&codes)[N], int code)
{
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

// Wipes a copy of typed text when the scan step ends: any text may be a key.
struct WipedCopy {
    // The guard only holds a reference, so declare it after the string it wipes: locals are
    // destroyed in reverse order, and the wipe has to run while the string still exists.
    std::string& text;
    ~WipedCopy() { wipeText(text); }
};

std::string trimmed(const char* text)
{
    std::string s(text);
    // The trims write terminators into the buffer but leave the string's own length alone, so the
    // resize is needed. "  vd " has length 5, becomes "vd" plus a terminator in place, and only
    // then shrinks to length 2.
    trimTrailingSpace(s.data());
    trimLeadingSpace(s.data());
    s.resize(std::strlen(s.c_str()));
    return s;
}

// The word past one leading dash (legacy pass only), trimmed again.
std::string lookupForm(const ParseContext& ctx, const std::string& word)
{
    // Only one dash goes: in the legacy pass "-h" is looked up as "h" and "--h" as "-h".
    if (ctx.currentSyntax || word.empty() || word[0] != '-')
        return word;
    return trimmed(word.c_str() + 1);
}

void appendText(ParseContext& ctx, int code, const std::string& text)
{
    // The list holds raw pointers: deleteTokenList frees the tokens, and each token owns its
    // value. ctx.tokens must already point to a list.
    ctx.tokens->add(new Token(code, new TokenValueStr(text)));
}

// Records no token and leaves the parser's value alone; the caller chooses only the state.
ScanStep unknown(ScanState state) { return {cur::TOKEN_UNKNOWN, state}; }

// The code of a typed word in the current keyword context. A keyword is
// recorded in the token list and its typed text becomes the parser's value;
// an unknown word leaves both, and next, alone.
int lookupTypedWord(ParseContext& ctx, const char* text, const char** value, uint16_t* next)
{
    std::string typed = trimmed(text);
    std::string word = lookupForm(ctx, typed);
    WipedCopy wipeTyped{typed};
    WipedCopy wipeWord{word};
    int code = lookupKeyword(ctx.currentSyntax, ctx.keywordContext, word.c_str(), next);
    if (code != cur::TOKEN_UNKNOWN) {
        // The two texts can differ in the legacy pass: for "-h" the recorded token holds "h",
        // while the parser's value keeps the dash.
        appendText(ctx, code, word);
        *value = ctx.keepText(typed);
    }
    return code;
}

// A token whose recorded text and semantic value are the same.
ScanStep textToken(ParseContext& ctx, int code, std::string text, ScanState state, const char** value)
{
    WipedCopy wipe{text};
    appendText(ctx, code, text);
    *value = ctx.keepText(text);
    return {code, state};
}

}  // namespace

ScanStep scanFirstWord(ParseContext& ctx, const char* text, const char** value)
{
    uint16_t next = 0;
    int code = lookupTypedWord(ctx, text, value, &next);
    if (code == cur::TOKEN_UNKNOWN)
        return unknown(ScanState::FirstWord);
    // Later words are looked up in the context chosen here. An unknown word has already returned,
    // so it leaves the context alone and the next word is again read as a first word.
    ctx.keywordContext = next;
    if (among(kFirstWordValueCodes, code)) {
        // Two later steps read this flag: scanWord lets value keywords open the value state at
        // once, and scanValue checks the value against the keyword table.
        ctx.valueMayBeKeyword = true;
        return {code, ScanState::Keyword};
    }
    if (code == leg::TOKEN_LEGACY) {
        ctx.valueMayBeKeyword = true;
        return {code, ScanState::Value};
    }
    return {code, among(kFirstWordOpensValue, code) ? ScanState::Value : ScanState::Keyword};
}

ScanStep scanWord(ParseContext& ctx, const char* text, const char** value)
{
    uint16_t next = 0;
    int code = lookupTypedWord(ctx, text, value, &next);
    if (code == cur::TOKEN_UNKNOWN)
        return unknown(ScanState::Keyword);

    ScanState state = ScanState::Keyword;
    if (among(kValueKeywordCodes, code)) {
        // With neither condition met the value has to wait: the state stays Keyword, and
        // valuePending tells scanAssign to open the value when ":" or "=" arrives.
        if (ctx.valueMayBeKeyword || !ctx.currentSyntax)
            state = ScanState::Value;
        ctx.valuePending = true;
    } else if (among(kOpensValueCodes, code)) {
        state = ScanState::Value;
    } else if (among(kMaybeValueCodes, code)) {
        if (ctx.valueMayBeKeyword)
            state = ScanState::Value;
        ctx.valuePending = true;
    } else if (code == cur::TOKEN_MIRROR) {
        ctx.mirrorSeen = true;
    } else if (code == cur::TOKEN_SOURCE_PATH) {
        if (ctx.valueMayBeKeyword)
            state = ScanState::Value;
        // After a mirror keyword no value is marked as pending here, so a following ":" or "="
        // keeps the state its caller passed unless an earlier keyword is still waiting.
        if (!ctx.mirrorSeen)
            ctx.valuePending = true;
    } else {
        if (code == leg::TOKEN_LEGACY) {
            ctx.valueMayBeKeyword = true;
            state = ScanState::Value;
        }
        // Unlike in scanFirstWord, next is not stored as the context. It is only a signal: a
        // lookup that yields anything but kAnyKeywordContext opens the value state.
        if (next != kAnyKeywordContext)
            state = ScanState::Value;
    }
    return {code, state};
}

ScanStep scanKeywordNewLine(ParseContext& ctx)
{
    // Without the reset, the first word of the next line would be looked up in the context of the
    // previous command.
    ctx.keywordContext = 0;
    return {kNoToken, ScanState::FirstWord};
}

ScanStep scanPunctuation(ParseContext& ctx)
{
    // The same character is an unknown token in the current syntax and is silently skipped in the
    // legacy one.
    return ctx.currentSyntax ? unknown(ScanState::Keyword) : ScanStep{kNoToken, ScanState::Keyword};
}

ScanStep scanRange(ParseContext& ctx, const char* text, const char** value)
{
    return textToken(ctx, cur::TOKEN_RANGE_OF_NUMBERS, trimmed(text), ScanState::Keyword, value);
}

ScanStep scanNegativeNumber(ParseContext& ctx, const char* text, const char** value)
{
    return textToken(ctx, cur::TOKEN_NEGATIVE_NUMBER, trimmed(text), ScanState::Keyword, value);
}

ScanStep scanDecimalNumber(ParseContext& ctx, const char* text, const char** value)
{
    return textToken(ctx, cur::TOKEN_DEC_NUMBER, trimmed(text), ScanState::Keyword, value);
}

ScanStep scanNumber(ParseContext& ctx, const char* text, const char** value)
{
    // strtol reports overflow through errno but does not clear it, hence the reset. The largest
    // number taken is 2147483646; 2147483647 and -1 come back as unknown, with nothing recorded.
    errno = 0;
    long n = std::strtol(text, nullptr, 10);
    if (errno == ERANGE || n > 0x7FFFFFFE || n == -1)
        return unknown(ScanState::Keyword);
    ctx.tokens->add(new Token(cur::TOKEN_NUMBER, new TokenValueInt(static_cast<int32_t>(n))));
    *value = ctx.keepText(trimmed(text));
    return {cur::TOKEN_NUMBER, ScanState::Keyword};
}

ScanStep scanQuestionMark(ParseContext& ctx, const char* text, const char** value)
{
    return textToken(ctx, cur::TOKEN_Q_MARK, trimmed(text), ScanState::Keyword, value);
}

ScanStep scanAssign(ParseContext& ctx, int code, const char* text, ScanState state, const char** value)
{
    // The caller's state holds only when no keyword is waiting for a value. The mark is cleared
    // either way, so one keyword opens at most one value through this path.
    if (ctx.valuePending) {
        ctx.valueAfterAssign = true;
        state = ScanState::Value;
    }
    ctx.valuePending = false;
    size_t length = std::strlen(text);
    // This needs the untrimmed match: "= " sets the flag and "=" clears it. scanValue uses the
    // difference to tell a separate word from an attached value.
    ctx.assignEndedWord = length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t');
    return textToken(ctx, code, trimmed(text), state, value);
}

ScanStep scanBracketList(ParseContext& ctx, int code, const char* text, const char** value)
{
    // The match must begin with the bracket. "[ 1,2 ]" becomes "1,2 ]", then "1,2 ", then "1,2";
    // the token records "1,2", while the parser's value is "[1,2", with the opening bracket only.
    std::string inner = trimmed(text + 1);  // past "[", without trailing blanks
    WipedCopy wipe{inner};
    if (!inner.empty())
        inner.pop_back();  // the closing "]"
    inner = trimmed(inner.c_str());
    appendText(ctx, code, inner);
    *value = ctx.keepText("[" + inner);
    return {code, ScanState::Keyword};
}

ScanStep scanQuotedText(ParseContext& ctx, const char* text, const char** value)
{
    std::string quoted = trimmed(text);
    WipedCopy wipe{quoted};
    // Blanks inside the quotes survive, since only the text around them is trimmed. The length
    // check keeps size() - 2 from wrapping around; an empty pair of quotes gives an empty
    // constant.
    std::string inner = quoted.size() >= 2 ? quoted.substr(1, quoted.size() - 2) : std::string();
    return textToken(ctx, cur::TOKEN_ALPHANUM_CONSTANT, std::move(inner), ScanState::Keyword, value);
}

ScanStep scanSeparator(ParseContext& ctx, int code, const char* text, const char** value)
{
    if (!ctx.currentSyntax)
        return {kNoToken, ScanState::Keyword};
    return textToken(ctx, code, trimmed(text), ScanState::Keyword, value);
}

ScanStep scanValue(ParseContext& ctx, const char* text, const char** value)
{
    std::string typed = trimmed(text);
    WipedCopy wipeTyped{typed};
    // Read once and cleared, so a blank after ":" or "=" affects only the value that comes next.
    bool ownWord = ctx.assignEndedWord;
    ctx.assignEndedWord = false;
    // After "= " a lone J is a keyword and goes through scanWord; in "=J" it is treated like other
    // values.
    if (ownWord && typed == "J") {
        ctx.valueAfterAssign = false;
        return scanWord(ctx, text, value);
    }
    if (!ctx.valueMayBeKeyword)
        return textToken(ctx, cur::TOKEN_ALPHANUM_CONSTANT, typed, ScanState::Keyword, value);

    // The permission lasts for one value. Later values become constants without a lookup until
    // another keyword grants it again.
    ctx.valueMayBeKeyword = false;
    std::string word = lookupForm(ctx, typed);
    WipedCopy wipeWord{word};
    int code = lookupKeyword(ctx.currentSyntax, ctx.keywordContext, word.c_str(), nullptr);
    ScanState state = ScanState::Keyword;
    switch (code) {
    // These stay keywords even directly after ":" or "=".
    case cur::TOKEN_HELP:
    case cur::TOKEN_HELP_SHT:
    case cur::TOKEN_Q_MARK:
    case cur::TOKEN_KEYID:
        break;
    case cur::TOKEN_PAGE:
    case leg::TOKEN_PAGEBRK:
    case leg::TOKEN_SILENT:
    case cur::TOKEN_NOLOG:
    case cur::TOKEN_JSON:
        // These words are keywords only when no ":" or "=" came before; after one, the same word
        // is plain text.
        if (ctx.valueAfterAssign)
            code = cur::TOKEN_ALPHANUM_CONSTANT;
        break;
    case leg::TOKEN_APP_LOG_FILE_NAME:
        // Another value follows this keyword, so the scanner stays in the value state.
        state = ScanState::Value;
        break;
    default:
        // Even a word the keyword table knows becomes a constant unless it is one of the cases
        // above.
        code = cur::TOKEN_ALPHANUM_CONSTANT;
        break;
    }
    // A constant keeps its leading dash because that is part of the value; a keyword is recorded
    // in its lookup form.
    appendText(ctx, code, code == cur::TOKEN_ALPHANUM_CONSTANT ? typed : word);
    *value = ctx.keepText(typed);
    ctx.valueAfterAssign = false;
    return {code, state};
}

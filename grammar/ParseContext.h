// The state that the scanner, both grammars and the parse driver share while a
// command line is parsed. The program keeps one for the whole run: the mode
// switch and the scanner's flags carry over from one line to the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/CmdObject.h"
#include "grammar/Token.h"

class ParseContext {
public:
    using Parser = int (*)(ParseContext* ctx, void* scanner);

    ParseContext();
    ParseContext(const ParseContext&) = delete;
    ParseContext& operator=(const ParseContext&) = delete;

    // The context of the program's own command lines.
    static ParseContext& program();
    // Tests only: the program's context as a new run starts with it. The
    // options of the lines parsed before go: no command may point to them.
    static void restartProgramForTests();

    // Mode switch: false selects the legacy keyword table and word handling.
    // Set before the first current-grammar pass and never cleared.
    bool currentSyntax = false;

    // Scanner state that no pass resets; only a new line resets the context.
    uint16_t keywordContext = 0;
    bool valueMayBeKeyword = false;
    bool valuePending = false;
    bool valueAfterAssign = false;
    // The "=" ended its word: the value is the next word, which the output
    // keyword J never is.
    bool assignEndedWord = false;
    bool mirrorSeen = false;

    // The rest of the line (the caller's text, which outlives the scan).
    const char* input = nullptr;
    std::size_t inputLeft = 0;

    // The tokens of the current pass, in scanning order.
    TokenList* tokens = nullptr;

    // The command the current grammar fills.
    CmdObject* command = nullptr;

    // Set by the legacy grammar when the line begins with no legacy command word.
    bool legacyNoCommand = false;

    // The drive lists of the creation forms: the enclosure that a slot typed
    // alone takes, and the drives appended since the list or form began.
    int currentEnclosure = 0xFFFF;
    int driveCount = 0;

    // The current grammar's parser; a test may put a parser of its own here.
    Parser currentParser;

    // Keeps a copy of a token's text as a parser's semantic value until the
    // pass ends; the copies are wiped then, as a text may be a key.
    const char* keepText(std::string text);
    void releaseTexts();

    // What the grammar actions do to the command.
    void beginOptions();
    void append(int key, std::string value);
    void appendNumber(int key, long value);
    void setIds(int commandId, int processorId);
    int count(int key) const;
    // Whether an option of the key holds a number at or above the limit.
    bool anyValueAtLeast(int key, long limit) const;
    // Wipes the values of the options that carry a key, a pass phrase or a
    // key id, once the command that used them has run.
    void wipeSecretOptions();

private:
    std::deque<std::string> texts;
    std::unordered_map<int, int> keyCounts;
    // Every option the grammar made. The parsed command and each
    // per-controller copy of it only point to them, so they live as long as
    // the context: the program's, to the end of the run.
    std::vector<std::unique_ptr<KeyValue>> options;
};

// The scanner's input: makes the line the remaining input and a new empty
// token list (capacity 4) the current one, which it returns.
TokenList* setScannerInput(ParseContext& ctx, const char* line);
// Copies up to max bytes of the remaining input into buffer; 0 at the end.
int readScannerInput(ParseContext& ctx, char* buffer, std::size_t max);

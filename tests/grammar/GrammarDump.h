// The grammar tests' parse driver: parses a line as the program does and
// describes the outcome as one line of text, so that every test is a table of
// (line, expected description). Lines are given as the command manager hands
// them over, with the object path already split ("/c0/s3" is "/ c 0/ s 3").
//
// A table of a command form's tests:
//     const LineCase kCases[] = {{"/ c 0 show", "cmd=131 cpid=12 kind=1 | 541=0"}, ...};
// checked with EXPECT_EQ(dumpParse(c.line), c.expected), one parameterised
// test per case (INSTANTIATE_TEST_SUITE_P), so that each runs in a fresh process.
//
// Descriptions:
//   "cmd=131 cpid=15 kind=1 | 541=0 656=3 655=65535"  the current grammar accepted
//        it: command id, processor id, then kind, "json", "page=N", "ctrl=N"
//        when set, then the options in order (an empty value is "")
//   "legacy 2"            the legacy grammar accepted it (the first token's code)
//   "refused \"msg\" ..."  no parse; every message printed, quoted
// Messages printed for an accepted line follow as ` // "msg"`.
#pragma once

#include <ostream>
#include <string>

#include "grammar/ParseContext.h"
#include "grammar/Token.h"

// The current grammar with the test forms of ProbeForms.y.
int nxprobeparse(ParseContext* ctx, void* scanner);

enum class Grammar { Program, Probe };

// One line through parseCommandLine, with a fresh parse context: the
// program's grammar, or the frame with the test forms only.
std::string dumpParse(const std::string& line, Grammar grammar = Grammar::Program);
// The same through a Tokenizer: "help: " comes first when it fell back to the
// general help line, and the description is that of the help line's parse.
std::string dumpTokenize(const std::string& line, Grammar grammar = Grammar::Program);

// The description of a parse made with ctx into cmd; messages is what was printed.
std::string describe(const CmdObject& cmd, const TokenList* tokens, const std::string& messages);

// The tokens a pass scans from the line: "NAME:text" each ("NAME#n" for a
// number), separated by blanks, with names of the table in use and without
// "TOKEN_"; an unknown word is "UNKNOWN". The context decides the pass.
std::string dumpScan(ParseContext& ctx, const std::string& line);

// A case of a table: the line and what it must give.
struct LineCase {
    const char* line;
    const char* expected;
};
inline std::ostream& operator<<(std::ostream& os, const LineCase& c) { return os << '"' << c.line << '"'; }

// Tables of command-form cases. A refused line is pinned by the token its
// syntax error names as unexpected: the expected tokens listed after it follow
// from the whole grammar and change as forms are added.
#pragma once

#include <string>

#include "GrammarDump.h"

// "TOKEN_X" or "$end" of a syntax error, or the whole description of a line
// that got none.
inline std::string unexpectedToken(const std::string& line)
{
    std::string dump = dumpParse(line);
    const std::string head = "refused \"syntax error, unexpected ";
    if (dump.rfind(head, 0) != 0)
        return dump;
    std::size_t end = dump.find_first_of(",\"", head.size());
    return dump.substr(head.size(), end - head.size());
}

#include "grammar/ScannerText.h"

#include <cstring>

namespace {
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
} // namespace

char* trimTrailingSpace(char* text)
{
    std::size_t n = std::strlen(text);
    while (n > 0 && isBlank(text[n - 1]))
        text[--n] = '\0';
    return text;
}

char* trimLeadingSpace(char* text)
{
    std::size_t skip = 0;
    while (isBlank(text[skip]))
        ++skip;
    if (skip)
        std::memmove(text, text + skip, std::strlen(text + skip) + 1);
    return text;
}

char* skipLeadingDash(char* text) { return *text == '-' ? text + 1 : text; }

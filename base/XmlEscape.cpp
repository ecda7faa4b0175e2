/*
 * Escapes text byte by byte; the form returning a string is built on the appending one.
 */
#include "base/XmlEscape.h"

std::string escapeXml(std::string_view text)
{
    std::string out;
    // Only a lower bound: each byte gives at least one character, but "a<b" grows from 3 to 6.
    out.reserve(text.size());
    appendEscapedXml(out, text);
    return out;
}

void appendEscapedXml(std::string& out, std::string_view text)
{
    for (char ch : text) {
        // Where char is signed, bytes from 0x80 up would otherwise compare as negative.
        unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "&quot;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\t':
        case '\n':
        case '\r':
            out += ch;
            break;
        default:
            // Vertical tab and form feed are no XML characters either.
            out += (c < 0x20 || c >= 0x80) ? ' ' : ch;
        }
    }
}

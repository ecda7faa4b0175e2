/*
 * Both public functions share one loop that copies the field and overwrites unwanted bytes in
 * place, so no text changes length.
 */
#include "base/PrintableText.h"

#include <cstring>

namespace {

std::string printable(const char* field, size_t width, bool lines)
{
    if (!field)
        return std::string();
    // strnlen stops at width, so a field filled to its end without a NUL is still read safely.
    std::string text(field, strnlen(field, width));
    for (char& c : text) {
        auto byte = static_cast<unsigned char>(c);
        bool kept = lines && (byte == '\n' || byte == '\t');
        c = kept ? c : printableByte(byte);
    }
    return text;
}

}  // namespace

char printableByte(unsigned char byte)
{
    return byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : kUnprintableByte;
}

std::string printableText(const char* field, size_t width) { return printable(field, width, false); }

std::string printableLines(const char* field, size_t width) { return printable(field, width, true); }

#include "base/PrintableText.h"

namespace {

std::string printable(const char* field, size_t width, bool lines)
{
    std::string text;
    if (!field)
        return text;
    for (size_t i = 0; i < width && field[i] != '\0'; ++i) {
        auto byte = static_cast<unsigned char>(field[i]);
        bool kept = lines && (byte == '\n' || byte == '\t');
        text += kept ? static_cast<char>(byte) : printableByte(byte);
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

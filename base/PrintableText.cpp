#include "base/PrintableText.h"

std::string printableText(const char* field, size_t width)
{
    std::string text;
    if (!field)
        return text;
    for (size_t i = 0; i < width && field[i] != '\0'; ++i) {
        auto byte = static_cast<unsigned char>(field[i]);
        text += byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : kUnprintableByte;
    }
    return text;
}

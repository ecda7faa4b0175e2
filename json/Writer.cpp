#include "json/Writer.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "base/CtMessage.h"
#include "json/OutputSink.h"

namespace json {

int Writer::printf(const char* format, ...)
{
    if (!format)
        return 0;
    va_list args;
    va_start(args, format);
    // Sized from the text itself: long values are never cut.
    std::string text = vformatText(format, args);
    va_end(args);
    return writeText(std::string_view(text));
}

int Writer::writeText(const char* text) { return text ? writeText(std::string_view(text)) : 0; }

int Writer::writeText(std::string_view text)
{
    OutputSink::instance().writeOutput(text);
    return static_cast<int>(text.size());
}

int Writer::putChar(char c) { return writeText(std::string_view(&c, 1)); }

int Writer::putChars(char c, int count)
{
    if (count <= 0)
        return 0;
    // In pieces from a buffer on the stack: indentation comes before every line.
    char run[64];
    std::memset(run, c, sizeof run);
    for (int left = count; left > 0; left -= static_cast<int>(sizeof run))
        writeText(std::string_view(run, std::min<size_t>(static_cast<size_t>(left), sizeof run)));
    return count;
}

}  // namespace json

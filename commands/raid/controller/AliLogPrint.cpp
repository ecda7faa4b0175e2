/*
 * Sends each piece of support log output to printMessage under a format atom, while textf only
 * builds a string, keeping va_start and va_end paired around vformatText.
 */
#include "commands/raid/controller/AliLogPrint.h"

#include <cstdarg>

#include "base/CtMessage.h"

namespace alilog {

void putAs(MessageId atom, const std::string& text) { printMessage(atom, text.c_str()); }

void newline() { printMessage(kPrintNewline); }

void putNumber(int value) { printMessage(kPrintNumber, value); }

std::string textf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = vformatText(format, args);
    va_end(args);
    return text;
}

}  // namespace alilog

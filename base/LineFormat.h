// A printf-style formatter for the common conversions of log lines, without
// the stream set-up of vsnprintf. Anything it does not know is left to
// vsnprintf by the caller.
#pragma once

#include <cstdarg>
#include <cstddef>

// Formats into out (size bytes, terminated) and returns the length, or -1
// when the format holds a conversion it does not handle or the text would
// not fit. It reads a copy of args: the caller's list stays as it was.
int formatLine(char* out, size_t size, const char* format, va_list args);

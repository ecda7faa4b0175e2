#include "base/LineFormat.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace {

struct Conversion {
    bool left = false;
    bool zero = false;
    int width = 0;
    int precision = -1;
    int length = 0;  // -2 hh, -1 h, 0 int, 1 l, 2 ll (z, j, t count as ll)
};

class Out {
public:
    Out(char* out, size_t size) : begin(out), at(out), end(out + size - 1) {}

    bool put(const char* text, size_t n)
    {
        if (static_cast<size_t>(end - at) < n)
            return false;
        std::memcpy(at, text, n);
        at += n;
        return true;
    }

    bool fill(char ch, int n)
    {
        if (n <= 0)
            return true;
        if (end - at < n)
            return false;
        std::memset(at, ch, static_cast<size_t>(n));
        at += n;
        return true;
    }

    // The text padded to the width, with blanks on the left, or on the right for "-".
    bool padded(const Conversion& conv, const char* text, size_t n)
    {
        int pad = conv.width - static_cast<int>(n);
        return (conv.left || fill(' ', pad)) && put(text, n) && (!conv.left || fill(' ', pad));
    }

    int finish()
    {
        *at = '\0';
        return static_cast<int>(at - begin);
    }

private:
    char* begin;
    char* at;
    char* end;
};

// The room digits() writes into: a 64-bit number in base 8 and up.
constexpr size_t kDigitsRoom = 24;

size_t digits(uint64_t value, unsigned base, bool upper, char* buffer)
{
    char* end = std::to_chars(buffer, buffer + kDigitsRoom, value, static_cast<int>(base)).ptr;
    if (upper)
        for (char* c = buffer; c < end; ++c)
            if (*c >= 'a')
                *c = static_cast<char>(*c - 'a' + 'A');
    return static_cast<size_t>(end - buffer);
}

bool number(Out& out, const Conversion& conv, bool negative, uint64_t magnitude, unsigned base, bool upper)
{
    char text[32];
    size_t n = 0;
    if (negative)
        text[n++] = '-';
    n += digits(magnitude, base, upper, text + n);
    if (conv.zero && !conv.left) {
        // Zeros go between the sign and the digits.
        int pad = conv.width - static_cast<int>(n);
        size_t sign = negative ? 1 : 0;
        return out.put(text, sign) && out.fill('0', pad) && out.put(text + sign, n - sign);
    }
    return out.padded(conv, text, n);
}

int64_t signedArgument(const Conversion& conv, va_list* args)
{
    switch (conv.length) {
    case -2:
        return static_cast<signed char>(va_arg(*args, int));
    case -1:
        return static_cast<short>(va_arg(*args, int));
    case 0:
        return va_arg(*args, int);
    case 1:
        return va_arg(*args, long);
    default:
        return va_arg(*args, long long);
    }
}

uint64_t unsignedArgument(const Conversion& conv, va_list* args)
{
    switch (conv.length) {
    case -2:
        return static_cast<unsigned char>(va_arg(*args, unsigned));
    case -1:
        return static_cast<unsigned short>(va_arg(*args, unsigned));
    case 0:
        return va_arg(*args, unsigned);
    case 1:
        return va_arg(*args, unsigned long);
    default:
        return va_arg(*args, unsigned long long);
    }
}

int formatInto(char* out, size_t size, const char* format, va_list* ap)
{
    Out text(out, size);
    const char* p = format;
    while (*p) {
        // One pass finds the next conversion or the end.
        const char* percent = strchrnul(p, '%');
        if (!text.put(p, static_cast<size_t>(percent - p)))
            return -1;
        if (*percent == '\0')
            break;
        p = percent + 1;
        Conversion conv;
        for (;; ++p) {
            if (*p == '-')
                conv.left = true;
            else if (*p == '0')
                conv.zero = true;
            else if (*p == '+' || *p == ' ' || *p == '#' || *p == '\'')
                return -1;
            else
                break;
        }
        while (*p >= '0' && *p <= '9')
            conv.width = conv.width * 10 + (*p++ - '0');
        if (*p == '.') {
            ++p;
            conv.precision = 0;
            while (*p >= '0' && *p <= '9')
                conv.precision = conv.precision * 10 + (*p++ - '0');
        }
        if (*p == '*' || conv.width > 4096 || conv.precision > 4096)
            return -1;
        if (*p == 'h') {
            conv.length = p[1] == 'h' ? -2 : -1;
            p += p[1] == 'h' ? 2 : 1;
        } else if (*p == 'l') {
            conv.length = p[1] == 'l' ? 2 : 1;
            p += p[1] == 'l' ? 2 : 1;
        } else if (*p == 'z' || *p == 'j' || *p == 't') {
            conv.length = 2;
            ++p;
        }
        char conversion = *p;
        if (conversion == '\0')
            return -1;
        ++p;
        // Integers with a precision follow rules of their own.
        if (conv.precision >= 0 && conversion != 's')
            return -1;
        bool ok = true;
        switch (conversion) {
        case 'd':
        case 'i': {
            int64_t value = signedArgument(conv, ap);
            uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
            ok = number(text, conv, value < 0, magnitude, 10, false);
            break;
        }
        case 'u':
            ok = number(text, conv, false, unsignedArgument(conv, ap), 10, false);
            break;
        case 'x':
            ok = number(text, conv, false, unsignedArgument(conv, ap), 16, false);
            break;
        case 'X':
            ok = number(text, conv, false, unsignedArgument(conv, ap), 16, true);
            break;
        case 'c': {
            if (conv.length != 0 || conv.zero)
                return -1;
            char ch = static_cast<char>(va_arg(*ap, int));
            ok = text.padded(conv, &ch, 1);
            break;
        }
        case 's': {
            if (conv.length != 0 || conv.zero)
                return -1;
            const char* s = va_arg(*ap, const char*);
            if (!s)
                return -1;
            size_t n = conv.precision >= 0 ? strnlen(s, static_cast<size_t>(conv.precision)) : std::strlen(s);
            ok = text.padded(conv, s, n);
            break;
        }
        case '%':
            if (conv.left || conv.zero || conv.width || conv.length)
                return -1;
            ok = text.put("%", 1);
            break;
        default:
            return -1;
        }
        if (!ok)
            return -1;
    }
    return text.finish();
}

}  // namespace

int formatLine(char* out, size_t size, const char* format, va_list args)
{
    if (size == 0)
        return -1;
    // A copy of its own, so the helpers can take arguments off it.
    va_list ap;
    va_copy(ap, args);
    int n = formatInto(out, size, format, &ap);
    va_end(ap);
    return n;
}

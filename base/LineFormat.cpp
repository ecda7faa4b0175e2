#include "base/LineFormat.h"

#include <cstdint>
#include <cstring>

namespace {

struct Spec {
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

    // The text padded to the width, blanks on the side the spec asks.
    bool padded(const Spec& spec, const char* text, size_t n)
    {
        int pad = spec.width - static_cast<int>(n);
        return (spec.left || fill(' ', pad)) && put(text, n) && (!spec.left || fill(' ', pad));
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

size_t digits(uint64_t value, unsigned base, bool upper, char* buffer)
{
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char reversed[24];
    size_t n = 0;
    do {
        reversed[n++] = set[value % base];
        value /= base;
    } while (value != 0);
    for (size_t i = 0; i < n; ++i)
        buffer[i] = reversed[n - 1 - i];
    return n;
}

bool number(Out& out, const Spec& spec, bool negative, uint64_t magnitude, unsigned base, bool upper)
{
    char text[32];
    size_t n = 0;
    if (negative)
        text[n++] = '-';
    n += digits(magnitude, base, upper, text + n);
    if (spec.zero && !spec.left) {
        // Zeros go between the sign and the digits.
        int pad = spec.width - static_cast<int>(n);
        size_t sign = negative ? 1 : 0;
        return out.put(text, sign) && out.fill('0', pad) && out.put(text + sign, n - sign);
    }
    return out.padded(spec, text, n);
}

int64_t signedArgument(const Spec& spec, va_list* args)
{
    switch (spec.length) {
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

uint64_t unsignedArgument(const Spec& spec, va_list* args)
{
    switch (spec.length) {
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
        Spec spec;
        for (;; ++p) {
            if (*p == '-')
                spec.left = true;
            else if (*p == '0')
                spec.zero = true;
            else if (*p == '+' || *p == ' ' || *p == '#' || *p == '\'')
                return -1;
            else
                break;
        }
        while (*p >= '0' && *p <= '9')
            spec.width = spec.width * 10 + (*p++ - '0');
        if (*p == '.') {
            ++p;
            spec.precision = 0;
            while (*p >= '0' && *p <= '9')
                spec.precision = spec.precision * 10 + (*p++ - '0');
        }
        if (*p == '*' || spec.width > 4096 || spec.precision > 4096)
            return -1;
        if (*p == 'h') {
            spec.length = p[1] == 'h' ? -2 : -1;
            p += p[1] == 'h' ? 2 : 1;
        } else if (*p == 'l') {
            spec.length = p[1] == 'l' ? 2 : 1;
            p += p[1] == 'l' ? 2 : 1;
        } else if (*p == 'z' || *p == 'j' || *p == 't') {
            spec.length = 2;
            ++p;
        }
        char conversion = *p;
        if (conversion == '\0')
            return -1;
        ++p;
        // Integers with a precision follow rules of their own.
        if (spec.precision >= 0 && conversion != 's')
            return -1;
        bool ok = true;
        switch (conversion) {
        case 'd':
        case 'i': {
            int64_t value = signedArgument(spec, ap);
            uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
            ok = number(text, spec, value < 0, magnitude, 10, false);
            break;
        }
        case 'u':
            ok = number(text, spec, false, unsignedArgument(spec, ap), 10, false);
            break;
        case 'x':
            ok = number(text, spec, false, unsignedArgument(spec, ap), 16, false);
            break;
        case 'X':
            ok = number(text, spec, false, unsignedArgument(spec, ap), 16, true);
            break;
        case 'c': {
            if (spec.length != 0 || spec.zero)
                return -1;
            char ch = static_cast<char>(va_arg(*ap, int));
            ok = text.padded(spec, &ch, 1);
            break;
        }
        case 's': {
            if (spec.length != 0 || spec.zero)
                return -1;
            const char* s = va_arg(*ap, const char*);
            if (!s)
                return -1;
            size_t n = spec.precision >= 0 ? strnlen(s, static_cast<size_t>(spec.precision)) : std::strlen(s);
            ok = text.padded(spec, s, n);
            break;
        }
        case '%':
            if (spec.left || spec.zero || spec.width || spec.length)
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

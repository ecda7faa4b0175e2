/*
 * Reads decimal numbers and ranges from typed text and appends them to the command within the
 * bounds of an ObjectCheck. Both append functions read through readDigits, which caps values at
 * INT_MAX, then apply the limit and the count. A refused range keeps the numbers appended before
 * the failing one.
 */
#include "grammar/ObjectNumbers.h"

#include <cctype>
#include <climits>

namespace {

// Reads the digits at *p, advancing it; false without a digit or past INT_MAX.
bool readDigits(const char** p, long* value)
{
    // Works on a copy, so the caller's pointer and value stay unchanged on failure.
    const char* s = *p;
    if (!std::isdigit(static_cast<unsigned char>(*s)))
        return false;
    long v = 0;
    for (; std::isdigit(static_cast<unsigned char>(*s)); ++s) {
        v = v * 10 + (*s - '0');
        // Testing after each digit keeps v below about ten times INT_MAX, which a 64-bit long
        // holds.
        if (v > INT_MAX)
            return false;
    }
    *p = s;
    *value = v;
    return true;
}

// Timing changes what maxCount 256 means: checked before the append, 256 options fit; checked
// after it, the append that reaches 256 is refused.
bool countRefused(const ParseContext& ctx, const ObjectCheck& check)
{
    return check.maxCount > 0 && ctx.count(check.key) >= check.maxCount;
}

}  // namespace

bool readObjectNumber(const char* text, long* value)
{
    const char* p = text;
    // The whole text must be digits: "12a" fails, although value has been set to 12 by then.
    return text && readDigits(&p, value) && *p == '\0';
}

bool readObjectRange(const char* text, long* first, long* last)
{
    const char* p = text;
    long a = 0, b = 0;
    if (!text || !readDigits(&p, &a) || *p++ != '-' || !readDigits(&p, &b))
        return false;
    *first = a < b ? a : b;
    *last = a < b ? b : a;
    return true;
}

const char* appendObjectNumber(ParseContext& ctx, const ObjectCheck& check, const char* number)
{
    long value = 0;
    if (!readObjectNumber(number, &value) || (check.limit > 0 && value >= check.limit))
        return kInvalidObject;
    if (check.countFirst && countRefused(ctx, check))
        return check.countText;
    // The typed text is kept, so "007" stays "007", whereas a range writes plain numbers.
    ctx.append(check.key, number);
    if (!check.countFirst && countRefused(ctx, check))
        return check.countText;
    return nullptr;
}

const char* appendObjectRange(ParseContext& ctx, const ObjectCheck& check, const char* range)
{
    long first = 0, last = 0;
    if (!readObjectRange(range, &first, &last))
        return kInvalidObjectRange;
    for (long n = first; n <= last; ++n) {
        if (check.limit > 0 && n >= check.limit)
            return kInvalidObjectRange;
        if (check.countFirst && countRefused(ctx, check))
            return check.countText;
        ctx.appendNumber(check.key, n);
        if (!check.countFirst && countRefused(ctx, check))
            return check.countText;
    }
    return nullptr;
}

// Object numbers, lists and ranges of an object path: read without overflow
// and checked against their bounds as they are appended, so that no number
// reaches a processor that its field cannot hold.
#pragma once

#include "grammar/ParseContext.h"

// The grammar's rejection texts: with the trailing blank after a list item or
// a whole list, without it while a range is expanded.
inline constexpr const char* kInvalidObject = "Invalid object range or count ";
inline constexpr const char* kInvalidObjectRange = "Invalid object range or count";

// A decimal number as typed (digits only) that fits an int.
bool readObjectNumber(const char* text, long* value);
// A range "a-b" of two such numbers; the ends come back in ascending order.
// Text after the second number is ignored.
bool readObjectRange(const char* text, long* first, long* last);

// How the numbers of one object key are bounded in one rule.
struct ObjectCheck {
    int key;
    long limit;             // numbers must stay below it; 0 when the rule checks none
    int maxCount;           // how many options of the key the command may hold; 0: any
    bool countFirst;        // the count is checked before an append, else after it
    const char* countText;  // rejection text of the count check
};

// Appends one typed number under check.key; null, or the rejection text.
const char* appendObjectNumber(ParseContext& ctx, const ObjectCheck& check, const char* number);
// Appends every number of a typed range; null, or the rejection text.
const char* appendObjectRange(ParseContext& ctx, const ObjectCheck& check, const char* range);

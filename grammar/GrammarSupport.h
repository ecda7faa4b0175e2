// What the actions of the current grammar use besides the parse context: the
// object-number checks, the value helpers and the error report.
#pragma once

#include <climits>
#include <cstdlib>

#include "grammar/FormValues.h"
#include "grammar/JbodObjects.h"
#include "grammar/ObjectNumbers.h"
#include "grammar/ParseContext.h"
#include "grammar/ParserSupport.h"
#include "grammar/Scanner.h"
#include "grammar/Tokens.h"

// A rule that selects controllers: the command is in the new syntax, kind 1.
inline void markController(ParseContext* ctx)
{
    ctx->command->setNewSyntax(1);
    ctx->command->setKind(1);
}

// page=N: the value as a decimal number; a text that is no number gives 0.
inline int pageLengthOf(const char* text)
{
    long n = std::strtol(text, nullptr, 10);
    return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
}

inline bool isZeroNumber(const char* text)
{
    long n = 0;
    return readObjectNumber(text, &n) && n == 0;
}

// The bounds of the frame's object paths: key, values below, count, count
// checked first, count text. Controller values are checked once the list is
// complete; a range's numbers outside their bound refuse the line at once.
inline constexpr ObjectCheck kControllerNumber{cur::TOKEN_OBJ_CONTROLLER, 0, 256, false, kInvalidObject};
inline constexpr ObjectCheck kControllerRange{cur::TOKEN_OBJ_CONTROLLER, 0, 256, false, kInvalidObjectRange};
inline constexpr ObjectCheck kPhyRange{cur::TOKEN_OBJ_PHY, 256, 256, false, kInvalidObjectRange};
inline constexpr ObjectCheck kPhyNumber{cur::TOKEN_OBJ_PHY, 256, 256, true, kInvalidObject};
inline constexpr ObjectCheck kLaneRange{cur::TOKEN_OBJ_LANE, 256, 256, false, kInvalidObjectRange};
inline constexpr ObjectCheck kLaneNumber{cur::TOKEN_OBJ_LANE, 256, 256, true, kInvalidObject};
inline constexpr ObjectCheck kEnclosureRange{cur::TOKEN_OBJ_ENCLOSURE, 65536, 65536, false, kInvalidObject};
inline constexpr ObjectCheck kEnclosureNumber{cur::TOKEN_OBJ_ENCLOSURE, 65536, 0, false, nullptr};
inline constexpr ObjectCheck kSlotRange{cur::TOKEN_OBJ_SLOT, 256, 256, false, kInvalidObjectRange};
inline constexpr ObjectCheck kSlotNumber{cur::TOKEN_OBJ_SLOT, 256, 0, false, nullptr};
inline constexpr ObjectCheck kArrayRange{cur::TOKEN_ARRAYS, 256, 256, true, kInvalidObject};
inline constexpr ObjectCheck kArrayNumber{cur::TOKEN_ARRAYS, 256, 256, true, kInvalidObject};

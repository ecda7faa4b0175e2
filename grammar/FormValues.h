// The value forms that many command forms share: sizes, comma lists of names,
// the enclosure:slot drive lists of the creation forms and the number lists of
// virtual drives, connectors, drive groups and foreign configurations, with
// their checks.
#pragma once

#include "grammar/ParseContext.h"
#include "grammar/Tokens.h"

// A size that cannot be taken as typed.
inline constexpr const char* kInvalidSize = "Invalid size";

// The size number with its unit token as a count of 512-byte blocks, kept
// until the parse ends; null when it is no valid size.
const char* sizeBlocks(ParseContext& ctx, const char* number, int unitToken);

// The bounds of one number list. Every number must stay at or below
// valueMax, so that no processor has to cut it to its field.
struct ListCheck {
    int key;
    long valueMax;
    long firstMax;       // a single number: the first option of the key at most this; <0: no check
    int singleCountMax;  // a single number: at most this many options of the key; 0: no check
    int rangeCountMax;   // each number of a range: at most this many options of the key
};

inline constexpr ListCheck kVdList{cur::TOKEN_OBJ_VD, 255, 254, 0, 254};
inline constexpr ListCheck kConnectorList{cur::TOKEN_OBJ_CONNECTORMODE, 255, -1, 255, 255};
inline constexpr ListCheck kDriveGroupList{cur::TOKEN_OBJ_DG, 255, -1, 255, 255};
inline constexpr ListCheck kForeignList{cur::TOKEN_OBJ_FOREIGN, 255, 255, 0, 255};

// Appends one typed number, or every number of a typed range; null, or the
// rejection text. A range stops at its first number that fails.
const char* appendListNumber(ParseContext& ctx, const ListCheck& check, const char* number);
const char* appendListRange(ParseContext& ctx, const ListCheck& check, const char* range);
// The check of a list rule with a comma: every option of the key at most max.
const char* checkListValues(const ParseContext& ctx, int key, long max);

// One drive of a drives= or spares= list: the slot and enclosure pair, counted
// in the drive counter; null, or the rejection text.
const char* appendDrive(ParseContext& ctx, const char* slot, const char* enclosure);
// Every slot of a typed range in the given enclosure (null: the current one).
const char* appendDriveRange(ParseContext& ctx, const char* range, const char* enclosure);
// An enclosure typed before ":" becomes the current one ("D" gives 65535).
void setCurrentEnclosure(ParseContext& ctx, const char* enclosure);
// A drives= or spares= list begins.
void beginDriveList(ParseContext& ctx);

// One option of the key per comma-separated piece of the text; empty pieces
// are skipped.
void appendPieces(ParseContext& ctx, int key, const char* text);

/*
 * Turns typed sizes, numbers, ranges and drive pairs into options on the command. The list and
 * drive functions return null on success and a rejection text otherwise; a rejection can leave
 * options behind, since counts are checked after the append. A drive list starts with
 * beginDriveList, which resets the counter and the current enclosure in the context;
 * setCurrentEnclosure may then change the enclosure that appendDriveRange falls back on.
 */
#include "grammar/FormValues.h"

#include <string>

#include "grammar/ObjectNumbers.h"
#include "grammar/ParserSupport.h"

namespace {

constexpr long kMaxSlot = 255;
constexpr long kMaxEnclosure = 65535;
constexpr int kMaxDrives = 256;        // options of key 654 the command may not reach
constexpr int kMaxEnclosures = 65536;  // options of key 655 the command may not reach

// Reaching a limit already refuses: 255 drives pass, and the append that makes 256 fails. The
// counts cover the whole command, not just the list being read.
const char* driveCountRefused(const ParseContext& ctx)
{
    if (ctx.count(cur::TOKEN_OBJ_PD) >= kMaxDrives || ctx.count(cur::TOKEN_OBJ_ENCLOSURE) >= kMaxEnclosures)
        return kInvalidObject;
    return nullptr;
}

}  // namespace

// sizeToUnitString answers in a buffer that its next call overwrites, hence the copy kept in the
// context.
const char* sizeBlocks(ParseContext& ctx, const char* number, int unitToken)
{
    const char* blocks = sizeToUnitString(number, unitToken);
    return blocks ? ctx.keepText(blocks) : nullptr;
}

const char* appendListNumber(ParseContext& ctx, const ListCheck& check, const char* number)
{
    long value = 0;
    if (!readObjectNumber(number, &value) || value > check.valueMax)
        return kInvalidObject;
    // The append comes first because both checks below must see the new option. With kVdList, a
    // lone 255 fails firstMax 254, while 3 followed by 255 passes, as the first option is still 3.
    ctx.append(check.key, number);
    // The first option of the key, not necessarily the one just appended.
    if (check.firstMax >= 0 &&
        keyValueToNumber(findKeyValue(ctx.command->getKeyValueList(), check.key)) > check.firstMax)
        return kInvalidObject;
    if (check.singleCountMax > 0 && ctx.count(check.key) > check.singleCountMax)
        return kInvalidObject;
    return nullptr;
}

const char* appendListRange(ParseContext& ctx, const ListCheck& check, const char* range)
{
    long first = 0, last = 0;
    if (!readObjectRange(range, &first, &last))
        return kInvalidObject;
    // Stopping at the first bad number also keeps a huge range from filling the list. With
    // kVdList, 250-300 appends 250 to 255 and is refused at 256, and 0-254 is refused once its
    // 255th number is counted.
    for (long n = first; n <= last; ++n) {
        if (n > check.valueMax)
            return kInvalidObject;
        ctx.appendNumber(check.key, n);
        if (ctx.count(check.key) > check.rangeCountMax)
            return kInvalidObject;
    }
    return nullptr;
}

const char* checkListValues(const ParseContext& ctx, int key, long max)
{
    // The helper tests for "at least", so max + 1 lets max itself pass: with 255, only 256 and up
    // are refused.
    return ctx.anyValueAtLeast(key, max + 1) ? kInvalidObject : nullptr;
}

const char* appendDrive(ParseContext& ctx, const char* slot, const char* enclosure)
{
    // Both numbers are checked before either is appended, so slot and enclosure options stay in
    // pairs.
    long slotValue = 0, enclosureValue = 0;
    if (!readObjectNumber(slot, &slotValue) || slotValue > kMaxSlot ||
        !readObjectNumber(enclosure, &enclosureValue) || enclosureValue > kMaxEnclosure)
        return kInvalidObject;
    ctx.append(cur::TOKEN_OBJ_PD, slot);
    ctx.append(cur::TOKEN_OBJ_ENCLOSURE, enclosure);
    ++ctx.driveCount;
    return driveCountRefused(ctx);
}

const char* appendDriveRange(ParseContext& ctx, const char* range, const char* enclosure)
{
    long first = 0, last = 0;
    if (!readObjectRange(range, &first, &last))
        return kInvalidObject;
    std::string current = std::to_string(ctx.currentEnclosure);
    for (long n = first; n <= last; ++n)
        if (const char* refusal =
                appendDrive(ctx, std::to_string(n).c_str(), enclosure ? enclosure : current.c_str()))
            return refusal;
    return nullptr;
}

void setCurrentEnclosure(ParseContext& ctx, const char* enclosure)
{
    // Text that is no number also yields 65536, one above what appendDrive accepts.
    long value = 0;
    // An enclosure too large for the field refuses the drive that follows it.
    ctx.currentEnclosure = readObjectNumber(enclosure, &value) && value <= kMaxEnclosure
                               ? static_cast<int>(value)
                               : static_cast<int>(kMaxEnclosure + 1);
}

void beginDriveList(ParseContext& ctx)
{
    ctx.driveCount = 0;
    ctx.currentEnclosure = static_cast<int>(kMaxEnclosure);
}

void appendPieces(ParseContext& ctx, int key, const char* text)
{
    std::string all = text ? text : "";
    std::size_t start = 0;
    // An empty piece has comma equal to start and is skipped: "a,,b" gives a and b. After the last
    // piece start becomes size + 1, which ends the loop; null text appends nothing.
    while (start <= all.size()) {
        std::size_t comma = all.find(',', start);
        if (comma == std::string::npos)
            comma = all.size();
        if (comma > start)
            ctx.append(key, all.substr(start, comma - start));
        start = comma + 1;
    }
}

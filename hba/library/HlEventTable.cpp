/*
 * Holds a compile-time table with one row per event code and fills a row's format text with an
 * event's values. A caller looks up the row, then passes its argument kind and text with the
 * values to the generator, which checks their number before it formats. The format strings are not
 * checked by the compiler, so a row's text must fit the arguments that the switch passes for its
 * kind.
 */
#include "hba/library/HlEventTable.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "hba/library/HlDebug.h"
#include "hba/library/HlEventAddress.h"
#include "hba/library/HlPdInfo.h"
#include "records/RecordBytes.h"
#include "records/mfi/ZrEvent.h"

namespace {

constexpr HlEventRow kListed[] = {
#define ZR_EVENT_ROW(code, locale, cls, kind, text) {code, locale, cls, kind, text},
#include "records/mfi/ZrEventRows.def"
#undef ZR_EVENT_ROW
};

// Gives each code a row first, so a code that is not listed still has its own number and a null
// text. Listed rows then overwrite these; of two rows with one code the later wins, and a code
// outside the table fails the build.
constexpr std::array<HlEventRow, HL_EVENT_CODES> buildTable()
{
    std::array<HlEventRow, HL_EVENT_CODES> table{};
    for (uint32_t c = 0; c < HL_EVENT_CODES; ++c)
        table[c] = {c, 0, 0, 0, nullptr};
    for (const HlEventRow& row : kListed)
        table[row.code] = row;
    return table;
}

constexpr std::array<HlEventRow, HL_EVENT_CODES> kTable = buildTable();

constexpr uint64_t kLbaShownAtMost = 0xFFFFFFFF;

// Larger block addresses are shown as 0xFFFFFFFF rather than with their high bits cut off.
uint64_t shownLba(uint64_t lba) { return lba > kLbaShownAtMost ? kLbaShownAtMost : lba; }

// " %02x" per byte.
void hexBytes(const uint8_t* bytes, unsigned count, char* out, size_t size)
{
    size_t used = 0;
    out[0] = '\0';
    // Each byte needs three characters and the terminator. A buffer of 3 * n + 1 therefore holds n
    // bytes: for two bytes it has 7, and the second passes with 3 + 4 <= 7.
    for (unsigned i = 0; i < count && used + 4 <= size; ++i)
        used += static_cast<size_t>(std::snprintf(out + used, size - used, " %02x", bytes[i]));
}

struct KindArity {
    uint8_t kind;
    uint8_t values;
};

// Number of values a caller must supply per kind, the drive included. A new case in the generator
// needs an entry here, or its events are turned away before the switch.
constexpr KindArity kArity[] = {
    {HL_ARG_CDB_SENSE, 2}, {HL_ARG_PD, 1},         {HL_ARG_PD_LBA, 2},     {HL_ARG_PD_STATE, 3},
    {HL_ARG_PD_INDEX, 2},  {HL_ARG_PD_LBA_LBA, 3}, {HL_ARG_PD_ADDRESS, 2}, {HL_ARG_PD_PATH, 3},
};

int arityOf(uint8_t kind)
{
    for (const KindArity& k : kArity)
        if (k.kind == kind)
            return k.values;
    // No 8-bit count equals -1, so an unlisted kind fails the caller's comparison.
    return -1;
}

}  // namespace

const HlEventRow* HlEventRowOf(uint32_t code) { return code < HL_EVENT_CODES ? &kTable[code] : nullptr; }

// The row texts are the table's own formats, chosen by kind.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void GenerateDescStr(char* out, uint8_t argType, const char* text, const HlDescValues& v)
{
    CHLDebug_Log(HL_LOG_ENTRY, "%s: GenerateDescStr : Entry argType = %d", "GenerateDescStr", argType);
    // Formatting with too few values would show fields the caller never filled, so a mismatch
    // leaves out as it was.
    if (!text || arityOf(argType) != v.count)
        return;
    char pd[64];
    PdRefText(v.drive, pd, sizeof pd);
    const size_t size = HL_DESC_TEXT_SIZE;
    switch (argType) {
    case HL_ARG_CDB_SENSE: {
        if (!v.blob) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: Memory alloc failed", "GenerateDescStr");
            return;
        }
        const auto args = recordAt<zr_evt_args::CdbSense>(v.blob);
        // The lengths come from the event itself; the limit keeps the reads within the record's
        // arrays and the text within the buffers below.
        uint8_t cdbLength = std::min<uint8_t>(args.cdbLength, sizeof args.cdb);
        uint8_t senseLength = std::min<uint8_t>(args.senseLength, sizeof args.sense);
        char cdb[sizeof args.cdb * 3 + 1];
        char sense[sizeof args.sense * 3 + 1];
        hexBytes(args.cdb, cdbLength, cdb, sizeof cdb);
        hexBytes(args.sense, senseLength, sense, sizeof sense);
        std::snprintf(out, size, text, pd, cdb, sense);
        break;
    }
    case HL_ARG_PD:
        std::snprintf(out, size, text, pd);
        break;
    case HL_ARG_PD_LBA:
        std::snprintf(out, size, text, pd, static_cast<unsigned long>(shownLba(v.a)));
        break;
    case HL_ARG_PD_STATE: {
        char from[32];
        char to[32];
        PdStateText(static_cast<uint32_t>(v.a), from, sizeof from);
        PdStateText(static_cast<uint32_t>(v.b), to, sizeof to);
        std::snprintf(out, size, text, pd, from, to);
        break;
    }
    case HL_ARG_PD_INDEX: {
        char index[16];
        // This kind shows the whole drive word in hexadecimal, not the drive text used by the
        // other kinds.
        std::snprintf(index, sizeof index, "%x", v.drive);
        std::snprintf(out, size, text, index, static_cast<unsigned>(v.a));
        break;
    }
    case HL_ARG_PD_LBA_LBA:
        std::snprintf(out, size, text, pd, static_cast<unsigned long>(shownLba(v.a)),
                      static_cast<unsigned long>(shownLba(v.b)));
        break;
    case HL_ARG_PD_ADDRESS: {
        if (!v.blob)
            return;
        const auto a = recordAt<HlEventPdAddress>(v.blob);
        char address[128];
        std::snprintf(address, sizeof address, "EnclPd: %02x, ScsiType: %x, SasAddr: %llx,%llx",
                      a.enclDeviceId, a.scsiDevType, static_cast<unsigned long long>(a.sasAddr[0]),
                      static_cast<unsigned long long>(a.sasAddr[1]));
        std::snprintf(out, size, text, pd, address);
        CHLDebug_Log(HL_LOG_INFO, "%s: ZR_EVT_ARGS_PD_ADDRESS: str %s, strPd %s, evtDesc %s strPdAddr %s",
                     "GenerateDescStr", out, pd, text, address);
        break;
    }
    case HL_ARG_PD_PATH: {
        char path[128];
        // Three values are joined into one string here, so the row's text takes a single string
        // argument.
        std::snprintf(path, sizeof path, "Path: %d (PD: %s SasAddr: %llx)", static_cast<int>(v.a), pd,
                      static_cast<unsigned long long>(v.b));
        std::snprintf(out, size, text, path);
        break;
    }
    default:
        return;
    }
    CHLDebug_Log(HL_LOG_ENTRY, "%s : Exit str:[%s]", "GenerateDescStr", out);
}
#pragma GCC diagnostic pop

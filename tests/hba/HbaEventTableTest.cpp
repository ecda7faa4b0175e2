// The event description table and the description texts made from it.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

#include "hba/library/HlEventTable.h"

namespace {

// The buffer starts with a known word, so a call that declines to format can be told from one that
// writes an empty string.
std::string describe(uint8_t kind, const char* text, HlDescValues v)
{
    char out[HL_DESC_TEXT_SIZE] = "untouched";
    GenerateDescStr(out, kind, text, v);
    return out;
}

// Packs the id into bits 0-15, the enclosure into 16-23 and the slot into 24-31: (5, 2, 4) becomes
// 0x04020005. Widening before the shift keeps a slot of 128 or more out of the sign bit of an int.
uint32_t driveWord(uint16_t id, uint8_t encl, uint8_t slot)
{
    return id | uint32_t{encl} << 16 | uint32_t{slot} << 24;
}

}  // namespace

TEST(HbaEventTable, RowsAreIndexedByCodeAndUnlistedCodesHaveNoText)
{
    for (uint32_t c = 0; c < HL_EVENT_CODES; ++c)
        ASSERT_EQ(HlEventRowOf(c)->code, c);
    // Two kinds of absence must be kept apart: a code past the end has no row at all, while an
    // unlisted code inside the range has a row whose text is null.
    EXPECT_EQ(HlEventRowOf(HL_EVENT_CODES), nullptr);
    for (uint32_t c : {254u, 256u, 379u, 383u, 441u, 474u, 573u, 640u, 641u})
        EXPECT_EQ(HlEventRowOf(c)->text, nullptr) << c;
    unsigned withText = 0;
    for (uint32_t c = 0; c < HL_EVENT_CODES; ++c)
        withText += HlEventRowOf(c)->text != nullptr;
    // Pins the number of texts, so adding or dropping one in the table must be matched here.
    EXPECT_EQ(withText, 633u);
}

TEST(HbaEventTable, RowsTheLibraryProducesCarryTheirColumns)
{
    struct Case {
        uint32_t code;
        uint16_t locale;
        int8_t cls;
        uint8_t kind;
        const char* text;
    };
    // The kinds are written as plain numbers, so renumbering the HL_ARG constants shows up here as
    // well as an edited row.
    const Case cases[] = {
        {0, 0x20, 0, 16, "Firmware initialization started (PCI ID %04x/%04x/%04x/%04x)"},
        {91, 0x02, 0, 10, "Inserted: %s"},
        {112, 0x02, 1, 10, "Removed: %s"},
        {166, 0x04, 2, 10, "Enclosure %s communication lost"},
        {0xA8, 0x04, 2, 23, "Enclosure %s fan %d failed"},
        {0xAC, 0x04, 0, 23, "Enclosure %s power supply %d inserted"},
        {0xB4, 0x04, 2, 23, "Enclosure %s temperature sensor %d above error threshold"},
        {0xCC, 0x04, 1, 23, "Enclosure %s Power supply %d switched off"},
        {0xE9, 0x04, 0, 23, "Enclosure %s temperature sensor %d returned to normal"},
        {0xF3, 0x04, 0, 23, "Enclosure %s fan %d speed changed"},
        {224, 0x10, 0, 27, "SAS wide port %d restored link on PHY %d"},
        {248, 0x02, 0, 29, "Removed: %s Info: %s"},
        {268, 0x02, 1, 11, "%s reset (Type %02x)"},
        {626, 0x20, 2, 18, "Certificate is bad %s "},
        {643, 0x20, 0, 0, "Boot Time Password accepted"},
    };
    for (const Case& c : cases) {
        const HlEventRow* row = HlEventRowOf(c.code);
        EXPECT_EQ(row->locale, c.locale) << c.code;
        EXPECT_EQ(row->eventClass, c.cls) << c.code;
        EXPECT_EQ(row->argType, c.kind) << c.code;
        EXPECT_STREQ(row->text, c.text) << c.code;
    }
}

// The generator hands each formatted kind a fixed list of values, so every
// row of such a kind must ask for exactly those conversions.
TEST(HbaEventTable, EveryFormattedRowAsksForTheValuesItsKindGives)
{
    // Matches flags, width and precision, an optional length modifier and the conversion letter.
    // Keeping the last character reduces "%02x" and "%lx" both to x, so "%s at %lx" gives "sx".
    const std::regex conversion("%[-#0-9.]*(ll|l|h)?[a-zA-Z%]");
    auto conversions = [&](const char* text) {
        std::string list;
        // The regex iterators point into this string, so it has to outlive the loop.
        std::string s = text;
        for (std::sregex_iterator it(s.begin(), s.end(), conversion), end; it != end; ++it)
            if (it->str() != "%%")
                list += it->str().back();
        return list;
    };
    for (uint32_t c = 0; c < HL_EVENT_CODES; ++c) {
        const HlEventRow* row = HlEventRowOf(c);
        if (!row->text)
            continue;
        std::string got = conversions(row->text);
        switch (row->argType) {
        case HL_ARG_PD:
        case HL_ARG_PD_PATH:
            EXPECT_EQ(got, "s") << c;
            break;
        case HL_ARG_CDB_SENSE:
            // The sense text is the last value, so a row may leave it out; printf-style formatting
            // ignores surplus arguments but must not run short of them.
            EXPECT_TRUE(got == "ss" || got == "sss") << c;
            break;
        case HL_ARG_PD_LBA:
            EXPECT_EQ(got, "sx") << c;
            break;
        case HL_ARG_PD_STATE:
        case HL_ARG_PD_ADDRESS:
            EXPECT_EQ(got, row->argType == HL_ARG_PD_STATE ? "sss" : "ss") << c;
            break;
        case HL_ARG_PD_INDEX:
            EXPECT_TRUE(got == "sd" || got == "sx") << c;
            break;
        case HL_ARG_PD_LBA_LBA:
            EXPECT_EQ(got, "sxx") << c;
            break;
        default:
            break;
        }
    }
}

TEST(HbaEventTable, DescriptionsByKind)
{
    EXPECT_EQ(describe(HL_ARG_PD, "Inserted: %s", {1, driveWord(5, 2, 4), 0, 0, nullptr}),
              "Inserted: PD 05(e2/s4)");
    // The address needs 33 bits and is capped at ffffffff; plain truncation would have printed 0.
    EXPECT_EQ(describe(HL_ARG_PD_LBA, "Unrecoverable medium error during recovery on %s at %lx",
                       {2, driveWord(1, 0, 3), 0x100000000ull, 0, nullptr}),
              "Unrecoverable medium error during recovery on PD 01(e0/s3) at ffffffff");
    EXPECT_EQ(
        describe(HL_ARG_PD_STATE, "State change on %s from %s to %s", {3, driveWord(1, 0, 3), 0, 1, nullptr}),
        "State change on PD 01(e0/s3) from UNCONFIGURED_GOOD(0) to UNCONFIGURED_BAD(1)");
    // State 2 has no name in the generator, so it prints as UNKNOWN with the number kept.
    EXPECT_EQ(describe(HL_ARG_PD_STATE, "%s %s %s", {3, driveWord(1, 0, 3), 2, 2, nullptr}),
              "PD 01(e0/s3) UNKNOWN(2) UNKNOWN(2)");
    // The enclosure is printed in hex, 0x1A as 1a, and without the "PD" form that drives get.
    EXPECT_EQ(describe(HL_ARG_PD_INDEX, "Enclosure %s fan %d failed", {2, 0x1A, 3, 0, nullptr}),
              "Enclosure 1a fan 3 failed");
    // Byte 2 holds the enclosure's id, byte 6 the SCSI type, and two 8-byte SAS addresses follow
    // from byte 8. The second is left zero, which gives the ",0" at the end of the text.
    uint8_t address[24] = {};
    address[2] = 0x07;
    address[6] = 0x0D;
    uint64_t sas = 0x5000C50012345678;
    std::memcpy(address + 8, &sas, 8);
    EXPECT_EQ(describe(HL_ARG_PD_ADDRESS, "Inserted: %s Info: %s", {2, driveWord(3, 1, 2), 0, 0, address}),
              "Inserted: PD 03(e1/s2) Info: EnclPd: 07, ScsiType: d, SasAddr: 5000c50012345678,0");
    // Bytes 4 and 5 give the lengths of the CDB and the sense data, which start at bytes 8 and 24.
    // Lengths of 2 and 3 print "28 00" and "70 00 05", and the space after "CDB:" comes from the
    // generator, not from the format.
    uint8_t cdbSense[88] = {};
    cdbSense[4] = 2;
    cdbSense[5] = 3;
    cdbSense[8] = 0x28;
    cdbSense[24] = 0x70;
    cdbSense[26] = 0x05;
    EXPECT_EQ(describe(HL_ARG_CDB_SENSE, "Unexpected sense: %s, CDB:%s, Sense:%s",
                       {2, driveWord(1, 0, 0), 0, 0, cdbSense}),
              "Unexpected sense: PD 01(e0/s0), CDB: 28 00, Sense: 70 00 05");
    // Three values go into a single %s: the generator first builds the path text from the path
    // number, the drive and the SAS address, printed in hex.
    EXPECT_EQ(
        describe(HL_ARG_PD_PATH, "Redundant path broken for %s", {3, driveWord(2, 0, 1), 1, 0xABC, nullptr}),
        "Redundant path broken for Path: 1 (PD: PD 02(e0/s1) SasAddr: abc)");
}

TEST(HbaEventTable, OutputIsLeftAloneWhenTheCallDoesNotFit)
{
    // Two values for the drive kind, a kind that is not formatted, no text.
    EXPECT_EQ(describe(HL_ARG_PD, "Inserted: %s", {2, 0, 0, 0, nullptr}), "untouched");
    EXPECT_EQ(describe(2, "%s", {1, 0, 0, 0, nullptr}), "untouched");
    EXPECT_EQ(describe(HL_ARG_PD, nullptr, {1, 0, 0, 0, nullptr}), "untouched");
    // The reset kind is left alone as well when it is given one value, here for a text with two
    // conversions.
    EXPECT_EQ(describe(HL_ARG_PD_RESET, "%s reset (Type %02x)", {1, 0, 0, 0, nullptr}), "untouched");
}

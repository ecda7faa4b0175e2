/*
 * Checks the pure helpers of three controller commands on hand-built input: lane speed text and
 * rows, profile table rows, and the bits that personality options set in a settings record. No
 * controller or command line takes part; each test calls static methods directly. The lane and
 * profile rows come back as JSON objects, which text and member read by name. The settings helper
 * builds the raw bytes that the profile parser is given, so its layout must stay in step with that
 * parser.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "commands/raid/controller/CtLaneCp.h"
#include "commands/raid/controller/CtProfileCp.h"
#include "commands/raid/controller/SetPersonalityCp.h"
#include "grammar/Tokens.h"
#include "json/Json.h"
#include "records/mfi/ZrSasTopology.h"

namespace {

std::string text(const json::Object& row, const char* name)
{
    auto it = row.Find(name);
    return it == row.End() ? std::string("<none>") : static_cast<const json::String&>(it->element).Value();
}

TEST(CtLaneCpTest, LaneSpeedsNormaliseAndMapToOneBit)
{
    // The two steps fail separately: "2.55" is rejected while normalising, whereas "3" becomes
    // "3.0" and only then finds no bit. "2.505" is still accepted as "2.5".
    struct Case {
        const char* typed;
        const char* normalised;
        uint8_t bit;
    } cases[] = {
        {"8", "8.0", 4},          {"2.5", "2.5", 1}, {"2.50", "2.5", 1},
        {"2.505", "2.5", 1},      {"16", "16.0", 8}, {"5.00", "5.0", 2},
        {"2.55", "Not_Valid", 0}, {"3", "3.0", 0},   {"5.", "5.", 0},
    };
    for (const Case& c : cases) {
        std::string normalised = CtLaneCp::normaliseSpeed(c.typed);
        EXPECT_EQ(normalised, c.normalised) << c.typed;
        EXPECT_EQ(CtLaneCp::speedBit(normalised), c.bit) << c.typed;
    }
}

TEST(CtLaneCpTest, SpeedMasksListInOrder)
{
    EXPECT_EQ(CtLaneCp::mapSpeed(0), "");
    EXPECT_EQ(CtLaneCp::mapSpeed(0x07), "2.5,5,8");
    // 0xF8 has bit 3 set, which is 16, and the four bits above it add nothing to the list.
    EXPECT_EQ(CtLaneCp::mapSpeed(0xF8), "16");
}

TEST(CtLaneCpTest, BothLayoutsTakeTheCurrentSpeedFromTheirByte)
{
    // Maximum and current speed differ on purpose. The basic layout shows 0x08 as its current
    // speed, 16GT/s, and has no MaxSpeed; the extended one shows 0x02, 5GT/s.
    ZR_PCIE_LANE_CONNECTION lane{};
    lane.laneId = 7;
    lane.supportedSpeeds = 0x0F;
    lane.maxSpeed = 0x08;
    lane.currentSpeed = 0x02;
    lane.link = 0x80 | 3 << 1;
    lane.clockAndType = 2 | 4 << 2;
    json::Object basic, extended;
    CtLaneCp::laneRow(1, lane, false, basic);
    CtLaneCp::laneRow(1, lane, true, extended);
    EXPECT_EQ(text(basic, "CurrSpeed"), "16GT/s");
    EXPECT_FALSE(basic.Find("MaxSpeed") != basic.End());
    EXPECT_EQ(text(extended, "CurrSpeed"), "5GT/s");
    EXPECT_EQ(text(extended, "MaxSpeed"), "16GT/s");
    EXPECT_EQ(text(extended, "ClockMode"), "SRIS");
    EXPECT_EQ(text(extended, "Device_Type"), "SCSI Device");
    lane.link |= 1;
    CtLaneCp::laneRow(1, lane, false, basic);
    EXPECT_EQ(text(basic, "Enbl"), "No");
    EXPECT_EQ(text(basic, "Wwid"), "");
}

// Builds a 16-byte header of little-endian words followed by entries entrySize apart, each with
// its id at offset 0 and its mode byte at offset 2. With a size of 64 the second entry starts at
// 80 and its mode is at 82. The entry size must be at least 3 for these writes to stay inside the
// record.
std::vector<uint8_t> settings(uint16_t current, uint16_t pending, uint16_t entrySize,
                              const std::vector<std::pair<uint16_t, uint8_t>>& profiles)
{
    std::vector<uint8_t> record(16 + entrySize * profiles.size(), 0);
    auto put = [&](size_t at, uint16_t v) {
        record[at] = static_cast<uint8_t>(v);
        record[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    put(0, current);
    put(2, pending);
    put(4, entrySize);
    put(6, static_cast<uint16_t>(profiles.size()));
    for (size_t i = 0; i < profiles.size(); ++i) {
        put(16 + i * entrySize, profiles[i].first);
        record[16 + i * entrySize + 2] = profiles[i].second;
    }
    return record;
}

std::string member(json::Array& table, size_t row, const char* name)
{
    return text(static_cast<const json::Object&>(table[row]), name);
}

TEST(CtProfileCpTest, RowsMarkCurrentAndPendingAndNameTheModeByOem)
{
    // Profile 2 is both current and pending. The third argument of rowsOf is the OEM: mode 8 reads
    // "eHBA" for OEM 2, but "JBOD" for OEM 0.
    auto record = settings(2, 2, 64, {{1, 1}, {2, 8}, {3, 9}});
    json::Array table;
    ASSERT_EQ(CtProfileCp::rowsOf(record.data(), record.size(), 2, table), 0);
    ASSERT_EQ(table.Size(), 3u);
    EXPECT_EQ(member(table, 0, "Curr"), "No");
    EXPECT_EQ(member(table, 1, "Curr"), "Yes");
    EXPECT_EQ(member(table, 1, "Pend"), "Yes");
    EXPECT_EQ(member(table, 1, "Mode"), "eHBA");
    EXPECT_EQ(member(table, 2, "Mode"), "Undefined");
    EXPECT_STREQ(CtProfileCp::modeText(8, 0), "JBOD");
}

TEST(CtProfileCpTest, EntrySizeOrLengthThatCannotHoldTheCountIsRefused)
{
    json::Array table;
    auto small = settings(1, 0xFFFF, 16, {{1, 1}});
    EXPECT_EQ(CtProfileCp::rowsOf(small.data(), small.size(), 0, table), -1);
    // Two entries of 64 bytes need 16 + 128 = 144 bytes, and the parser is told 143. The table
    // must stay empty, so no row may be added before the length is checked.
    auto whole = settings(1, 0xFFFF, 64, {{1, 1}, {2, 1}});
    EXPECT_EQ(CtProfileCp::rowsOf(whole.data(), whole.size() - 1, 0, table), -1);
    EXPECT_EQ(table.Size(), 0u);
}

TEST(SetPersonalityCpTest, EachOptionReachesItsBits)
{
    // Each case names the one record byte to look at and its value after applying to zeros.
    // Session management and pinned cache are inverted: "OFF" sets the bit and "ON" leaves it
    // clear.
    struct Case {
        int key;
        const char* value;
        unsigned byte;
        uint8_t expected;
    } cases[] = {
        {cur::TOKEN_LOW_LATENCY, "LOW", 8, 0x01},
        {cur::TOKEN_LOW_LATENCY, "OFF", 8, 0x00},
        {cur::TOKEN_SESMGMT, "ON", 12, 0x00},
        {cur::TOKEN_SESMGMT, "OFF", 12, 0x04},
        {cur::TOKEN_SECURE_SED, "ON", 12, 0x02},
        {cur::TOKEN_MULTIPATH, "ON", 9, 0x01},
        {cur::TOKEN_MULTI_INIT, "ON", 9, 0x04},
        {cur::TOKEN_FAILPDONREADME, "ON", 9, 0x08},
        {cur::TOKEN_AUTOPINNEDCACHEDISCARD, "5", 9, 0x10},
        {cur::TOKEN_AUTOPINNEDCACHEDISCARD, "3", 9, 0x30},
        {cur::TOKEN_PINNED_CACHE, "ON", 8, 0x00},
        {cur::TOKEN_PINNED_CACHE, "OFF", 8, 0x80},
        {cur::TOKEN_ZRIE_MODE, "6", 8, 0x40},
        {cur::TOKEN_XCOPY, "ON", 9, 0x02},
    };
    for (const Case& c : cases) {
        const SetPersonalityCp::Option* option = SetPersonalityCp::optionOf(c.key);
        ASSERT_NE(option, nullptr) << c.key;
        uint8_t record[16] = {};
        SetPersonalityCp::apply(*option, c.value, record);
        EXPECT_EQ(record[c.byte], c.expected) << option->label << " " << c.value;
    }
    // Other bits of the byte stay as the query answered them.
    uint8_t record[16] = {};
    // 0xC6 has bit 0 clear, so switching multipath on must give 0xC7 and nothing else.
    record[9] = 0xC6;
    SetPersonalityCp::apply(*SetPersonalityCp::optionOf(cur::TOKEN_MULTIPATH), "ON", record);
    EXPECT_EQ(record[9], 0xC7);
    EXPECT_STREQ(SetPersonalityCp::optionOf(cur::TOKEN_AUTOPINNEDCACHEDISCARD)->label,
                 "Discard PinnedCache ");
    EXPECT_EQ(SetPersonalityCp::optionOf(cur::TOKEN_BEHAVIOR), nullptr);
}

TEST(SetPersonalityCpTest, BehaviourWords)
{
    // Numbers pass through as typed, and an unknown word gives 0, the same as "NONE", so the code
    // alone can't tell the two apart.
    EXPECT_EQ(SetPersonalityCp::behaviourCode("JBOD"), 6);
    EXPECT_EQ(SetPersonalityCp::behaviourCode("SINGLEPDR"), 2);
    EXPECT_EQ(SetPersonalityCp::behaviourText("SINGLEPDR"), "SINGLEPDR0");
    EXPECT_EQ(SetPersonalityCp::behaviourCode("NONE"), 0);
    EXPECT_EQ(SetPersonalityCp::behaviourCode("9"), 9);
    EXPECT_EQ(SetPersonalityCp::behaviourCode("X"), 0);
}

}  // namespace

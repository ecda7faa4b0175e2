// Invariants of the program's help table and its row data.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "help/HelpCp.h"
#include "help/HelpRows.h"
#include "help/HelpTexts.h"

namespace {

// A set ignores order and drops repeats, so rows match here whenever they carry the same tags, and
// a set smaller than tagCount gives away a tag listed twice.
std::set<unsigned> tagsOf(const HelpRowData& row) { return {row.tags, row.tags + row.tagCount}; }

// Searches the rows one by one and returns null for a number that no row has. The tests use the
// null both to find unused numbers and to stop before a missing row is read.
const HelpRowData* rowNumber(unsigned number)
{
    for (const HelpRowData& row : helpRowData())
        if (row.number == number)
            return &row;
    return nullptr;
}

// The numbers split in three: usage rows 0 to 476, records 477 to 955, and the closing note 956,
// which is neither and needs its own condition in the checks below.
bool isUsage(unsigned n) { return n <= 476; }

}  // namespace

TEST(HelpTable, HoldsRowsZeroTo956InAscendingOrderWithEightNumbersUnused)
{
    auto rows = helpRowData();
    ASSERT_EQ(rows.size(), 949u);
    EXPECT_EQ(kHelpRowCount, 949u);
    EXPECT_EQ(helpTextCount(), 949u);
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_LT(rows[i - 1].number, rows[i].number);
    EXPECT_EQ(rows.front().number, 0);
    EXPECT_EQ(rows.back().number, 956);
    std::set<unsigned> unused;
    for (unsigned n = 0; n <= 956; ++n)
        if (!rowNumber(n))
            unused.insert(n);
    // The 957 numbers from 0 to 956 less these eight give the 949 rows asserted above, so adding
    // or dropping a row has to change the list and the counts together.
    EXPECT_EQ(unused, (std::set<unsigned>{274, 275, 277, 278, 781, 782, 783, 785}));
}

TEST(HelpTable, UsageRowsCarry755AndRecords754AndTheClosingNoteBoth)
{
    for (const HelpRowData& row : helpRowData()) {
        auto tags = tagsOf(row);
        EXPECT_EQ(tags.count(755) == 1, isUsage(row.number) || row.number == 956) << row.number;
        EXPECT_EQ(tags.count(754) == 1, row.number >= 477) << row.number;
        EXPECT_EQ(tags.size(), row.tagCount) << "row " << row.number << " repeats a tag";
    }
}

TEST(HelpTable, CountsOfProcessorIdsFamiliesAndHbaRows)
{
    int noProcessor = 0, hbaUsage = 0;
    std::map<int, int> families;
    for (const HelpRowData& row : helpRowData()) {
        noProcessor += row.processorId == 0;
        ++families[row.familyCode];
        if (isUsage(row.number) && tagsOf(row).count(752))
            ++hbaUsage;
        // The rule runs one way: a family code needs a processor id, but 949 - 644 = 305 rows have
        // an id and 32 + 57 + 51 = 140 have a family code, so 165 rows have an id alone.
        if (row.familyCode != 0) {
            EXPECT_NE(row.processorId, 0) << row.number;
        }
    }
    EXPECT_EQ(noProcessor, 644);
    EXPECT_EQ(families, (std::map<int, int>{{0, 809}, {2, 32}, {3, 57}, {255, 51}}));
    EXPECT_EQ(hbaUsage, 95);
}

TEST(HelpTable, TextsHoldNoPlaceholderButProgramName)
{
    for (const HelpRowData& row : helpRowData()) {
        const char* text = helpText(row.number);
        ASSERT_NE(text, nullptr) << row.number;
        std::string_view t(text);
        if (isUsage(row.number)) {
            EXPECT_TRUE(t.starts_with("%s ")) << row.number;
            EXPECT_TRUE(t.ends_with("\n")) << row.number;
        }
        if (row.nameLine) {
            EXPECT_TRUE(t.starts_with(std::string(row.nameLine) + "\n")) << row.number;
        }
        // Stepping two characters on skips the letter after the percent sign. A doubled sign or a
        // sign at the very end of the text fails too, since the piece is then not "%s".
        for (size_t at = t.find('%'); at != std::string_view::npos; at = t.find('%', at + 2))
            EXPECT_EQ(t.substr(at, 2), "%s") << "row " << row.number << " at " << at;
    }
}

TEST(HelpTable, RecordsTakeTagsProcessorAndFamilyFromTheirUsageRow)
{
    // Each list names the records that must differ from their usage row. The checks compare one
    // truth value with another, so a listed record that comes to match its usage row fails just
    // like an unlisted one that stops matching.
    const std::set<unsigned> tagDepartures = {487, 488, 494, 495, 496, 497, 498, 802};
    const std::set<unsigned> processorDepartures = {559, 639, 671, 674, 675, 677,
                                                    678, 822, 892, 893, 895, 896};
    const std::set<unsigned> familyDepartures = {487, 488};
    int records = 0;
    for (const HelpRowData& row : helpRowData()) {
        if (row.number < 477 || row.number == 956) {
            EXPECT_EQ(row.usageRow, -1) << row.number;
            continue;
        }
        ++records;
        ASSERT_TRUE(row.usageRow >= 0 && isUsage(row.usageRow)) << row.number;
        const HelpRowData* usage = rowNumber(row.usageRow);
        ASSERT_NE(usage, nullptr) << row.number;
        auto derived = tagsOf(*usage);
        // Turns the usage row's tags into a record's by swapping 755 for 754: the tags 804, 752,
        // 762, 889, 755 of row 399 would give 804, 752, 762, 889, 754.
        derived.erase(755);
        derived.insert(754);
        EXPECT_EQ(tagsOf(row) == derived, !tagDepartures.count(row.number)) << row.number;
        EXPECT_EQ(row.processorId == usage->processorId, !processorDepartures.count(row.number))
            << row.number;
        EXPECT_EQ(row.familyCode == usage->familyCode, !familyDepartures.count(row.number)) << row.number;
    }
    // 477 to 955 are 479 numbers, and 781, 782, 783 and 785 among them are unused, which leaves
    // 475.
    EXPECT_EQ(records, 475);
}

TEST(HelpTable, SpotChecksOfTagSets)
{
    const struct {
        unsigned row;
        std::set<unsigned> tags;
    } cases[] = {
        {0, {752, 755}},
        {319, {572, 147, 813, 755}},            // set's own code, not the set tag
        {399, {804, 752, 762, 889, 755}},       // no 281
        {487, {132, 554, 791, 126, 754}},       // tierlyn in place of the SSD caching tag
        {494, {804, 752, 759, 808, 754}},       // no 281
        {498, {791, 793, 759, 940, 754}},       // the controller tag added
        {802, {804, 752, 762, 889, 281, 754}},  // 281 added
        {956, {134, 165, 156, 755, 754}},
    };
    for (const auto& c : cases) {
        const HelpRowData* row = rowNumber(c.row);
        ASSERT_NE(row, nullptr) << c.row;
        EXPECT_EQ(tagsOf(*row), c.tags) << c.row;
    }
    EXPECT_EQ(rowNumber(487)->familyCode, 255);
    EXPECT_EQ(rowNumber(488)->familyCode, 3);
    EXPECT_EQ(rowNumber(13)->familyCode, 0);
}

TEST(HelpTable, IsBuiltOnceFromTheRowDataAndTexts)
{
    HelpCp first, second;
    const HelpEntry* rows = first.buildHelpTable();
    // Equal pointers show that both objects share one table, and the count of 949 for both shows
    // that the second call did not add the rows again.
    EXPECT_EQ(second.buildHelpTable(), rows);
    ASSERT_EQ(first.rowCount(), 949u);
    ASSERT_EQ(second.rowCount(), 949u);
    size_t i = 0;
    for (const HelpRowData& data : helpRowData()) {
        const HelpEntry& row = rows[i++];
        EXPECT_EQ(row.text, helpText(data.number));
        EXPECT_EQ(row.processorId, data.processorId);
        EXPECT_EQ(row.familyCode, data.familyCode);
        // The ids go into a vector because their order counts here, unlike in the set comparisons
        // above.
        std::vector<unsigned> ids;
        for (auto it = row.tokenIds.begin(); it != row.tokenIds.end(); ++it)
            ids.push_back(*it);
        EXPECT_EQ(ids, std::vector<unsigned>(data.tags, data.tags + data.tagCount)) << data.number;
    }
}

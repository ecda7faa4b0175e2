// Which rows of the program's table a request prints, once the whole RAID
// processor family is bound, and the golden listings of help and verbose help.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "HelpTestSupport.h"
#include "help/HelpRows.h"

namespace {

// Puts row numbers in place of the texts, so that a run's output can be read back as the list of
// rows it chose. Tags, processor and family are the program's own, so matching and hiding work on
// the real data.
class HelpMatchTest : public HelpRunTest {
protected:
    // The program's table with each text replaced by its row number.
    void SetUp() override
    {
        HelpRunTest::SetUp();
        HelpCp program;
        const HelpEntry* table = program.buildHelpTable();
        auto data = helpRowData();
        // The rows are given c_str() pointers into these strings. Without the reserve, growth
        // would move the strings and could invalidate pointers handed out before.
        numbers.reserve(data.size());
        for (size_t i = 0; i < data.size(); ++i) {
            numbers.push_back(std::to_string(data[i].number) + "\n");
            rows.emplace_back(table[i].tokenIds, numbers.back().c_str(), table[i].processorId,
                              table[i].familyCode);
        }
    }

    // The numbers of the rows printed for the typed codes; empty when help found nothing.
    std::vector<unsigned> printed(const std::vector<unsigned>& typed)
    {
        HelpEnvironment env = finishedRaidFamily();
        env.table = rows.data();
        env.tableRows = rows.size();
        HelpCp cp(env);
        HelpRequest request;
        for (unsigned code : typed)
            request.add(cur::TOKEN_HELP_TAG, code);
        std::string out = run(cp, request);
        std::vector<unsigned> found;
        if (out.find("Could not find help") != std::string::npos)
            return found;
        // Skips the banner, whose digits could otherwise be read as rows; 8 is the length of
        // "authors.". Reading numbers also skips blank lines, so the extra breaks after detailed
        // rows do no harm.
        std::istringstream in(out.substr(out.find("authors.") + 8));
        for (unsigned n; in >> n;)
            found.push_back(n);
        return found;
    }

    std::vector<std::string> numbers;
    std::vector<HelpEntry> rows;
};

std::vector<unsigned> range(unsigned first, unsigned last)
{
    // Both ends are included: range(847, 849) gives 847, 848 and 849.
    std::vector<unsigned> v;
    for (unsigned n = first; n <= last; ++n)
        v.push_back(n);
    return v;
}

bool contains(const std::vector<unsigned>& rows, unsigned n)
{
    return std::find(rows.begin(), rows.end(), n) != rows.end();
}

}  // namespace

TEST_F(HelpMatchTest, HelpListsEveryVisibleUsageLineThenTheClosingNote)
{
    auto rows = printed({755});
    // Stops the test on failure, because back() on an empty vector is undefined.
    ASSERT_EQ(rows.size(), 393u);
    EXPECT_EQ(rows.back(), 956u);
    for (size_t i = 0; i + 1 < rows.size(); ++i)
        EXPECT_LE(rows[i], 476u);
    EXPECT_TRUE(contains(rows, 0));
    EXPECT_FALSE(contains(rows, 5));   // no processor serves it
    EXPECT_FALSE(contains(rows, 30));  // an OEM wording
    EXPECT_TRUE(contains(rows, 29));
}

TEST_F(HelpMatchTest, TypedCodesSelectRows)
{
    auto show = printed({791, 759, 755});
    EXPECT_EQ(show.size(), 98u);
    EXPECT_TRUE(contains(show, 153) && contains(show, 154));
    EXPECT_TRUE(contains(printed({791, 132, 755}), 13));

    // A request with 755 that fits one visible usage line prints detailed rows instead: 791, 759,
    // 299 gives 637, and 791, 760, 676 gives three, 847 to 849. For 794, 759, 919 no visible usage
    // line fits, so 755 finds nothing and row 892 needs a typed 754.
    const struct {
        std::vector<unsigned> typed;
        std::vector<unsigned> rows;
    } cases[] = {
        {{791, 154, 755}, {282, 283, 408, 409, 410, 411, 412}},
        {{791, 132, 126, 755}, {}},
        {{791, 759, 299, 755}, {637}},
        {{791, 759, 480, 755}, {727}},
        {{791, 132, 554, 754}, {481, 484, 487}},
        {{804, 759, 808, 755}, {494}},
        {{281, 767, 755}, {}},
        {{804, 762, 889, 754}, {802}},
        {{793, 759, 940, 755}, {498}},
        {{813, 759, 299, 755}, {828}},
        {{791, 760, 676, 755}, range(847, 849)},
        {{791, 149, 983, 755}, {946}},
        {{794, 759, 919, 755}, {}},
        {{794, 759, 919, 754}, {892}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printed(c.typed), c.rows) << "typed " << testing::PrintToString(c.typed);
}

TEST_F(HelpMatchTest, GoldenListingsOfHelpAndVerboseHelp)
{
    const struct {
        unsigned closing;
        const char* file;
    } listings[] = {{755, "help.out"}, {754, "verbose-help.out"}};
    for (const auto& l : listings) {
        // The numbered rows are not put into this environment, so the real texts are compared.
        HelpCp cp(finishedRaidFamily());
        HelpRequest request({l.closing});
        expectGolden(l.file, run(cp, request));
    }
}

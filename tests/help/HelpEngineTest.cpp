// The help processor on a small table of its own, with the registry and the
// edition block given by each test.
#include <gtest/gtest.h>

#include <vector>

#include "HelpTestSupport.h"
#include "json/OutputSink.h"

namespace {

// The version request must print exactly this text, and the listings are compared with it plus
// their rows, so one changed space here fails several tests.
constexpr const char* kBanner =
    "\n"
    "      ArcAdm Storage Controller Administration Ver 001.0100.0000.0000 Dec 21, 2026\n"
    "\n"
    "    Copyright 2026, the arcadm authors.\n"
    "\n"
    "\n";
constexpr const char* kNotFound = "\nCould not find help for the given combination of commands\n\n";

// One table row. Processor 0 needs no registration: rows 0 and 8 show although the check in SetUp
// accepts 7 alone. Family 0 shows under every edition setting tried here, 255 is the default
// wording, and 2 and 3 are OEM wordings.
struct FixtureRow {
    std::vector<unsigned> tags;
    const char* text;
    int processor;
    int family;
};

// Processor 7 is registered, 9 is not.
const FixtureRow kFixture[] = {
    {{755, 791, 759}, "%s /cx show\n", 0, 0},
    {{755, 791, 759, 299}, "%s /cx show all\n", 7, 0},
    {{755, 791, 760, 480}, "%s /cx set rate default\n", 7, 255},
    {{755, 791, 760, 480}, "%s /cx set rate two\n", 7, 2},
    {{755, 791, 760, 480}, "%s /cx set rate three\n", 7, 3},
    {{755, 791, 763}, "%s /cx start\n", 9, 0},
    {{754, 791, 759, 299}, "NAME: Show all\n", 7, 0},
    {{754, 791, 760, 480}, "NAME: Set rate\n", 7, 255},
    {{755, 754, 134}, "100% %d %n %s\n", 0, 0},
};

// Gives each HelpCp an environment whose edition and OEM answers come from the three flags at the
// end. The lambdas read the flags when called, so a test can flip one after SetUp.
class HelpEngineTest : public HelpRunTest {
protected:
    void SetUp() override
    {
        HelpRunTest::SetUp();
        for (const FixtureRow& r : kFixture) {
            LinkedList<unsigned> ids;
            makeIdList(ids, r.tags.size(), r.tags.data());
            // Rows go in fixture order, so the indexes that visible() returns are also indexes
            // into kFixture.
            rows.emplace_back(ids, r.text, r.processor, r.family);
        }
        env.processorRegistered = [](uint16_t id) { return id == 7; };
        // Edition 1 has a flag of its own; every other id, 255 included, follows otherEditions.
        env.editionEnabled = [this](uint8_t id) { return id == 1 ? defaultEdition : otherEditions; };
        env.oemBuild = [this] { return oem; };
        // Taken after the last row is added, because a growing vector may move its elements and
        // leave this pointer dangling.
        env.table = rows.data();
        env.tableRows = rows.size();
    }

    static LinkedList<unsigned> list(std::initializer_list<unsigned> codes)
    {
        LinkedList<unsigned> l;
        for (unsigned c : codes)
            l.pushBack(c);
        return l;
    }
    static std::vector<unsigned> values(const LinkedList<unsigned>& l)
    {
        std::vector<unsigned> v;
        for (auto it = l.begin(); it != l.end(); ++it)
            v.push_back(*it);
        return v;
    }
    // The fixture rows that are not hidden.
    std::vector<size_t> visible()
    {
        HelpCp cp(env);
        std::vector<size_t> shown;
        for (size_t i = 0; i < rows.size(); ++i)
            if (!cp.isEntryHidden(rows[i]))
                shown.push_back(i);
        return shown;
    }
    std::string runRequest(HelpRequest& request, int* result = nullptr)
    {
        HelpCp cp(env);
        return run(cp, request, result);
    }

    std::vector<HelpEntry> rows;
    HelpEnvironment env;
    bool defaultEdition = true, otherEditions = true, oem = false;
};

}  // namespace

TEST_F(HelpEngineTest, MatchingIsContainmentOfEveryTypedCodeButTheWildcard)
{
    HelpCp cp(env);
    const HelpEntry& show = rows[0];
    EXPECT_TRUE(cp.entryMatches(list({}), show));
    EXPECT_TRUE(cp.entryMatches(list({759, 791, 791, 755}), show));
    // 559 is not a tag of this row and still does not spoil the match, which makes it the
    // wildcard.
    EXPECT_TRUE(cp.entryMatches(list({559, 791}), show));
    // Row 5 belongs to the unregistered processor 9, yet it matches: matching and hiding are
    // separate checks.
    EXPECT_TRUE(cp.entryMatches(list({559}), rows[5]));
    // One missing code is enough to fail: the row has 791 but not 299.
    EXPECT_FALSE(cp.entryMatches(list({791, 299}), show));
    // A code that no row carries finds nothing.
    for (const HelpEntry& row : rows)
        EXPECT_FALSE(cp.entryMatches(list({791, 126}), row));
}

TEST_F(HelpEngineTest, HidesUnregisteredProcessorsAndOtherEditionsWordings)
{
    // This build: every edition enabled, no OEM build.
    EXPECT_EQ(visible(), (std::vector<size_t>{0, 1, 2, 6, 7, 8}));
    // An OEM build shows the OEM wordings in place of the default one.
    oem = true;
    // Rows 2 and 7, both of family 255, drop out while rows 3 and 4 come in. Row 7 goes although
    // no OEM row with tag 754 replaces it.
    EXPECT_EQ(visible(), (std::vector<size_t>{0, 1, 3, 4, 6, 8}));
    // Without the default edition only enabled families show.
    oem = false;
    defaultEdition = false;
    otherEditions = false;
    EXPECT_EQ(visible(), (std::vector<size_t>{0, 1, 6, 8}));
    otherEditions = true;
    // With the default edition off, family 255 depends on its own id being enabled, so default and
    // OEM wordings show side by side and only row 5 stays hidden.
    EXPECT_EQ(visible(), (std::vector<size_t>{0, 1, 2, 3, 4, 6, 7, 8}));
}

// The list is changed in place, after counting the visible rows that match. For 791, 759, 299, 755
// only row 1 fits, so the first 755 becomes 754, which then selects row 6. For 791, 759, 755 rows
// 0 and 1 both fit and the list stays as typed.
TEST_F(HelpEngineTest, PreferDetailedSwitchesTheFirstUsageTagOnExactlyOneMatch)
{
    HelpCp cp(env);
    struct {
        std::vector<unsigned> typed, after;
    } cases[] = {
        {{791, 759, 299, 755}, {791, 759, 299, 754}}, {{755, 791, 759, 299, 755}, {754, 791, 759, 299, 755}},
        {{791, 760, 480, 755}, {791, 760, 480, 754}},  // the OEM wordings are hidden
        {{791, 759, 755}, {791, 759, 755}},            // two matches
        {{791, 126, 755}, {791, 126, 755}},            // none
        {{791, 759, 299, 754}, {791, 759, 299, 754}},  // no usage tag to switch
    };
    for (const auto& c : cases) {
        LinkedList<unsigned> typed;
        for (unsigned code : c.typed)
            typed.pushBack(code);
        cp.preferDetailed(typed);
        EXPECT_EQ(values(typed), c.after);
    }
}

TEST_F(HelpEngineTest, PrintsMatchingUsageLinesAfterTheBanner)
{
    HelpRequest request({791, 759, 755});
    int result = 1;
    EXPECT_EQ(runRequest(request, &result), std::string(kBanner) + "arcadm /cx show\narcadm /cx show all\n");
    EXPECT_EQ(result, 0);
}

TEST_F(HelpEngineTest, DetailedRowsAreEachFollowedByTwoLineBreaks)
{
    // Row 8 carries both 754 and 755, so it appears here and in the usage listing. The two extra
    // breaks depend on the typed 754, not on the row.
    HelpRequest verbose({754});
    EXPECT_EQ(runRequest(verbose),
              std::string(kBanner) + "NAME: Show all\n\n\nNAME: Set rate\n\n\n100% %d %n arcadm\n\n\n");
    // One usage line fits: its detailed record prints instead.
    HelpRequest single({791, 759, 299, 755});
    EXPECT_EQ(runRequest(single), std::string(kBanner) + "NAME: Show all\n\n\n");
}

// Row 8 holds %d and %n, for which a printf call with the text as its format would need arguments.
// They must come out unchanged, with only %s replaced.
TEST_F(HelpEngineTest, TextsArePrintedLiterallyWithTheProgramName)
{
    HelpRequest all({755});
    EXPECT_EQ(runRequest(all), std::string(kBanner) +
                                   "arcadm /cx show\n"
                                   "arcadm /cx show all\n"
                                   "arcadm /cx set rate default\n"
                                   "100% %d %n arcadm\n");
}

TEST_F(HelpEngineTest, VersionGeneralHelpAndNotFound)
{
    HelpRequest version;
    version.add(cur::TOKEN_CLIVERSION, 120);
    int result = 1;
    EXPECT_EQ(runRequest(version, &result), kBanner);
    EXPECT_EQ(result, 0);

    std::string general =
        std::string(kBanner) + "help - lists all the commands with their usage. E.g. arcadm help\n";
    // General help prints in full and still returns -1, as a request that finds nothing does. The
    // variable holds 0 from the version request, so -1 must be newly written.
    HelpRequest pleh;
    pleh.add(cur::TOKEN_HELP_HELP, 756).add(cur::TOKEN_HELP_TAG, 755);
    std::string out = runRequest(pleh, &result);
    EXPECT_TRUE(out.starts_with(general)) << out;
    EXPECT_TRUE(out.ends_with("Use 'nolog' option to disable debug logging. E.g. 'arcadm show nolog'\n"));
    EXPECT_EQ(result, -1);

    HelpRequest nothing({791, 126, 755});
    out = runRequest(nothing, &result);
    EXPECT_TRUE(out.starts_with(std::string(kBanner) + kNotFound + "help - lists all")) << out;
    // The first "help - lists all" must start exactly where banner and note end.
    EXPECT_EQ(out.substr(std::string(kBanner).size() + std::string(kNotFound).size()),
              out.substr(out.find("help - lists all")));
    EXPECT_EQ(result, -1);
}

TEST_F(HelpEngineTest, GeneralHelpHasItsFortyThreeLines)
{
    std::string text = HelpCp::kGeneralHelp;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 43);
    EXPECT_NE(text.find("\nset        Set a particular value to a property \n"), std::string::npos);
    EXPECT_NE(text.find(std::string(67, '-') + "\n"), std::string::npos);
    EXPECT_NE(text.find("'%s add  verbose help'\n"), std::string::npos);
}

TEST_F(HelpEngineTest, HelpUnderJsonIsTextAndWritesNoStatusBlock)
{
    setOutputFormat(kOutputJson);
    // Planted before the run: it must neither appear in the output nor survive the two calls.
    OutputSink::instance().controllerJsonText = "{\"stale\":1}";
    HelpRequest request({791, 759, 755});
    HelpCp cp(env);
    // Captured by hand, since handleOuput has to run on the same processor and within the same
    // capture as process.
    testing::internal::CaptureStdout();
    cp.process(nullptr, request.command());
    // The root's block after the processor prints nothing.
    cp.handleOuput(0, "");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, std::string(kBanner) + "arcadm /cx show\narcadm /cx show all\n");
    EXPECT_EQ(getOutputFormat(), kOutputText);
    EXPECT_TRUE(OutputSink::instance().controllerJsonText.empty());
}

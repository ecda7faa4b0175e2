// The texts of the detailed help records: the records whose wording is given
// print byte for byte, and every record follows the common layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "HelpTestSupport.h"
#include "help/HelpRows.h"
#include "help/HelpText.h"
#include "help/HelpTexts.h"
#include "json/OutputSink.h"

namespace {

const std::string kItOnly = "Note: This command supports only IT Controllers";
const std::string kItOnlyInUefi = "Note: This command supports only IT Controllers in UEFI";
const std::string kSas3Only = "Note: This command supports only SAS3 IT Controllers";
const std::string kNoOfflineDelay = "Note: offline and delay are not applicable for IT Controllers";
const std::string kLogfile =
    "logfile - if file name is not specified it logs to arcsas.log else to user given file";
// Expected as consecutive lines in records 481 to 486. Records 487 and 488 need just the first
// two, and 623 has spaces around the first hyphen of its opening line.
const std::vector<std::string> kDriveList = {
    "e:s|e:s-x|e:s-x,y-'e' specifies the enclosure id and 's' represents the slot in",
    "the enclosure. 'e:s-x' is the range convention used to represents slots 's' to",
    "'x' in the enclosure 'e'. Enclosure id for directly attached drive is 'D'",
    "e.g. D:x which can also be specified as x (without D:)",
};

// The lines carry no break characters; finalBreak keeps what splitting loses, whether the last
// line was ended.
struct RecordText {
    std::vector<std::string> lines;
    bool finalBreak = false;
};

// Blank lines inside the text are kept, but a final break adds no empty line. The lines a, blank
// and b give three entries with or without a break after b. Empty text gives none.
RecordText splitLines(std::string_view text)
{
    RecordText r;
    r.finalBreak = text.ends_with('\n');
    while (!text.empty()) {
        size_t end = text.find('\n');
        r.lines.emplace_back(text.substr(0, end));
        // When no break is left, the rest is removed whole. Here end + 1 would wrap to 0, nothing
        // would be removed and the loop would not finish.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return r;
}

std::string_view withoutLeadingTabs(std::string_view line)
{
    // A line of tabs alone gives npos, and remove_prefix beyond the size is undefined. The min
    // limits it to the size, so the result is empty.
    line.remove_prefix(std::min(line.find_first_not_of('\t'), line.size()));
    return line;
}

// The object path of a usage row's first syntax line, empty when it has none.
std::string objectPath(unsigned usageRow)
{
    std::string_view text(helpText(usageRow));
    // Relies on the usage text having at least three characters. A text "%s /cx show all" gives
    // "/cx", while "%s help" gives an empty path.
    text.remove_prefix(3);  // "%s "
    std::string_view word = text.substr(0, text.find_first_of(" \n"));
    return word.starts_with('/') ? std::string(word) : std::string();
}

// The CONVENTION lines allowed for each object of a command form.
const std::map<std::string, std::set<std::string>>& objectLines()
{
    // Lines are compared whole, including the trailing space in one of the /cx spellings and in
    // the /dall line, so stripping blanks here would break the match.
    static const std::map<std::string, std::set<std::string>> lines = {
        {"/cx",
         {"/cx - specifies the controller where X is the controller index",
          "/cx - specifies the controller where X is the controller index ",
          "/cx - specifies a controller where X is the controller index.",
          "/cx - specifies the controller where x is the controller index"}},
        {"/ex",
         {"/ex - specifies an enclosure where X is the enclosure device ID.",
          "/ex - specifies the enclosure where X is the enclosure device ID"}},
        {"/sx", {"/sx - specifies a physical drive where X is the slot number."}},
        {"/vx", {"/vx - specifies the virtual drive where X is the vd ID"}},
        {"/dx",
         {"/dx - specifies the drive group where X is the drive group ID",
          "/dx - specifies the disk group where X is the dg index"}},
        {"/dall", {"/dall - specifies all the disk group "}},
        {"/fall", {"/fall - specifies foreign configuration"}},
        {"/px",
         {"/px - specifies the phy where X is the phy index",
          "/px - specifies the PHY where x is the PHY number"}},
        {"/lnx", {"/lnx - specifies the lane where X is the lane index"}},
        {"/bbu", {"/bbu - Battery Backup Unit."}},
        {"/dk", {"/dk - Dura keep."}},
    };
    return lines;
}

std::vector<std::string> objectsOf(const std::string& path)
{
    // The keys are paths as usage rows spell them, brackets included: "/cx[/ex]/sx" names three
    // objects. Each object listed needs an entry in objectLines(), since at() throws on a missing
    // key.
    static const std::map<std::string, std::vector<std::string>> objects = {
        {"/cx", {"/cx"}},
        {"/cx/ex", {"/cx", "/ex"}},
        {"/cx[/ex]/sx", {"/cx", "/ex", "/sx"}},
        {"/cx/vx", {"/cx", "/vx"}},
        {"/cx/dx", {"/cx", "/dx"}},
        {"/cx/dall", {"/cx", "/dall"}},
        {"/cx/fall", {"/cx", "/fall"}},
        {"/cx/px", {"/cx", "/px"}},
        {"/cx/lnx", {"/cx", "/lnx"}},
        {"/cx/bbu", {"/cx", "/bbu"}},
        {"/cx/dk", {"/cx", "/dk"}},
    };
    auto it = objects.find(path);
    // An unlisted path counts as no path at all, and the layout test then demands a record without
    // a CONVENTION heading. A new path in the usage rows therefore needs an entry in the map
    // above.
    return it == objects.end() ? std::vector<std::string>{} : it->second;
}

// The lines that end a record: restrictions, cautions and notes.
std::map<unsigned, std::vector<std::string>> closingLines()
{
    // Keyed by record number. The lines must be the very last of the record, in this order; a
    // record that is absent here has its ending left unchecked.
    std::map<unsigned, std::vector<std::string>> m;
    // Both ends are included, so 668 to 678 marks eleven records.
    auto itOnly = [&](unsigned first, unsigned last) {
        for (unsigned n = first; n <= last; ++n)
            m[n] = {kItOnly};
    };
    for (unsigned n : {493u, 494u, 495u, 496u, 497u, 503u, 504u, 683u, 685u, 688u, 802u, 803u, 917u, 918u})
        m[n] = {kItOnly};
    itOnly(668, 678);
    itOnly(805, 812);
    itOnly(946, 950);
    // The empty first entry demands a blank line before the note.
    for (unsigned n : {686u, 687u, 919u})
        m[n] = {"", kItOnly};
    for (unsigned n : {679u, 680u, 681u, 684u})
        m[n] = {kItOnlyInUefi};
    m[804] = m[814] = {kSas3Only};
    m[682] = {"Note: This command supports operational and non-operational IT Controllers in UEFI",
              "\tand only operational ZR controllers."};
    m[689] = {"Note: The spdm and pldm options apply only to IT Controllers in PCIe mode.",
              "      On success, this command resets the IT Controller."};
    m[793] = {"Note : This command supports both IT and ZR controllers"};
    m[795] = {"Note : This command is supported only on non-operational/jumpered ZR controllers. "};
    m[951] = m[952] = {
        kItOnly, "      For Multiple type, values should be comma separated in the same order shown above."};
    m[955] = {kItOnly, "      One of the property is mandatory for set, and multiple types can be provided."};
    m[854] = {"Note: In UEFI, this command is supported only for IT Controllers"};
    m[535] = {"Note: This command is supported only in UEFI"};
    m[666] = {"Note: This property change is applicable only on selected controllers."};
    for (unsigned n : {867u, 868u, 869u})
        m[n] = {
            "Caution: The process can take up to 5 seconds to complete, do not power off or reset the "
            "system until complete."};
    m[643] = {"Note: Offline and delay are not applicable for IT Controllers"};
    m[644] = m[645] = m[646] = {kNoOfflineDelay};
    m[540] = m[541] = {"Note: Command might be successful, Locked foreign configuration",
                       "      might still be present due to security key mismatch/not provided."};
    m[593] = {"Note: when cbmode is 7/Disable, user given cbsize will be ignored "};
    m[621] = {"Note: This is a destructive command which could result in data loss"};
    m[799] =
        m[800] = {"Note: If the speed for some of the lanes that are participating in the same link are  ",
                  "   configured differently, then the lowest speed will be used by the link.",
                  "   Recommended to choose the same speed for all the lanes that belong to same link."};
    m[561] = {"e:s - 'e' specifies the enclosure id and 's' represents the slot in the enclosure."};
    return m;
}

bool holdsRun(const std::vector<std::string>& lines, const std::vector<std::string>& run)
{
    // Adding on the left avoids lines.size() - run.size(), which would wrap for a run longer than
    // the text. With five lines and a run of four, the starts tried are 0 and 1.
    for (size_t i = 0; i + run.size() <= lines.size(); ++i)
        if (std::equal(run.begin(), run.end(), lines.begin() + i))
            return true;
    return false;
}

// The show records of the controller property block open as prescribed.
bool isPropertyShowRecord(unsigned n, const std::string& nameLine)
{
    // The ranges leave out 668 to 690 and 741 to 745. Inside them a record still counts only if
    // its name line contains "Show".
    bool inBlock = (n >= 660 && n <= 667) || (n >= 691 && n <= 740) || (n >= 746 && n <= 784);
    return inBlock && nameLine.find("Show") != std::string::npos;
}

}  // namespace

// Prints a single text directly, without a request or banner. The layout test further down does
// not use this fixture, as it reads the raw texts.
class HelpRecordTextTest : public HelpRunTest {
protected:
    std::string printed(unsigned number)
    {
        testing::internal::CaptureStdout();
        printHelpText(helpText(number));
        // Flushed before the capture ends; text still buffered would be missing from the result
        // and could turn up in a later capture.
        OutputSink::instance().flushOutputBuffer();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(HelpRecordTextTest, GivenRecordsAndTheClosingNotePrintAsGiven)
{
    const unsigned given[] = {477, 481, 497, 500, 506, 541, 553, 566, 599, 611, 632, 643, 645, 648, 660,
                              661, 668, 716, 730, 789, 799, 822, 834, 848, 867, 919, 940, 946, 956};
    for (unsigned n : given)
        expectGolden("records/" + std::to_string(n) + ".out", printed(n));
}

TEST(HelpRecordText, EveryRecordFollowsTheLayout)
{
    const auto closing = closingLines();
    const std::set<unsigned> logfileRows = {500, 501, 517, 607, 637, 744, 894};
    int records = 0;
    for (const HelpRowData& row : helpRowData()) {
        // Rows with a negative usageRow are not checked as records. The total at the end makes
        // sure that this skip does not quietly drop more rows than expected.
        if (row.usageRow < 0)
            continue;
        ++records;
        const unsigned n = row.number;
        SCOPED_TRACE("record " + std::to_string(n));
        std::string_view raw(helpText(n));
        // Every % must begin %s. The search resumes two characters on, so a doubled %% is reported
        // once, and a % at the very end gives a one-character piece that fails too.
        for (size_t at = raw.find('%'); at != std::string_view::npos; at = raw.find('%', at + 2))
            EXPECT_EQ(raw.substr(at, 2), "%s") << "at " << at;
        RecordText text = splitLines(raw);
        const auto& l = text.lines;
        EXPECT_EQ(text.finalBreak, n != 561);
        // Guards the fixed indexes below. A failed assertion ends the whole test, so the records
        // after this one are then not checked.
        ASSERT_GE(l.size(), 5u);
        EXPECT_EQ(l[0], row.nameLine);
        EXPECT_EQ(l[1], "");
        EXPECT_TRUE(l[2].starts_with("SYNTAX: %s")) << l[2];

        const std::string label = n >= 803 && n <= 812 ? "DESCRIPTION :" : "DESCRIPTION:";
        int labels = 0, mentions = 0;
        // The first counter takes lines that open with the label, the second lines that hold the
        // word anywhere. Both must be 1, so an extra heading in another spelling fails as well.
        size_t description = 0;
        for (size_t i = 0; i < l.size(); ++i) {
            mentions += l[i].find("DESCRIPTION") != std::string::npos;
            if (l[i].starts_with(label)) {
                ++labels;
                description = i;
            }
        }
        EXPECT_EQ(labels, 1);
        EXPECT_EQ(mentions, 1);

        std::vector<size_t> conventions;
        for (size_t i = 0; i < l.size(); ++i) {
            std::string_view t(l[i]);
            while (t.ends_with(' '))
                t.remove_suffix(1);
            if (t == "CONVENTION:" || t == "CONVENTION :")
                conventions.push_back(i);
        }
        const auto objects = objectsOf(objectPath(row.usageRow));
        if (objects.empty()) {
            EXPECT_TRUE(conventions.empty());
            EXPECT_FALSE(closing.count(n));
        } else {
            // Stops on failure because conventions[0] is read next.
            ASSERT_EQ(conventions.size(), 1u);
            EXPECT_GT(conventions[0], description);
            for (const std::string& object : objects) {
                bool found = false;
                for (size_t i = conventions[0] + 1; i < l.size(); ++i) {
                    std::string line(withoutLeadingTabs(l[i]));
                    // Records 639 and 658 may continue the /vx line in their own words; only its
                    // beginning is checked.
                    bool own = (n == 639 || n == 658) && object == "/vx" &&
                               line.starts_with("/vx - specifies the virtual drive");
                    found = found || own || objectLines().at(object).count(line);
                }
                EXPECT_TRUE(found) << "no line for " << object;
            }
        }
        if (auto it = closing.find(n); it != closing.end()) {
            const auto& want = it->second;
            // Without this, l.end() - want.size() could point before the first line.
            ASSERT_GE(l.size(), want.size());
            EXPECT_EQ(std::vector<std::string>(l.end() - want.size(), l.end()), want);
        }
        if (n >= 481 && n <= 486) {
            EXPECT_TRUE(holdsRun(l, kDriveList));
        }
        if (n == 487 || n == 488) {
            EXPECT_TRUE(holdsRun(l, {kDriveList[0], kDriveList[1]}));
            EXPECT_EQ(l.back(), "e.g.: %s /c0 add VD tierlyn r0 drives=252:0 ");
        }
        if (n == 623) {
            auto list = kDriveList;
            list[0] = "e:s|e:s-x|e:s-x,y - 'e' specifies the enclosure id and 's' represents the slot in";
            EXPECT_TRUE(holdsRun(l, list));
        }
        if (logfileRows.count(n)) {
            bool found = false;
            for (const std::string& line : l) {
                // Two to four leading spaces are accepted. A blank line gives npos, which fails
                // the upper bound, so substr is not called with it and cannot throw.
                size_t indent = line.find_first_not_of(' ');
                found = found || (indent >= 2 && indent <= 4 && line.substr(indent) == kLogfile);
            }
            EXPECT_TRUE(found) << "no logfile line";
        }
        if (isPropertyShowRecord(n, row.nameLine)) {
            // The description is joined into one line, so that a phrase broken over two lines is
            // still found. It runs up to the CONVENTION line; a blank line in between leaves a
            // trailing space, which fails the "is enabled or disabled." ending but not the
            // "Displays the value of" form.
            std::string words = l[description].substr(label.size());
            for (size_t i = description + 1; i < l.size() && !l[i].starts_with("CONVENTION"); ++i)
                words += " " + l[i];
            words.erase(0, words.find_first_not_of(" \t"));
            bool onOff = words.starts_with("Displays whether") && words.ends_with("is enabled or disabled.");
            EXPECT_TRUE(onOff || words.starts_with("Displays the value of")) << words;
        }
    }
    EXPECT_EQ(records, 475);
}

// The operation-progress rows of the virtual-drive show and their time-left
// texts, from the progress record's edge values.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "commands/raid/vd/ShowVdInfoCp.h"
#include "json/Json.h"
#include "records/mfi/ZrLdInfo.h"
#include "tests/JsonCells.h"

namespace {

struct TimeCase {
    const char* name;
    uint16_t progress;
    uint16_t seconds;
    bool pointInTime;
    const char* text;
};

void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }

class TimeLeft : public testing::TestWithParam<TimeCase> {};

TEST_P(TimeLeft, IsWorkedOutInSinglePrecision)
{
    const TimeCase& c = GetParam();
    char text[ShowVdInfoCp::kTimeLeftTextSize] = {};
    ShowVdInfoCp::formatEstimatedTimeLeft(c.progress, c.seconds, text, c.seconds, c.pointInTime);
    EXPECT_STREQ(text, c.text);
}

// 0x8000 is 50.0008 percent: 299 seconds left after 300 without
// point-in-time progress, 300 x 49.9992 = 14,999 with it.
const TimeCase kTimes[] = {
    {"HalfAfter300", 0x8000, 300, false, "4 Minutes"},
    {"HalfAfter300PointInTime", 0x8000, 300, true, "4 Hours 9 Minutes"},
    {"NinetyThousandSeconds", 0, 900, true, "1 Days 1 Hours 0 Minutes"},
    {"SixtySeconds", 0x8000, 61, false, "1 Minutes"},
    {"FiftyNineSeconds", 0x8000, 60, false, "59 Seconds"},
    {"NoProgressYet", 0, 300, false, "0 Seconds"},
    // Past the signed 32-bit range the days are still counted as whole.
    {"LongestWait", 1, 65535, false, "49707 Days 23 Hours 55 Minutes"},
};
INSTANTIATE_TEST_SUITE_P(Cases, TimeLeft, testing::ValuesIn(kTimes),
                         [](const auto& info) { return std::string(info.param.name); });

struct RowCase {
    const char* name;
    uint8_t operation;
    uint8_t active;
    uint8_t paused;
    uint16_t progress;
    const char* operationWord;
    const char* percent;
    const char* status;
    const char* left;
};

void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

ZR_LD_PROGRESS recordOf(const RowCase& c)
{
    ZR_LD_PROGRESS p{};
    p.active = c.active;
    p.paused = c.paused;
    p.ccProgress = p.bgiProgress = p.initProgress = p.reconProgress = c.progress;
    p.ccSeconds = p.bgiSeconds = p.initSeconds = p.reconSeconds = 300;
    return p;
}

class ProgressRow : public testing::TestWithParam<RowCase> {};

TEST_P(ProgressRow, TellsStatusProgressAndTimeLeft)
{
    const RowCase& c = GetParam();
    ShowVdInfoCp processor;
    json::Object row;
    processor.showVdOpProgress(3, c.operation, row, false, true, recordOf(c), true);
    EXPECT_EQ(row.Begin()->name, "VD");
    EXPECT_EQ(cellOf(row, "Operation"), c.operationWord);
    EXPECT_EQ(cellOf(row, "Status"), c.status);
    EXPECT_EQ(cellOf(row, "Estimated Time Left"), c.left);
    EXPECT_EQ(cellOf(row, "Progress%"), c.percent);
    json::Object::iterator percent = row.Find("Progress%");
    ASSERT_NE(percent, row.End());
    EXPECT_EQ(isNumberCell(percent->element), std::string(c.percent) != "-");
}

const RowCase kRows[] = {
    {"CheckRunning", ShowVdInfoCp::kCc, kLdOpCc, 0, 0x8000, "CC", "50", "In progress", "4 Minutes"},
    {"CheckCompleted", ShowVdInfoCp::kCc, kLdOpCc, 0, 0xFFFF, "CC", "100", "Completed", "-"},
    {"CheckPaused", ShowVdInfoCp::kCc, 0, kLdOpCc, 0x8000, "CC", "-", "Paused", "-"},
    {"BgiPaused", ShowVdInfoCp::kBgi, 0, kLdOpBgi, 0x1000, "BGI", "-", "Paused", "-"},
    // Initialisation and erase have no paused state of their own.
    {"InitPaused", ShowVdInfoCp::kInit, 0, kLdOpInit, 0x1000, "INIT", "-", "Not in progress", "-"},
    {"ErasePaused", ShowVdInfoCp::kErase, 0, kLdOpErase, 0x1000, "ERASE", "-", "Not in progress", "-"},
    // An erase reads the check's fields, but only with its own bit.
    {"EraseRunning", ShowVdInfoCp::kErase, kLdOpErase, 0, 0x8000, "ERASE", "50", "In progress", "4 Minutes"},
    {"CheckBitIsNoErase", ShowVdInfoCp::kErase, kLdOpCc, 0, 0x8000, "ERASE", "-", "Not in progress", "-"},
    {"MigrateRunning", ShowVdInfoCp::kMigrate, kLdOpRecon, 0, 0x8000, "Migrate", "50", "In progress",
     "4 Minutes"},
    {"NothingRuns", ShowVdInfoCp::kInit, 0, 0, 0, "INIT", "-", "Not in progress", "-"},
};
INSTANTIATE_TEST_SUITE_P(Cases, ProgressRow, testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgressRowShape, OperationThreeHasOnlyTheDriveMember)
{
    ShowVdInfoCp processor;
    json::Object row;
    processor.showVdOpProgress(7, 3, row, false, false, ZR_LD_PROGRESS{}, false);
    ASSERT_EQ(row.Size(), 1u);
    EXPECT_EQ(row.Begin()->name, "JBOD");
}

TEST(ProgressRowShape, TheDriveMemberFollowsTheAddressing)
{
    ShowVdInfoCp processor;
    json::Object epd;
    processor.showVdOpProgress(7, ShowVdInfoCp::kCc, epd, false, false, ZR_LD_PROGRESS{}, true);
    EXPECT_EQ(epd.Begin()->name, "EPD");
}

}  // namespace

// The drive-failure export's file: the CSV line of a report with its
// quoted device texts, the header lines, the resume after the file's last
// report, the 24-hour limit, and the event pages that claim more than asked.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "TempDir.h"
#include "base/CommandSettings.h"
#include "base/ControllerTime.h"
#include "base/FileIO.h"
#include "base/HostClock.h"
#include "commands/raid/events/SwEvtCp.h"
#include "records/mfi/ZrEvent.h"

namespace {

// Drives SwEvtCp's CSV export of drive media error reports against real files in a temporary
// directory. report() builds an event record, csvLine turns it into text, and
// printEventDetailToCSVFile appends it, with the header lines in front if the file has none yet.
// For an existing file readLastSeqNumFromFile has to run first, as it fills pdFail with the point
// to resume from. That state lives in the SwEvtCp object, so tests that go through several files
// take a new object for each. The last tests cover the age limit, the trimming and the paging of
// collectEvents.
class PdFailExport : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        commandSettings().ctrlMode3 = false;
        cp.pdFail.sasAddress = 0x500605B012345678ull;
    }
    void TearDown() override
    {
        commandSettings().ctrlMode3 = false;
        TempDirTest::TearDown();
    }

    // The file opened as the export opens it; closed at the end.
    FileHandle* open(const std::string& text)
    {
        if (!text.empty())
            writeFile("pd.csv", text);
        FileHandle* file = FileIO::getInstance()->openNoFollow("pd.csv", "a+");
        EXPECT_NE(file, nullptr);
        handles.push_back(file);
        return file;
    }
    ~PdFailExport() override
    {
        for (FileHandle* file : handles)
            FileIO::getInstance()->close(file);
    }

    SwEvtCp cp;
    std::vector<FileHandle*> handles;
};

const std::string kSas = "500605b012345678";
const std::string kHeader =
    "SeqNum,EventTime,Vendor,Model,SerialNo,Capacity,GB/"
    "TB,NumBadMedia,Region0,Err0,Region1,Err1,Region2,Err2,"
    "Region3,Err3,Region4,Err4,Region5,Err5,Region6,Err6,Region7,Err7,Region8,Err8,Region9,Err9,Region10,"
    "Err10,"
    "Region11,Err11,Region12,Err12,Region13,Err13,Region14,Err14,Region15,Err15,Device ID,Enclosure ID,Slot "
    "Number";

// Bit 0 of capacity picks TB over GB and the bits above hold the amount, so 894 << 1 is 894 GB.
ZR_EVT_RECORD report(uint32_t seq, uint32_t stamp, const char* model = "ZS960SATA",
                     uint16_t capacity = 894 << 1)
{
    ZR_EVT_RECORD e{};
    e.seqNum = seq;
    e.timeStamp = stamp;
    e.code = ZR_EVT_CODE_PD_MEDIA_ERRORS;
    e.argType = ZR_EVT_ARGS_PD_MEDIA_ERRORS;
    zr_evt_args::PdMediaErrors& r = e.args.pdMediaErrors;
    r.deviceId = 3;
    r.enclId = 1;
    r.slotNumber = 4;
    std::memcpy(r.vendor, "ZEPH", 4);
    // Copied without a terminator and cut at the field's size, so a model that fills the field has
    // no zero byte inside it.
    std::memcpy(r.model, model, std::min(std::strlen(model), sizeof r.model));
    std::memcpy(r.serial, "Z2B20004", 8);
    r.capacity = capacity;
    r.badMediaErrorCount = 5;
    r.regionErrors[2] = 3;
    r.regionErrors[15] = 255;
    return e;
}

// A report's line as the file holds it.
std::string line(uint32_t seq) { return SwEvtCp::csvLine(report(seq, 0xFF000078)); }

TEST_F(PdFailExport, CsvLine)
{
    setenv("TZ", "UTC", 1);
    tzset();
    // The stamp 0xFF000078 gives 120 seconds since the reboot instead of a date. Each region
    // starts 894 / 16 = 55.875 GB after the one before, so region 2 starts at 111.75 GB. The 0
    // after 894 says GB.
    EXPECT_EQ(
        SwEvtCp::csvLine(report(0x7d1, 0xFF000078)),
        "0x000007d1,120,ZEPH,ZS960SATA,Z2B20004,894,0,5,0.00 GB,0,55.88 GB,0,111.75 GB,3,167.62 GB,0,223.50 "
        "GB,0,"
        "279.38 GB,0,335.25 GB,0,391.12 GB,0,447.00 GB,0,502.88 GB,0,558.75 GB,0,614.62 GB,0,670.50 GB,0,"
        "726.38 GB,0,782.25 GB,0,838.12 GB,255,3,1,4\n");
    // tm counts years from 1900 and months from 0, so this is 10 May 2024.
    struct tm may = {};
    may.tm_year = 124;
    may.tm_mon = 4;
    may.tm_mday = 10;
    may.tm_hour = 8;
    uint32_t stamp = 0;
    ASSERT_EQ(tmToControllerStamp(may, &stamp), 0);
    std::string dated = SwEvtCp::csvLine(report(0xFFFFFFF0, stamp, "ZS3840", 3 << 1 | 1));
    EXPECT_EQ(dated.substr(0, 64), "0xfffffff0,Fri May 10 08:00:00 2024,ZEPH,ZS3840,Z2B20004,3,1,5,0");
    // 3 TB over 16 regions is 0.1875 TB each, rounded to 0.19.
    EXPECT_NE(dated.find(",0.19 TB,0,"), std::string::npos);
    EXPECT_EQ(dated.find('\n'), dated.size() - 1);
}

TEST_F(PdFailExport, DeviceTextsAreQuotedOnlyWhereTheyWouldBreakTheLine)
{
    struct Case {
        const char* model;
        const char* field;
    };
    // A field is quoted for a comma, a quote, a line break or a leading =, +, - or @, which a
    // spreadsheet would take for a formula; a quote inside is doubled. Control characters become
    // question marks, but the decision to quote looks at the text before that, as the rows with
    // line breaks show. The last model is cut to 16 characters by report(), and csvLine has to
    // stop there without a terminator.
    const Case cases[] = {
        {"ZS960SATA", "ZS960SATA"},
        {"ZS,960", "\"ZS,960\""},
        {"ZS \"960\"", "\"ZS \"\"960\"\"\""},
        {"=1+1", "\"=1+1\""},
        {"+1", "\"+1\""},
        {"-1", "\"-1\""},
        {"@SUM(A1)", "\"@SUM(A1)\""},
        {"A-1", "A-1"},
        {"ZS\x01\x1b"
         "960",
         "ZS??960"},
        {"ZS\n960", "\"ZS?960\""},
        {"ZS\r960", "\"ZS?960\""},
        {"0123456789ABCDEFGH", "0123456789ABCDEF"},
    };
    for (const Case& c : cases) {
        std::string text = SwEvtCp::csvLine(report(1, 0xFF000001, c.model));
        std::string expected = std::string(",ZEPH,") + c.field + ",Z2B20004,";
        EXPECT_NE(text.find(expected), std::string::npos) << c.model << ": " << text;
        // The first field stays the sequence number, the line one line.
        EXPECT_EQ(text.rfind("0x00000001,", 0), 0u);
        EXPECT_EQ(text.find('\n'), text.size() - 1);
    }
}

TEST_F(PdFailExport, HeaderLinesWithTheFirstReportAndTheFileLastNotAgain)
{
    FileHandle* file = open("");
    // Set by hand as if 0x10 had been read from the file. That report is skipped, and the header
    // lines go out with 0x11.
    cp.pdFail.haveFileLast = true;
    cp.pdFail.fileLast = 0x10;
    EXPECT_EQ(cp.printEventDetailToCSVFile(report(0x10, 0xFF000078), file), 0);
    EXPECT_EQ(cp.printEventDetailToCSVFile(report(0x11, 0xFF000078), file), 0);
    EXPECT_EQ(cp.printEventDetailToCSVFile(report(0x12, 0xFF000078), file), 0);
    FileIO::getInstance()->flush(file);
    EXPECT_EQ(readFile("pd.csv"), kSas + "\n" + kHeader + "\n" + line(0x11) + line(0x12));

    commandSettings().ctrlMode3 = true;
    // No address is set on this object, so the first line is a bare 0: the address is written
    // without padding to 16 digits.
    SwEvtCp other;
    std::remove("pd.csv");
    FileHandle* again = open("");
    EXPECT_EQ(other.printEventDetailToCSVFile(report(0, 0xFF000001), again), 0);
    FileIO::getInstance()->flush(again);
    std::string text = readFile("pd.csv");
    EXPECT_EQ(text.substr(0, text.find('\n')), "0");
    EXPECT_NE(text.find("Enclosure ID,Bay Number\n0x00000000,"), std::string::npos);
}

TEST_F(PdFailExport, ResumeAfterTheFilesLastReport)
{
    const std::string head = kSas + "\n" + kHeader + "\n";
    const std::string none = "There are no Drive Media errors logged. \n\n";
    std::string large = head;
    for (uint32_t seq = 0x100; seq < 0x120; ++seq)
        large += line(seq);
    struct Case {
        const char* name;
        std::string text;
        int rc;
        bool resumes;
        uint32_t last;
        bool headerNeeded;
    };
    // -4 stands for a first line without this controller's address, -1 for a file that ends before
    // a header, and -2 for six lines read without one: the header as the sixth line still counts,
    // as the seventh it does not. A file may be refused and still have its header recognised, as
    // with the other controller's.
    const Case cases[] = {
        {"an empty file", "", 0, false, 0, true},
        {"the header lines alone", head, 0, false, 0, false},
        {"two reports", head + line(0x7d1) + line(0x7d3), 0, true, 0x7d3, false},
        {"a report and the no-errors line", head + line(0x7d1) + none, 0, true, 0x7d1, false},
        {"sequence numbers above 2^31", head + line(0xFFFFFFF0), 0, true, 0xFFFFFFF0, false},
        {"a file longer than 1 KiB", large, 0, true, 0x11F, false},
        {"leading blanks and a CRLF", "  " + kSas + "\r\n\t" + kHeader + "\r\n" + line(0x42), 0, true, 0x42,
         false},
        {"another controller's file", "500605b0000a0000\n" + kHeader + "\n", -4, false, 0, false},
        {"no SAS address line", none, -4, false, 0, true},
        {"no header", kSas + "\nsome text\n", -1, false, 0, true},
        {"no header within six lines", kSas + "\na1\na2\na3\na4\na5\n" + kHeader + "\n", -2, false, 0, true},
        // Lines that are no report name no sequence number: the listing
        // starts at the oldest event, and no event is left out.
        {"the header as the sixth line", kSas + "\na1\na2\na3\na4\n" + kHeader + "\n", 0, false, 0, false},
        {"the header and the no-errors line", head + none, 0, false, 0, false},
    };
    for (const Case& c : cases) {
        SwEvtCp export_;
        export_.pdFail.sasAddress = cp.pdFail.sasAddress;
        std::remove("pd.csv");
        FileHandle* file = open(c.text);
        EXPECT_EQ(export_.readLastSeqNumFromFile(file), c.rc) << c.name;
        EXPECT_EQ(export_.pdFail.haveRequested, c.resumes) << c.name;
        EXPECT_EQ(export_.pdFail.haveFileLast, c.resumes) << c.name;
        if (c.resumes) {
            EXPECT_EQ(export_.pdFail.requested, c.last) << c.name;
            EXPECT_EQ(export_.pdFail.fileLast, c.last) << c.name;
        }
        EXPECT_EQ(export_.pdFail.headerNeeded, c.headerNeeded) << c.name;
    }
}

TEST_F(PdFailExport, LastSeqNumTakesPrecedenceAndTheNextLineIsAppended)
{
    const std::string text = kSas + "\n" + kHeader + "\n" + line(0x7d3);
    FileHandle* file = open(text);
    // A number asked for by the caller wins over the file's. haveFileLast then stays false, so
    // report 0x7d3 is written again although the file ends with it.
    cp.pdFail.haveRequested = true;
    cp.pdFail.requested = 0x7d1;
    EXPECT_EQ(cp.readLastSeqNumFromFile(file), 0);
    EXPECT_EQ(cp.pdFail.requested, 0x7d1u);
    EXPECT_FALSE(cp.pdFail.haveFileLast);
    EXPECT_EQ(cp.printEventDetailToCSVFile(report(0x7d3, 0xFF000078), file), 0);
    FileIO::getInstance()->flush(file);
    EXPECT_EQ(readFile("pd.csv"), text + line(0x7d3));
}

TEST_F(PdFailExport, AFileWhoseLastLineARunCutShortGetsItsLineEndAndTheReportWhole)
{
    const std::string head = kSas + "\n" + kHeader + "\n";
    // 150 characters reach into the region columns, so the sequence number 0x7d2 can be read in
    // full. The line still does not count as a report, because it has no line end, and the resume
    // point is 0x7d1.
    const std::string cutReport = line(0x7d2).substr(0, 150);
    struct Case {
        const char* name;
        std::string text;
        bool report;
        std::string appended;
    };
    const Case cases[] = {
        {"a few characters of a report", head + line(0x7d1) + "0x000007d2,12", true, "\n" + line(0x7d2)},
        {"most of a report", head + line(0x7d1) + cutReport, true, "\n" + line(0x7d2)},
        {"nothing to write", head + line(0x7d1) + cutReport, false,
         "\nThere are no Drive Media errors logged. \n\n"},
        {"a whole last line", head + line(0x7d1), true, line(0x7d2)},
    };
    for (const Case& c : cases) {
        SwEvtCp export_;
        export_.pdFail.sasAddress = cp.pdFail.sasAddress;
        std::remove("pd.csv");
        FileHandle* file = open(c.text);
        ASSERT_EQ(export_.readLastSeqNumFromFile(file), 0) << c.name;
        EXPECT_EQ(export_.pdFail.fileLast, 0x7d1u) << c.name;
        if (c.report) {
            EXPECT_EQ(export_.printEventDetailToCSVFile(report(0x7d2, 0xFF000078), file), 0) << c.name;
        }
        // The second argument tells whether a report was written; without one the no-errors line
        // is appended. Either way a cut last line gets its line end first, so that it stays a line
        // of its own.
        EXPECT_EQ(export_.finishCsvFile(file, c.report), 0) << c.name;
        EXPECT_EQ(readFile("pd.csv"), c.text + c.appended) << c.name;
    }
}

TEST_F(PdFailExport, LinesTheDiskRefusesFailTheExport)
{
    FileHandle* file = open("");
    // Each record goes out at its end: the header fits under the file size
    // limit, the drive's report does not.
    struct rlimit previous;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error instead.
    auto handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = previous;
    // Room for the address and header lines with their two line ends, plus 64 bytes; the report's
    // line needs over 200.
    small.rlim_cur = kSas.size() + kHeader.size() + 2 + 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int rc = cp.printEventDetailToCSVFile(report(0x10, 0xFF000078), file);
    // The limit holds for the whole process, so it is lifted before the checks print or write
    // anything, and before the signal gets its old handler back.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, handler);
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(readFile("pd.csv").substr(0, kSas.size()), kSas);
}

TEST_F(PdFailExport, Last24Hours)
{
    static const time_t kNow = y2kTime() + 800000000;
    HostClock previous = setHostClock([] { return kNow; });
    struct Case {
        uint32_t stamp;
        bool kept;
    };
    // The clock stands 800000000 seconds after the controller's zero time. An event exactly 86400
    // seconds old is kept and one of 86401 is not. Stamps with 0xFF in the top byte count from the
    // reboot and have no date, and they are kept.
    const Case cases[] = {
        {800000000 - 3600, true}, {800000000 - 86400, true}, {800000000 - 86401, false}, {0, false},
        {0xFF000000, true},       {0xFFFFFFFF, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cp.isEventInLast24Hours(report(1, c.stamp)), c.kept) << std::hex << c.stamp;
    setHostClock(previous);
}

TEST_F(PdFailExport, TrimSpaces)
{
    const std::pair<std::string, std::string> cases[] = {
        {"  a b \t\r\n", "a b"}, {"   ", ""}, {"", ""}, {"x", "x"}, {"\v\fx y\f", "x y"}};
    for (const auto& [in, out] : cases) {
        std::string text = in;
        SwEvtCp::trimSpaces(text.data());
        // The trimming is done in place on the characters, so the string object keeps its old
        // length and c_str() is needed to stop at the new end.
        EXPECT_EQ(std::string(text.c_str()), out) << in;
    }
}

TEST_F(PdFailExport, AnEventPageAddsNoMoreThanAsked)
{
    // 300 events counted, from 50 and across the wrap; every page claims
    // 1000 records and fills what its buffer holds.
    for (uint32_t first : {50u, 4294967246u}) {
        SCOPED_TRACE(first);
        std::vector<uint32_t> asked;
        std::vector<ZR_EVT_RECORD> events;
        uint32_t next = first;
        int rc = SwEvtCp::collectEvents(
            EventSeqOrder(first, first + 299), first, 300,
            [&](uint32_t start, std::vector<uint8_t>& page) {
                // A page is 8 bytes of head and then whole records, so its size tells how many
                // were asked for: 300 events make pages of 128, 128 and 44.
                uint32_t room = static_cast<uint32_t>((page.size() - 8) / sizeof(ZR_EVT_RECORD));
                asked.push_back(room);
                EXPECT_EQ(start, next);
                for (uint32_t i = 0; i < room; ++i) {
                    ZR_EVT_RECORD record{};
                    record.seqNum = start + i;
                    std::memcpy(page.data() + eventListSize(i), &record, sizeof record);
                }
                // The count claims more than the page holds, so taking over this many records
                // would read past its end.
                uint32_t claimed = 1000;
                std::memcpy(page.data(), &claimed, sizeof claimed);
                // Unsigned arithmetic wraps: from 4294967246 the first 50 events run to 4294967295
                // and the rest go on from 0 to 249.
                next = start + room;
                return 0;
            },
            events);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(asked, (std::vector<uint32_t>{128, 128, 44}));
        ASSERT_EQ(events.size(), 300u);
        for (size_t i = 0; i < events.size(); ++i)
            EXPECT_EQ(events[i].seqNum, first + static_cast<uint32_t>(i));
    }

    // A failed read ends the collection with its status.
    std::vector<ZR_EVT_RECORD> events;
    EXPECT_EQ(SwEvtCp::collectEvents(
                  EventSeqOrder(0, 9), 0, 10, [](uint32_t, std::vector<uint8_t>&) { return 0x2D; }, events),
              0x2D);
}

}  // namespace

// The event block: header lines and the argument lines of each type, on the
// screen and in a file, in both terminology sets.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "TempDir.h"
#include "base/CommandSettings.h"
#include "base/FileIO.h"
#include "base/ZoneGuard.h"
#include "commands/raid/events/EventPrinter.h"
#include "records/mfi/ZrEvent.h"

namespace {

// Prints event records through printEventDetail and printEventDetailToFile and compares the text.
// event() gives a zeroed record with fixed header values, the test fills in the arguments, screen
// and file return the printed block, and args cuts off its header. Dates are printed from the
// controller's stamp, and the tests that compare them hold a ZoneGuard to fix the time zone. The
// terminology mode is global state, which TearDown sets back to false.
ZR_EVT_RECORD event(uint8_t type)
{
    ZR_EVT_RECORD e{};
    e.seqNum = 0x1F;
    e.timeStamp = 773152200;  // 2024-07-01 12:30:00
    e.code = 0x51;
    e.locale = 1;
    e.eventClass = 0;
    e.argType = type;
    std::strcpy(e.description, "An event");
    return e;
}

class EventPrinter : public TempDirTest {
protected:
    void TearDown() override
    {
        commandSettings().ctrlMode3 = false;
        TempDirTest::TearDown();
    }
    static std::string screen(const ZR_EVT_RECORD& e)
    {
        testing::internal::CaptureStdout();
        EXPECT_EQ(printEventDetail(e), 0);
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
    static std::string file(const ZR_EVT_RECORD& e)
    {
        // The file is opened for appending, so the block of an earlier call would otherwise stand
        // in front of this one.
        std::remove("events.txt");
        FileHandle* f = FileIO::getInstance()->open("events.txt", "a+");
        EXPECT_NE(f, nullptr);
        EXPECT_EQ(printEventDetailToFile(e, f), 0);
        // Closing writes out what is still buffered, which has to happen before the file is read.
        FileIO::getInstance()->close(f);
        std::ifstream in("events.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The lines after "Event Data:".
    static std::string args(const std::string& block)
    {
        const std::string mark = "===========\n";
        size_t at = block.find(mark);
        // Without the mark the whole block comes back, so a failed comparison shows what was
        // printed.
        return at == std::string::npos ? block : block.substr(at + mark.size());
    }
};

TEST_F(EventPrinter, HeaderInBothSetsAndZones)
{
    // The same clock time has to appear in both zones. The stamp counts seconds from the start of
    // 2000: 8948 days are 773107200, and the 45000 left over are 12:30:00.
    for (const char* zone : {"UTC", kSummerTimeZone}) {
        ZoneGuard guard(zone);
        ZR_EVT_RECORD e = event(ZR_EVT_ARGS_NONE);
        e.eventClass = -1;
        EXPECT_EQ(screen(e),
                  "\n\nseqNum: 0x0000001f\nTime: Mon Jul  1 12:30:00 2024\n\nCode: 0x00000051\n"
                  "Class: -1\nLocale: 0x01\nEvent Description: An event\nEvent Data:\n===========\n"
                  "None\n");
    }
    commandSettings().ctrlMode3 = true;
    ZR_EVT_RECORD e = event(ZR_EVT_ARGS_PD);
    // A stamp with 0xFF in its top byte counts seconds since the reboot in the low 24 bits: 0x3C
    // is 60.
    e.timeStamp = 0xFF00003C;
    e.args.pd.pd = {7, 1, 4};
    EXPECT_EQ(screen(e),
              "\n\nseqNum: 31\nSeconds since last reboot: 60\nCode: 81\nClass: 0\nLocale: 1\n"
              "Event Description: An event\nEvent Data:\n===========\n"
              "Device ID: 7\nEnclosure Index: 1\nBay Number: 4\n");
}

TEST_F(EventPrinter, ArgumentLinesByType)
{
    ZoneGuard guard("UTC");
    struct Case {
        uint8_t type;
        void (*fill)(ZR_EVT_RECORD&);
        const char* lines;
    };
    // Control characters in a string come out as question marks, so that an escape sequence does
    // not reach the terminal. PD_PROG prints no line at all, while LD_PROG and the type number 40
    // print None.
    const Case cases[] = {
        {ZR_EVT_ARGS_LD, [](ZR_EVT_RECORD& e) { e.args.ld.ld.targetId = 2; }, "Target Id: 2\n"},
        {ZR_EVT_ARGS_LD_COUNT,
         [](ZR_EVT_RECORD& e) {
             e.args.ldCount.ld.targetId = 1;
             e.args.ldCount.count = 3;
         },
         "LD Count: 3\nTarget Id: 1\n"},
        {ZR_EVT_ARGS_LD_LBA_PD_LBA,
         [](ZR_EVT_RECORD& e) {
             e.args.ldLbaPdLba.ldLba = 10;
             e.args.ldLbaPdLba.pdLba = 20;
             e.args.ldLbaPdLba.ld.targetId = 1;
             e.args.ldLbaPdLba.pd = {5, 0, 5};
         },
         "VD LBA: 10\nPD LBA: 20\nTarget Id: 1\nDevice ID: 5\nEnclosure Index: 0\nSlot Number: 5\n"},
        {ZR_EVT_ARGS_LD_STRIP,
         [](ZR_EVT_RECORD& e) {
             e.args.ldStrip.ld.targetId = 1;
             // Shown in decimal: 0x1a2b is 6699.
             e.args.ldStrip.strip = 0x1a2b;
         },
         "Target Id: 1\nStrip: 6699\n"},
        {ZR_EVT_ARGS_PD_PROG, [](ZR_EVT_RECORD&) {}, ""},
        {ZR_EVT_ARGS_STR, [](ZR_EVT_RECORD& e) { std::strcpy(e.args.text.text, "bad\x1b[31mtext\x07"); },
         "String: bad?[31mtext?\n"},
        {ZR_EVT_ARGS_TIME,
         [](ZR_EVT_RECORD& e) {
             // 8829 days are 762825600 seconds, and the 33300 left over are 09:15:00.
             e.args.time.time = 762858900;
             e.args.time.secondsSincePowerOn = 11;
         },
         "Elapsed Time since power-on: 11\nTime: Mon Mar  4 09:15:00 2024\n\n"},
        {ZR_EVT_ARGS_PD_SPARE,
         [](ZR_EVT_RECORD& e) {
             e.args.pdSpare.pd = {5, 0, 5};
             e.args.pdSpare.spare.spareType = 3;
             // The count decides how many references are printed, here 0 and 4.
             e.args.pdSpare.spare.arrayCount = 2;
             e.args.pdSpare.spare.arrayRef[0] = 0;
             e.args.pdSpare.spare.arrayRef[1] = 4;
         },
         "Device ID: 5\nEnclosure Index: 0\nSlot Number: 5\nSpare Type: Dedicated Revertible \n"
         "Arrays Dedicated to:0 4 \n"},
        {ZR_EVT_ARGS_PD_ADDRESS,
         [](ZR_EVT_RECORD& e) {
             e.args.pdAddress.deviceId = 3;
             e.args.pdAddress.enclDeviceId = 252;
             e.args.pdAddress.slotNumber = 3;
             e.args.pdAddress.sasAddress[0] = 0x5000c500;
             e.args.pdAddress.sasAddress[1] = 0xabc;
         },
         "Device ID: 3\nEnclosure Device ID: 252\nEnclosure Index: 0\nSlot Number: 3\nSAS Address 1: "
         "5000c500\n"
         "SAS Address 2: abc\n"},
        {ZR_EVT_ARGS_PD_PATHINFO, [](ZR_EVT_RECORD& e) { e.args.pdPathInfo.redundantPath = 1; },
         "Redundant path is 1 \n"},
        {ZR_EVT_ARGS_LD_PROG, [](ZR_EVT_RECORD&) {}, "None\n"},
        {40, [](ZR_EVT_RECORD&) {}, "None\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        ZR_EVT_RECORD e = event(c.type);
        c.fill(e);
        EXPECT_EQ(args(screen(e)), c.lines);
        EXPECT_EQ(args(file(e)), c.lines);
    }
}

// The references past the spare record's sixteen come from the rest of the
// arguments, up to their end and no further.
TEST_F(EventPrinter, SpareArraysStayInsideTheRecord)
{
    ZR_EVT_RECORD e = event(ZR_EVT_ARGS_PD_SPARE);
    auto refsOf = [](const std::string& lines) {
        size_t from = lines.find("Arrays Dedicated to:") + std::strlen("Arrays Dedicated to:");
        return lines.substr(from, lines.size() - from - 1);
    };
    for (uint16_t i = 0; i < 16; ++i)
        e.args.pdSpare.spare.arrayRef[i] = i;
    // The numbering goes on from 16, so each reference equals its position across both arrays.
    for (uint16_t i = 0; i < 26; ++i)
        e.args.pdSpare.moreArrayRefs[i] = 16 + i;
    e.args.pdSpare.spare.arrayCount = 18;
    EXPECT_EQ(refsOf(args(screen(e))), "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 ");
    // 255 is more than the 16 + 26 = 42 places there are, so the list has to stop at reference 41.
    e.args.pdSpare.spare.arrayCount = 255;
    std::string refs = refsOf(args(screen(e)));
    EXPECT_EQ(refs.substr(refs.size() - 6), "40 41 ");
    size_t count = 0;
    // Each reference is followed by one blank, so the blanks count the references.
    for (char ch : refs)
        count += ch == ' ';
    EXPECT_EQ(count, 42u);
}

TEST_F(EventPrinter, MediaErrorsOnTheScreenOnly)
{
    ZR_EVT_RECORD e = event(ZR_EVT_ARGS_PD_MEDIA_ERRORS);
    auto& m = e.args.pdMediaErrors;
    m.deviceId = 3;
    m.slotNumber = 3;
    std::memcpy(m.vendor, "ZEPH", 4);
    std::strcpy(m.model, "ZS960SATA");
    std::memcpy(m.serial, "Z2B2000400", 10);
    // Bit 0 picks TB and the bits above it hold the amount. Each of the 16 regions then covers 2 /
    // 16 = 0.125 TB, so region 2 runs from 0.25 to 0.375, printed as 0.38.
    m.capacity = 2 << 1 | 1;
    m.badMediaErrorCount = 5;
    m.regionErrors[2] = 3;
    std::string lines = args(screen(e));
    EXPECT_EQ(
        lines.substr(0, lines.find("Error Localitiy")),
        "Vendor: ZEPH\nModel: ZS960SATA\nSerial No: Z2B2000400\nCapacity :2 TB\nBad Mediar error count: 5\n"
        "Device ID: 3\nEnclosure ID: 0\nSlot Number: 3\n");
    EXPECT_NE(lines.find("     Region 2 (0.25 TB to 0.38 TB) is errors 3\n"), std::string::npos);
    EXPECT_EQ(args(file(e)), "None\n");

    // With this flag a time period takes the place of the region lines; 135 minutes are 2 hours
    // 15.
    m.flags = 1;
    m.periodMinutes = 135;
    lines = args(screen(e));
    EXPECT_NE(lines.find("\t  Time Period 2 Hours 15 Mins\n"), std::string::npos);
    EXPECT_EQ(lines.find("Region"), std::string::npos);
}

TEST_F(EventPrinter, AFailedFileWriteStops)
{
    // /dev/full can be opened but refuses writes for lack of space.
    FileHandle* f = FileIO::getInstance()->open("/dev/full", "a+");
    ASSERT_NE(f, nullptr);
    ZR_EVT_RECORD e = event(ZR_EVT_ARGS_NONE);
    // A long description makes the buffered stream write out.
    std::memset(e.description, 'x', sizeof e.description - 1);
    int rc = 0;
    // No error shows until the stream's buffer is written out, so events are printed until one
    // fails; 200 bounds the loop if none does.
    for (int i = 0; i < 200 && rc == 0; ++i)
        rc = printEventDetailToFile(e, f);
    FileIO::getInstance()->close(f);
    EXPECT_EQ(rc, -1);
}

}  // namespace

// The support log: its text rules, the host facts from fixtures through the
// operating-system services, and its reads on the simulated controller.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "commands/raid/SimCommand.h"
#include "commands/raid/controller/SwAliLogCp.h"
#include "transport/SystemVmware.h"

namespace {

// Host files and program outputs as a fixture gives them; what it lacks
// cannot be opened or run.
struct FixtureSystem : SystemVmware {
    std::map<std::string, std::string> files;
    std::map<std::string, std::string> programs;
    std::vector<std::vector<std::string>> runs;

    int readHostFile(const char* path, size_t limit, std::string* out) override
    {
        auto it = files.find(path);
        if (it == files.end())
            return -1;
        *out = it->second.substr(0, limit);
        return 0;
    }
    int runHostProgram(const std::vector<std::string>& argv, size_t maxOutput, std::string* out) override
    {
        runs.push_back(argv);
        auto it = programs.find(argv[0]);
        if (it == programs.end())
            return -1;
        *out = it->second.substr(0, maxOutput);
        return 0;
    }
};

// Lines of a recorded hardware query, as the host prints them.
const char* const kHardwareQuery =
    "(vim.host.HardwareInfo) {\n"
    "   systemInfo = (vim.host.SystemInfo) {\n"
    "      vendor = \"Vendor\",\n"
    "   },\n"
    "   cpuPkg = (vim.host.CpuPackage) [\n"
    "      (vim.host.CpuPackage) {\n"
    "         index = 0,\n"
    "         description = \"Model 7 CPU @ 2.10GHz\",\n"
    "      }\n"
    "   ],\n"
    "   MemorySize = 274877906944,\n"
    "   description = \"second\",\n"
    "}\n";

TEST(SupportLog, EventTimes)
{
    struct Row {
        uint32_t stamp;
        const char* text;
    } rows[] = {
        {0xFF000000u | 3600, "0-days 1:0:0"},
        {0xFF000000u | 2592000, "30-days 0:0:0"},
        {0xFF000000u | 2764800, "32-days 0:0:0"},
        {0, "00-01-01,00:00:00 "},
        {86400u * 366, "01-01-01,00:00:00 "},
        {86400u * 59, "00-02-29,00:00:00 "},
        {86400u * 365, "00-12-31,00:00:00 "},
        {86400u * 59 + 13 * 3600 + 5 * 60 + 9, "00-02-29,13:05:09 "},
    };
    for (const Row& row : rows) {
        char text[100];
        EXPECT_EQ(SwAliLogCp::formatEventTime(row.stamp, text, sizeof text), 0);
        EXPECT_STREQ(text, row.text) << row.stamp;
    }
    EXPECT_TRUE(SwAliLogCp::isLeapYear(2000));
    EXPECT_FALSE(SwAliLogCp::isLeapYear(2100));
    EXPECT_TRUE(SwAliLogCp::isLeapYear(2024));
}

TEST(SupportLog, SizesProgressAndDefects)
{
    EXPECT_EQ(SwAliLogCp::blocksToMb(1000000, 4096), 3906u);
    EXPECT_EQ(SwAliLogCp::blocksToMb(1000000, 512), 488u);
    EXPECT_EQ(SwAliLogCp::blocksToMb(1000000, 0), 488u);
    EXPECT_EQ(SwAliLogCp::progressPercent(0x8000), 50u);
    EXPECT_EQ(SwAliLogCp::progressPercent(0xFFFF), 100u);
    const uint8_t header[4] = {0x00, 0x15, 0x00, 0x40};
    EXPECT_EQ(SwAliLogCp::defectCount(header), 8u);
    const uint8_t wide[4] = {0x00, 0x0D, 0x01, 0x07};
    EXPECT_EQ(SwAliLogCp::defectCount(wide), 32u);
}

TEST(SupportLog, RaidLevelsAndDomainId)
{
    EXPECT_EQ(SwAliLogCp::raidLevelList(0, 0), "00");
    EXPECT_EQ(SwAliLogCp::raidLevelList(0, 0x02), "NONE");
    EXPECT_EQ(SwAliLogCp::raidLevelList(0x07, 0x02), "0 1 5");
    EXPECT_EQ(SwAliLogCp::raidLevelList(0xFF, 0x0D),
              "0 1 5 1E 6 00 10 50 60 PRL 11 PRL 11 with spanning SRL 3 supported");
    const uint8_t id[4] = {0x00, 0x0A, 0xAB, 0xFF};
    EXPECT_EQ(SwAliLogCp::domainIdText(id, sizeof id), "000aab");
}

TEST(SupportLog, DateLineUsesTwelveHours)
{
    struct Row {
        int hour, minute;
        const char* text;
    } rows[] = {
        {0, 30, "Date/Time:          Sun Dec 27 12:30:00 AM\n"},
        {12, 30, "Date/Time:          Sun Dec 27 12:30:00 PM\n"},
        {13, 5, "Date/Time:          Sun Dec 27 01:05:00 PM\n"},
    };
    for (const Row& row : rows) {
        std::tm local{};
        local.tm_year = 126;
        local.tm_mon = 11;
        local.tm_mday = 27;
        local.tm_wday = 0;
        local.tm_hour = row.hour;
        local.tm_min = row.minute;
        EXPECT_EQ(SwAliLogCp::dateTimeLine(local), row.text);
    }
}

TEST(SupportLog, DeviceIdsSixteenALine)
{
    std::vector<uint16_t> ids;
    for (uint16_t i = 0; i < 17; ++i)
        ids.push_back(i);
    std::string text = SwAliLogCp::deviceIdLines(ids);
    size_t lineEnds = 0;
    for (char c : text)
        lineEnds += c == '\n';
    EXPECT_EQ(lineEnds, 15u);
    EXPECT_NE(text.find("Device IDs:     15 Device IDs:     16 "), std::string::npos);
    EXPECT_EQ(SwAliLogCp::deviceIdLines({}), "");
}

TEST(SupportLog, EventLines)
{
    ZR_EVT_RECORD event{};
    event.timeStamp = 0xFF000000u | 3600;
    event.eventClass = 7;
    std::strcpy(event.description, "Something");
    EXPECT_EQ(SwAliLogCp::eventLine(12, event), "12: 0-days 1:0:0UNDEF- 7 :Something\n");
    event.eventClass = -2;
    EXPECT_EQ(SwAliLogCp::eventLine(12, event), "12: 0-days 1:0:0DEBUG:Something\n");

    // A sense event: the description up to the blank after "Sense:", then
    // the sense bytes; never more than the record holds before its text.
    event.eventClass = 1;
    event.argType = 1;
    std::strcpy(event.description, "Unexpected sense: PD 03, Sense: 70/00/03");
    event.args.cdbSense.senseLength = 3;
    event.args.cdbSense.sense[0] = 0x70;
    event.args.cdbSense.sense[1] = 0x0a;
    event.args.cdbSense.sense[2] = 0xff;
    EXPECT_EQ(SwAliLogCp::eventLine(5, event),
              "5: 0-days 1:0:0WARNING:Unexpected sense: PD 03, Sense: 70 0A FF \n");
    event.args.cdbSense.senseLength = 255;
    std::string line = SwAliLogCp::eventLine(5, event);
    EXPECT_EQ(line.size(),
              std::string("5: 0-days 1:0:0WARNING:Unexpected sense: PD 03, Sense: \n").size() + 72 * 3);
}

TEST(SupportLog, HostFactsFromFixtures)
{
    FixtureSystem host;
    host.files["/proc/version"] = "VMkernel release 7.0.3 (build 123) more";
    host.files["/sys/bus/pci/drivers/zephraid_sas/version"] = "7.730.01.00-1\nnext\n";
    host.programs["/bin/vim-cmd"] = kHardwareQuery;
    EXPECT_EQ(SwAliLogCp::osVersionLine(host, "Operating System:"),
              "Operating System:   VMkernel release 7.0.3 \n");
    EXPECT_EQ(SwAliLogCp::osVersionLine(host, "Operating Version:"),
              "Operating Version:  VMkernel release 7.0.3 \n");
    // The first memorySize line in any case, 15 bytes from byte 16, cut at ",".
    std::string query = SwAliLogCp::hardwareQuery(host);
    EXPECT_EQ(SwAliLogCp::memoryLine(query), "Physical Memory:    274877906944 KB\n");
    // The first description line, from byte 24, cut at the quote.
    EXPECT_EQ(SwAliLogCp::processorLine(query), "Processor:          Model 7 CPU @ 2.10GHz");
    EXPECT_EQ(SwAliLogCp::driverLines(host),
              "Driver Name:        zephraid_sas\nDriver Version:     7.730.01.00-1");
    ASSERT_EQ(host.runs.size(), 1u);
    EXPECT_EQ(host.runs[0], (std::vector<std::string>{"/bin/vim-cmd", "hostsvc/hosthardware"}));

    // No program, no file, no matching line: no line at all.
    FixtureSystem bare;
    EXPECT_EQ(SwAliLogCp::osVersionLine(bare, "Operating System:"), "");
    EXPECT_EQ(SwAliLogCp::hardwareQuery(bare), "");
    EXPECT_EQ(SwAliLogCp::memoryLine(""), "");
    EXPECT_EQ(SwAliLogCp::processorLine(""), "");
    EXPECT_EQ(SwAliLogCp::driverLines(bare), "");
    EXPECT_EQ(SwAliLogCp::memoryLine("nothing here\n"), "");
    EXPECT_EQ(SwAliLogCp::processorLine("nothing here\n"), "");
}

TEST(SupportLog, QueryLineMatching)
{
    std::string line;
    EXPECT_TRUE(SwAliLogCp::queryLine("a\n  memorysize = 1,\nMEMORYSIZE = 2\n", "memorySize", true, &line));
    EXPECT_EQ(line, "  memorysize = 1,");
    EXPECT_FALSE(SwAliLogCp::queryLine("Description = x\n", "description", false, &line));
    EXPECT_TRUE(SwAliLogCp::queryLine("no end description", "description", false, &line));
    EXPECT_EQ(line, "no end description");
}

// 257 events come in one read of 256 and one of 1; exactly 256 in one.
void readsEvents(int total, int reads)
{
    SimRaid sim([total](nlohmann::json& c) {
        nlohmann::json events = nlohmann::json::array();
        for (int i = 0; i < total; ++i)
            events.push_back({{"seq", 100 + i}, {"sinceBoot", i}, {"class", "info"}, {"description", "e"}});
        c["events"] = events;
    });
    ASSERT_EQ(sim.status, 0);
    EXPECT_EQ(SimCommand::line<SwAliLogCp>(sim, "show alilog"), 0);
    EXPECT_EQ(sim.requests("opcode=0x01040300"), reads);
    EXPECT_NE(SimCommand::printed().find(std::to_string(100 + total - 1) + ": "), std::string::npos);
    EXPECT_EQ(SimCommand::printed().find(std::to_string(100 + total) + ": "), std::string::npos);
}

TEST(SupportLog, TwoHundredFiftySevenEventsInTwoReads) { readsEvents(257, 2); }

TEST(SupportLog, TwoHundredFiftySixEventsInOneRead) { readsEvents(256, 1); }

}  // namespace

namespace {

// Firmware that answers any of the report's reads with random bytes: the
// counts and lengths in them are cut to the buffers, and the report ends.
TEST(SupportLog, GarbledAnswersStayInTheirBuffers)
{
    SimRaid sim;
    ASSERT_EQ(sim.status, 0);
    for (const char* opcode : {"0x02010000", "0x02020000", "0x03010000", "0x03020000", "0x01040100",
                               "0x01040300", "0x01090200", "0x05010000", "0x05030000"})
        sim.addFault({{"request", "dcmd"}, {"opcode", opcode}, {"garbage", 7}});
    sim.addFault({{"request", "scsi"}, {"garbage", 7}});
    SimCommand::line<SwAliLogCp>(sim, "show alilog");
    EXPECT_NE(SimCommand::printed().find("SAS RAID Management Tool"), std::string::npos);
}

}  // namespace

namespace {

// A drive whose device id does not fit the pass-through's 8-bit target gets
// no defect read, which would reach another drive; its counts read "---".
TEST(SupportLog, DefectReadRefusesWideDeviceIds)
{
    SimRaid sim([](nlohmann::json& c) {
        for (auto& drive : c["drives"])
            if (drive["deviceId"] == 6)
                drive["deviceId"] = 300;
    });
    ASSERT_EQ(sim.status, 0);
    EXPECT_EQ(SimCommand::line<SwAliLogCp>(sim, "show alilog"), 0);
    const std::string& text = SimCommand::printed();
    size_t drive = text.find("Device ID:           300 ");
    ASSERT_NE(drive, std::string::npos);
    EXPECT_EQ(text.compare(text.find("Primary Defect:", drive), 22, "Primary Defect:    ---"), 0);
    EXPECT_EQ(sim.requests("frame=2c00"), 0);
    EXPECT_EQ(sim.requests("frame=0000010002000000200000"), 2);
}

}  // namespace

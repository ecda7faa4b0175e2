// The HBA event log and event counters over a scripted library: the paging
// of the log walk, the event blocks and their times in two zones, the four
// commands with their refusals, and the counter pages.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

#include "base/CommandSettings.h"
#include "commands/hba/common/ITUtils.h"
#include "commands/hba/events/ITSwEvtCp.h"
#include "grammar/Tokens.h"
#include "records/mfi/ZrEvent.h"
#include "records/mpi/MpiPages.h"
#include "tests/base/ZoneGuard.h"
#include "tests/commands/hba/HbaCommandScript.h"

namespace {

// Seconds from 2000-01-01 00:00:00 to a date of the same clock.
uint32_t stampOf(int year, int month, int day, int hour, int minute, int second)
{
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    struct tm y2k = {};
    y2k.tm_year = 100;
    y2k.tm_mday = 1;
    return static_cast<uint32_t>(timegm(&t) - timegm(&y2k));
}

class HbaEvents : public HbaCommandScript {
protected:
    void SetUp() override
    {
        HbaCommandScript::SetUp();
        answer() = [this](LibCommand& c) { return serve(c); };
    }

    uint32_t serve(LibCommand& c)
    {
        auto* data = static_cast<uint8_t*>(c.data);
        if (c.cmdType == HL_EVENT_CMD_TYPE && c.cmd == 0) {
            ZR_EVT_LOG_INFO info{newest, oldest, oldest, 0, 0};
            std::memcpy(data, &info, sizeof info);
            return 0;
        }
        if (c.cmdType == HL_EVENT_CMD_TYPE && c.cmd == 1) {
            uint32_t start = 0;
            std::memcpy(&start, c.cmdFields, 4);
            std::memset(data, 0, c.dataSize);
            uint32_t room = (c.dataSize - 264) / 256 + 1;
            std::vector<uint32_t> numbers;
            if (records)
                numbers = records(start, room);
            for (uint32_t seq = start; !records && numbers.size() < room && seq >= oldest && seq <= newest;
                 ++seq)
                numbers.push_back(seq);
            uint32_t count = 0;
            for (; count < numbers.size() && count < room; ++count) {
                const uint32_t seq = numbers[count];
                ZR_EVT_RECORD r{};
                r.seqNum = seq;
                r.timeStamp = stamp;
                r.eventClass = eventClass;
                std::snprintf(r.description, sizeof r.description, "event %u", seq);
                std::memcpy(data + 8 + 256 * count, &r, sizeof r);
            }
            uint32_t claimed = claimedCount ? claimedCount : count;
            std::memcpy(data, &claimed, 4);
            return 0;
        }
        if (c.cmdType == HL_EVENT_CMD_TYPE && c.cmd == 2)
            return clearStatus;
        if (c.cmdType == HL_CTRL_CMD_TYPE && c.cmd == 48)
            return counterStatus[c.cmdFields[8]];
        if (c.cmdType == HL_PASSTHRU_CMD_TYPE && c.cmd == HL_PASSTHRU_DCMD) {
            uint8_t* b = descriptorBuffer(c);
            auto it = counterPages.find(b[6]);
            if (it == counterPages.end())
                return 0x8111;
            std::memcpy(b + 31, it->second.data(),
                        std::min<size_t>(descriptorLength(c) - 31, it->second.size()));
            return 0;
        }
        return 0x800E;
    }
    std::vector<HbaRequest> of(uint8_t type, uint8_t command)
    {
        std::vector<HbaRequest> out;
        for (const HbaRequest& r : sent())
            if (r.cmd.cmdType == type && r.cmd.cmd == command)
                out.push_back(r);
        return out;
    }
    void counters(uint8_t ext, uint16_t valid, std::vector<uint32_t> values)
    {
        std::vector<uint8_t> page(ext == 16 ? MPI_SAS_IO_UNIT_PAGE250_SIZE : MPI_PCIE_IO_UNIT_PAGE250_SIZE,
                                  0);
        std::memcpy(page.data() + 8, &valid, 2);
        for (size_t n = 0; n < values.size(); ++n)
            std::memcpy(page.data() + 12 + 4 * n, &values[n], 4);
        counterPages[ext] = page;
    }
    // Prints the whole log; the text and the status.
    int display()
    {
        testing::internal::CaptureStdout();
        int rc = ITUtils::displayCtrlEvents(kKind, kCtrl);
        text = testing::internal::GetCapturedStdout();
        return rc;
    }
    // The numbers of the events printed, in order.
    std::vector<uint32_t> printed() const
    {
        std::vector<uint32_t> numbers;
        for (size_t at = text.find("seqNum: "); at != std::string::npos; at = text.find("seqNum: ", at + 1))
            numbers.push_back(static_cast<uint32_t>(std::stoul(text.substr(at + 8, 10), nullptr, 16)));
        return numbers;
    }
    // Up to count numbers from first round the 16-bit wrap, none past last.
    static std::vector<uint32_t> numbersFrom(uint32_t first, uint32_t count, uint32_t last)
    {
        std::vector<uint32_t> numbers;
        for (uint32_t seq = first; numbers.size() < count; seq = (seq + 1) & 0xFFFF) {
            numbers.push_back(seq);
            if (seq == last)
                break;
        }
        return numbers;
    }
    static size_t occurrences(const std::string& text, const std::string& part)
    {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }

    uint32_t oldest = 1;
    uint32_t newest = 5;
    uint32_t stamp = 0xFF000001;
    int8_t eventClass = 0;
    uint32_t claimedCount = 0;
    // The numbers of the records a list from a start answers, at most room
    // of them, instead of those from the start to the newest.
    std::function<std::vector<uint32_t>(uint32_t start, uint32_t room)> records;
    uint32_t clearStatus = 0;
    std::map<uint8_t, uint32_t> counterStatus;
    std::map<uint8_t, std::vector<uint8_t>> counterPages;
};

TEST_F(HbaEvents, OneEventOneRequest)
{
    oldest = newest = 7;
    ASSERT_EQ(display(), 0);
    auto pages = of(HL_EVENT_CMD_TYPE, 1);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].cmd.dataSize, 264u);
    EXPECT_EQ(HbaRequest::word(pages[0].data, 0), 1u);
    uint32_t start = 0, filter = 0;
    std::memcpy(&start, pages[0].cmd.cmdFields, 4);
    std::memcpy(&filter, pages[0].cmd.cmdFields + 8, 4);
    EXPECT_EQ(start, 7u);
    // Every locale, every class from -2 up.
    EXPECT_EQ(filter, 0xFE00FFFFu);
    EXPECT_EQ(occurrences(text, "seqNum: 0x00000007"), 1u);
}

TEST_F(HbaEvents, SeventyEventsInPagesOfThirtyTwo)
{
    oldest = 100;
    newest = 169;
    ASSERT_EQ(display(), 0);
    auto pages = of(HL_EVENT_CMD_TYPE, 1);
    ASSERT_EQ(pages.size(), 3u);
    const uint32_t sizes[] = {8200, 8200, 1544};
    const uint32_t starts[] = {100, 132, 164};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pages[i].cmd.dataSize, sizes[i]) << i;
        uint32_t start = 0;
        std::memcpy(&start, pages[i].cmd.cmdFields, 4);
        EXPECT_EQ(start, starts[i]) << i;
    }
    EXPECT_EQ(occurrences(text, "seqNum: "), 70u);
    EXPECT_NE(text.find("seqNum: 0x000000a9"), std::string::npos);
}

// A newest more than half the 16-bit range after the oldest lies before it:
// the log holds nothing. No page prints more records than it can hold.
TEST_F(HbaEvents, TheWalkIsBounded)
{
    oldest = 10;
    newest = 5;
    ASSERT_EQ(display(), 0);
    EXPECT_TRUE(of(HL_EVENT_CMD_TYPE, 1).empty());
    EXPECT_EQ(occurrences(text, "seqNum: "), 0u);

    requests().clear();
    oldest = 1;
    newest = 2;
    claimedCount = 40;
    ASSERT_EQ(display(), 0);
    EXPECT_EQ(occurrences(text, "seqNum: "), 2u);
    newest = 40;
    ASSERT_EQ(display(), 0);
    EXPECT_EQ(occurrences(text, "seqNum: "), 32u + 8u);
}

// The firmware log counts in 16 bits: a log from 65533 to 1 holds five
// events and one from 65520 to 23 forty, read in pages from the oldest round
// the wrap, each event once, in order.
TEST_F(HbaEvents, TheLogIsCountedRoundItsWrap)
{
    struct Case {
        uint32_t oldest, newest;
        std::vector<uint32_t> starts;
        std::vector<uint32_t> sizes;
        uint32_t events;
    };
    const Case cases[] = {
        {65533, 1, {65533}, {5 * 256 + 8}, 5},
        {65520, 23, {65520, 16}, {8200, 8 * 256 + 8}, 40},
        {65535, 65535, {65535}, {264}, 1},
    };
    for (const Case& c : cases) {
        requests().clear();
        records = [&](uint32_t start, uint32_t room) { return numbersFrom(start, room, c.newest); };
        oldest = c.oldest;
        newest = c.newest;
        ASSERT_EQ(display(), 0);
        std::vector<uint32_t> starts, sizes;
        for (const HbaRequest& r : of(HL_EVENT_CMD_TYPE, 1)) {
            uint32_t start = 0;
            std::memcpy(&start, r.cmd.cmdFields, 4);
            starts.push_back(start);
            sizes.push_back(r.cmd.dataSize);
        }
        EXPECT_EQ(starts, c.starts) << c.oldest;
        EXPECT_EQ(sizes, c.sizes) << c.oldest;
        EXPECT_EQ(printed(), numbersFrom(c.oldest, c.events, c.newest)) << c.oldest;
    }
}

// Whatever the library answers, each event is printed once, in order, and
// none past the newest.
TEST_F(HbaEvents, EachEventOnceAndNonePastTheNewest)
{
    oldest = 65533;
    newest = 1;
    using Answer = std::function<std::vector<uint32_t>(uint32_t, uint32_t)>;
    struct Case {
        const char* what;
        Answer answer;
        std::vector<uint32_t> printed;
    };
    const Case cases[] = {
        {"from the one after the start, past the newest",
         [](uint32_t start, uint32_t room) { return numbersFrom((start + 1) & 0xFFFF, room, 2); },
         {65534, 65535, 0, 1}},
        {"the start twice",
         [](uint32_t start, uint32_t room) {
             std::vector<uint32_t> numbers = numbersFrom(start, room - 1, 1);
             numbers.insert(numbers.begin(), start);
             return numbers;
         },
         {65533, 65534, 65535, 0, 1}},
        {"newer records before older ones",
         [](uint32_t, uint32_t) {
             return std::vector<uint32_t>{65533, 0, 65534, 65535, 1};
         },
         {65533, 0, 1}},
    };
    for (const Case& c : cases) {
        records = c.answer;
        ASSERT_EQ(display(), 0);
        EXPECT_EQ(printed(), c.printed) << c.what;
    }
    // A library that answers every page from the oldest: the second page
    // brings nothing new, and the walk ends.
    oldest = 65520;
    newest = 23;
    records = [&](uint32_t, uint32_t room) { return numbersFrom(65520, room, 23); };
    requests().clear();
    ASSERT_EQ(display(), 0);
    EXPECT_EQ(of(HL_EVENT_CMD_TYPE, 1).size(), 2u);
    EXPECT_EQ(printed(), numbersFrom(65520, 32, 23));
}

TEST_F(HbaEvents, AFailingPageStopsTheWalk)
{
    oldest = 1;
    newest = 40;
    int pagesServed = 0;
    answer() = [&](LibCommand& c) -> uint32_t {
        if (c.cmdType == HL_EVENT_CMD_TYPE && c.cmd == 1 && pagesServed++ == 1)
            return 0x8111;
        return serve(c);
    };
    EXPECT_EQ(display(), 0x8111);
    EXPECT_EQ(occurrences(text, "seqNum: "), 32u);
}

TEST_F(HbaEvents, EventBlock)
{
    ZR_EVT_RECORD r{};
    r.seqNum = 0x2A;
    r.timeStamp = 0xFF000005;
    r.code = 0x15;
    r.locale = 0x20;
    r.eventClass = -2;
    std::memset(r.description, 'x', sizeof r.description);
    r.description[3] = '\x07';
    testing::internal::CaptureStdout();
    ITUtils::printEventDetail(r);
    text = testing::internal::GetCapturedStdout();
    EXPECT_EQ(text,
              "\n\nseqNum: 0x0000002a\nSeconds since last reboot: 5\nCode: 0x00000015\nClass: -2\n"
              "Locale: 0x20\nEvent Description: xxx?" +
                  std::string(123, 'x') + "\nEvent Data:\n===========\n");
}

// A stamp reads the same in a zone with summer time as in UTC, in summer and
// in winter.
TEST_F(HbaEvents, FirmwareTimesInTwoZones)
{
    struct Case {
        uint32_t stamp;
        const char* line;
    };
    const Case cases[] = {
        {stampOf(2024, 7, 1, 12, 0, 0), "Time: Mon Jul  1 12:00:00 2024\n\n"},
        {stampOf(2023, 1, 15, 8, 5, 9), "Time: Sun Jan 15 08:05:09 2023\n\n"},
    };
    for (const char* zone : {"UTC", kSummerTimeZone}) {
        ZoneGuard guard(zone);
        if (std::string(zone) != "UTC") {
            EXPECT_EQ(ITUtils::getDstOffset(), 3600);
        }
        for (const Case& c : cases) {
            ZR_EVT_RECORD r{};
            r.timeStamp = c.stamp;
            testing::internal::CaptureStdout();
            ITUtils::printEventDetail(r);
            text = testing::internal::GetCapturedStdout();
            EXPECT_NE(text.find(c.line), std::string::npos) << zone << "\n" << text;
        }
    }
}

TEST_F(HbaEvents, RefusedOptions)
{
    cmd.setCommandId(cur::TOKEN_SHOW);
    option(cur::TOKEN_EVENTS);
    for (int key : {cur::TOKEN_CCINCON, cur::TOKEN_FILTER, cur::TOKEN_HARD, cur::TOKEN_EVENTLOG_INFO,
                    cur::TOKEN_FILEPATH, cur::TOKEN_RAID_TYPE}) {
        option(key, "1");
        requests().clear();
        nlohmann::json block = run<ITSwEvtCp>();
        EXPECT_EQ(block["Command Status"]["Description"], "Un-supported Command") << key;
        EXPECT_NE(result, 0);
        EXPECT_TRUE(sent().empty()) << key;
        cmd.getKeyValueList()->clear();
        option(cur::TOKEN_EVENTS);
    }
}

// The listing and its block are text, also under J.
TEST_F(HbaEvents, ShowEventsPrintsTextUnderJ)
{
    cmd.setCommandId(cur::TOKEN_SHOW);
    option(cur::TOKEN_EVENTS);
    commandSettings().jsonRequested = true;
    run<ITSwEvtCp>(kOutputText);
    setOutputFormat(kOutputJson);
    NXCliRootCp::rootOutputDone = false;
    ITCpController controller(&hba, nullptr);
    ITSwEvtCp processor;
    testing::internal::CaptureStdout();
    result = processor.process(&controller, &cmd);
    text = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(getOutputFormat(), kOutputText);
    EXPECT_EQ(occurrences(text, "seqNum: "), 5u);
    EXPECT_NE(text.find("Status = Success"), std::string::npos) << text;
    EXPECT_EQ(text.find('{'), std::string::npos);
}

TEST_F(HbaEvents, DeleteEvents)
{
    cmd.setCommandId(cur::TOKEN_DELETE);
    option(cur::TOKEN_EVENTS);
    nlohmann::json block = run<ITSwEvtCp>();
    EXPECT_EQ(
        block["Response Data"]["Controller Properties"],
        nlohmann::json::parse(
            R"([{"Ctrl": 1, "Status": "Success", "Method": "Delete Events", "Value": "Delete Events"}])"));
    EXPECT_EQ(of(HL_EVENT_CMD_TYPE, 2).size(), 1u);

    clearStatus = 0x8111;
    block = run<ITSwEvtCp>();
    EXPECT_EQ(block["Command Status"]["Status"], "Failure");
    const nlohmann::json& row = block["Command Status"]["Detailed Status"][0];
    EXPECT_EQ(row["Status"], "Failed");
    EXPECT_EQ(row["Method"], "Delete Events");
    EXPECT_EQ(row["ErrCd"], 0x8111);
    EXPECT_EQ(row["ErrMsg"], ITUtils::retrieveHLErrorString(0x8111));
    EXPECT_FALSE(block.contains("Response Data"));
    EXPECT_EQ(result, 1);
}

// Without a type both resets are sent, SAS first; the first that fails
// decides.
TEST_F(HbaEvents, DeleteEventCounters)
{
    cmd.setCommandId(cur::TOKEN_DELETE);
    option(cur::TOKEN_EVENT_COUNTERS);
    struct Case {
        int type;
        std::vector<uint8_t> operations;
        uint32_t sasStatus;
        uint32_t pcieStatus;
        int errCd;
    };
    const Case cases[] = {
        {0, {4, 5}, 0, 0, 0},
        {0, {4, 5}, 0x8111, 0, 0x8111},
        {0, {4, 5}, 0x8111, 0x800E, 0x8111},
        {0, {4, 5}, 0, 0x800E, 0x800E},
        {cur::TOKEN_SAS, {4}, 0, 0x800E, 0},
        {cur::TOKEN_PCIE, {5}, 0x8111, 0, 0},
    };
    for (const Case& c : cases) {
        cmd.getKeyValueList()->clear();
        option(cur::TOKEN_EVENT_COUNTERS);
        if (c.type)
            option(cur::TOKEN_RAID_TYPE, std::to_string(c.type));
        counterStatus = {{4, c.sasStatus}, {5, c.pcieStatus}};
        requests().clear();
        nlohmann::json block = run<ITSwEvtCp>();
        std::vector<uint8_t> operations;
        for (const HbaRequest& r : of(HL_CTRL_CMD_TYPE, 48)) {
            operations.push_back(r.cmd.cmdFields[8]);
            EXPECT_EQ(r.cmd.cmdFields[9], 0);
        }
        EXPECT_EQ(operations, c.operations) << c.type;
        if (c.errCd == 0) {
            EXPECT_EQ(block["Response Data"]["Controller Properties"][0]["Value"], "Delete Event Counters");
        } else {
            EXPECT_EQ(block["Command Status"]["Detailed Status"][0]["ErrCd"], c.errCd) << c.type;
        }
    }
}

TEST_F(HbaEvents, ShowEventCounters)
{
    cmd.setCommandId(cur::TOKEN_SHOW);
    option(cur::TOKEN_EVENT_COUNTERS);
    counters(16, 0x0105, {3, 1, 2, 0, 0, 5, 1, 12, 9});
    counters(27, 0x0006, {1, 0xFFFFFFFF, 7});
    nlohmann::json data = run<ITSwEvtCp>()["Response Data"];
    EXPECT_EQ(data["SAS Event Counters"], nlohmann::json::parse(R"([
        {"Ctrl_Prop": "Power Performance Change Counter", "Value": 3},
        {"Ctrl_Prop": "SAS Discovery Event Counter", "Value": 2},
        {"Ctrl_Prop": "SAS Discovery Error Event Counter", "Value": 9}])"));
    // A counter is a count: all its 32 bits show.
    EXPECT_EQ(data["PCIe Event Counters"], nlohmann::json::parse(R"([
        {"Ctrl_Prop": "PCIe topology Change List Event Counter", "Value": 4294967295},
        {"Ctrl_Prop": "PCIe Link Event Counter", "Value": 7}])"));

    // No valid counter, no member.
    counters(16, 0, {3});
    option(cur::TOKEN_RAID_TYPE, std::to_string(cur::TOKEN_SAS));
    requests().clear();
    nlohmann::json block = run<ITSwEvtCp>();
    EXPECT_FALSE(block.contains("Response Data"));
    EXPECT_EQ(block["Command Status"]["Status"], "Success");
    EXPECT_EQ(sent().size(), 1u);
}

// Without a type a refused SAS page is reported and the PCIe counters still
// shown.
TEST_F(HbaEvents, RefusedSasPageBesideThePcieCounters)
{
    cmd.setCommandId(cur::TOKEN_SHOW);
    option(cur::TOKEN_EVENT_COUNTERS);
    counters(27, 0x0001, {4});
    nlohmann::json block = run<ITSwEvtCp>();
    EXPECT_EQ(block["Command Status"]["Status"], "Failure");
    EXPECT_EQ(block["Command Status"]["Detailed Status"][0]["Method"], "Show Event Counters");
    EXPECT_EQ(block["Command Status"]["Detailed Status"][0]["ErrCd"], 0x8111);
    EXPECT_EQ(block["Response Data"]["PCIe Event Counters"][0]["Value"], 4);
    EXPECT_FALSE(block["Response Data"].contains("SAS Event Counters"));
}

TEST_F(HbaEvents, CounterPagesAreReadCurrentWithTheirLengths)
{
    counters(16, 1, {1});
    counters(27, 1, {1});
    uint8_t sas[MPI_SAS_IO_UNIT_PAGE250_SIZE] = {};
    uint8_t pcie[MPI_PCIE_IO_UNIT_PAGE250_SIZE] = {};
    ASSERT_EQ(GetConfigSasIoUnitPage250(kKind, kCtrl, sas), 0);
    ASSERT_EQ(GetConfigPcieIoUnitPage250(kKind, kCtrl, pcie), 0);
    const std::vector<HbaRequest> all = sent();
    ASSERT_EQ(all.size(), 2u);
    const struct {
        size_t size;
        uint8_t ext;
        uint8_t words;
    } expected[] = {{31 + 72, 16, 18}, {31 + 64, 27, 16}};
    for (size_t i = 0; i < 2; ++i) {
        const HbaRequest& r = all[i];
        EXPECT_EQ(r.buffer.size(), expected[i].size);
        EXPECT_EQ(r.direction(), 2);
        EXPECT_EQ(r.parameter(), 0);
        EXPECT_EQ(r.buffer[0], 1);  // read current
        EXPECT_EQ(r.buffer[1], 0);
        EXPECT_EQ(r.buffer[4], expected[i].words);
        EXPECT_EQ(r.buffer[6], expected[i].ext);
        EXPECT_EQ(r.buffer[22], 250);
        EXPECT_EQ(r.buffer[23], 15);
    }
    EXPECT_EQ(sas[12], 1);
}

}  // namespace

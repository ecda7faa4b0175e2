// The answers the library keeps of read-only SCSI commands: one command asks
// each device once, a change sent, a failed answer, a unit attention, a
// rebuild of the device cache and close and init ask it anew.
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "HbaDevicesFixture.h"
#include "hba/library/HlDriver.h"
#include "hba/library/HlReadCache.h"
#include "hba/library/HlScsi.h"
#include "hba/library/HlScsiCache.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mpi/MpiDeviceMessages.h"
#include "records/mpi/MpiMessages.h"

namespace {

using nlohmann::json;

// Device 0 is the SAS drive of handle 9.
const char* const kInquiry = "dev=0x0009 cdb=0x120000006000";

class HbaScsiCache : public HbaDevicesTest {
protected:
    uint32_t inquiry(uint32_t length = 96, uint8_t allocation = 96, std::vector<uint8_t>* out = nullptr)
    {
        std::vector<uint8_t> frame = scsiFrame(0, {0x12, 0, 0, 0, allocation, 0}, length);
        uint32_t status = passThru(HL_PASSTHRU_SCSI, frame);
        if (out)
            *out = frame;
        return status;
    }
    // How often each cached kind of read (INQUIRY, REPORT LUNS, MODE
    // SENSE) of drive 0 was sent, by its whole key.
    std::map<std::string, size_t> cachedKinds() const
    {
        std::map<std::string, size_t> sends;
        for (const std::string& line : trace())
            for (const char* kind : {"dev=0x0009 cdb=0x12", "dev=0x0009 cdb=0xA0", "dev=0x0009 cdb=0x1A"})
                if (line.find(kind) != std::string::npos)
                    ++sends[line.substr(0, line.find(" rc="))];
        return sends;
    }
};

TEST_F(HbaScsiCache, OneCommandAsksEachDeviceOnce)
{
    start(defaultAttachments());
    // Discovery asked: the drive's records and the pass-through are served.
    clearTrace();
    _ZR_PD_INFO record{};
    LibCommand cmd = libControllerCommand(HL_PD_CMD_TYPE, 0, kFirst, &record, sizeof record);
    ASSERT_EQ(ProcessLibCommandIT(&cmd), 0u);
    EXPECT_EQ(traced(kInquiry), 0u);
    _ZR_PD_INFO again{};
    cmd = libControllerCommand(HL_PD_CMD_TYPE, 0, kFirst, &again, sizeof again);
    ASSERT_EQ(ProcessLibCommandIT(&cmd), 0u);
    EXPECT_EQ(std::memcmp(&record, &again, sizeof record), 0);
    std::map<std::string, size_t> sends = cachedKinds();
    EXPECT_GE(sends.size(), 3u);
    for (const auto& [key, times] : sends)
        EXPECT_EQ(times, 1u) << key;
    std::vector<uint8_t> frame;
    ASSERT_EQ(inquiry(96, 96, &frame), 0u);
    EXPECT_EQ(traced(kInquiry), 0u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(frame.data() + 64 + 8), 8), "ZEPHDISK");
    EXPECT_EQ(headerOf(frame).scsiStatus, 0);
}

TEST_F(HbaScsiCache, AShortAnswerIsServedAsTheDeviceSentIt)
{
    start(defaultAttachments());
    HlReadCacheDrop();
    // The unit serial page is shorter than the buffer.
    std::vector<uint8_t> sent = scsiFrame(0, {0x12, 1, 0x80, 0, 200, 0}, 200);
    ASSERT_EQ(passThru(HL_PASSTHRU_SCSI, sent), 0u);
    uint32_t length = headerOf(sent).dataLength;
    ASSERT_LT(length, 200u);
    clearTrace();
    std::vector<uint8_t> served = scsiFrame(0, {0x12, 1, 0x80, 0, 200, 0}, 200);
    std::fill(served.begin() + 64, served.end(), 0xEE);
    ASSERT_EQ(passThru(HL_PASSTHRU_SCSI, served), 0u);
    EXPECT_EQ(traced("dev=0x0009 "), 0u);
    EXPECT_EQ(served, sent);
    // An answer cut by its buffer does not hold what a larger one gets.
    HlReadCacheDrop();
    std::vector<uint8_t> cut;
    ASSERT_EQ(inquiry(40, 96, &cut), 0u);
    EXPECT_EQ(headerOf(cut).dataLength, 40u);
    clearTrace();
    std::vector<uint8_t> smaller;
    ASSERT_EQ(inquiry(20, 96, &smaller), 0u);
    EXPECT_EQ(traced(kInquiry), 0u);
    EXPECT_EQ(headerOf(smaller).dataLength, 20u);
    EXPECT_TRUE(std::equal(smaller.begin() + 64, smaller.end(), cut.begin() + 64));
    std::vector<uint8_t> whole;
    ASSERT_EQ(inquiry(96, 96, &whole), 0u);
    EXPECT_EQ(traced(kInquiry), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(whole.data() + 64 + 16), 6), "ZD-SAS");
}

TEST_F(HbaScsiCache, AChangeSentMakesTheDevicesAskedAgain)
{
    struct Case {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"a SCSI command that writes",
         [this] {
             std::vector<uint8_t> start = scsiFrame(1, {0x1B, 0, 0, 0, 1, 0}, 0, HL_DIR_NONE);
             passThru(HL_PASSTHRU_SCSI, start);
         }},
        {"a locate", [] { LocatePD(kFirst, 0, 0); }},
        // The reset's events bring a rediscovery, which asks on its own
        // (one INQUIRY for each time the device cache is built).
        {"a hard reset",
         [this] {
             ResetControllerFunc(kFirst);
             settleDriverEvents();
         }},
        {"a rebuild of the device cache", [this] { UpdateCtrlCache(&ctrl()); }},
        {"close and init",
         [this] {
             close();
             gHLSystemIT = HLSystemIT{};
             init();
         }},
    };
    start(defaultAttachments());
    for (const Case& c : cases) {
        ASSERT_EQ(inquiry(), 0u) << c.name;
        clearTrace();
        c.change();
        ASSERT_EQ(inquiry(), 0u) << c.name;
        // A rebuild and a discovery ask for it themselves, and the command
        // after them finds the answer kept.
        if (std::string(c.name) == "a hard reset")
            EXPECT_GE(traced(kInquiry), 1u) << c.name;
        else
            EXPECT_EQ(traced(kInquiry), 1u) << c.name;
    }
    // A read of a page or of the drive's capacity changes nothing.
    std::vector<uint8_t> page;
    ASSERT_EQ(configPage(MPI_PAGE_TYPE_IO_UNIT, 0, 0, 64, &page), 0u);
    uint64_t size = 0;
    uint16_t block = 0;
    uint8_t exponent = 0;
    FireReadCapacity(kFirst, 9, &size, &block, &exponent, 0);
    clearTrace();
    ASSERT_EQ(inquiry(), 0u);
    EXPECT_EQ(traced(kInquiry), 0u);
}

TEST_F(HbaScsiCache, AFailedAnswerIsAskedAgainAndAUnitAttentionDropsEverything)
{
    json topology = topologyOf({hbaController(defaultAttachments())});
    json& drives = topology["controllers"][0]["drives"];
    // Discovery's INQUIRY of each drive goes through.
    drives[0]["commandFaults"] =
        json::array({{{"opcode", 0x12}, {"sense", "5/24/0"}, {"skip", 1}, {"count", 1}}});
    drives[1]["commandFaults"] =
        json::array({{{"opcode", 0x12}, {"sense", "6/3f/0"}, {"skip", 1}, {"count", 1}}});
    useTopology(topology);
    ASSERT_EQ(init(), 0u);
    HlReadCacheDrop();
    clearTrace();
    EXPECT_EQ(inquiry(), 0x404Cu);
    EXPECT_EQ(inquiry(), 0u);
    EXPECT_EQ(inquiry(), 0u);
    EXPECT_EQ(traced(kInquiry), 2u);
    // The other drive tells of a change: the first one's answer goes too.
    std::vector<uint8_t> other = scsiFrame(1, {0x12, 0, 0, 0, 96, 0}, 96);
    EXPECT_EQ(passThru(HL_PASSTHRU_SCSI, other), 0x404Cu);
    EXPECT_EQ(inquiry(), 0u);
    EXPECT_EQ(traced(kInquiry), 3u);
}

TEST_F(HbaScsiCache, FreshReadsGoToTheDeviceAndReplaceTheAnswer)
{
    start(defaultAttachments());
    ASSERT_EQ(inquiry(), 0u);
    clearTrace();
    {
        HlFreshReads fresh;
        ASSERT_EQ(inquiry(), 0u);
    }
    ASSERT_EQ(inquiry(), 0u);
    EXPECT_EQ(traced(kInquiry), 1u);
    // A scope of one SES page leaves the other reads served.
    HlFreshReads status(0x02);
    ASSERT_EQ(inquiry(), 0u);
    EXPECT_EQ(traced(kInquiry), 1u);
}

TEST_F(HbaScsiCache, ThreadsReadAndClearTogether)
{
    start(defaultAttachments());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < 50; ++i) {
                std::vector<uint8_t> frame = scsiFrame(0, {0x12, 0, 0, 0, 96, 0}, 96);
                HlScsiRecord h = headerOf(frame);
                h.targetId = 9;
                std::memcpy(frame.data(), &h, sizeof h);
                if (t == 0 && i % 5 == 0)
                    HlReadCacheDrop();
                EXPECT_EQ(FireScsiCmd(kFirst, frame.data()), 0u);
                EXPECT_EQ(std::string(reinterpret_cast<char*>(frame.data() + 64 + 8), 8), "ZEPHDISK");
            }
        });
    for (std::thread& t : threads)
        t.join();
}

}  // namespace

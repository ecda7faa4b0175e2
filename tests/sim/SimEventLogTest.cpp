// The event log as a ring of a bounded number of events: a longer log of a
// topology is answered whole and loses its oldest events when the firmware
// logs; and its answers follow the events logged during a run and a state
// file another process changed.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "DefaultSimTest.h"
#include "HostlinkLibrary.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mfi/ZrPdRequests.h"

namespace {

using nlohmann::json;

constexpr uint32_t kCtrl = 0;
constexpr size_t kCapacity = 32768;
const uint32_t kAll = makeEventSelector(ZR_EVT_LOCALE_ALL, ZR_EVT_SELECT_LISTING);

class SimEventLog : public DefaultSimTest {
protected:
    // Events first..last, in the list newest first, so that the oldest are
    // not where the list starts.
    static json eventsFrom(uint32_t first, uint32_t last)
    {
        json events = json::array();
        for (uint32_t seq = last; seq >= first; --seq)
            events.push_back({{"seq", seq}, {"code", 44}, {"locale", "ctrl"}, {"description", "event"}});
        return events;
    }
    ZR_EVT_LOG_INFO logInfo()
    {
        ZR_EVT_LOG_INFO info{};
        EXPECT_EQ(lib.dcmd(kCtrl, ZR_DCMD_CTRL_EVENT_GET_INFO, &info, sizeof info, HL_DIR_READ), 0u);
        return info;
    }
    // The sequence numbers of a list of two records from start.
    std::vector<uint32_t> listFrom(uint32_t start)
    {
        std::vector<uint8_t> buffer(eventListSize(2), 0);
        uint32_t mailbox[2] = {start, kAll};
        std::vector<uint8_t> bytes(sizeof mailbox);
        std::memcpy(bytes.data(), mailbox, sizeof mailbox);
        EXPECT_EQ(lib.dcmd(kCtrl, ZR_DCMD_CTRL_EVENT_GET, buffer.data(), static_cast<uint32_t>(buffer.size()),
                           HL_DIR_READ, bytes),
                  0u);
        const auto* list = reinterpret_cast<const ZR_EVT_RECORD_LIST*>(buffer.data());
        std::vector<uint32_t> seqs;
        for (uint32_t i = 0; i < list->count && i < 2; ++i) {
            ZR_EVT_RECORD record;
            std::memcpy(&record, buffer.data() + eventListSize(i), sizeof record);
            seqs.push_back(record.seqNum);
        }
        return seqs;
    }
    // Drive 0 (online, sequence number 3) set offline: the firmware logs
    // the drive's and its virtual drive's state changes.
    void logSomething()
    {
        ASSERT_EQ(lib.dcmd(kCtrl, ZR_DCMD_PD_STATE_SET, nullptr, 0, HL_DIR_NONE,
                           {0, 0, 3, 0, ZR_PD_STATE_OFFLINE & 0xFF, 0}),
                  0u);
    }
};

TEST_F(SimEventLog, ALongerLogIsAnsweredWholeAndLosesItsOldestWhenTheFirmwareLogs)
{
    const uint32_t newest = kCapacity + 3;
    start([&](json& c) {
        c["events"] = eventsFrom(1, newest);
        c["eventLog"] = {{"clearSeq", 2}, {"bootSeq", 3}, {"shutdownSeq", 100}};
    });
    ZR_EVT_LOG_INFO info = logInfo();
    EXPECT_EQ(info.oldestSeqNum, 1u);
    EXPECT_EQ(info.newestSeqNum, newest);
    EXPECT_EQ(listFrom(0), (std::vector<uint32_t>{1, 2}));

    logSomething();
    info = logInfo();
    uint32_t logged = info.newestSeqNum - newest;
    ASSERT_GE(logged, 1u);
    uint32_t oldest = info.newestSeqNum - kCapacity + 1;
    EXPECT_EQ(info.oldestSeqNum, oldest);
    // What named a dropped event names the oldest kept; the rest stays.
    EXPECT_EQ(info.clearSeqNum, oldest);
    EXPECT_EQ(info.bootSeqNum, oldest);
    EXPECT_EQ(info.shutdownSeqNum, 100u);
    EXPECT_EQ(listFrom(0), (std::vector<uint32_t>{oldest, oldest + 1}));
    EXPECT_EQ(listFrom(newest), (std::vector<uint32_t>{newest, newest + 1}));

    // The file keeps the ring, the topology's order and the new events last.
    nextRun();
    json events = controller()["events"];
    ASSERT_EQ(events.size(), kCapacity);
    EXPECT_EQ(events[0]["seq"], newest);
    EXPECT_EQ(events[kCapacity - logged - 1]["seq"], oldest);
    EXPECT_EQ(events[kCapacity - 1]["seq"], info.newestSeqNum);
    EXPECT_EQ(controller()["eventLog"]["clearSeq"], oldest);
    EXPECT_EQ(logInfo().oldestSeqNum, oldest);
}

TEST_F(SimEventLog, TheAnswersFollowWhatTheRunLogsAndWhatAnotherProcessWrote)
{
    start([&](json& c) { c["events"] = eventsFrom(1, 5); });
    EXPECT_EQ(logInfo().newestSeqNum, 5u);
    EXPECT_EQ(listFrom(5), (std::vector<uint32_t>{5}));
    logSomething();
    EXPECT_GT(logInfo().newestSeqNum, 5u);
    EXPECT_EQ(listFrom(6), (std::vector<uint32_t>{6, 7}));

    // Another process writes the file between two requests of this run: a
    // log of as many events, other ones.
    json state = dir.read();
    auto count = static_cast<uint32_t>(state["controllers"][0]["events"].size());
    state["controllers"][0]["events"] = eventsFrom(40, 40 + count - 1);
    dir.write(state);
    ZR_EVT_LOG_INFO info = logInfo();
    EXPECT_EQ(info.oldestSeqNum, 40u);
    EXPECT_EQ(info.newestSeqNum, 40 + count - 1);
    EXPECT_EQ(listFrom(0), (std::vector<uint32_t>{40, 41}));
}

}  // namespace

// The event log as a ring of a bounded number of events: a longer log of a
// topology is answered whole and loses its oldest events when the firmware
// logs; and its answers follow the events logged during a run and a state
// file another process changed.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "DefaultSimTest.h"
#include "EventRows.h"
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
    // Events first..last in the list's order, the counter wrapping at 2^32
    // where last is below first.
    static json eventsFrom(uint32_t first, uint32_t last)
    {
        json events = json::array();
        for (uint32_t seq = first;; ++seq) {
            events.push_back({{"seq", seq}, {"code", 44}, {"locale", "ctrl"}, {"description", "event"}});
            if (seq == last)
                return events;
        }
    }
    ZR_EVT_LOG_INFO logInfo()
    {
        ZR_EVT_LOG_INFO info{};
        EXPECT_EQ(lib.dcmd(kCtrl, ZR_DCMD_CTRL_EVENT_GET_INFO, &info, sizeof info, HL_DIR_READ), 0u);
        return info;
    }
    // The records of a list of at most n from start.
    std::vector<ZR_EVT_RECORD> recordsFrom(uint32_t start, uint32_t n)
    {
        return lib.eventRecords(kCtrl, start, n, ZR_EVT_SELECT_LISTING);
    }
    // The sequence numbers of a list of two records from start.
    std::vector<uint32_t> listFrom(uint32_t start)
    {
        std::vector<uint32_t> seqs;
        for (const ZR_EVT_RECORD& record : recordsFrom(start, 2))
            seqs.push_back(record.seqNum);
        return seqs;
    }
    // The codes of the records from start on.
    std::vector<uint32_t> codesFrom(uint32_t start)
    {
        std::vector<uint32_t> codes;
        for (const ZR_EVT_RECORD& record : recordsFrom(start, 8))
            codes.push_back(record.code);
        return codes;
    }
    void restart() { ASSERT_EQ(lib.dcmd(kCtrl, ZR_DCMD_CTRL_SHUTDOWN, nullptr, 0, HL_DIR_NONE, {0, 1}), 0u); }
    void shutdown() { ASSERT_EQ(lib.dcmd(kCtrl, ZR_DCMD_CTRL_SHUTDOWN, nullptr, 0, HL_DIR_NONE, {1}), 0u); }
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

    // The file keeps the ring in order, the new events last.
    nextRun();
    json events = controller()["events"];
    ASSERT_EQ(events.size(), kCapacity);
    EXPECT_EQ(events[0]["seq"], oldest);
    EXPECT_EQ(events[kCapacity - logged - 1]["seq"], newest);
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

// The firmware's counter wraps: after 4294967295 comes 0, in the log, in the
// first event the simulated firmware logged and in what reads the log
// across the wrap.
TEST_F(SimEventLog, TheCounterWrapsAndTheLogReadsInOrderAcrossIt)
{
    const uint32_t kLast = 4294967295u;
    // No spare takes the drive's row: two events.
    start([&](json& c) {
        c["events"] = eventsFrom(kLast - 2, kLast - 1);
        c["eventLog"] = {{"clearSeq", kLast - 1}};
        c["spares"] = json::array();
        c["drives"][5]["state"] = "UGood";
        c["knownDrives"][5]["lastState"] = "UGood";
    });
    // The drive's change at 4294967295, its virtual drive's at 0.
    logSomething();
    ZR_EVT_LOG_INFO info = logInfo();
    EXPECT_EQ(info.oldestSeqNum, kLast - 2);
    EXPECT_EQ(info.newestSeqNum, 0u);
    EXPECT_EQ(listFrom(kLast), (std::vector<uint32_t>{kLast, 0}));
    EXPECT_EQ(listFrom(0), (std::vector<uint32_t>{0}));
    uint32_t mailbox[2] = {kLast - 1, kAll};
    std::vector<uint8_t> bytes(sizeof mailbox);
    std::memcpy(bytes.data(), mailbox, sizeof mailbox);
    uint32_t count = 0;
    ASSERT_EQ(lib.dcmd(kCtrl, ZR_DCMD_CTRL_EVENT_COUNT, &count, sizeof count, HL_DIR_READ, bytes), 0u);
    EXPECT_EQ(count, 3u);

    // The state it wrote loads again; the drive, found failed, changes from
    // the state the log gave it last, before the wrap.
    betweenRuns([](json& c) { c["drives"][0]["state"] = "Failed"; });
    json c = controller();
    EXPECT_EQ(c["eventLog"]["simulatedFrom"], kLast);
    json events = c["events"];
    ASSERT_GE(events.size(), 5u);
    EXPECT_EQ(events[2]["seq"], kLast);
    EXPECT_EQ(events[3]["seq"], 0);
    EXPECT_EQ(events[4]["seq"], 1);
    EXPECT_EQ(events[4]["code"], ZR_EVT_CODE_PD_STATE_CHANGE);
    EXPECT_EQ(events[4]["fields"]["previous"], ZR_PD_STATE_OFFLINE);
    ASSERT_EQ(lib.dcmd(kCtrl, ZR_DCMD_CTRL_EVENT_CLEAR, nullptr, 0, HL_DIR_NONE), 0u);
    EXPECT_EQ(logInfo().clearSeqNum, events.back()["seq"].get<uint32_t>() + 1);
}

// The log information's shutdown number names the shutdown's event, the
// reboot number the boot's first, so that the events since either are the
// ones after it; a restart without a shutdown logs none.
TEST_F(SimEventLog, ShutdownsAndRestartsAreLoggedWhereTheLogInformationNamesThem)
{
    start();
    ZR_EVT_LOG_INFO was = logInfo();
    restart();
    ZR_EVT_LOG_INFO info = logInfo();
    EXPECT_EQ(info.bootSeqNum, was.newestSeqNum + 1);
    EXPECT_EQ(info.shutdownSeqNum, was.shutdownSeqNum);
    EXPECT_EQ(codesFrom(info.bootSeqNum),
              (std::vector<uint32_t>{ZR_EVT_CODE_FW_INIT_STARTED, ZR_EVT_CODE_FW_VERSION,
                                     ZR_EVT_CODE_TIME_ESTABLISHED}));

    shutdown();
    ZR_EVT_LOG_INFO down = logInfo();
    EXPECT_EQ(down.shutdownSeqNum, info.newestSeqNum + 1);
    EXPECT_EQ(down.bootSeqNum, info.bootSeqNum);
    restart();
    ZR_EVT_LOG_INFO up = logInfo();
    EXPECT_EQ(up.bootSeqNum, down.shutdownSeqNum + 1);
    EXPECT_EQ(codesFrom(up.shutdownSeqNum),
              (std::vector<uint32_t>{ZR_EVT_CODE_SHUTDOWN_RECEIVED, ZR_EVT_CODE_FW_INIT_STARTED,
                                     ZR_EVT_CODE_FW_VERSION, ZR_EVT_CODE_TIME_ESTABLISHED}));

    // Each reads as its row, with the arguments the row's kind takes: the
    // PCI ids of the controller and the firmware it runs, counted from the
    // boot; the clock, a step after the shutdown's.
    std::vector<ZR_EVT_RECORD> records = recordsFrom(up.shutdownSeqNum, 4);
    ASSERT_EQ(records.size(), 4u);
    for (const ZR_EVT_RECORD& record : records)
        EXPECT_TRUE(readsAsItsRow(record.code, record.description)) << record.description;
    EXPECT_STREQ(records[1].description, "Firmware initialization started (PCI ID 005d/1000/4712/1000)");
    EXPECT_EQ(records[1].argType, ZR_EVT_ARGS_PCI);
    zr_evt_args::Pci pci;
    std::memcpy(&pci, records[1].args.bytes, sizeof pci);
    EXPECT_EQ(pci.vendorId, 0x1000);
    EXPECT_EQ(pci.deviceId, 0x005D);
    EXPECT_EQ(pci.subDeviceId, 0x4712);
    EXPECT_EQ(records[1].timeStamp, 0xFF000000u);
    EXPECT_EQ(records[2].argType, ZR_EVT_ARGS_STR);
    EXPECT_STREQ(records[2].description,
                 (std::string("Firmware version ") + records[2].args.text.text).c_str());
    EXPECT_EQ(records[2].timeStamp, 0xFF000000u);
    zr_evt_args::Time time;
    std::memcpy(&time, records[3].args.bytes, sizeof time);
    EXPECT_EQ(time.time, records[3].timeStamp);
    EXPECT_EQ(time.time, records[0].timeStamp + 1);
}

}  // namespace

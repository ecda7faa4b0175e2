// Patrol read and the consistency-check schedule in both record forms: the
// excluded lists, start times in local time, the frequency, the status reads
// and the bounds on what a record or a caller brings.
#include <cstring>

#include "AdapterDataFixture.h"
#include "base/ZoneGuard.h"
#include "records/mfi/ZrSchedules.h"
#include "records/mfi/ZrStatus.h"

namespace {

// Serves the patrol-read and consistency-check records from members that the handlers read at the
// time of each request. A test can therefore change a record or ccStatus between calls without
// installing a new handler.
class AdapterDataSchedules : public AdapterDataTest {
protected:
    AdapterDataSchedules()
    {
        firmware.on(ZR_DCMD_CTRL_PR_PROPERTIES_GET, [this](const DcmdCall& call, uint8_t* buffer) {
            // The shorter of request and record limits the copy, so neither the adapter's buffer
            // nor the served vector is overrun when their sizes differ.
            std::memcpy(buffer, prRecord.data(), std::min<size_t>(call.length, prRecord.size()));
            return 0u;
        });
        firmware.on(ZR_DCMD_CTRL_CC_SCHEDULE_GET, [this](const DcmdCall& call, uint8_t* buffer) {
            // A failing status returns before the copy, so the adapter's buffer stays as it was.
            if (ccStatus != 0)
                return ccStatus;
            std::memcpy(buffer, ccRecord.data(), std::min<size_t>(call.length, ccRecord.size()));
            return 0u;
        });
        firmware.accept(ZR_DCMD_CTRL_PR_PROPERTIES_SET);
        firmware.accept(ZR_DCMD_CTRL_CC_SCHEDULE_SET);
    }
    // Sets the controller flag and resizes both records together, because the flag decides which
    // form the adapter asks for. Call it before the first request on data, so that the form is
    // settled from the start.
    void useExtendedForm()
    {
        setInfoFlag(zr_ctrl_info::ldCountExt);
        prRecord.assign(sizeof(ZR_PR_PROPERTIES_EXT), 0);
        ccRecord.assign(sizeof(ZR_CC_SCHEDULE_EXT), 0);
    }
    std::vector<uint8_t> sentOf(uint32_t opcode) { return firmware.last(opcode).sent; }

    // Both records start in the older form, all zero: no excluded drives, mode 0 and start time 0.
    std::vector<uint8_t> prRecord = std::vector<uint8_t>(sizeof(ZR_PR_PROPERTIES), 0);
    std::vector<uint8_t> ccRecord = std::vector<uint8_t>(sizeof(ZR_CC_SCHEDULE), 0);
    uint32_t ccStatus = 0;
};

std::vector<uint16_t> idsOf(ArrayList<uint16_t>& list)
{
    std::vector<uint16_t> ids;
    for (uint16_t i = 0; i < list.getCount(); ++i)
        ids.push_back(list.get(i));
    return ids;
}

TEST_F(AdapterDataSchedules, ExcludedListInTheBitmapForm)
{
    useExtendedForm();
    ArrayList<uint16_t> ids(2);
    ids.add(3);
    ids.add(200);
    ASSERT_EQ(data.setPRSchedExcludedLdList(&ids), 0);
    DcmdCall call = firmware.last(ZR_DCMD_CTRL_PR_PROPERTIES_SET);
    EXPECT_EQ(call.mbox0(), 1);
    ASSERT_EQ(call.sent.size(), 120u);
    EXPECT_EQ(call.sent[3], 2);
    // The bitmap starts at byte 8 with one bit for each id. Id 3 is bit 3 of the first byte; id
    // 200 is byte 8 + 200 / 8 = 33, bit 0.
    EXPECT_EQ(call.sent[8], 1u << 3);
    EXPECT_EQ(call.sent[33], 1u);
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_PR_PROPERTIES_GET).length, 120u);

    // What was written is served back as the firmware's record, so the list has to survive the way
    // through the bitmap and back.
    prRecord = call.sent;
    ArrayList<uint16_t> back(2);
    ASSERT_EQ(data.getPRSchedExcludedLdList(&back), 0);
    EXPECT_EQ(idsOf(back), (std::vector<uint16_t>{3, 200}));
}

TEST_F(AdapterDataSchedules, ExcludedListAsIdsAndItsBounds)
{
    ArrayList<uint16_t> ids(2);
    ids.add(3);
    ids.add(200);
    ASSERT_EQ(data.setPRSchedExcludedLdList(&ids), 0);
    std::vector<uint8_t> sent = sentOf(ZR_DCMD_CTRL_PR_PROPERTIES_SET);
    ASSERT_EQ(sent.size(), 208u);
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_PR_PROPERTIES_SET).mbox0(), 0);
    EXPECT_EQ(sent[3], 2);
    // In this form the ids are 16-bit values, low byte first, starting at byte 4. The mailbox byte
    // is 0 here and 1 for the bitmap form.
    EXPECT_EQ(sent[4] | sent[5] << 8, 3);
    EXPECT_EQ(sent[6] | sent[7] << 8, 200);

    // A list longer than the room before the start time is refused unsent.
    ArrayList<uint16_t> tooMany(100);
    // The start time lies at byte 196, which leaves (196 - 4) / 2 = 96 ids. The 97th would
    // overwrite it.
    for (uint16_t i = 0; i < 97; ++i)
        tooMany.add(i);
    size_t writes = firmware.count(ZR_DCMD_CTRL_PR_PROPERTIES_SET);
    EXPECT_EQ(data.setPRSchedExcludedLdList(&tooMany), -1);
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_PR_PROPERTIES_SET), writes);
    ArrayList<uint16_t> ccTooMany(80);
    // The consistency-check record has its start time at byte 152, so its room is (152 - 4) / 2 =
    // 74 ids and 75 are one too many.
    for (uint16_t i = 0; i < 75; ++i)
        ccTooMany.add(i);
    EXPECT_EQ(data.setCcSchedMode(1, &ccTooMany, nullptr, -1), -1);
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_CC_SCHEDULE_SET), 0u);

    // A record whose count runs past the room is read only as far as it holds.
    prRecord[3] = 255;
    ArrayList<uint16_t> read(8);
    ASSERT_EQ(data.getPRSchedExcludedLdList(&read), 0);
    EXPECT_EQ(read.getCount(), 96);
    ccRecord[3] = 255;
    // ccSchedSupported fetches the schedule again. Without it, a copy the adapter already holds
    // could hide the count just changed in ccRecord.
    data.ccSchedSupported();
    ArrayList<uint16_t> ccRead(8);
    ASSERT_EQ(data.getCcSchedExcludedLdList(&ccRead), 0);
    EXPECT_EQ(ccRead.getCount(), 74);
}

TEST_F(AdapterDataSchedules, FrequencyAndModeOfTheSchedule)
{
    info.maxLds = 64;
    ASSERT_EQ(data.setCcScExecDelay(0), 0);
    std::vector<uint8_t> sent = sentOf(ZR_DCMD_CTRL_CC_SCHEDULE_SET);
    uint32_t frequency = 0;
    // The frequency follows the 4-byte start time at byte 152. A delay of 0 is sent as
    // ZR_SCHED_CONTINUOUS and not as a plain zero.
    std::memcpy(&frequency, sent.data() + 156, 4);
    EXPECT_EQ(frequency, ZR_SCHED_CONTINUOUS);

    ASSERT_EQ(data.setCcSchedMode(2, nullptr, nullptr, 0), 0);
    sent = sentOf(ZR_DCMD_CTRL_CC_SCHEDULE_SET);
    EXPECT_EQ(sent[0], 2);
    // The second byte carries the controller's maxLds, set to 64 at the top of the test.
    EXPECT_EQ(sent[1], 64);
    // The record is read once and kept.
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_CC_SCHEDULE_GET), 1u);

    uint8_t mode = 9;
    // ccRecord still holds mode 0, so the 2 comes from the adapter's own copy, which the set call
    // updated.
    ASSERT_EQ(data.getCcSchedMode(&mode), 0);
    EXPECT_EQ(mode, 2);
    ccStatus = ZR_STATUS_INVALID_COMMAND;
    EXPECT_EQ(data.ccSchedSupported(), 0);
    // This 2 is the return value; the mode itself would go out through the pointer.
    EXPECT_EQ(data.getCcSchedMode(&mode), 2);
    // Support is asked of the firmware on each call, so an earlier refusal is not remembered.
    ccStatus = 0;
    EXPECT_EQ(data.ccSchedSupported(), 1);
}

TEST_F(AdapterDataSchedules, StartTimesInLocalTime)
{
    for (const char* zone : {"UTC", kSummerTimeZone}) {
        ZoneGuard guard(zone);
        SCOPED_TRACE(zone);
        struct tm start = {};
        // tm_year counts from 1900 and tm_mon from 0, so this is midnight on 2000-01-01, the
        // moment the records count their seconds from. The stamp is 0 in both zones because it
        // follows local time.
        start.tm_year = 100;
        start.tm_mday = 1;
        ASSERT_EQ(data.setPrStartTime(&start), 0);
        uint32_t stamp = 99;
        std::memcpy(&stamp, sentOf(ZR_DCMD_CTRL_PR_PROPERTIES_SET).data() + 196, 4);
        EXPECT_EQ(stamp, 0u);

        // 1999 is refused with -2 and nothing is sent.
        size_t writes = firmware.count(ZR_DCMD_CTRL_PR_PROPERTIES_SET);
        struct tm early = start;
        // One year before the records' epoch the stamp would be negative, which the unsigned field
        // cannot hold. The -2 sets this case apart from the -1 for a null pointer.
        early.tm_year = 99;
        EXPECT_EQ(data.setPrStartTime(&early), -2);
        EXPECT_EQ(data.setCcScStartTime(&early), -2);
        EXPECT_EQ(data.setCcSchedMode(1, nullptr, &early, -1), -2);
        EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_PR_PROPERTIES_SET), writes);
        EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_CC_SCHEDULE_SET), 0u);
        EXPECT_EQ(data.setPrStartTime(nullptr), -1);

        // 2024-07-01 12:30:00 reads back at 12:30 in summer time too.
        uint32_t july = 773152200;
        std::memcpy(ccRecord.data() + 152, &july, 4);
        std::memcpy(prRecord.data() + 196, &july, 4);
        // The schedule is kept by the adapter and has to be fetched again to show the new stamp.
        // The patrol-read record needs no such call, as it is read afresh each time.
        data.ccSchedSupported();
        struct tm back = {};
        ASSERT_EQ(data.getCcSchedStartTime(&back), 0);
        EXPECT_EQ(back.tm_hour, 12);
        EXPECT_EQ(back.tm_min, 30);
        back = {};
        ASSERT_EQ(data.getPatrolReadSchedStartTime(&back), 0);
        EXPECT_EQ(back.tm_hour, 12);
        EXPECT_EQ(back.tm_mon, 6);
    }
}

TEST_F(AdapterDataSchedules, StatusReadsAndTheirFailures)
{
    ZR_SCHED_STATUS status{};
    status.iterations = 5;
    status.state = 1;
    status.done = 7;
    firmware.replyRecord(ZR_DCMD_CTRL_PR_STATUS_GET, status);
    EXPECT_EQ(data.getPrState(), 1);
    EXPECT_EQ(data.getPrNumIteration(), 5u);
    // Drives done count only while the read is active.
    EXPECT_EQ(data.getPrNumPdComplete(), 0);
    status.state = ZR_PR_STATE_ACTIVE;
    firmware.replyRecord(ZR_DCMD_CTRL_PR_STATUS_GET, status);
    EXPECT_EQ(data.getPrNumPdComplete(), 7);

    // A failed read is no state at all.
    firmware.fail(ZR_DCMD_CTRL_PR_STATUS_GET, 0x0C);
    int state = data.getPrState();
    EXPECT_EQ(state, -1);
    // 255 is in the list because a -1 narrowed to one byte would turn into it and pass for a
    // state.
    for (int real : {0, 1, 2, 3, 4, 255})
        EXPECT_NE(state, real);

    // The same record type answers the consistency-check status. Its state is still the active one
    // set above, which is the 2 expected below.
    firmware.replyRecord(ZR_DCMD_CTRL_CC_STATUS_GET, status);
    uint8_t ccState = 0;
    uint8_t done = 0;
    ASSERT_EQ(data.getCcSchedState(&ccState), 0);
    ASSERT_EQ(data.getCcSchedNumLdDone(&done), 0);
    EXPECT_EQ(ccState, 2);
    EXPECT_EQ(done, 7);
}

TEST_F(AdapterDataSchedules, PatrolReadRequestsAndFallbacks)
{
    for (uint32_t opcode : {ZR_DCMD_CTRL_PR_START, ZR_DCMD_CTRL_PR_STOP, ZR_DCMD_CTRL_PR_SUSPEND_RESUME})
        firmware.accept(opcode);
    EXPECT_EQ(data.startPr(), 0);
    EXPECT_EQ(data.stopPr(), 0);
    EXPECT_EQ(data.suspendPr(), 0);
    // Suspend and resume share one opcode, and only the first mailbox byte tells them apart.
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_PR_SUSPEND_RESUME).mbox0(), 0);
    EXPECT_EQ(data.resumePr(), 0);
    EXPECT_EQ(firmware.last(ZR_DCMD_CTRL_PR_SUSPEND_RESUME).mbox0(), 1);

    prRecord[0] = ZR_PR_MODE_DISABLED;
    EXPECT_EQ(data.getPrMode(), 2);
    // The record is read afresh each time.
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_PR_PROPERTIES_GET), 1u);
    EXPECT_EQ(data.getPrMode(), 2);
    EXPECT_EQ(firmware.count(ZR_DCMD_CTRL_PR_PROPERTIES_GET), 2u);
    firmware.fail(ZR_DCMD_CTRL_PR_PROPERTIES_GET, 0x0C);
    EXPECT_EQ(data.getPrMode(), 0);
    // The failure set before was used up by getPrMode, so it is set again. setPrMode has to read
    // the record before it can change it; when that read fails it returns -1, while getPrMode
    // reports 0.
    firmware.fail(ZR_DCMD_CTRL_PR_PROPERTIES_GET, 0x0C);
    EXPECT_EQ(data.setPrMode(1), -1);

    // The SSD flags change only where the controller's properties allow patrol
    // read on SSDs; a change of the cached ones not written yet stays.
    ASSERT_EQ(data.beginCtlrPropUpdate(), 0);
    uint8_t rate = 45;
    // Puts a change into the open update that has not been written yet. The SSD check that follows
    // must not lose it.
    ASSERT_EQ(data.setbgiRate(&rate), 0);
    EXPECT_EQ(data.setSSDPrStatus(2), -1);
    // The bit is set after the update has begun, so the call below can succeed only if it looks at
    // the controller's current properties and not at the copy taken before.
    reinterpret_cast<uint8_t*>(&prop)[32] |= 1u << 6;
    ASSERT_EQ(data.setSSDPrStatus(2), 0);
    EXPECT_EQ(sentOf(ZR_DCMD_CTRL_PR_PROPERTIES_SET)[2], 2);
    firmware.accept(ZR_DCMD_CTRL_SET_PROPERTIES);
    ASSERT_EQ(data.endCtlrPropUpdate(), 0);
    // Byte 10 still carries 45, so the fresh look at the properties did not replace the pending
    // change.
    EXPECT_EQ(sentOf(ZR_DCMD_CTRL_SET_PROPERTIES)[10], 45);
}

}  // namespace

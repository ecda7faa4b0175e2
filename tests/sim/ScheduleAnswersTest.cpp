// Patrol read and the consistency-check schedule of the simulated firmware:
// the form the LD-extension flag chooses, writes kept, the status records,
// and no schedule where the topology has none.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "SimDcmdTest.h"
#include "records/mfi/ZrSchedules.h"
#include "records/mfi/ZrStatus.h"

namespace {

// Reads and changes the patrol-read and consistency-check records of a simulated system loaded
// from one fixture, through the read, write and command helpers of SimDcmdTest. kExt and kPlain
// choose which part of the fixture answers, and the last argument, 1 or 0, asks for the extended
// or the plain form. Results are checked by reading a record back or by looking into the JSON
// state that dir.read() returns.
const std::string kFixture = std::string(SIM_FIXTURES) + "/schedules.json";
// Not an index into the state's controllers array: writes through kExt show up there at position
// 0.
constexpr uint32_t kExt = 3;
constexpr uint32_t kPlain = 4;

class Schedules : public SimDcmdTest {
protected:
    Schedules() : SimDcmdTest(kFixture) {}
};

TEST_F(Schedules, TheExtendedFormKeepsExcludedDrivesAsBits)
{
    ZR_PR_PROPERTIES_EXT pr{};
    ASSERT_EQ(read(kExt, ZR_DCMD_CTRL_PR_PROPERTIES_GET, &pr, 1), 0u);
    EXPECT_EQ(pr.mode, ZR_PR_MODE_AUTO);
    EXPECT_EQ(pr.excludedCount, 2);
    // Drive 3 is bit 3 of the first element, value 8. The two bits checked here account for the
    // excludedCount of 2.
    EXPECT_EQ(pr.excludedBits[0], 1u << 3);
    EXPECT_EQ(pr.excludedBits[25], 1u);
    EXPECT_EQ(pr.frequency, 604800u);
    // The other form is refused, not made up.
    ZR_PR_PROPERTIES plain{};
    EXPECT_NE(read(kExt, ZR_DCMD_CTRL_PR_PROPERTIES_GET, &plain, 0), 0u);

    pr.mode = ZR_PR_MODE_MANUAL;
    // Clears one excluded drive and leaves the other, so the read after newSession() shows both
    // that the change was kept and that the rest of the bits survived it.
    pr.excludedBits[0] = 0;
    ASSERT_EQ(write(kExt, ZR_DCMD_CTRL_PR_PROPERTIES_SET, pr, 1), 0u);
    newSession();
    ZR_PR_PROPERTIES_EXT back{};
    ASSERT_EQ(read(kExt, ZR_DCMD_CTRL_PR_PROPERTIES_GET, &back, 1), 0u);
    EXPECT_EQ(back.mode, ZR_PR_MODE_MANUAL);
    EXPECT_EQ(back.excludedBits[0], 0u);
    EXPECT_EQ(back.excludedBits[25], 1u);

    ZR_SCHED_STATUS status{};
    ASSERT_EQ(read(kExt, ZR_DCMD_CTRL_PR_STATUS_GET, &status), 0u);
    EXPECT_EQ(status.state, ZR_PR_STATE_ACTIVE);
    EXPECT_EQ(status.iterations, 7u);
    EXPECT_EQ(status.done, 3);
    // The same status record is read before and after this command, so the move from active to 3
    // is the command's doing.
    ASSERT_EQ(command(kExt, ZR_DCMD_CTRL_PR_SUSPEND_RESUME, 0), 0u);
    ASSERT_EQ(read(kExt, ZR_DCMD_CTRL_PR_STATUS_GET, &status), 0u);
    EXPECT_EQ(status.state, 3);

    ZR_CC_SCHEDULE_EXT cc{};
    ASSERT_EQ(read(kExt, ZR_DCMD_CTRL_CC_SCHEDULE_GET, &cc, 1), 0u);
    EXPECT_EQ(cc.mode, 2);
    EXPECT_EQ(cc.concurrentLds, 16);
    EXPECT_EQ(cc.excludedBits[0], 1u << 1);
    EXPECT_EQ(cc.frequency, ZR_SCHED_CONTINUOUS);
}

TEST_F(Schedules, APatrolReadOfNoModeOrNoDrivesIsRefused)
{
    ZR_PR_PROPERTIES_EXT pr{};
    ASSERT_EQ(read(kExt, ZR_DCMD_CTRL_PR_PROPERTIES_GET, &pr, 1), 0u);
    // Each bad record starts as a copy of one the firmware gave out, so the refusal can only come
    // from the one field changed.
    ZR_PR_PROPERTIES_EXT bad = pr;
    bad.mode = 3;
    EXPECT_EQ(write(kExt, ZR_DCMD_CTRL_PR_PROPERTIES_SET, bad, 1), 3u);
    bad = pr;
    bad.maxConcurrentPd = 0;
    EXPECT_EQ(write(kExt, ZR_DCMD_CTRL_PR_PROPERTIES_SET, bad, 1), 3u);
    // One is the lowest count accepted, as zero was refused just above.
    bad.maxConcurrentPd = 1;
    bad.mode = ZR_PR_MODE_DISABLED;
    EXPECT_EQ(write(kExt, ZR_DCMD_CTRL_PR_PROPERTIES_SET, bad, 1), 0u);
    EXPECT_EQ(dir.read()["controllers"][0]["patrolRead"]["mode"], "disabled");
    EXPECT_EQ(dir.read()["controllers"][0]["patrolRead"]["maxConcurrent"], 1);
}

TEST_F(Schedules, AScheduleModePastConcurrentIsRefused)
{
    ZR_CC_SCHEDULE_EXT cc{};
    ASSERT_EQ(read(kExt, ZR_DCMD_CTRL_CC_SCHEDULE_GET, &cc, 1), 0u);
    cc.mode = 3;
    EXPECT_EQ(write(kExt, ZR_DCMD_CTRL_CC_SCHEDULE_SET, cc, 1), 3u);
    // The refused write must leave the stored mode alone. Mode 2 is kept as "concurrent" and mode
    // 0, written next, as "disabled".
    EXPECT_EQ(dir.read()["controllers"][0]["ccSchedule"]["mode"], "concurrent");
    cc.mode = 0;
    EXPECT_EQ(write(kExt, ZR_DCMD_CTRL_CC_SCHEDULE_SET, cc, 1), 0u);
    EXPECT_EQ(dir.read()["controllers"][0]["ccSchedule"]["mode"], "disabled");
}

TEST_F(Schedules, ThePlainFormKeepsIdsAndNoScheduleAnswersTwo)
{
    ZR_PR_PROPERTIES pr{};
    ASSERT_EQ(read(kPlain, ZR_DCMD_CTRL_PR_PROPERTIES_GET, &pr, 0), 0u);
    EXPECT_EQ(pr.mode, ZR_PR_MODE_DISABLED);
    EXPECT_EQ(pr.excludedCount, 2);
    // The plain form lists drive ids one per slot, and excludedCount tells how many slots are in
    // use.
    EXPECT_EQ(pr.excluded[0], 3);
    EXPECT_EQ(pr.excluded[1], 200);
    ZR_CC_SCHEDULE cc{};
    // Without a schedule the read fails with a status instead of returning a zeroed record, which
    // could pass for a disabled schedule.
    EXPECT_EQ(read(kPlain, ZR_DCMD_CTRL_CC_SCHEDULE_GET, &cc, 0), ZR_STATUS_INVALID_COMMAND);
    ZR_SCHED_STATUS status{};
    EXPECT_EQ(read(kPlain, ZR_DCMD_CTRL_CC_STATUS_GET, &status), ZR_STATUS_INVALID_COMMAND);
}

}  // namespace

// What the simulated library answers, and what it refuses.
#include <gtest/gtest.h>

#include <cstring>

#include "HostlinkLibrary.h"
#include "records/mfi/ZrCtrlInfo.h"

namespace {

// Each test opens the simulated library on a state directory built from a fixture with one RAID
// controller, id 3, sends raw requests and checks the status that comes back. A status of 0 means
// the request was answered; refusals are checked by their exact code. The state file and the
// library session belong to the test, so an edit to the state in one test does not reach the next.
const std::string kOneRaid = std::string(SIM_FIXTURES) + "/one-raid.json";

class SimAnswers : public testing::Test {
protected:
    // A failed init skips the test body, though TearDown still runs.
    void SetUp() override { ASSERT_EQ(lib.init(), 0u); }
    void TearDown() override { EXPECT_EQ(lib.close(), 0u); }

    // Declared before lib, so the directory exists before the library object and outlives it.
    StateDir dir{kOneRaid};
    HostlinkLibrary lib;
};

TEST_F(SimAnswers, ControllerListHoldsOnlyRaidControllers)
{
    HlCtrlList list{};
    ASSERT_EQ(lib.send(HL_SYSTEM_CMD_TYPE, HL_GET_CTRL_LIST, 0, &list, sizeof list), 0u);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.ctrlId[0], 3u);
}

TEST_F(SimAnswers, UnknownControllersAreInvalid)
{
    ZR_CTRL_INFO info{};
    EXPECT_EQ(lib.send(HL_CTRL_CMD_TYPE, HL_GET_CTRL_INFO, 9, &info, sizeof info), 0x800Au);
    EXPECT_EQ(lib.dcmd(7, 0x01010000, &info, sizeof info, HL_DIR_READ), 0x800Au);
}

TEST_F(SimAnswers, UnknownRequestsOpcodesAndCdbsAnswerInvalidCommand)
{
    uint8_t buffer[64] = {};
    EXPECT_EQ(lib.send(HL_CTRL_CMD_TYPE, 5, 3, buffer, sizeof buffer), 2u);
    EXPECT_EQ(lib.send(HL_SYSTEM_CMD_TYPE, 1), 2u);
    EXPECT_EQ(lib.dcmd(3, 0x02FF0000, buffer, sizeof buffer, HL_DIR_READ), 2u);

    // A device the controller does not have.
    ScsiAnswer inquiry = lib.scsi(3, 0, {0x12, 0, 0, 0, 36, 0}, 36);
    EXPECT_EQ(inquiry.status, 0x0Cu);
    // 2 is the SCSI status CHECK CONDITION, so the failure shows at both levels.
    EXPECT_EQ(inquiry.scsiStatus, 2);
}

TEST_F(SimAnswers, RecordsThatDoNotFitAreRefused)
{
    uint8_t small[20] = {};
    EXPECT_EQ(lib.send(HL_PASSTHRU_CMD_TYPE, HL_PASSTHRU_DCMD, 3, small, sizeof small), 3u);
    HlCtrlList list{};
    EXPECT_EQ(lib.send(HL_SYSTEM_CMD_TYPE, HL_GET_CTRL_LIST, 0, &list, 100), 3u);
    uint8_t scsi[sizeof(HlScsiRecord) + 8] = {};
    uint32_t claimed = 512;
    // The record claims 512 data bytes but only 8 follow it. It is copied in because a byte array
    // need not be aligned for uint32_t.
    std::memcpy(scsi + offsetof(HlScsiRecord, dataLength), &claimed, sizeof claimed);
    EXPECT_EQ(lib.send(HL_PASSTHRU_CMD_TYPE, HL_PASSTHRU_SCSI, 3, scsi, sizeof scsi), 3u);
}

TEST_F(SimAnswers, DcmdAnswerStaysWithinTheGivenLength)
{
    uint8_t buffer[200];
    // The fill makes any write past the 100 bytes offered visible in bytes 100 to 199.
    std::memset(buffer, 0xEE, sizeof buffer);
    ASSERT_EQ(lib.dcmd(3, 0x01010000, buffer, 100, HL_DIR_READ), 0u);
    uint16_t vendor;
    std::memcpy(&vendor, buffer, sizeof vendor);
    EXPECT_EQ(vendor, 0x1000);
    for (int i = 100; i < 200; ++i)
        ASSERT_EQ(buffer[i], 0xEE) << i;
}

TEST_F(SimAnswers, FaultForOneControllerAndOpcode)
{
    nlohmann::json state = dir.read();
    EXPECT_TRUE(state["faults"].empty());
    // A file changed during the session is read again at the next request.
    state["faults"].push_back(
        {{"request", "dcmd"}, {"controller", 3}, {"opcode", "0x010E8481"}, {"status", "0x0C"}});
    dir.write(state);
    uint8_t oem[24] = {};
    EXPECT_EQ(lib.dcmd(3, 0x010E8481, oem, sizeof oem, HL_DIR_READ), 0x0Cu);
    ZR_CTRL_INFO info{};
    // Same controller, other opcode: the fault must not spread to it.
    EXPECT_EQ(lib.dcmd(3, 0x01010000, &info, sizeof info, HL_DIR_READ), 0u);
}

}  // namespace
